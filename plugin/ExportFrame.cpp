#include "ExportFrame.h"

#include "DllExtFuncsApp.h"
#include "Trace.h"
#include "k4chrtfn.h"
#include "k4setlib.h"

bool ReadQorDword(const char* lpszValueName, DWORD& dwValue)
{
    return K4TL_K4GetKeyDataDW(kQorSettingsKey, lpszValueName, 0, &dwValue) == 0;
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

CExportWaitCursor::CExportWaitCursor()
    : m_hPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT)))
{
}

CExportWaitCursor::~CExportWaitCursor()
{
    SetCursor(m_hPrevious);
}
