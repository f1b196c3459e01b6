#pragma once
// What the copy and move functions of the library compute from the simulated
// engine's data (k4chrtfn_control.h tells what each answers).

#include <string>
#include <vector>

#include "k4chrtfn.h"

namespace k4cf {

bool ImportChartBlockTypes(K4U64 chartId, K4U64 destinationCpuId, K4U64 sourceCpuId);
// The task's name when the object runs in the task or in one of its groups.
bool TaskNameHolding(K4U64 taskId, K4U64 objectId, std::string& taskName);
// False without the engine or for an id it does not know.
bool RootChartOf(K4U64 objectId, K4U64& rootChartId);
bool FindMoveBlocks(K4U64 chartId, std::vector<MoveBlockInfoT>& blocks);
bool PositionBlocks(const std::vector<MoveBlockInfoT>& blocks, K4U64 parentId, K4TID transId);
// 0 when the CPU has no chart of that name.
K4U64 FindChart(const std::string& name, K4U64 cpuId);

} // namespace k4cf
