// Copy events: the tasks that a copied chart or block needs in the destination
// CPU, and the identity and comment of the processing groups of a copied chart.
#include <mbstring.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "BlobProcessingGroup.h"
#include "EngineList.h"
#include "EngineResult.h"
#include "EngineRetry.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "ObjectChangedParameters.h"
#include "Trace.h"
#include "k4chrtfn.h"
#include "k4livfns.h"

#include "classlib/cstring.h"

namespace {

const char kCopyPre[] = "UVX_ObjectCopyPre";
const char kCopyPost[] = "UVX_ObjectCopyPost";
const char kGroupIds[] = "GetGroupIdsOfChart";

const UINT kIdsCopyFailed = 8500;

// The buffer of an object name that the engine writes.
const std::size_t kObjectNameBuffer = 52;

// Processing groups by name, in the multibyte order of the names.
struct MbsLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Only a negative result counts as less, so equal names compare false both ways, as
        // std::map requires of its order. The comparison ends at the first null byte.
        return _mbscmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                       reinterpret_cast<const unsigned char*>(b.c_str())) < 0;
    }
};
// A name occurs once: when two groups share a name, the one stored later replaces the earlier.
typedef std::map<std::string, ObjectId, MbsLess> GroupMap;

// The CPU that holds an object; a cleared output record before each call.
EngineRetryOutcome GetSourceCpu(ObjectId objectId, ObjectId& sourceCpu, unsigned short transId, bool bRepeat)
{
    // The record is cleared inside the lambda and not before it, because the lambda may be called
    // again and each attempt has to start with an empty one.
    auto call = [&] {
        OutCpu outCpu;
        std::memset(&outCpu, 0, sizeof outCpu);
        return gl_CpuIdGet(objectId, sourceCpu, outCpu, transId);
    };
    if (bRepeat)
        return CallRepeatingTransient(call);
    // A single attempt, wrapped in the same outcome type so that callers can treat both cases
    // alike.
    return EngineRetryOutcome(EngineResult(call()), false);
}

// Creates a task from the record in the CPU; true when a repeated write failed too.
bool WriteTask(ObjectId cpuId, const Iec_Task& record, unsigned short transId)
{
    // The answer is a failure flag, so true means the task was not written. The new task's ID
    // isn't needed and is dropped.
    return CallRepeatingTransient([&] {
               ObjectId taskId = 0;
               return iec_TaskWrite(cpuId, &record, &taskId, transId);
           })
        .RepeatFailed();
}

// Walks the tasks of a CPU; element(taskId) may end the walk by answering false.
template <class Element>
std::uint32_t WalkTasks(ObjectId cpuId, unsigned short transId, Element&& element)
{
    // Shared by both lambdas: the first fetches the next ID into it, and the second hands it to
    // the caller's element function.
    ObjectId taskId = 0;
    return WalkEngineList(
        [&](MODE mode) {
            // Reset before each step, so a step that delivers nothing can't pass off the previous
            // task as its own.
            taskId = 0;
            return iec_TasksGet(mode, cpuId, &taskId, transId);
        },
        [&] { return element(taskId); });
}

// Writes every task of the source CPU into the destination; 1 when a repeated
// write failed too. A task whose read failed is not written.
int CopyTasks(ObjectId sourceId, ObjectId destinationId, unsigned short transId)
{
    // Changes from done to failed at most once. One task that can't be written doesn't keep the
    // rest from being copied.
    int result = kUvxDone;
    WalkTasks(sourceId, transId, [&](ObjectId taskId) {
        Iec_Task record;
        std::memset(&record, 0, sizeof record);
        if (EngineResult(iec_TaskRead(taskId, &record, transId)).Succeeded() &&
            WriteTask(destinationId, record, transId))
            result = kUvxFailed;
        // Continues the walk whatever happened to this task.
        return true;
    });
    return result;
}

