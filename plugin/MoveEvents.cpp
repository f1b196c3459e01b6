// Move events: the run-sequence pointer of a chart steps off a block that
// leaves it, and moved blocks go back into the run sequence at the pointer of
// their new root chart.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "ObjectChangedParameters.h"
#include "Trace.h"
#include "k4chrtfn.h"

#include "classlib/cstring.h"

namespace {

const char kMovePre[] = "UVX_ObjectMovePre";
const char kMovePost[] = "UVX_ObjectMovePost";

const UINT kIdsMoveFailed = 8500;

// Numbers the move handling goes on after.
const std::uint32_t kErrorNotInstalled = 169;       // gl_ObjectAsTasksGet: in no task
// This answer means the block stands first in its sequence, so ObjectMovePre turns it into a
// predecessor of 0.
const std::uint32_t kErrorNoPredecessor = 28;       // gl_ProcSeqElemPredGet

// A chart's run-sequence pointer: where new blocks of the chart are inserted.
struct RunSeqPointer
{
    // ObjectMovePre hands this back to the engine when the pointer is set behind a predecessor.
    ObjectId asTaskId = 0;
    // The container the pointer stands in: moved blocks are inserted under it, and it takes the
    // place of asTaskId when the pointer goes back to the start.
    ObjectId parentId = 0;
    // The element the pointer stands directly behind. ObjectMovePre compares it with the leaving
    // block.
    ObjectId predId = 0;
};

// False on an engine failure; the callers then stop and use none of the three fields.
bool GetRunSeqPointer(ObjectId chartId, RunSeqPointer& pointer, unsigned short transId)
{
    return EngineResult(gl_LocalRunSeqPtrGet(chartId, &pointer.asTaskId, &pointer.parentId, &pointer.predId, transId))
        .Succeeded();
}

// The first installation of an object in a task: its group (0 directly in the
// task) and the task. The record is cleared first, so that an answer that
// leaves it unfilled reads as empty texts.
struct Installation
{
    ObjectId groupId = 0;
    ObjectId asTaskId = 0;
    OutAsTask record;
};

// True does not mean that the object is installed: "in no task" passes too. Callers then work with
// the preset ids and the cleared record unless the engine wrote to them. Only the first
// installation is asked for.
bool GetInstallation(ObjectId objectId, Installation& installation, unsigned short transId)
{
    std::memset(&installation.record, 0, sizeof installation.record);
    const EngineResult result(gl_ObjectAsTasksGet(M_FIRST, objectId, &installation.groupId, &installation.asTaskId,
                                                  &installation.record, transId));
    return result.Succeeded() || result.Number() == kErrorNotInstalled;
}

// The root chart of an object and the check of its product version.
bool GetRootChart(ObjectId objectId, ObjectId& rootChartId, unsigned short transId)
{
    return K4QOR_RootPlanFromVarOrBlock(objectId, rootChartId, transId);
}

bool CheckChartVersion(HWND hParentWindow, ObjectId cpuId, ObjectId chartId, unsigned short transId)
{
    bool bFlag = false;
    return K4QOR_CheckQORVersion(hParentWindow, cpuId, chartId, bFlag, true, transId);
}

// The return value tells whether the type could be read; the answer itself is in bChart, which
// keeps its old value on failure.
bool IsChart(ObjectId objectId, bool& bChart, unsigned short transId)
{
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(objectId, kind, transId).Succeeded())
        return false;
    bChart = kind == IEC_OBJ_VEK;
    return true;
}

