#pragma once
// The frame that the exports share: the command context as they build it,
// the version checks, the registry values under "\QOR", the wait cursor, and
// (ExportGuards.h) the statuses and the two exception guards. Every export
// first switches to the module's state (AFX_MANAGE_STATE(AfxGetStaticModuleState())),
// then runs the pieces its own prologue names, in its own order.

#include <windows.h>

#include <string>

#include "EngineResult.h"
#include "EngineTypes.h"
#include "ExportGuards.h"
#include "QORCmdContext.h"

#include "classlib/cstring.h"
#include "classlib/module.h"

// String id of the message-box title of every export.
const UINT kIdsExportTitle = 510;

// The settings library's key of the module and the values under it.
inline constexpr char kQorSettingsKey[] = "\\QOR";
inline constexpr char kSettingPathInSymbolHelp[] = "PathInSymbolHelp";
inline constexpr char kSettingOnlineGlobalEnabled[] = "OnlineGlobalEnabled";
inline constexpr char kSettingCheckOperands[] = "CheckOperands";
inline constexpr char kSettingScriptCopyPaste[] = "ScriptCopyPaste";

// Reads a DWORD under "\QOR"; true when it was read. dwValue holds the preset
// and keeps it when the value cannot be read.
bool ReadQorDword(const char* lpszValueName, DWORD& dwValue);
// Reads a string under "\QOR" (HKEY_LOCAL_MACHINE); false, and value empty,
// when it cannot be read.
bool ReadQorString(const char* lpszValueName, CString& value);
// Writes a string under "\QOR"; false when it cannot be written.
bool WriteQorString(const char* lpszValueName, const char* lpszValue);

// The command context as the exports build it: name, parent window, summary
// switch, default error text and the title 510; reported with a message box.
class CExportContext : public CQORCmdContext
{
public:
    CExportContext(const char* lpszExport, HWND hParentWindow, UINT nIdDefErr, bool bLogSummary);
};

// The application object's version check: false before UVX_Initialize ran or
// when the engine version does not fit; may show the version message.
bool CheckAppVersion(HWND hParentWindow);
// The chart function library's check that the data version of the CPU fits.
bool CheckCpuDataVersion(ObjectId cpuId, unsigned short transId);

// The comment of an object as the engine hands it out (at most 256
// characters); empty after a failed call.
EngineResult ReadObjectComment(ObjectId objectId, std::string& comment, unsigned short transId);

// A window handle as the parameter traces print it ("0x%08X").
inline unsigned HwndValue(HWND hWnd)
{
    return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hWnd));
}

// The application's wait cursor for the length of a scope.
class CExportWaitCursor
{
public:
    CExportWaitCursor();
    ~CExportWaitCursor();
    CExportWaitCursor(const CExportWaitCursor&) = delete;
    CExportWaitCursor& operator=(const CExportWaitCursor&) = delete;

private:
    HCURSOR m_hPrevious;
};
