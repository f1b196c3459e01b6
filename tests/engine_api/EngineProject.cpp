#include "EngineProject.h"

#include <windows.h>

#include <stdexcept>

namespace {

// Tests depend on the names, values and order here. G1 standing before G2 makes a walk over CPU1's
// globals return G1 first, and a three-byte read of G1's blob must give "abc".
const char kProject[] = R"({
  "format": "q9datmod-project", "version": 1, "clock": "2024-03-01T10:00:00.000",
  "project": {
    "name": "Proj", "path": "C:\\Projects\\Proj", "file": "Proj.prj",
    "children": [
      {"kind": "globalDecl", "name": "Global declarations", "children": [
        {"kind": "enumTypes", "name": "Enumerations"},
        {"kind": "units", "name": "Units"}]},
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "functionBlockType", "name": "FBT1", "hasVariableInputCount": 1, "children": [
          {"kind": "inVarType", "name": "IN1", "dataType": "INT"},
          {"kind": "outVarType", "name": "OUT1", "dataType": "BOOL"},
          {"kind": "inOutVarType", "name": "IO1", "dataType": "STRUCT", "children": [
            {"kind": "varTypeElement", "name": "E1", "dataType": "INT"},
            {"kind": "varTypeElement", "name": "E2", "dataType": "REAL"}]}]},
        {"kind": "functionType", "name": "FT1"},
        {"kind": "globalVar", "name": "G1", "dataType": "INT", "comment": "first global",
         "udas": {"Color": "red", "Size": "3"}, "blob": "6162636465", "children": [
          {"kind": "varElement", "name": "GE1", "dataType": "INT", "value": "5"}]},
        {"kind": "globalVar", "name": "G2", "dataType": "BOOL"},
        {"kind": "chart", "name": "Chart1", "plantPath": "Plant\\Area1", "children": [
          {"kind": "chartInVar", "name": "CIN1", "dataType": "INT", "value": "7"},
          {"kind": "chartOutVar", "name": "COUT1", "dataType": "INT"},
          {"kind": "chartInOutVar", "name": "CIO1", "dataType": "INT"},
          {"kind": "functionBlock", "name": "FB1", "type": "FBT1", "children": [
            {"kind": "inVar", "name": "IN1", "value": "1", "sources": ["CPU1/G1"]},
            {"kind": "outVar", "name": "OUT1"},
            {"kind": "inOutVar", "name": "IO1"}]},
          {"kind": "function", "name": "F1", "type": "FT1"},
          {"kind": "chart", "name": "Sub1"}]},
        {"kind": "task", "name": "Task1", "children": [
          {"kind": "processingGroup", "name": "PG1", "secondText": "group text", "chart": "CPU1/Chart1",
           "runSeq": ["CPU1/Chart1/FB1", "CPU1/Chart1/F1"]}]}]}]
  }
})";

template <class Function>
Function control(const char* name)
{
    // The library reference taken here is kept, so the returned pointer stays valid after the
    // lookup.
    HMODULE engine = LoadLibraryA("Q9DATMOD.DLL");
    // A library that does not load and a name it does not export end in the same exception.
    FARPROC entry = engine ? GetProcAddress(engine, name) : nullptr;
    if (!entry)
        throw std::runtime_error(std::string("engine control function missing: ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
}

// The name serves both as the variable and, stringized, as the export to look up. If control
// throws, the static stays uninitialized and the next call looks again.
#define QOR_SIM(name, result, params) \
    static const auto name = control<result(__cdecl*) params>(#name)

}  // namespace

std::string loadEngineProject()
{
    QOR_SIM(q9sim_LoadText, int, (const char*));
    QOR_SIM(q9sim_LastError, const char*, ());
    // Zero means loaded; any other result is turned into the engine's error text.
    return q9sim_LoadText(kProject) == 0 ? "" : q9sim_LastError();
}

namespace sim {

ObjectId id(const char* path)
{
    QOR_SIM(q9sim_Id, unsigned long long, (const char*));
    return q9sim_Id(path);
}

std::string idText(ObjectId id)
{
    QOR_SIM(q9sim_IdText, const char*, (unsigned long long));
    return q9sim_IdText(id);
}

bool recordGet(ObjectId id, void* buffer, unsigned size)
{
    QOR_SIM(q9sim_RecordGet, int, (unsigned long long, void*, unsigned, unsigned*));
    unsigned actual = 0;
    // The size must match exactly, so a record structure whose size differs from the engine's is
    // reported as false, not partly filled.
    return q9sim_RecordGet(id, buffer, size, &actual) == 0 && actual == size;
}

bool faultAdd(const char* function, unsigned long long result, unsigned nth, ObjectId objectId, int run)
{
    QOR_SIM(q9sim_FaultAdd, int, (const char*, unsigned long long, unsigned, unsigned long long, int));
    // With nth 1 only the next call gets the result and the one after it runs normally; with nth 0
    // the answer stays in force.
    return q9sim_FaultAdd(function, result, nth, objectId, run) == 0;
}

}  // namespace sim
