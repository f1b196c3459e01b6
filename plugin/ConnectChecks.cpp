// The connect and assign checks that the host asks before it connects two
// object ends or assigns a chart variable to a block variable, and the two
// notifications after it did.
#include <cstring>
#include <vector>

#include "BlobGlobalVar.h"
#include "DlgVekMessageBox.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"
#include "k4chrtfn.h"

namespace {

const char kIsConnectable[] = "UVX_IsConnectable";
const char kIsAssignable[] = "UVX_IsAssignable";

const UINT kIdsNotAssignable = 1019;
const UINT kIdsUnnamedChartOutput = 1020;

// Connect verdicts.
const unsigned short kConnectAllowed = 0;
// The connect and assign verdicts are separate number ranges that share 0 and 1; IsAssignable
// translates between them.
const unsigned short kConnectRefused = 1;
const unsigned short kConnectNoSymbolPath = 8;
// Assign verdicts.
const unsigned short kAssignAllowed = 0;
const unsigned short kAssignRefused = 1;
const unsigned short kAssignDoesNotFit = 2;

// Names as the engine hands them out, in a buffer of a comment's size.
const size_t kNameBuffer = 257;

// An object's name; empty after a failed call.
std::string ObjectName(ObjectId objectId, unsigned short transId)
{
    char buffer[kNameBuffer] = "";
    if (!EngineResult(gl_ObjectNameGet(objectId, buffer, transId)).Succeeded())
        return std::string();
    // Ends the text even if the engine filled the buffer to its last byte.
    buffer[kNameBuffer - 1] = '\0';
    return buffer;
}

std::string ObjectComment(ObjectId objectId, unsigned short transId)
{
    std::string comment;
    ReadObjectComment(objectId, comment, transId);
    return comment;
}

void ShowMessage(HWND hParentWindow, UINT nIdMsg, const std::vector<const char*>& inserts, long nType)
{
    // The message box takes the address of a modifiable vector, hence the copy. The strings
    // themselves are only borrowed and must live until the call returns.
    std::vector<const char*> args(inserts);
    DoVekMsgBox(hParentWindow, nIdMsg, &args, nType, 0);
}

// An input of a block whose comment starts with '@', to be connected to an
// unnamed output of a sub-chart: the user is warned.
void WarnOfUnnamedChartOutput(HWND hParentWindow, ObjectId idA, ObjectId idB, IEC_OBJECT_TYPE kindB,
                              unsigned short transId)
{
    // Only informs the user: nothing is returned, and the verdict of the connection doesn't depend
    // on it.
    const std::string commentA = ObjectComment(idA, transId);
    const std::string nameA = ObjectName(idA, transId);
    if (commentA.empty() || commentA[0] != '@' || kindB != IEC_OBJ_VEK_OUT_VAR)
        return;
    // This name is read outside the caller's transaction, unlike the other reads here. An output
    // that has a name needs no warning.
    if (!ObjectName(idB, kNoTransaction).empty())
        return;
    ObjectId blockId = 0;
    // Outputs of a root chart are left out; the warning is meant for those of a chart nested in
    // another.
    iec_VarBlockGet(idB, &blockId, transId);
    if (K4QOR_IsRootPlan(blockId, transId))
        return;
    ShowMessage(hParentWindow, kIdsUnnamedChartOutput, {nameA.c_str(), commentA.c_str(), commentA.c_str()},
                MB_ICONWARNING);
}

// Verdict 8 for a global variable without a symbol path.
unsigned short GlobalVarVerdict(ObjectId globalVarId, unsigned short transId)
{
    return CBlobGlobalVar(globalVarId, transId).GetFullPath().IsEmpty() ? kConnectNoSymbolPath : kConnectAllowed;
}

// The return value tells whether the check could be carried out, and *pResult holds the verdict. A
// refused connection therefore still returns kUvxDone.
int IsConnectable(HWND hParentWindow, ObjectId cpuId, ObjectId idA, ObjectId idB, unsigned short* pResult,
                  unsigned short transId)
{
    if (!CheckAppVersion(hParentWindow) || !CheckCpuDataVersion(cpuId, transId))
        return kUvxFailed;
    // Starts at 1, so the checks are on unless the setting is read as 0.
    DWORD dwCheckOperands = 1;
    ReadQorDword(kSettingCheckOperands, dwCheckOperands);
    IEC_OBJECT_TYPE kindA, kindB;
    if (!pResult || !ReadObjectType(idA, kindA, transId).Succeeded() ||
        !ReadObjectType(idB, kindB, transId).Succeeded())
        return kUvxFailed;

    // With the checks switched off, any two ends whose types can be read are connectable, without
    // a message.
    if (dwCheckOperands == 0) {
        *pResult = kConnectAllowed;
        return kUvxDone;
    }
    // A global variable is judged by its symbol path alone, not by compatibility. If both ends are
    // global variables, only the path of idA is looked at.
    if (kindA == IEC_OBJ_GLOBAL_VAR || kindB == IEC_OBJ_GLOBAL_VAR) {
        // A record that cannot be read is an engine error: the check fails.
        try {
            *pResult = GlobalVarVerdict(kindA == IEC_OBJ_GLOBAL_VAR ? idA : idB, transId);
        } catch (const YAV::CException& e) {
            YAV::Trace(YAV::TRACE_LEVEL_ERROR, kIsConnectable, "%s", e.GetMessage().c_str());
            return kUvxFailed;
        }
        return kUvxDone;
    }

    // Comes before the compatibility check, so the user can see the warning even for a connection
    // that is then refused.
    WarnOfUnnamedChartOutput(hParentWindow, idA, idB, kindB, transId);
    *pResult = kConnectRefused;
    DWORD dwMessageId = 0;
    // The verdict is preset to refused in case the call leaves it untouched. A message number
    // other than 0 is shown to the user, whatever the verdict.
    K4QOR_IsCompatible(hParentWindow, cpuId, 0, idA, idB, pResult, &dwMessageId, transId);
    if (dwMessageId != 0)
        ShowMessage(hParentWindow, dwMessageId, {}, MB_ICONHAND);
    return kUvxDone;
}

// Reduces an assignment to a connection: the kinds of both variables are matched first, then the
// pair is put in source-to-target order and handed to IsConnectable. Its verdict is translated at
// the end.
int IsAssignable(HWND hParentWindow, ObjectId cpuId, ObjectId idA, ObjectId idB, unsigned short* pResult,
                 unsigned short transId)
{
    if (!CheckAppVersion(hParentWindow) || !CheckCpuDataVersion(cpuId, transId) || !pResult)
        return kUvxFailed;
    *pResult = kAssignRefused;
    IEC_OBJECT_TYPE kindA, kindB;
    // Without both kinds nothing can be judged, so the user gets a message and the preset refusal
    // stands.
    if (!ReadObjectType(idB, kindB, transId).Succeeded() || !ReadObjectType(idA, kindA, transId).Succeeded()) {
        ShowMessage(hParentWindow, kIdsNotAssignable, {}, MB_ICONHAND);
        return kUvxFailed;
    }

    // This order suits outputs, where the block's output idA feeds the chart's output idB. For
    // inputs the flow runs the other way and the two are exchanged.
    ObjectId first = idA;
    ObjectId second = idB;
    switch (kindB) {
    case IEC_OBJ_VEK_IN_VAR:
        // A chart input is checked as the source of the block or chart input.
        if (kindA != IEC_OBJ_VEK_IN_VAR && kindA != IEC_OBJ_IN_VAR) {
            *pResult = kAssignDoesNotFit;
            ShowMessage(hParentWindow, kIdsNotAssignable, {}, MB_ICONHAND);
            return kUvxDone;
        }
        // With block input 10 as idA and chart input 20 as idB, IsConnectable is asked about 20 to
        // 10.
        first = idB;
        second = idA;
        break;
    case IEC_OBJ_VEK_OUT_VAR:
        if (kindA != IEC_OBJ_VEK_OUT_VAR && kindA != IEC_OBJ_OUT_VAR) {
            *pResult = kAssignDoesNotFit;
            ShowMessage(hParentWindow, kIdsNotAssignable, {}, MB_ICONHAND);
            return kUvxDone;
        }
        break;
    // A chart's in-out variable never fits, and the answer comes without a message box.
    case IEC_OBJ_VEK_IN_OUT_VAR:
        *pResult = kAssignDoesNotFit;
        return kUvxDone;
    // Any other kind of idB is an error of the call and not a verdict, so it returns kUvxFailed
    // with *pResult left at refused.
    default:
        ShowMessage(hParentWindow, kIdsNotAssignable, {}, MB_ICONHAND);
        return kUvxFailed;
    }

    // Kept apart from *pResult because the codes differ: connect verdict 8 becomes assign verdict
    // 2, and 1 stays 1. If IsConnectable fails before giving a verdict, the preset makes the
    // result a refusal.
    unsigned short verdict = kConnectRefused;
    const int status = IsConnectable(hParentWindow, cpuId, first, second, &verdict, transId);
    if (verdict == kConnectAllowed)
        *pResult = kAssignAllowed;
    else if (verdict == kConnectNoSymbolPath)
        *pResult = kAssignDoesNotFit;
    else
        *pResult = kAssignRefused;
    return status;
}

// The frame of both checks: module state and the exception barrier.
int RunCheckExport(const char* lpszExport,
                   int (*check)(HWND, ObjectId, ObjectId, ObjectId, unsigned short*, unsigned short),
                   HWND hParentWindow, ObjectId cpuId, ObjectId idA, ObjectId idB, unsigned short* pResult,
                   unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(lpszExport, [&] { return check(hParentWindow, cpuId, idA, idB, pResult, transId); });
}

} // namespace

