// The global-variable connection command: the host hands over a block or
// chart input or output (the parameter) and its connection text; the symbol-
// help dialog, preset to that connection, lets the user pick a symbol or an
// alias, and the chosen name goes back into the host's buffer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "BlobGlobalVar.h"
#include "BlobTopLevelVek.h"
#include "ComHolder.h"
#include "DataTypeTables.h"
#include "DlgQORSymbolHelp.h"
#include "DlgVekMessageBox.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "HostCall.h"
#include "VekAccess.h"
#include "IecObjManager.h"
#include "IecVek.h"
#include "InvalidArgException.h"
#include "SmartFree.h"
#include "StringEx.h"
#include "Trace.h"
#include "YavIecObjFactory.h"
#include "k4chrtfn.h"
#include "k4livfns.h"

#include "classlib/cstring.h"

namespace {

const char kGlobalVarConnect[] = "UVX_GlobalVarConnect";
const char kSourceFile[] = "GlobalVarConnect";

const UINT kIdsNotConnectable = 1009;
const UINT kIdsReservedInput = 1021;
const UINT kIdsNoDevice = 1023;

// The longest buffer the command writes: a global variable's name and its terminator.
const DWORD kMaxNameBuffer = 49;

// The refusal in test mode, built in (code page 1252).
const char kTestModeText[] = "Funktion nicht unterst\xFCtzt";
const char kTestModeCaption[] = "Globale Verschaltungen im Testmodus";

// The host's text: up to its terminator, within the buffer's size.
std::string BufferText(const char* name, DWORD maxLen)
{
    if (!name)
        return std::string();
    const void* end = std::memchr(name, '\0', maxLen);
    return std::string(name, end ? static_cast<const char*>(end) : name + maxLen);
}

// The connected name: the text without its first and last character.
std::string OldName(const std::string& text)
{
    return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

// The new name into the host's buffer of maxLen bytes (at least 2), cut to fit
// (the dialog admits only names shorter than maxLen).
void WriteName(char* name, DWORD maxLen, const CString& newName)
{
    const size_t length = std::min<size_t>(newName.str().size(), maxLen - 1);
    std::memcpy(name, newName.GetString(), length);
    name[length] = '\0';
}

// The chart editor reads the changed objects anew.
void PressRefreshKey()
{
    keybd_event(VK_F5, 0, 0, 0);
    keybd_event(VK_F5, 0, KEYEVENTF_KEYUP, 0);
}

// Test mode allows the command only with "OnlineGlobalEnabled" = 1.
bool OnlineGlobalEnabled()
{
    DWORD dwEnabled = 0;
    const bool bEnabled = ReadQorDword(kSettingOnlineGlobalEnabled, dwEnabled) && dwEnabled == 1;
    YAV::Trace(YAV::TRACE_LEVEL_WARNING, kGlobalVarConnect, "Online global enable status: %d", bEnabled ? 1 : 0);
    return bEnabled;
}

// The symbol that an alias of the chart stands for. False, and no symbol, when
// the chart or its alias interface cannot be had.
bool ReadAliasSymbol(IVEKAccess* pAccess, ObjectId chartId, const std::string& strAlias, std::wstring& strSymbol)
{
    GUID idChart = GUID_NULL;
    YAV::CInterfacePtr<IUnknown> pChart;
    YAV::CInterfacePtr<IVEKPlan> pPlan;
    if (!YAV::HostCallSucceeded(pAccess->GetIdObject(chartId, &idChart)) ||
        !YAV::HostCallSucceeded(pAccess->GetObjectAsync(idChart, pChart.Receive())) ||
        !pChart || FAILED(pChart->QueryInterface(IID_IVEKPlan, reinterpret_cast<void**>(pPlan.Receive()))) ||
        !pPlan) {
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, kGlobalVarConnect, "no alias interface of the chart");
        return false;
    }
    char* pszSymbol = nullptr;
    DWORD dwRet = 0;
    const HRESULT hr = pPlan->getAlias(strAlias.c_str(), &pszSymbol, &dwRet);
    const std::unique_ptr<char, kv::CCoTaskMemFree> symbol(pszSymbol);
    YAV::RequireHostCall(hr, "pifPlan->getAlias(strVarName, &strOriginal, &dwRet)", kSourceFile, __LINE__);
    strSymbol = AnsiToWide(symbol.get());
    return true;
}

// The dialog opens at the current connection: for no name the symbol path
// chosen last, for a global variable its symbol path, for an alias its symbol
// and the alias itself.
void Preselect(CDlgQORSymbolHelp& dialog, IVEKAccess* pAccess, ObjectId cpuId, ObjectId chartId,
               const std::string& strOldName)
{
    if (strOldName.empty()) {
        CString strPath;
        ReadQorString(kSettingPathInSymbolHelp, strPath);
        dialog.SetSymbolText(AnsiToWide(strPath).c_str());
        return;
    }
    CString strText;
    K4U64 varId = 0;
    if (!FindGlobalVar(cpuId, CString(strOldName.c_str()), strText, varId, kNoTransaction))
        return;
    CBlobGlobalVar record(varId, kNoTransaction);
    const CString& strFullPath = record.GetFullPath();
    if (std::strcmp(strFullPath, CBlobGlobalVar::kAliasFullPath) != 0) {
        dialog.SetSymbolText(AnsiToWide(strFullPath).c_str());
        return;
    }
    std::wstring strSymbol;
    if (!ReadAliasSymbol(pAccess, chartId, strOldName, strSymbol))
        return;
    dialog.SetSymbolText(strSymbol.c_str());
    dialog.SetAliasText(CString(strOldName.c_str()));
}

// Steps from the parameter's kind on; a YAV::CException ends them with 1.
int Connect(HWND hParentWindow, ObjectId cpuId, ObjectId parameterId, int parameterType, char* name, DWORD maxLen,
            const std::string& strOldName)
{
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(parameterId, kind, kNoTransaction).Succeeded())
        return kUvxFailed;
    if (kind == IEC_OBJ_IN_VAR || kind == IEC_OBJ_VEK_IN_VAR) {
        std::string strComment;
        if (!ReadObjectComment(parameterId, strComment, kNoTransaction).Succeeded())
            return kUvxFailed;
        if (!strComment.empty() && strComment[0] == '@') {
            DoVekMsgBox(hParentWindow, kIdsReservedInput, MB_ICONHAND, 0);
            return kUvxFailed;
        }
    }

