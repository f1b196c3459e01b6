#include "DlgVekMessageBox.h"

#include "Exceptions.h"
#include "ModelessDialog.h"
#include "Trace.h"
#include "StringEx.h"
#include "k4chrtfn.h"

#include "classlib/module.h"

#include <algorithm>

namespace YAV {

namespace {

const DWORD kHelpContextBase = 0x30000;
const long kHelpButtonBit = 0x4000;

// Pieces of a message text cut at CR. An empty piece before a CR counts,
// except at the very start; the rest after the last CR counts when not empty.
std::vector<std::string> SplitAtCr(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (std::string::size_type cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
        // The test is on the position in the whole text, so only a CR at index 0 adds no piece:
        // "\rA\r\rB" gives "A", "" and "B".
        if (cr > 0)
            pieces.push_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

std::string NumberSuffix(UINT nId)
{
    return " (jres:" + FormatString("%d", static_cast<int>(nId)) + ")";
}

std::string WithInsert(const char* lpszText, const char* lpszInsert)
{
    std::string text(lpszText);
    ReplacePlaceHolder(text, "%s", std::vector<const char*>{lpszInsert});
    return text;
}

RECT ClientRectOf(const CWnd& dialog, const CWnd& control)
{
    RECT rect;
    control.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgVekMessageBox, CDialog)
    ON_COMMAND(IDNO, OnNo)
    ON_COMMAND(IDHELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgVekMessageBox::CDlgVekMessageBox(HWND hParent, UINT nIdMsg, const std::vector<const char*>* pArgs, long nType,
                                     long nButtons, bool bModal)
    : CDialog(IDD, CWnd::GetTopLevelOwner(hParent)), m_hParent(hParent), m_nIdMsg(nIdMsg)
{
    if (pArgs)
        m_inserts = *pArgs;

    CString message;
    std::vector<std::string> pieces;
    if (message.LoadString(nIdMsg)) {
        std::string text = message.str();
        // The inserts go in before the cut, so a CR inside one also separates pieces.
        if (!m_inserts.empty())
            ReplacePlaceHolder(text, "%s", m_inserts);
        pieces = SplitAtCr(text);
    }
    // The caption comes last: "Disk full\rError" puts "Disk full" in the first text and "Error" in
    // the caption, while a single piece is the caption alone. Pieces after the third are ignored.
    // No piece at all, from a missing or empty string, leads to the fixed texts.
    switch (pieces.size()) {
    case 0:
        m_strCaption = "Fatal Error";
        m_strText1 = "No Resources available";
        m_strText2 = "Please restart";
        break;
    case 1:
        m_strCaption = pieces[0];
        break;
    case 2:
        m_strText1 = pieces[0];
        m_strCaption = pieces[1];
        break;
    default:
        m_strText1 = pieces[0];
        m_strText2 = pieces[1];
        m_strCaption = pieces[2];
        break;
    }
    m_strCaption += NumberSuffix(nIdMsg);
    Setup(nType, nButtons, bModal);
}

// Takes the two texts as they are, without inserts or a cut at CR; only the caption comes from the
// resources.
CDlgVekMessageBox::CDlgVekMessageBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, const char* lpszDetail,
                                     long nType, long nButtons, bool bModal)
    : CDialog(IDD, CWnd::GetTopLevelOwner(hParent)), m_hParent(hParent)
{
    CString title;
    m_strCaption = title.LoadString(nIdTitle) ? title.str() : std::string("no Resource");
    m_strCaption += NumberSuffix(nIdTitle);
    m_strText1 = lpszMsg ? lpszMsg : "";
    m_strText2 = lpszDetail ? lpszDetail : "";
    Setup(nType, nButtons, bModal);
}

// Closes a window still open while the members that Close_i uses are alive; no exception may leave
// a destructor.
CDlgVekMessageBox::~CDlgVekMessageBox()
{
    try {
        Close_i();
    } catch (...) {
        Trace(3, "CDlgVekMessageBox::~CDlgVekMessageBox", "Unexpected exception occured.");
    }
}

void CDlgVekMessageBox::Setup(long nType, long nButtons, bool bModal)
{
    m_bModal = bModal;
    switch (nType) {
    case MB_ICONHAND:
        m_nIconId = 32513;
        break;
    case MB_ICONEXCLAMATION:
        m_nIconId = 32515;
        break;
    case MB_ICONASTERISK:
        m_nIconId = 32516;
        break;
    default:
        m_nIconId = 32514;
        break;
    }
    // The help bit is taken off before the layout is chosen, so 0x4003 becomes layout 3. Message
    // 500 (0x1F4) gets the help context 0x301F4; without a message number none is set here.
    if (nButtons & kHelpButtonBit) {
        nButtons &= ~kHelpButtonBit;
        if (m_nIdMsg != 0)
            m_dwHelpContext = m_nIdMsg | kHelpContextBase;
    }
    // Layout 0 is OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No; other values become 1.
    m_nButtonLayout = (nButtons == 0 || nButtons == 1 || nButtons == 3 || nButtons == 4)
                          ? static_cast<UINT>(nButtons) : 1u;
}

void CDlgVekMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VEKMSG_ICON, m_icon);
    DDX_Control(pDX, IDC_VEKMSG_TEXT1, m_text1);
    DDX_Control(pDX, IDC_VEKMSG_TEXT2, m_text2);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDNO, m_btnNo);
    DDX_Control(pDX, IDHELP, m_btnHelp);
}

BOOL CDlgVekMessageBox::OnInitDialog()
{
    // The base call binds the controls through DoDataExchange, so it has to come before the first
    // use of one.
    CDialog::OnInitDialog();

    m_hIcon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(m_nIconId));
    if (m_hIcon) {
        m_icon.ModifyStyle(0, SS_ICON);
        m_icon.SetIcon(m_hIcon);
    }