// Prepares the destination for a chart: block types are imported where needed, then the tasks are
// copied. Only the task copy decides the return value; the result of the import is not looked at.
int CopyChartPre(HWND hParentWindow, ObjectId cpuId, ObjectId newParentId, ObjectId objectId, ObjectId sourceCpu,
                 unsigned short transId)
{
    IEC_OBJECT_TYPE parentKind;
    // Block types matter only when the new parent is itself a CPU and a different one from the
    // source.
    if (ReadObjectType(newParentId, parentKind, transId).Succeeded() && parentKind == IEC_OBJ_RESOURCE &&
        sourceCpu != newParentId) {
        ObjectId parentChart = 0;
        const EngineResult result(iec_BlockVekGet(objectId, &parentChart, transId));
        if (result.Succeeded()) {
            YAV::Trace(YAV::TRACE_LEVEL_INFO, kCopyPre, "ist SubPlan");
        } else if (result.Number() == kEngineNotInChart) {
            K4QOR_CopyBlockTypeImport(hParentWindow, objectId, newParentId, sourceCpu, transId);
            YAV::Trace(YAV::TRACE_LEVEL_INFO, kCopyPre, "silent copy or silent import");
        }
    }
    // From the source CPU into cpuId, or, when cpuId is the source, into the new parent.
    const ObjectId destinationId = sourceCpu != cpuId ? cpuId : newParentId;
    // The caller ignores the outcome of the lookup for charts, so an ID of 0 is the sign that
    // there is no CPU to copy tasks from.
    if (sourceCpu == 0)
        return kUvxDone;
    // With source CPU 5 and cpuId 7 the tasks go to 7; with source CPU 5, cpuId 5 and new parent 9
    // they go to 9.
    return CopyTasks(sourceCpu, destinationId, transId);
}

// A block needs just its own task in the destination, not all tasks of the source CPU. The task is
// found by name and created there from that name alone.
int CopyBlockPre(ObjectId cpuId, ObjectId objectId, ObjectId sourceCpu, const EngineRetryOutcome& cpuLookup,
                 unsigned short transId)
{
    // A failed CPU lookup is remembered but doesn't stop the work. It still decides the answer if
    // the task is then written without trouble.
    int result = cpuLookup.Succeeded() ? kUvxDone : kUvxFailed;
    if (cpuId == 0)
        return result;
    std::string taskName;
    WalkTasks(sourceCpu, transId, [&](ObjectId taskId) {
        K4QOR_GetTaskNamebyObjectId(taskId, objectId, taskName);
        // Continues while no name was found; the first task that yields one ends the walk.
        return taskName.empty();
    });
    // The block belongs to no task, so there is nothing to create.
    if (taskName.empty())
        return result;
    Iec_Task record;
    // Every field but the name is passed as zero; the source task's other settings are not carried
    // over.
    std::memset(&record, 0, sizeof record);
    SetRecordText(record.name, taskName.c_str());
    return WriteTask(cpuId, record, transId) ? kUvxFailed : result;
}

// Decides before the copy whether it may go on, and splits the work by object kind. Test mode
// answers kUvxFailed, a data version that doesn't pass answers kUvxFurther, and an object whose
// type can't be read is let through with kUvxDone.
int ObjectCopyPre(HWND hParentWindow, ObjectId cpuId, ObjectId newParentId, ObjectId objectId,
                  unsigned short transId)
{
    if (IsInTestMode(cpuId))
        return kUvxFailed;
    if (!CheckCpuDataVersion(cpuId, transId))
        return kUvxFurther;
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(objectId, kind, transId).Succeeded())
        return kUvxDone;
    ObjectId sourceCpu = 0;
    if (kind == IEC_OBJ_VEK) {
        // For charts the CPU is looked up once and the outcome dropped; a block's lookup is
        // repeated on transient errors, and its outcome goes into the answer.
        GetSourceCpu(objectId, sourceCpu, transId, false);
        return CopyChartPre(hParentWindow, cpuId, newParentId, objectId, sourceCpu, transId);
    }
    const EngineRetryOutcome cpuLookup = GetSourceCpu(objectId, sourceCpu, transId, true);
    return CopyBlockPre(cpuId, objectId, sourceCpu, cpuLookup, transId);
}

// The chart reached from a block by climbing its parent charts.
ObjectId OutermostChart(ObjectId blockId, unsigned short transId)
{
    // For block 10 in chart 20, which lies in chart 30, this goes 10, 20, 30 and returns 30,
    // because 30 has no parent. A block outside any chart is returned itself. Any failed parent
    // lookup ends the climb, whatever its error number.
    ObjectId reached = blockId;
    for (;;) {
        ObjectId parent = 0;
        if (!EngineResult(iec_BlockVekGet(reached, &parent, transId)).Succeeded())
            return reached;
        reached = parent;
    }
}