// Runs while the object is still in its old place, so its predecessor can still be asked for. The
// only thing it changes is the pointer of the old root chart; newParentId is merely traced.
int ObjectMovePre(HWND hParentWindow, ObjectId cpuId, ObjectId newParentId, ObjectId objectId,
                  unsigned short transId)
{
    if (!CheckCpuDataVersion(cpuId, transId))
        return kUvxFailed;
    CString strParameters;
    // The ids print in hexadecimal without a prefix, so id 255 appears as ff.
    strParameters.Format("cpuId = %I64x, new parentId = %I64x, old objectId %I64x", cpuId, newParentId, objectId);
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kMovePre, "%s", static_cast<const char*>(strParameters));

    ObjectId rootChartId = 0;
    if (!GetRootChart(objectId, rootChartId, transId))
        return kUvxFailed;
    // A chart that is its own root lies in no other chart whose pointer could stand behind it.
    if (rootChartId == objectId)
        return kUvxDone;
    if (!CheckChartVersion(hParentWindow, cpuId, rootChartId, transId))
        return kUvxFailed;
    bool bChart = false;
    if (!IsChart(objectId, bChart, transId))
        return kUvxFailed;
    if (bChart)
        return kUvxDone;

    Installation installation;
    if (!GetInstallation(objectId, installation, transId))
        return kUvxFailed;
    ObjectId predId = 0;
    unsigned long long predParent = 0;
    // The predecessor is read before the pointer is looked at, so any failure other than "no
    // predecessor" ends the move with 1 even if the pointer stands elsewhere.
    const EngineResult pred(gl_ProcSeqElemPredGet(installation.asTaskId, objectId, &predId, &predParent, transId));
    if (pred.Number() == kErrorNoPredecessor)
        predId = 0;
    else if (!pred.Succeeded())
        return kUvxFailed;

    RunSeqPointer pointer;
    if (!GetRunSeqPointer(rootChartId, pointer, transId))
        return kUvxFailed;
    // In a sequence A, B, C with the pointer behind B, moving C changes nothing here, while moving
    // B goes on and sets the pointer behind A.
    if (pointer.predId != objectId)
        return kUvxDone;
    // The pointer stands behind the block that leaves: behind its predecessor, or at its parent's start.
    EngineErrorId rc = 0;
    // Moving A with the pointer behind it finds no predecessor, so the pointer goes to the start
    // of its parent. With neither a predecessor nor a parent, no call is made and rc stays 0.
    if (predId != 0)
        rc = gl_LocalRunSeqPtrSet(rootChartId, pointer.asTaskId, predId, transId);
    else if (pointer.parentId != 0)
        rc = gl_LocalRunSeqPtrSet(rootChartId, pointer.parentId, 0, transId);
    return EngineResult(rc).Succeeded() ? kUvxDone : kUvxFailed;
}

// Passes the records group by group (consecutive records of one tpName) to the
// library, which positions each group under the parent.
void PositionGroups(const std::vector<MoveBlockInfoT>& blocks, ObjectId parentId, unsigned short transId)
{
    // Names X, X, Y give two calls, one with both X records and one with Y. X, Y, X would give
    // three, so the caller has to bring equal names together first.
    std::vector<MoveBlockInfoT> group;
    std::string groupName;
    for (const MoveBlockInfoT& block : blocks) {
        const std::string name = RecordText(block.tpName);
        // The test for an empty group keeps the first record from passing on a group without
        // records.
        if (!group.empty() && name != groupName) {
            K4QOR_GetGroupPos(group, parentId, transId);
            group.clear();
        }
        if (group.empty())
            groupName = name;
        group.push_back(block);
    }
    // The last group has no following record with another name to trigger its call.
    if (!group.empty())
        K4QOR_GetGroupPos(group, parentId, transId);
}

// Searches by the old id and uses only the parent of the pointer. A chart without blocks to move
// counts as done.
int MoveChartPost(ObjectId oldObjectId, const RunSeqPointer& pointer, unsigned short transId)
{
    std::vector<MoveBlockInfoT> blocks;
    K4QOR_SearchMoveBlocks(oldObjectId, blocks, transId);
    if (blocks.empty())
        return kUvxDone;
    K4QOR_SortTpName(blocks);
    PositionGroups(blocks, pointer.parentId, transId);
    return kUvxDone;
}

