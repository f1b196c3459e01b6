/*
 * Wraps settings access, version checks, comment reading and the wait cursor for the exports. The
 * settings library and the engine report through status codes, which become a bool or an
 * EngineResult here, and a failed string or comment read leaves an empty text behind.
 */
#include "ExportFrame.h"

#include "DllExtFuncsApp.h"
#include "SettingsReader.h"
#include "Trace.h"
#include "k4chrtfn.h"
#include "k4setlib.h"

namespace {

// A comment and its terminator.
const size_t kCommentBuffer = 257;

} // namespace

bool ReadQorDword(const char* lpszValueName, DWORD& dwValue)
{
    return K4TL_K4GetKeyDataDW(kQorSettingsKey, lpszValueName, 0, &dwValue) == 0;
}

bool ReadQorString(const char* lpszValueName, CString& value)
{
    // This read takes the full path below the machine hive, so the library's root key is put
    // before the relative key.
    const std::string strSubPath = std::string(K4TL_GetRegKeyRoot()) + kQorSettingsKey;
    if (ReadSettingString(HKEY_LOCAL_MACHINE, strSubPath.c_str(), lpszValueName, value))
        return true;
    value.Empty();
    return false;
}

bool WriteQorString(const char* lpszValueName, const char* lpszValue)
{
    return K4TL_K4PutKeyData(kQorSettingsKey, lpszValueName, 0, lpszValue) == 0;
}

CExportContext::CExportContext(const char* lpszExport, HWND hParentWindow, UINT nIdDefErr, bool bLogSummary)
    : CQORCmdContext(lpszExport, hParentWindow, bLogSummary, false)
{
    SetDefErrDesc(nIdDefErr, nullptr);
    SetTitleId(kIdsExportTitle);
}

bool CheckAppVersion(HWND hParentWindow)
{
    return GetExtFuncsApp().CheckVersion(hParentWindow);
}

bool CheckCpuDataVersion(ObjectId cpuId, unsigned short transId)
{
    return K4QOR_CheckDataVersion(cpuId, transId, true, nullptr);
}

EngineResult ReadObjectComment(ObjectId objectId, std::string& comment, unsigned short transId)
{
    char buffer[kCommentBuffer] = "";
    const EngineResult result(gl_ObjectCommentGet(objectId, buffer, transId));
    // A comment of 256 characters fills indexes 0 to 255; the zero at index 256 ends the text even
    // if the call left the array unterminated.
    buffer[kCommentBuffer - 1] = '\0';
    comment = result.Succeeded() ? buffer : "";
    return result;
}

CExportWaitCursor::CExportWaitCursor()
    : m_hPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT)))
{
}

CExportWaitCursor::~CExportWaitCursor()
{
    SetCursor(m_hPrevious);
}