// The processing groups of the CPU's tasks whose first block lies in the chart.
bool GetGroupIdsOfChart(ObjectId cpuId, ObjectId chartId, unsigned short transId, GroupMap& out)
{
    // False means that the chart or CPU can't be used at all. Errors during the walks are traced
    // and still give true, with the groups found up to then in the map.
    if (chartId == 0 || cpuId == 0)
        return false;
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(chartId, kind, transId).Succeeded() || kind != IEC_OBJ_VEK)
        return false;
    const std::uint32_t tasksEnd = WalkTasks(cpuId, transId, [&](ObjectId taskId) {
        ObjectId elementId = 0;
        IEC_OBJECT_TYPE elementKind = kObjectTypePreset;
        const std::uint32_t elementsEnd = WalkEngineList(
            [&](MODE mode) {
                // Both outputs are preset before each step, so nothing of the previous element is
                // left over.
                elementId = 0;
                elementKind = kObjectTypePreset;
                return iec_TaskElementsGet(mode, IEC_SELECT_ALL, taskId, &elementId, &elementKind, transId);
            },
            [&] {
                // Tasks can hold other elements than processing groups; returning here just goes
                // on to the next element.
                if (elementKind != IEC_OBJ_PROCESSING_GROUP)
                    return;
                ObjectId blockId = 0;
                IEC_OBJECT_TYPE blockKind = kObjectTypePreset;
                // Only the first block is asked for, and it stands for the whole group. The
                // end-of-list number is accepted along with success, and the block ID is used in
                // both cases.
                const EngineResult first(
                    iec_ProcessingGroupBlocksGet(M_FIRST, IEC_SELECT_ALL, elementId, &blockId, &blockKind, transId));
                if (!first.Succeeded() && first.Number() != kEngineListLast)
                    return;
                // The climb goes to the outermost chart, so a group whose first block lies in a
                // sub-chart counts for the top-level chart around it.
                if (OutermostChart(blockId, transId) != chartId)
                    return;
                char name[kObjectNameBuffer] = "";
                if (EngineResult(gl_ObjectNameGet(elementId, name, transId)).Succeeded())
                    out[RecordText(name)] = elementId;
            });
        // A task whose elements couldn't be listed to the end is traced, and the walk goes on with
        // the next task.
        if (!EngineListComplete(elementsEnd))
            YAV::Trace(YAV::TRACE_LEVEL_ERROR, kGroupIds, "GroupId failed.");
        return true;
    });
    if (!EngineListComplete(tasksEnd))
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kGroupIds, "TaskId failed.");
    return true;
}

// A group's name without the suffix that a copy adds: cut before its first "(".
std::string GroupKey(const std::string& name)
{
    // "Group(1)" gives "Group". Without a parenthesis find answers npos, and substr then keeps the
    // whole name.
    return name.substr(0, name.find('('));
}

// Carries the identity and the comment of the old group over to the new one.
void CarryGroupOver(ObjectId oldGroupId, ObjectId newGroupId, unsigned short transId)
{
    // Both records are read before anything is changed. The new group's record is the one modified
    // and written back, and the old one only lends its XML identity.
    CBlobProcessingGroup newRecord(newGroupId, transId);
    CBlobProcessingGroup oldRecord(oldGroupId, transId);
    newRecord.SetOwnerId(newGroupId);
    // An old record that the engine did not hand out gives no identity: the new group keeps its own.
    if (!oldRecord.IsReadFailed())
        newRecord.SetXMLid(oldRecord.GetXMLid());
    // Written even when the old record couldn't be read, as the owner ID has been set anyway.
    newRecord.Write(newGroupId, transId);

    std::string comment;
    // A failed read must not overwrite the new group's comment with an empty text.
    if (ReadObjectComment(oldGroupId, comment, transId).Succeeded())
        gl_ObjectCommentSet(newGroupId, comment.c_str(), transId);
}