    Modela::CIecObjManager* pManager = Modela::CIecObjManager::GetInstance();
    Modela::CIecVek* pChart =
        Modela::CIecObjManager::GetTopLevelVek(pManager->FindIecObject(Modela::COid(parameterId, false), IEC_OBJ_NULL));
    if (!pChart)
        throw YAV::CInvalidArgException("keinen CIecObjManager bekommen", kSourceFile, __LINE__);
    const ObjectId chartId = pChart->GetId();
    if (chartId == 0)
        throw YAV::CInvalidArgException("keinen Plan bekommen", kSourceFile, __LINE__);

    bool bFlag = false;
    if (!K4QOR_CheckQORVersion(hParentWindow, cpuId, chartId, bFlag, true, kNoTransaction))
        return kUvxFailed;
    std::string strTypeName;
    if (!IsConnectableDataType(static_cast<unsigned>(parameterType), strTypeName)) {
        DoVekMsgBox(hParentWindow, kIdsNotConnectable, MB_ICONHAND, 0);
        return kUvxFurther;
    }

    YAV::CInterfacePtr<IVEKAccess> pAccess;
    YAV::RequireHostCall(CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_ALL, IID_IVEKAccess,
                                          reinterpret_cast<void**>(pAccess.Receive())),
                         "pifAccess.CoCreateInstance(CLSID_VEKAccess)", kSourceFile, __LINE__);
    YAV::RequireHostCall(pAccess->OpenProjectFromVEK_byCPU(cpuId, kNoTransaction),
                         "pifAccess->OpenProjectFromVEK_byCPU(cpuId, idTrans)", kSourceFile, __LINE__);
    GUID idDevice = GUID_NULL;
    YAV::RequireHostCall(pAccess->GetIdDevice(&idDevice), "pifAccess->GetIdDevice(&idDevice)", kSourceFile,
                         __LINE__);
    YAV::CInterfacePtr<IUnknown> pDeviceObject;
    YAV::RequireHostCall(pAccess->GetObjectAsync(idDevice, pDeviceObject.Receive()),
                         "pifAccess->GetObjectAsync(idDevice, &pifIdent)", kSourceFile, __LINE__);
    YAV::CInterfacePtr<IVEKDevice> pDevice;
    if (!pDeviceObject ||
        FAILED(pDeviceObject->QueryInterface(IID_IVEKDevice, reinterpret_cast<void**>(pDevice.Receive()))) ||
        !pDevice) {
        DoVekMsgBox(hParentWindow, kIdsNoDevice, MB_ICONHAND, 0);
        return kUvxFurther;
    }

    CDlgQORSymbolHelp dialog(hParentWindow);
    dialog.m_parameterId = parameterId;
    dialog.m_parameterType = static_cast<IEC_DATA_TYPE>(parameterType);
    dialog.m_nMaxNameLength = static_cast<int>(maxLen);
    dialog.m_hParentWindow = hParentWindow;
    dialog.m_cpuId = cpuId;
    Preselect(dialog, pAccess.Get(), cpuId, chartId, strOldName);

    switch (dialog.DoModal()) {
    case IDOK:
        break;
    case IDCANCEL:
        return kUvxFurther;
    default:
        return kUvxFailed;
    }
    // A chart record that cannot be written (also one whose stored blob could
    // not be read) raises, and the command ends with 1 before the name is handed back.
    CBlobTopLevelVek chartRecord(chartId, kNoTransaction);
    chartRecord.AddChangedPin(parameterId);
    chartRecord.Write(chartId, kNoTransaction);
    WriteQorString(kSettingPathInSymbolHelp, dialog.m_strSymbolPath);
    const CString strNewName = dialog.GetSelectedName();
    // OK before any choice gives no name: nothing to connect.
    if (strNewName.IsEmpty() || strOldName == strNewName.str())
        return kUvxFurther;
    WriteName(name, maxLen, strNewName);
    std::string strAddress, strText;
    DWORD dwFirst = 0, dwSecond = 0;
    bool bProcessImage = false;
    K4QOR_IsProzessAbbild(strNewName.GetString(), strAddress, dwFirst, dwSecond, strText, bProcessImage);
    return kUvxDone;
}