    m_bCancelPressed = m_bNoPressed = m_bOkPressed = false;
    m_btnCancel.EnableWindow(m_bCancelEnabled);
    m_btnOk.EnableWindow(m_bOkEnabled);
    m_btnNo.EnableWindow(m_bNoEnabled);

    if (!m_strCaption.empty())
        SetWindowText(m_strCaption.c_str());
    if (!m_strText1.empty())
        m_text1.SetWindowText(m_strText1.c_str());
    if (!m_strText2.empty())
        m_text2.SetWindowText(m_strText2.c_str());

    if (m_dwHelpContext == 0)
        m_btnHelp.ShowWindow(SW_HIDE);
    ApplyButtonLayout();
    // Cancel takes the place of a hidden help button. This has to follow ApplyButtonLayout, which
    // decides whether Cancel shows. The style bits are read because IsWindowVisible would say no
    // while the dialog itself is still hidden.
    if ((m_btnCancel.GetStyle() & WS_VISIBLE) && !(m_btnHelp.GetStyle() & WS_VISIBLE))
        m_btnCancel.MoveWindow(ClientRectOf(*this, m_btnHelp));
    FitTextAreas();
    return TRUE;
}

void CDlgVekMessageBox::ApplyButtonLayout()
{
    auto caption = [](CWnd& button, UINT nId) {
        CString text;
        if (text.LoadString(nId))
            button.SetWindowText(text);
    };
    switch (m_nButtonLayout) {
    case 0:
        m_btnCancel.ShowWindow(SW_HIDE);
        m_btnNo.ShowWindow(SW_HIDE);
        break;
    case 3:
        caption(m_btnOk, 511);
        caption(m_btnNo, 512);
        caption(m_btnCancel, 513);
        break;
    case 4:
        caption(m_btnOk, 511);
        caption(m_btnNo, 512);
        m_btnCancel.ShowWindow(SW_HIDE);
        break;
    default:
        m_btnNo.ShowWindow(SW_HIDE);
        caption(m_btnCancel, 513);
        break;
    }
}

void CDlgVekMessageBox::FitTextAreas()
{
    if (!m_strText2.empty()) {
        FitTextArea(m_text1);
        FitTextArea(m_text2);
        return;
    }
    // Without a second text the first area grows down to the bottom of the second. It is fitted
    // only then, so that the text is centred in the joined space.
    RECT area1 = ClientRectOf(*this, m_text1);
    area1.bottom = ClientRectOf(*this, m_text2).bottom;
    m_text1.MoveWindow(area1);
    FitTextArea(m_text1);
    m_text2.ShowWindow(SW_HIDE);
}

