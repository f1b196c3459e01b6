#pragma once
// The frame that the exports share: their statuses, the command context as
// they build it, the version checks, the registry values under "\QOR", the
// wait cursor and the two exception guards. Every export first switches to
// the module's state (AFX_MANAGE_STATE(AfxGetStaticModuleState())), then runs
// the pieces its own prologue names, in its own order.

#include <windows.h>

#include <exception>

#include "EngineTypes.h"
#include "Exception.h"
#include "QORCmdContext.h"
#include "QORErrHandler.h"

#include "classlib/exception.h"
#include "classlib/module.h"

// Export statuses.
enum
{
    UVX_DONE = 0,     // done, or nothing to do
    UVX_FAILED = 1,   // refused or failed
    UVX_FURTHER = 2,  // the further answer that each export defines
};

// String id of the message-box title of every export.
const UINT IDS_EXPORT_TITLE = 510;

// The settings library's key of the module and the values under it.
inline constexpr char QOR_SETTINGS_KEY[] = "\\QOR";
inline constexpr char SETTING_PATH_IN_SYMBOL_HELP[] = "PathInSymbolHelp";
inline constexpr char SETTING_ONLINE_GLOBAL_ENABLED[] = "OnlineGlobalEnabled";
inline constexpr char SETTING_CHECK_OPERANDS[] = "CheckOperands";
inline constexpr char SETTING_SCRIPT_COPY_PASTE[] = "ScriptCopyPaste";

// Reads a DWORD under "\QOR"; true when it was read. dwValue holds the preset
// and keeps it when the value cannot be read.
bool ReadQorDword(const char* lpszValueName, DWORD& dwValue);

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

// Trace lines (level 4, under the export's name) of an exception that reached
// an export's barrier; the class-library exception is deleted.
void TraceEscaped(const char* lpszExport, const YAV::CException& e);
void TraceEscaped(const char* lpszExport, ::CException* e);
void TraceEscaped(const char* lpszExport, const std::exception& e);
void TraceEscaped(const char* lpszExport);

// Runs an export's body so that no exception reaches the host: one that
// leaves the body is traced under the export's name and answered with 1.
template <class Body>
int RunExportBarrier(const char* lpszExport, Body&& body) noexcept
{
    try {
        try {
            return body();
        } catch (const YAV::CException& e) {
            TraceEscaped(lpszExport, e);
        } catch (::CException* e) {
            TraceEscaped(lpszExport, e);
        } catch (const std::exception& e) {
            TraceEscaped(lpszExport, e);
        } catch (...) {
            TraceEscaped(lpszExport);
        }
    } catch (...) {
    }
    return UVX_FAILED;
}

// Runs a body inside the four handlers of the menu exports: each caught
// exception is reported through the error handler with the context; the
// module's own exceptions answer ErrorCodeToResult of their code, all others 1.
template <class Body>
int RunWithErrorHandler(CQORCmdContext& ctx, Body&& body)
{
    try {
        return body();
    } catch (const YAV::CException& e) {
        CQORErrHandler::HandleError(e, ctx);
        return ErrorCodeToResult(e.GetCode());
    } catch (::CException* e) {
        CQORErrHandler::HandleError(e, ctx);
        e->Delete();
        return UVX_FAILED;
    } catch (const std::exception& e) {
        CQORErrHandler::HandleError(e, ctx);
        return UVX_FAILED;
    } catch (...) {
        CQORErrHandler::HandleError(ctx);
        return UVX_FAILED;
    }
}