// The two unnamed UINT32 parameters belong to the exported signature and are ignored.
extern "C" int __cdecl UVX_IsConnectable(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 idA, UINT32,
                                         unsigned __int64 idB, UINT32, unsigned short* pResult,
                                         unsigned short transId)
{
    return RunCheckExport(kIsConnectable, IsConnectable, hParentWindow, cpuId, idA, idB, pResult, transId);
}

extern "C" int __cdecl UVX_IsAssignable(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 idA, UINT32,
                                        unsigned __int64 idB, UINT32, unsigned short* pResult,
                                        unsigned short transId)
{
    return RunCheckExport(kIsAssignable, IsAssignable, hParentWindow, cpuId, idA, idB, pResult, transId);
}

// Nothing is left to do after a connection; only the application version is checked, and its
// outcome is the answer.
extern "C" int __cdecl UVX_PostConnect(HWND hParentWindow)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_PostConnect",
                            [&] { return CheckAppVersion(hParentWindow) ? kUvxDone : kUvxFailed; });
}

extern "C" int __cdecl UVX_PostAssign(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 varId,
                                      unsigned __int64 vekVarId, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_PostAssign", [&] {
        if (!CheckAppVersion(hParentWindow))
            return kUvxFailed;
        // The notification is only traced, and only once the version check has passed.
        YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_PostAssign",
                   "hParentWindow = 0x%08X, cpuId = %I64d, varId = %I64d, vekVarId = %I64d, transId = %hu",
                   HwndValue(hParentWindow), cpuId, varId, vekVarId, transId);
        return kUvxDone;
    });
}