// The pointer comes in by value because it may be replaced here by that of another chart.
int MoveBlockPost(ObjectId cpuId, ObjectId newObjectId, RunSeqPointer pointer, unsigned short transId)
{
    Installation installation;
    if (!GetInstallation(newObjectId, installation, transId))
        return kUvxFailed;
    // An object in no task leaves the cleared record empty, so the new root chart's pointer stays
    // in use.
    const std::string chartNameHead = RecordText(installation.record.chartNameHead);
    if (!chartNameHead.empty()) {
        // The block's group belongs to a chart of its own: insert at that chart's pointer.
        const CString strChartName((chartNameHead + RecordText(installation.record.chartNameTail)).c_str());
        ObjectId chartId = 0;
        K4QOR_GetChart(strChartName, cpuId, chartId, transId);
        // Overwrites all three fields, so the move below goes to this chart's parent and
        // predecessor.
        if (!GetRunSeqPointer(chartId, pointer, transId))
            return kUvxFailed;
    }
    GlElemList elements;
    // The list refers to the parameter itself, which outlives the call.
    elements.elements = &newObjectId;
    elements.count = 1;
    const EngineResult result(
        gl_RunSeqElemsMove(&elements, installation.groupId, pointer.parentId, pointer.predId, transId));
    return result.Succeeded() ? kUvxDone : kUvxFailed;
}

int ObjectMovePost(HWND hParentWindow, ObjectId cpuId, ObjectId oldParentId, ObjectId oldObjectId,
                   ObjectId newObjectId, unsigned short transId)
{
    const CString strParameters = ObjectChangedParameters(cpuId, oldParentId, oldObjectId, newObjectId);
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kMovePost, "%s", static_cast<const char*>(strParameters));
    // Without an old parent there is no old root chart to compare with the new one.
    if (oldParentId == 0)
        return kUvxDone;
    CExportContext ctx(kMovePost, hParentWindow, kIdsMoveFailed, true);
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kMovePost, "%s", static_cast<const char*>(strParameters));
    if (!CheckAppVersion(hParentWindow))
        return kUvxFailed;

    ObjectId newRootId = 0;
    if (!GetRootChart(newObjectId, newRootId, transId))
        return kUvxFailed;
    // Either the object is now a top-level chart, or it lay directly in the root chart that it
    // still belongs to. The second case saves looking up the old root.
    if (newRootId == newObjectId || newRootId == oldParentId)
        return kUvxDone;
    if (!CheckChartVersion(hParentWindow, cpuId, newRootId, transId))
        return kUvxFailed;
    ObjectId oldRootId = 0;
    if (!GetRootChart(oldParentId, oldRootId, transId))
        return kUvxFailed;
    // A block going from sub-chart S1 to S2 of chart P passes the test above, as its old parent is
    // S1, but both roots are P and its place in the run sequence stays.
    if (oldRootId == newRootId)
        return kUvxDone;

    RunSeqPointer pointer;
    if (!GetRunSeqPointer(newRootId, pointer, transId))
        return kUvxFailed;
    bool bChart = false;
    // The kind is read through the old id, which MoveChartPost also searches by; MoveBlockPost
    // works with the new id.
    if (!IsChart(oldObjectId, bChart, transId))
        return kUvxFailed;
    return bChart ? MoveChartPost(oldObjectId, pointer, transId)
                  : MoveBlockPost(cpuId, newObjectId, pointer, transId);
}

} // namespace

extern "C" int __cdecl UVX_ObjectMovePre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                                         unsigned __int64 objectId, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // An exception in the body answers 1, the same status as a refused move.
    return RunExportBarrier(kMovePre,
                            [&] { return ObjectMovePre(hParentWindow, cpuId, newParentId, objectId, transId); });
}

extern "C" int __cdecl UVX_ObjectMovePost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                                          unsigned __int64 oldObjectId, unsigned __int64 newObjectId,
                                          unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kMovePost, [&] {
        return ObjectMovePost(hParentWindow, cpuId, oldParentId, oldObjectId, newObjectId, transId);
    });
}