void CDlgVekMessageBox::FitTextArea(CWnd& area)
{
    RECT rect = ClientRectOf(*this, area);
    CString text = area.GetWindowText();
    // The text wraps in the area's own text width: an edit control keeps
    // margins inside its client area (other controls leave the rectangle as it is).
    RECT textRect = {};
    area.GetClientRect(&textRect);
    area.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textRect));
    RECT measured = {0, 0, textRect.right - textRect.left, 0};
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return;
    HGDIOBJ hOldFont = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(area.SendMessage(WM_GETFONT)));
    ::DrawTextA(hDC, text, text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(hDC, &metrics);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(m_hWnd, hDC);

    // An edit control may wrap into more lines than the measure (it expands
    // tabs): the lines it counts must fit as well. Other controls count none.
    LONG lines = static_cast<LONG>(area.SendMessage(EM_GETLINECOUNT));
    LONG height = std::max(measured.bottom - measured.top, lines * metrics.tmHeight);
    LONG areaHeight = rect.bottom - rect.top;
    if (height < areaHeight) {
        RECT centred = rect;
        centred.top = rect.top + (areaHeight - height) / 2;
        centred.bottom = centred.top + height;
        area.MoveWindow(centred);
    } else {
        area.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    }
}

// A modal box reports through the result of DoModal and leaves the flag alone. A modeless one sets
// the flag, which stays readable after the window is gone, until OnInitDialog of the next one
// clears it.
void CDlgVekMessageBox::Press(int nModalResult, bool& bPressed)
{
    if (m_bModal) {
        EndDialog(nModalResult);
        return;
    }
    bPressed = true;
    Close_i();
}

void CDlgVekMessageBox::OnOK()
{
    // Layouts 3 and 4 use the OK button as Yes, so the result differs.
    Press(m_nButtonLayout == 3 || m_nButtonLayout == 4 ? IDYES : IDOK, m_bOkPressed);
}

void CDlgVekMessageBox::OnCancel()
{
    // Escape and the close box reach here while the button is disabled too.
    if (!m_bCancelEnabled)
        return;
    Press(IDCANCEL, m_bCancelPressed);
}

void CDlgVekMessageBox::OnNo()
{
    Press(IDNO, m_bNoPressed);
}

void CDlgVekMessageBox::OnHelp()
{
    if (m_dwHelpContext != 0)
        K4QOR_ShowHelp(m_hWnd, 0, m_dwHelpContext, 1);
}

void CDlgVekMessageBox::Create()
{
    if (m_bModal)
        return;
    // A window still open goes first: closing it gives the owner back its state.
    Close_i();
    OpenModeless(*this, m_hParent, m_owner);
}

void CDlgVekMessageBox::Close()
{
    if (m_bModal)
        return;
    Close_i();
}

void CDlgVekMessageBox::Close_i()
{
    try {
        if (HasWindow())
            CloseModeless(*this, m_owner);
    } catch (const CException& e) {
        TraceException(e, 3);
    } catch (...) {
        Trace(3, "CDlgVekMessageBox::Close_i", "Unexpected exception occured.");
    }
}

void CDlgVekMessageBox::SetTitle(const char* lpszTitle, const char* lpszInsert)
{
    if (m_bModal)
        return;
    if (!lpszTitle)
        throw CInvalidArgException("<lpszTitle> = NULL.", __FILE__, __LINE__);
    // Kept in the member too, so that a title set before Create shows when the window opens.
    m_strCaption = WithInsert(lpszTitle, lpszInsert);
    if (HasWindow())
        SetWindowText(m_strCaption.c_str());
}

void CDlgVekMessageBox::SetTitle(HINSTANCE hInstance, UINT nIdTitle, const char* lpszInsert)
{
    if (m_bModal)
        return;
    SetTitle(LoadDialogText(hInstance, nIdTitle, "nIdTitle").c_str(), lpszInsert);
}

void CDlgVekMessageBox::SetMessage(DWORD dwIndex, const char* lpszMsg, const char* lpszInsert)
{
    if (m_bModal)
        return;
    if (!lpszMsg)
        throw CInvalidArgException("<lpszMsg> = NULL.", __FILE__, __LINE__);
    CWnd& line = SelectTextLine(dwIndex, m_text1, m_text2);
    if (!HasWindow())
        return;
    // The text goes to the control alone: m_strText1 and m_strText2 keep the constructor's texts,
    // which a later Create shows again.
    line.SetWindowText(WithInsert(lpszMsg, lpszInsert).c_str());
}

void CDlgVekMessageBox::SetMessage(DWORD dwIndex, HINSTANCE hInstance, UINT nIdMsg, const char* lpszInsert)
{
    if (m_bModal)
        return;
    SetMessage(dwIndex, LoadDialogText(hInstance, nIdMsg, "nIdMsg").c_str(), lpszInsert);
}

void CDlgVekMessageBox::EnableCancel(bool bEnable)
{
    if (m_bModal)
        return;
    m_bCancelEnabled = bEnable;
    if (HasWindow() && m_btnCancel.m_hWnd)
        m_btnCancel.EnableWindow(bEnable);
}

} // namespace YAV
