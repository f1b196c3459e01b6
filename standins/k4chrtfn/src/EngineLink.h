#pragma once
// The simulated engine as the chart function library reaches it: its control
// interface and the engine functions it calls, bound by name, so that the
// library never makes the process depend on the engine.

#include <string>
#include <vector>

#include "EngineFunctions.h"
#include "k4chrtfn.h"
#include "q9sim.h"

namespace k4cf {

struct EngineControl
{
    decltype(&q9sim_Kind) kind = nullptr;
    decltype(&q9sim_Path) path = nullptr;
    decltype(&q9sim_Id) id = nullptr;
    decltype(&q9sim_Create) create = nullptr;
    decltype(&q9sim_DumpObject) dumpObject = nullptr;
    decltype(&q9sim_RecordGet) recordGet = nullptr;
    gl_RunSeqElemsMove_t runSeqElemsMove = nullptr;
};

// Null without the engine.
const EngineControl* Engine();

const int KIND_RESOURCE = 0;
const int KIND_GLOBAL_VAR = 7;
const int KIND_CHART = 10;

// Creates the objects of the specs that the CPU lacks (by name); false when the
// engine is missing, the CPU is none of its resources or a creation fails.
bool ImportIntoCpu(K4U64 cpuId, const std::vector<std::string>& specs);

// The CPU's global variable of that name: its id and its record's second
// text; false when the engine is missing or the CPU has none of that name.
bool FindGlobalVarOfCpu(K4U64 cpuId, const std::string& name, K4U64& varId, std::string& text);

} // namespace k4cf