// Works after the copy exists: version checks come first, then old and new processing groups are
// collected from their CPUs, paired by name, and the old data is carried over. Copies that have no
// groups to carry over end early with kUvxDone, so that isn't reported as an error.
int ObjectCopyPost(HWND hParentWindow, ObjectId cpuId, ObjectId oldParentId, ObjectId oldObjectId,
                   ObjectId newObjectId, unsigned short transId)
{
    const CString strParameters = ObjectChangedParameters(cpuId, oldParentId, oldObjectId, newObjectId);
    CExportContext ctx(kCopyPost, hParentWindow, kIdsCopyFailed, true);
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kCopyPost, "%s", static_cast<const char*>(strParameters));
    if (!CheckAppVersion(hParentWindow))
        return kUvxFailed;

    ObjectId rootChartId = 0;
    if (!K4QOR_RootPlanFromVarOrBlock(newObjectId, rootChartId, transId))
        return kUvxFailed;
    bool bFlag = false;
    // When the copy is itself the root chart, 0 is passed in place of a chart; otherwise the root
    // chart that contains it.
    if (!K4QOR_CheckQORVersion(hParentWindow, cpuId, rootChartId == newObjectId ? 0 : rootChartId, bFlag, true,
                               transId))
        return kUvxFailed;

    ObjectId sourceCpu = 0;
    // The old groups are searched in this CPU, so here a failed lookup ends the call, unlike for
    // charts in ObjectCopyPre.
    if (!GetSourceCpu(oldObjectId, sourceCpu, transId, true).Succeeded())
        return kUvxFailed;

    // Only the copy of a top-level chart carries its groups over.
    ObjectId parentChart = 0;
    if (EngineResult(iec_BlockVekGet(oldObjectId, &parentChart, transId)).Number() != kEngineNotInChart ||
        parentChart != 0)
        return kUvxDone;

    GroupMap oldGroups, newGroups;
    // The old chart is searched in the source CPU and the new one in cpuId; the two can be the
    // same CPU.
    const bool bOld = GetGroupIdsOfChart(sourceCpu, oldObjectId, transId, oldGroups);
    const bool bNew = GetGroupIdsOfChart(cpuId, newObjectId, transId, newGroups);
    // Groups are carried over only if both sides have the same number of them. A walk that broke
    // off still answers true, so this comparison also stops lists that came out with different
    // lengths.
    if (!bOld || !bNew || oldGroups.size() != newGroups.size() || newGroups.empty())
        return kUvxDone;
    for (const GroupMap::value_type& group : newGroups) {
        // Only the new name is shortened: new "Group(1)" looks for old "Group". A new group
        // without a counterpart keeps its own identity and comment.
        auto old = oldGroups.find(GroupKey(group.first));
        if (old != oldGroups.end())
            CarryGroupOver(old->second, group.second, transId);
    }
    return kUvxDone;
}

// The block type and task copies: nothing to do once the checks pass. The
// parameter line names the copied object's id lpszIdName.
int NothingToCopy(const char* lpszExport, HWND hParentWindow, ObjectId cpuId, ObjectId destinationCpuId,
                  ObjectId objectId, unsigned short* pResult, unsigned short transId, const char* lpszIdName)
{
    if (!CheckAppVersion(hParentWindow))
        return kUvxFailed;
    if (!CheckCpuDataVersion(cpuId, transId))
        return kUvxFailed;
    YAV::Trace(YAV::TRACE_LEVEL_INFO, lpszExport,
               "hParentWindow = 0x%08X, cpuId = %I64d, destinationCpuId = %I64d, %s = %I64d, transId = %hu",
               HwndValue(hParentWindow), cpuId, destinationCpuId, lpszIdName, objectId, transId);
    if (pResult)
        *pResult = 0;
    return kUvxDone;
}

} // namespace

extern "C" int __cdecl UVX_ObjectCopyPre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                                         unsigned __int64 objectId, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The lambda captures by reference, which is sound because the barrier is used within this
    // call, while the parameters still exist.
    return RunExportBarrier(kCopyPre,
                            [&] { return ObjectCopyPre(hParentWindow, cpuId, newParentId, objectId, transId); });
}

extern "C" int __cdecl UVX_ObjectCopyPost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                                          unsigned __int64 oldObjectId, unsigned __int64 newObjectId,
                                          unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kCopyPost, [&] {
        return ObjectCopyPost(hParentWindow, cpuId, oldParentId, oldObjectId, newObjectId, transId);
    });
}

extern "C" int __cdecl UVX_BlockTypeCopy(HWND hParentWindow, unsigned __int64 cpuId,
                                         unsigned __int64 destinationCpuId, unsigned __int64 blockTypeId,
                                         unsigned short* pResult, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_BlockTypeCopy", [&] {
        return NothingToCopy("UVX_BlockTypeCopy", hParentWindow, cpuId, destinationCpuId, blockTypeId, pResult,
                             transId, "blockTypeId");
    });
}

extern "C" int __cdecl UVX_TaskCopy(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 destinationCpuId,
                                    unsigned __int64 taskId, unsigned short* pResult, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_TaskCopy", [&] {
        return NothingToCopy("UVX_TaskCopy", hParentWindow, cpuId, destinationCpuId, taskId, pResult, transId,
                             "taskId");
    });
}
