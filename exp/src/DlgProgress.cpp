#include "DlgProgress.h"

#include "Exceptions.h"
#include "ModelessDialog.h"
#include "StringEx.h"
#include "Trace.h"

#include "classlib/app.h"

namespace YAV {

namespace {

std::string Filled(const char* lpszText, const std::vector<const char*>* pInserts)
{
    std::string text(lpszText);
    if (pInserts)
        ReplacePlaceHolder(text, "%s", *pInserts);
    return text;
}

} // namespace

CDlgProgress::CDlgProgress(HWND hParent)
    : CDialog(IDD, hParent), m_hParent(hParent)
{
}

CDlgProgress::~CDlgProgress()
{
    try {
        Close_i();
    } catch (const CException& e) {
        TraceException(e, TRACE_LEVEL_WARNING);
    } catch (...) {
        Trace(TRACE_LEVEL_WARNING, "CDlgProgress::~CDlgProgress", "Unexpected exception occured.");
    }
}

void CDlgProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_TEXT1, m_text1);
    DDX_Control(pDX, IDC_PROGRESS_TEXT2, m_text2);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each new window starts uncancelled; after a close the last answer stays readable.
    m_bCancelled = false;
    m_text1.SetWindowText("");
    m_text2.SetWindowText("");
    m_btnCancel.EnableWindow(m_bCancelEnabled);
    if (!m_strTitle.empty())
        SetWindowText(m_strTitle.c_str());
    return TRUE;
}

// Empty so that Enter does not end the dialog, as the base handler would.
void CDlgProgress::OnOK()
{
}

void CDlgProgress::OnCancel()
{
    // Escape reaches here while the button is disabled too.
    if (!m_bCancelEnabled)
        return;
    m_bCancelled = true;
    m_btnCancel.EnableWindow(FALSE);
}

void CDlgProgress::Create()
{
    if (HasWindow())
        Close_i();
    OpenModeless(*this, m_hParent, m_owner);
}

void CDlgProgress::Close()
{
    Close_i();
}

void CDlgProgress::Close_i()
{
    try {
        if (HasWindow())
            CloseModeless(*this, m_owner);
    } catch (const CException& e) {
        TraceException(e, TRACE_LEVEL_WARNING);
    } catch (...) {
        Trace(TRACE_LEVEL_WARNING, "CDlgProgress::Close_i", "Unexpected exception occured.");
    }
}

void CDlgProgress::SetTitle(const char* lpszTitle, const std::vector<const char*>* pInserts)
{
    if (!lpszTitle)
        throw CInvalidArgException("<lpszTitle> = NULL.", __FILE__, __LINE__);
    m_strTitle = Filled(lpszTitle, pInserts);
    if (HasWindow())
        SetWindowText(m_strTitle.c_str());
}

void CDlgProgress::SetTitle(UINT nIdTitle, const std::vector<const char*>* pInserts, HINSTANCE hInstance)
{
    SetTitle(LoadDialogText(hInstance, nIdTitle, "nIdTitle").c_str(), pInserts);
}

void CDlgProgress::SetMessage(DWORD dwIndex, const char* lpszMsg, const std::vector<const char*>* pInserts)
{
    if (!lpszMsg)
        throw CInvalidArgException("<lpszMsg> = NULL.", __FILE__, __LINE__);
    // A null text is refused even without a window, while the index is then not looked at.
    if (!HasWindow())
        return;
    std::string text = Filled(lpszMsg, pInserts);
    SelectTextLine(dwIndex, m_text1, m_text2).SetWindowText(text.c_str());
}

void CDlgProgress::SetMessage(DWORD dwIndex, UINT nIdMsg, const std::vector<const char*>* pInserts,
                              HINSTANCE hInstance)
{
    SetMessage(dwIndex, LoadDialogText(hInstance, nIdMsg, "nIdMsg").c_str(), pInserts);
}

void CDlgProgress::StepIt()
{
    if (HasWindow() && m_progress.m_hWnd)
        m_progress.StepIt();
}

void CDlgProgress::EnableCancel(bool bEnable)
{
    m_bCancelEnabled = bEnable;
    if (HasWindow() && m_btnCancel.m_hWnd)
        m_btnCancel.EnableWindow(bEnable);
}

bool CDlgProgress::IsCancelled()
{
    PumpMessages();
    return m_bCancelled;
}

// Handles the waiting messages of the whole thread, not just the dialog's, so other handlers of
// the program can run inside IsCancelled.
void CDlgProgress::PumpMessages()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        throw CIllegalStateException("AfxGetApp() returned NULL.", __FILE__, __LINE__);
    MSG msg;
    // Looks without removing, because PumpMessage fetches the message itself and would block on an
    // empty queue. It returns false for WM_QUIT, which ends here as an exception.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!pApp->PumpMessage())
            throw CUnexpectedException("AfxGetApp()->PumpMessage returned false.", __FILE__, __LINE__);
    }
    // OnIdle gets 0, 1, 2 and so on until it reports that no idle work is left.
    for (LONG lIdle = 0; pApp->OnIdle(lIdle); ++lIdle) {
    }
}

} // namespace YAV
