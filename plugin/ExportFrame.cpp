#include "ExportFrame.h"

#include "DllExtFuncsApp.h"
#include "Trace.h"
#include "k4chrtfn.h"
#include "k4setlib.h"

namespace {

const char UNEXPECTED_EXCEPTION[] = "Unexpected exception occured.";

} // namespace

bool ReadQorDword(const char* lpszValueName, DWORD& dwValue)
{
    return K4TL_K4GetKeyDataDW(QOR_SETTINGS_KEY, lpszValueName, 0, &dwValue) == 0;
}

CExportContext::CExportContext(const char* lpszExport, HWND hParentWindow, UINT nIdDefErr, bool bLogSummary)
    : CQORCmdContext(lpszExport, hParentWindow, bLogSummary, false)
{
    SetDefErrDesc(nIdDefErr, nullptr);
    SetTitleId(IDS_EXPORT_TITLE);
}

bool CheckAppVersion(HWND hParentWindow)
{
    return GetExtFuncsApp().CheckVersion(hParentWindow);
}

bool CheckCpuDataVersion(ObjectId cpuId, unsigned short transId)
{
    return K4QOR_CheckDataVersion(cpuId, transId, true, nullptr);
}

CExportWaitCursor::CExportWaitCursor()
    : m_hPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT)))
{
}

CExportWaitCursor::~CExportWaitCursor()
{
    SetCursor(m_hPrevious);
}

void TraceEscaped(const char* lpszExport, const YAV::CException& e)
{
    YAV::TraceException(e, YAV::TRACE_LEVEL_ERROR);
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, UNEXPECTED_EXCEPTION);
}

void TraceEscaped(const char* lpszExport, ::CException* e)
{
    char message[256] = "";
    if (e && e->GetErrorMessage(message, sizeof message))
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, "%s", static_cast<const char*>(message));
    else
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, UNEXPECTED_EXCEPTION);
    if (e)
        e->Delete();
}

void TraceEscaped(const char* lpszExport, const std::exception& e)
{
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, "%s", e.what());
}

void TraceEscaped(const char* lpszExport)
{
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, UNEXPECTED_EXCEPTION);
}
