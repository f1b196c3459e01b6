/*
 * Runs dialogs from templates, modal and modeless, over one dialog procedure. DoModal and Create
 * both fetch the template, let PrepareTemplate split off OLE controls and create the window;
 * DialogProc then finds the CDialog behind the window and passes messages to Dispatch. A modal
 * dialog is an ordinary created window with its own message loop, which EndDialog stops through
 * m_bEndModal. UpdateData runs DoDataExchange, and a failure inside it travels as an exception and
 * comes out as FALSE.
 */
#include "classlib/dialog.h"
#include "classlib/module.h"
#include "classlib/occ.h"

#include <algorithm>

namespace {

// Raised by CDataExchange::Fail; caught by UpdateData.
struct DataExchangeFailure
{
};

} // namespace

// Does not return, and the exchange functions rely on this: they go on to use the control right
// after their check.
void CDataExchange::Fail()
{
    throw DataExchangeFailure();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs on each UpdateData, so a control that is already bound is left as it is.
    if (rControl.m_hWnd)
        return;
    HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (!hControl)
        pDX->Fail();
    if (COleControlSite* pSite = pDX->m_pDlgWnd->FindControlSite(static_cast<UINT>(nIDC))) {
        rControl.AttachControlSite(pSite);
        if (!rControl.SubclassWindow(hControl))
            pDX->Fail();
    } else {
        rControl.Attach(hControl);
    }
    std::vector<CWnd*>& bound = pDX->m_pDlgWnd->m_boundControls;
    if (std::find(bound.begin(), bound.end(), &rControl) == bound.end())
        bound.push_back(&rControl);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, HWND hParentWnd)
    : m_nIDTemplate(nIDTemplate), m_hParentWnd(hParentWnd)
{
}

// Derived parts are already destroyed here, so messages sent by DestroyWindow reach CDialog's own
// handlers and not the overrides.
CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

COleControlSite* CDialog::FindControlSite(UINT nID) const
{
    return m_pOleControls ? m_pOleControls->Find(nID) : nullptr;
}

const DLGTEMPLATE* CDialog::PrepareTemplate(const DLGTEMPLATE* pTemplate)
{
    m_pOleControls.reset();
    m_bCreateFailed = false;
    if (!pTemplate || !AfxIsControlContainerEnabled())
        return pTemplate;
    auto pControls = std::make_unique<COleDialogControls>();
    if (!pControls->Split(pTemplate))
        return nullptr;
    if (!pControls->HasControls())
        return pTemplate;
    // Kept in the member because the template returned here comes from this object, and
    // WM_INITDIALOG later calls CreateControls on it.
    m_pOleControls = std::move(pControls);
    return m_pOleControls->Template();
}

const DLGTEMPLATE* CDialog::FindTemplate(UINT nIDTemplate) const
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = hInst ? ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDTemplate), MAKEINTRESOURCEA(5)) : nullptr;
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
    return hTemplate ? static_cast<const DLGTEMPLATE*>(::LockResource(hTemplate)) : nullptr;
}

INT_PTR CDialog::DoModal()
{
    const DLGTEMPLATE* pTemplate = PrepareTemplate(FindTemplate(m_nIDTemplate));
    if (!pTemplate)
        return -1;

    HWND hOwner = GetTopLevelOwner(m_hParentWnd);
    bool bEnableOwner = false;
    if (hOwner && ::IsWindowEnabled(hOwner)) {
        ::EnableWindow(hOwner, FALSE);
        bEnableOwner = true;
    }

    // These are set before the window is created, because WM_INITDIALOG arrives during creation
    // and may already end the dialog; it is then not shown, and the loop returns at once. The
    // result -1 stands if nothing replaces it.
    m_bInModal = true;
    m_bEndModal = false;
    m_nModalResult = -1;
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), pTemplate, hOwner, &CDialog::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    if (hWnd) {
        if (!m_bEndModal)
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }

    // The owner is enabled before the dialog goes; otherwise Windows could hand the activation to
    // another application's window.
    if (bEnableOwner)
        ::EnableWindow(hOwner, TRUE);
    if (hWnd && ::IsWindow(hWnd)) {
        if (hOwner && ::GetActiveWindow() == hWnd)
            ::SetActiveWindow(hOwner);
        ::DestroyWindow(hWnd);
    }
    m_bInModal = false;
    return m_nModalResult;
}

void CDialog::RunModalLoop()
{
    MSG msg;
    while (!m_bEndModal && m_hWnd) {
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        // WM_QUIT concerns the outer loop too, so it is posted again and this dialog ends with -1.
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

BOOL CDialog::Create(UINT nIDTemplate, HWND hParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_hParentWnd = hParentWnd;
    const DLGTEMPLATE* pTemplate = PrepareTemplate(FindTemplate(nIDTemplate));
    if (!pTemplate)
        return FALSE;
    m_bInModal = false;
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), pTemplate, hParentWnd, &CDialog::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    // Creation can still yield a window when CreateControls failed in WM_INITDIALOG; the flag
    // reports that, and the window is taken down.
    if (hWnd && m_bCreateFailed) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return hWnd != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    // A modeless dialog has no loop to stop, so it is only hidden and its window lives on until it
    // or the object is destroyed.
    if (m_bInModal) {
        m_bEndModal = true;
        // The loop may be waiting in GetMessageA; the empty message wakes it so that it tests
        // m_bEndModal.
        if (m_hWnd)
            ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        // Values moved before the failure are kept; nothing is rolled back.
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // IsDialogMessageA handles keys such as Tab and dispatches the message itself, so TRUE means
    // the caller must not dispatch it again.
    return m_hWnd && ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::OnSize(UINT, int, int)
{
}

void CDialog::OnGetMinMaxInfo(MINMAXINFO*)
{
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* pDlg = nullptr;
    // WM_INITDIALOG carries the this pointer given at creation, which is stored for later calls.
    // Messages that arrive earlier find null and get the default handling.
    if (message == WM_INITDIALOG) {
        pDlg = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
        pDlg->m_hWnd = hWnd;
        CWnd::SetPermanent(hWnd, pDlg);
    } else {
        pDlg = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
    }
    if (!pDlg)
        return FALSE;
    try {
        return pDlg->Dispatch(message, wParam, lParam);
    } catch (CException* e) {
        ::OutputDebugStringA("classlib: exception caught in a dialog procedure\n");
        e->Delete();
        return FALSE;
    } catch (...) {
        // Nothing may unwind into the system's dialog code.
        ::OutputDebugStringA("classlib: exception caught in a dialog procedure\n");
        return FALSE;
    }
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (m_pOleControls && !m_pOleControls->CreateControls(m_hWnd)) {
            // As a control of the template that cannot be made: no dialog.
            m_bCreateFailed = true;
            m_nModalResult = -1;
            if (m_bInModal)
                m_bEndModal = true;
            return FALSE;
        }
        return OnInitDialog();
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_SIZE:
        // The casts through short keep the sign: a word of 0xFFFF arrives as -1, not 65535.
        OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return FALSE;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return FALSE;
    case WM_DESTROY:
        // The controls go while their windows still stand.
        if (m_pOleControls)
            m_pOleControls->DestroyControls();
        return FALSE;
    case WM_NCDESTROY:
        // Bound controls can outlive the window, so they are detached here. m_hWnd is cleared
        // last, since the calls before it still need the handle, and its null also ends
        // RunModalLoop.
        for (CWnd* pControl : m_boundControls)
            pControl->Detach();
        m_boundControls.clear();
        ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
        CWnd::SetPermanent(m_hWnd, nullptr);
        m_hWnd = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
