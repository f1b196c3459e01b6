// A CWnd and its window: destruction, the window's state and messages, and the
// message map of its commands; the buttons and static controls.
#include "classlib/window.h"

#include "classlib/occ.h"

#include <vector>

CWnd::~CWnd()
{
    if (m_pCtrlSite) {
        COleControlSite* pSite = m_pCtrlSite;
        pSite->DestroyControl();
        if (m_pCtrlSite == pSite) {
            m_pCtrlSite = nullptr;
            pSite->Release();
        }
    }
    if (m_pfnSuper)
        UnsubclassWindow();
}

HWND CWnd::Detach()
{
    // Only forgets the handle; the window lives on and belongs to the caller. A subclassed window
    // needs UnsubclassWindow instead, which also restores its window procedure.
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::DestroyWindow()
{
    if (m_pCtrlSite) {
        // The control destroys its window as it is deactivated.
        m_pCtrlSite->DestroyControl();
        return TRUE;
    }
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::SetWindowText(const char* lpszText)
{
    ::SetWindowTextA(m_hWnd, lpszText ? lpszText : "");
}

CString CWnd::GetWindowText() const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    if (n <= 0)
        return CString();
    // The reported length excludes the terminator, hence the extra byte. It may also exceed the
    // real text length, so the string is built from the count that GetWindowTextA returns.
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), n + 1);
    return CString(buffer.data(), got);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

void CWnd::MoveWindow(const RECT& rect, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bRepaint);
}

BOOL CWnd::SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
}

HWND CWnd::SetFocus()
{
    return ::SetFocus(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::GetWindowRect(RECT* pRect) const { ::GetWindowRect(m_hWnd, pRect); }
void CWnd::GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }

// A RECT has the layout of two POINTs, so both corners are mapped in one call and the rectangle is
// converted in place.
void CWnd::ScreenToClient(RECT* pRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(pRect), 2);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit in both masks ends up set: style 0x5 with
    // remove 0x4 and add 0x6 gives 0x7.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
    // Some style changes show only after SetWindowPos, for example with SWP_FRAMECHANGED in
    // nFlags; size, position, order and activation stay as they are.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

HWND CWnd::GetTopLevelOwner(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return nullptr;
    // The child style is tested because GetParent answers the owner for a popup; owners are
    // followed by the second loop, once the top-level window is reached.
    while ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hWnd))
        hWnd = ::GetParent(hWnd);
    while (HWND hOwner = ::GetWindow(hWnd, GW_OWNER))
        hWnd = hOwner;
    return hWnd;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    UINT nCode = HIWORD(wParam);
    if (nCode != BN_CLICKED && nCode != 1)   // button or menu, accelerator
        return FALSE;
    UINT nID = LOWORD(wParam);
    // Searches the most derived map first, so a derived class's entry hides a base entry with the
    // same ID. An entry with a null pfn ends each table, and every table needs one.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfn; ++pEntry) {
            if (pEntry->nID == nID) {
                (this->*pEntry->pfn)();
                return TRUE;
            }
        }
    }
    return FALSE;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The root of the chain: it has only the end entry and no base map, which stops the search in
    // OnCommand.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Returns the icon that was set before; the control doesn't destroy it.
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON));
}

HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CButton::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON));
}