int GlobalVarConnect(HWND hParentWindow, ObjectId cpuId, ObjectId parameterId, int parameterType, char* name,
                     DWORD maxLen)
{
    Modela::CIecObjManager* pManager = Modela::CIecObjManager::GetInstance();
    pManager->Clear();
    pManager->SetFactory(CYavIecObjFactory::GetInstance());

    if (!EngineResult(gl_ObjectCheck(parameterId, pManager->GetTransactionId())).Succeeded()) {
        PressRefreshKey();
        return kUvxFailed;
    }
    if (!CheckAppVersion(hParentWindow) || !CheckCpuDataVersion(cpuId, kNoTransaction))
        return kUvxFailed;
    if (IsInTestMode(cpuId) && !OnlineGlobalEnabled()) {
        MessageBoxA(hParentWindow, kTestModeText, kTestModeCaption, MB_OK);
        return kUvxFurther;
    }

    // The host's text is read within the buffer's own size.
    const std::string strOldName = OldName(BufferText(name, maxLen));
    if (maxLen > kMaxNameBuffer)
        maxLen = kMaxNameBuffer;
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kGlobalVarConnect,
               "hParentWindow = 0x%08X, cpuId = %I64d, parameterId = %I64d, parameterType = %d, maxLen = %lu",
               HwndValue(hParentWindow), cpuId, parameterId, parameterType, static_cast<unsigned long>(maxLen));
    // No buffer that takes a name and its terminator: nothing can be connected.
    if (!name || maxLen < 2)
        return kUvxFailed;

    try {
        return Connect(hParentWindow, cpuId, parameterId, parameterType, name, maxLen, strOldName);
    } catch (const YAV::CException&) {
        return kUvxFailed;
    }
}

} // namespace

extern "C" int __cdecl UVX_GlobalVarConnect(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 parameterId,
                                            int parameterType, char* name, UINT32 maxLen)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kGlobalVarConnect, [&] {
        return GlobalVarConnect(hParentWindow, cpuId, parameterId, parameterType, name, maxLen);
    });
}
