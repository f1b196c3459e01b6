// The grid window: its class, messages, the user's mouse and keys, scrolling.
#include "Grid.h"

#include <windowsx.h>

#include <algorithm>

namespace k4grid {

namespace {

// Runs the grid's window: registers its class, ties each window to one Grid object through the
// window's extra bytes, and turns messages into movement, selection, scrolling and painting.
// WndProc creates the object on WM_NCCREATE, deletes it on WM_NCDESTROY and hands what comes
// between to OnMessage. Clicks and arrow keys go through MoveCurrentCell and then change the
// selection. Scrolling ends in ScrollTo, which limits the first visible row and column and calls
// Changed to refresh the bars, the editor and the picture. Rows and columns count from 1, and 0 is
// the header.
HINSTANCE KitModule()
{
    HMODULE hModule = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&KitModule), &hModule);
    return hModule;
}

// Rows scrolled by one notch of the mouse wheel.
const int WHEEL_ROWS = 3;

} // namespace

void Grid::RegisterClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &Grid::WndProc;
    // Room for the Grid pointer at offset 0. The system zeroes it, so a message that arrives
    // before WM_NCCREATE finds null.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = KitModule();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = K4GRID_WNDCLASS;
    ::RegisterClassExA(&wc);   // already there when the kit is started again
}

void Grid::UnregisterClass()
{
    ::UnregisterClassA(K4GRID_WNDCLASS, KitModule());   // fails while grid windows are left
}

// Checks the class name before reading the extra bytes, because a window of another class may have
// none or keep something else there. Null also comes back for a grid window whose object is
// already gone.
Grid* Grid::FromHandle(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return nullptr;
    char name[32] = "";
    ::GetClassNameA(hWnd, name, static_cast<int>(sizeof name));
    if (lstrcmpiA(name, K4GRID_WNDCLASS) != 0)
        return nullptr;
    return reinterpret_cast<Grid*>(::GetWindowLongPtrA(hWnd, 0));
}

LRESULT CALLBACK Grid::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // If the allocation throws, the FALSE answered to WM_NCCREATE makes the window's creation
    // fail.
    try {
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(new Grid(hWnd)));
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        }
        Grid* pGrid = reinterpret_cast<Grid*>(::GetWindowLongPtrA(hWnd, 0));
        if (!pGrid)
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        // The hook runs while the object is still whole. The stored pointer is cleared before the
        // delete, so a later message takes the default path instead of reaching a dead object.
        if (message == WM_NCDESTROY) {
            if (pGrid->m_hooks.pfnOnDetach)
                pGrid->CallHook([pGrid] {
                    pGrid->m_hooks.pfnOnDetach(pGrid->m_pContext);
                    return TRUE;
                });
            ::SetWindowLongPtrA(hWnd, 0, 0);
            delete pGrid;
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        }
        return pGrid->OnMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing unwinds into the system's window code.
        return message == WM_NCCREATE ? FALSE : 0;
    }
}

LRESULT Grid::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        m_hFont = reinterpret_cast<HFONT>(wParam);
        if (m_hEditor)
            ::SendMessageA(m_hEditor, WM_SETFONT, wParam, lParam);
        if (lParam)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hFont);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        if (hdc)
            PaintWindow(hdc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintWindow(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SIZE:
        if (m_initialized)
            Changed();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
        if (m_initialized)
            HookSetFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        if (m_initialized)
            OnFocusLost(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (m_initialized)
            OnLButtonDown(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (m_initialized && OnKeyDown(wParam))
            return 0;
        break;
    case WM_MOUSEWHEEL:
        if (m_initialized && m_wheelMouse) {
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            long long first = static_cast<long long>(m_rows.first) - static_cast<long long>(notches) * WHEEL_ROWS;
            ScrollTo(static_cast<ROWCOL>(std::max(1LL, first)), m_cols.first);
            return 0;
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (m_initialized)
            OnScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK Grid::EditorProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Grid* pGrid = FromHandle(::GetParent(hWnd));
    if (!pGrid || !pGrid->m_pfnEditorProc)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    try {
        return pGrid->OnEditorMessage(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Grid::OnEditorMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = ::CallWindowProcA(m_pfnEditorProc, m_hEditor, message, wParam, lParam);
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (pMsg && pMsg->message == WM_KEYDOWN) {
            if (pMsg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;   // Enter ends the edit
            else if (pMsg->wParam == VK_ESCAPE)
                code &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE | DLGC_WANTALLKEYS);   // the dialog's
        }
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            EndEdit();
            return 0;
        }
        if (wParam == VK_DELETE && !BeginUserChange())
            return 0;
        break;
    case WM_CHAR:
        if (wParam == '\r' || wParam == '\n' || wParam == '\t' || wParam == VK_ESCAPE)
            return 0;
        if ((wParam >= 0x20 || wParam == '\b') && !BeginUserChange())
            return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = ::CallWindowProcA(m_pfnEditorProc, m_hEditor, message, wParam, lParam);
        OnFocusLost(reinterpret_cast<HWND>(wParam));
        return result;
    }
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        if (!BeginUserChange())
            return 0;
        break;
    default:
        break;
    }
    return ::CallWindowProcA(m_pfnEditorProc, m_hEditor, message, wParam, lParam);
}

// A plain click makes the cell current and drops the selection. Ctrl adds the cell if multiple
// selection is allowed, and Shift selects a block without moving the current cell. A click on the
// header row or past the last cell only takes the focus.
void Grid::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    HWND hFocus = ::GetFocus();
    if (hFocus != m_hWnd && hFocus != m_hEditor)
        ::SetFocus(m_hWnd);
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ROWCOL row = 0, col = 0;
    if (!HitTest(pt, row, col) || row == 0)
        return;
    const WORD mask = m_param.m_wAllowSelection;
    const bool bAdd = (wParam & MK_CONTROL) && (mask & GX_SELMULTIPLE);
    const UINT flags = GX_INVALIDATE | GX_SCROLLINVIEW;

    if (col == 0) {   // the header column: the row
        if (!(mask & GX_SELROW) || m_cols.count == 0 || !MoveCurrentCell(row, 1, flags))
            return;
        if (!bAdd)
            m_selection.clear();
        AddSelection(Range{row, 1, row, m_cols.count});
        return;
    }
    if ((wParam & MK_SHIFT) && (mask & GX_SELCELL) && m_curRow != 0) {
        // The current cell is one corner and the clicked cell the other, in either order: current
        // (5, 4) and a click on (2, 6) give rows 2 to 5, columns 4 to 6.
        m_selection.assign(1, Range{std::min(row, m_curRow), std::min(col, m_curCol), std::max(row, m_curRow),
                                    std::max(col, m_curCol)});
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // Saved before MoveCurrentCell changes the position. With (2, 3) current and nothing selected,
    // Ctrl and a click on (5, 1) select both cells.
    ROWCOL oldRow = m_curRow, oldCol = m_curCol;
    bool bWasEmpty = m_selection.empty();
    if (!MoveCurrentCell(row, col, flags))
        return;
    if (!bAdd) {
        m_selection.clear();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // The cell that was current counts as selected until something else is.
    if (bWasEmpty && oldRow != 0)
        AddSelection(Range{oldRow, oldCol, oldRow, oldCol});
    AddSelection(Range{row, col, row, col});
}

bool Grid::OnKeyDown(WPARAM wParam)
{
    // One step back or on, within 1 and the count.
    auto step = [](ROWCOL n, ROWCOL count, bool on) { return on ? (n < count ? n + 1 : n) : (n > 1 ? n - 1 : n); };
    ROWCOL row = m_curRow, col = m_curCol;
    if (wParam == VK_UP || wParam == VK_DOWN)
        row = step(row, m_rows.count, wParam == VK_DOWN);
    else if (wParam == VK_LEFT || wParam == VK_RIGHT)
        col = step(col, m_cols.count, wParam == VK_RIGHT);
    else
        return false;
    if (m_curRow == 0)
        row = col = 1;   // no current cell yet: the first
    // With Shift the selection reaches from where it began to the new current cell.
    const bool bExtend = ::GetKeyState(VK_SHIFT) < 0 && (m_param.m_wAllowSelection & GX_SELCELL) && m_curRow != 0;
    const Range anchor = SelectionAnchor();
    if ((row != m_curRow || col != m_curCol) && MoveCurrentCell(row, col, GX_INVALIDATE | GX_SCROLLINVIEW)) {
        if (bExtend && m_curRow != 0)
            m_selection.assign(1, Range{std::min(anchor.top, m_curRow), std::min(anchor.left, m_curCol),
                                        std::max(anchor.top, m_curRow), std::max(anchor.left, m_curCol)});
        else
            m_selection.clear();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    return true;
}

Range Grid::SelectionAnchor() const
{
    // The current cell at a corner of the one selected range: the opposite corner.
    if (m_selection.size() == 1) {
        const Range& r = m_selection.front();
        if ((m_curRow == r.top || m_curRow == r.bottom) && (m_curCol == r.left || m_curCol == r.right)) {
            const ROWCOL row = m_curRow == r.top ? r.bottom : r.top;
            const ROWCOL col = m_curCol == r.left ? r.right : r.left;
            return Range{row, col, row, col};
        }
    }
    return Range{m_curRow, m_curCol, m_curRow, m_curCol};
}

void Grid::OnFocusLost(HWND hNewFocus)
{
    // To another control of the dialog (not into the grid, nor to another
    // window such as a message box): a running edit ends, as a move would end it.
    if (!m_editorActive || m_endingOnFocusLoss || !hNewFocus || hNewFocus == m_hWnd || hNewFocus == m_hEditor)
        return;
    const HWND hRoot = ::GetAncestor(m_hWnd, GA_ROOT);
    if (!hRoot || hRoot == m_hWnd || !::IsChild(hRoot, hNewFocus))
        return;
    m_endingOnFocusLoss = true;
    EndEdit();
    m_endingOnFocusLoss = false;
}

// Adds up sizes from the first visible cell until the position lies before the edge. With a header
// of 20, first row 3 and rows of 18, y = 45 passes the edges 20 and 38 and hits row 4, which ends
// at 56. A cell of size 0 is never hit. On false, nRow may already be set.
bool Grid::HitTest(POINT pt, ROWCOL& nRow, ROWCOL& nCol) const
{
    auto find = [](const Axis& axis, int pos, ROWCOL& n) {
        int edge = axis.headerSize;
        if (pos < edge) {
            n = 0;
            return true;
        }
        for (ROWCOL i = axis.first; i <= axis.count; ++i) {
            edge += axis.Size(i);
            if (pos < edge) {
                n = i;
                return true;
            }
        }
        return false;
    };
    return pt.x >= 0 && pt.y >= 0 && find(m_rows, pt.y, nRow) && find(m_cols, pt.x, nCol);
}

bool Grid::CellRect(ROWCOL nRow, ROWCOL nCol, RECT& rect) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Fails for a cell past the count, scrolled out before the first, of no size, or starting
    // outside the client area. The header, 0, starts at 0 however far the grid is scrolled. The
    // walk stops once it leaves the room, so a distant cell costs little.
    auto span = [](const Axis& axis, ROWCOL n, int room, LONG& from, LONG& to) {
        if (n > axis.count || (n != 0 && n < axis.first))
            return false;
        int pos = n == 0 ? 0 : axis.headerSize;
        for (ROWCOL i = axis.first; n != 0 && i < n && pos < room; ++i)
            pos += axis.Size(i);
        from = pos;
        to = pos + axis.Size(n);
        return to > from && from < room;
    };
    return span(m_rows, nRow, client.bottom, rect.top, rect.bottom) &&
           span(m_cols, nCol, client.right, rect.left, rect.right);
}

// Counts the cells that fit whole: rows of 18 in a room of 50 give 2. The result is at least 1, so
// paging still moves when a single cell is larger than the room.
ROWCOL Grid::FittingFrom(const Axis& axis, ROWCOL nFirst, int nRoom) const
{
    ROWCOL n = 0;
    int used = 0;
    for (ROWCOL i = nFirst; i <= axis.count; ++i) {
        used += axis.Size(i);
        if (used > nRoom)
            break;
        ++n;
    }
    return std::max<ROWCOL>(n, 1);
}

// Walks back from the last cell to find the furthest scroll position that still fills the room.
// Ten rows of 18 in a room of 50 give 9, since a third row would need 54. An empty axis gives 1,
// which keeps the callers' clamp ranges valid.
ROWCOL Grid::LastFirst(const Axis& axis, int nRoom) const
{
    ROWCOL first = axis.count;
    int used = axis.count ? axis.Size(first) : 0;
    while (first > 1 && used + axis.Size(first - 1) <= nRoom) {
        --first;
        used += axis.Size(first);
    }
    return std::max<ROWCOL>(first, 1);
}

int Grid::Room(int nBar) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return nBar == SB_VERT ? client.bottom - m_rows.headerSize : client.right - m_cols.headerSize;
}

void Grid::ScrollTo(ROWCOL nFirstRow, ROWCOL nFirstCol)
{
    m_rows.first = std::clamp<ROWCOL>(nFirstRow, 1, LastFirst(m_rows, Room(SB_VERT)));
    m_cols.first = std::clamp<ROWCOL>(nFirstCol, 1, LastFirst(m_cols, Room(SB_HORZ)));
    Changed();
}

// Scrolls no further than needed. With first row 3, rows of 18 and a room of 50, asking for row 6
// needs 72, so rows 3 and 4 are dropped and 5 becomes first. It never goes past the asked cell,
// even if that cell alone is too large.
void Grid::ScrollInView(ROWCOL nRow, ROWCOL nCol)
{
    auto firstFor = [](const Axis& axis, ROWCOL n, int room) {
        ROWCOL first = axis.first;
        if (n < first)
            return n;
        int used = 0;
        for (ROWCOL i = first; i <= n; ++i)
            used += axis.Size(i);
        while (first < n && used > room)
            used -= axis.Size(first++);
        return first;
    };
    ScrollTo(firstFor(m_rows, nRow, Room(SB_VERT)), firstFor(m_cols, nCol, Room(SB_HORZ)));
}

void Grid::OnScroll(int nBar, UINT nCode)
{
    Axis& axis = nBar == SB_VERT ? m_rows : m_cols;
    long long first = axis.first;
    long long page = FittingFrom(axis, axis.first, Room(nBar));
    switch (nCode) {
    case SB_LINEUP:
        --first;
        break;
    case SB_LINEDOWN:
        ++first;
        break;
    case SB_PAGEUP:
        first -= page;
        break;
    case SB_PAGEDOWN:
        first += page;
        break;
    case SB_TOP:
        first = 1;
        break;
    case SB_BOTTOM:
        first = axis.count;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries only 16 bits of the thumb position, so the full one is fetched. Bar
        // positions start at 0 and rows at 1, hence the added 1.
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(m_hWnd, nBar, &si))
            first = static_cast<long long>(si.nTrackPos) + 1;
        break;
    }
    default:
        return;
    }
    // Limited while still 64-bit, so a page up past the start cannot wrap when narrowed to ROWCOL.
    ROWCOL to = static_cast<ROWCOL>(std::clamp<long long>(first, 1, std::max<ROWCOL>(axis.count, 1)));
    if (nBar == SB_VERT)
        ScrollTo(to, m_cols.first);
    else
        ScrollTo(m_rows.first, to);
}

void Grid::UpdateScrollBars()
{
    if (m_updatingBars)
        return;
    m_updatingBars = true;
    bool bChanged = false;
    // Showing or hiding a bar changes the room for the other one.
    for (int pass = 0; pass < 3; ++pass) {
        RECT before;
        ::GetClientRect(m_hWnd, &before);
        for (int bar : {SB_HORZ, SB_VERT}) {
            Axis& axis = bar == SB_VERT ? m_rows : m_cols;
            int room = Room(bar);
            axis.first = std::clamp<ROWCOL>(axis.first, 1, LastFirst(axis, room));
            if (m_barMode[bar] == gxnDisabled) {
                ::ShowScrollBar(m_hWnd, bar, FALSE);
                continue;
            }
            SCROLLINFO si = {};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            if (m_barMode[bar] == gxnEnabled) {
                si.fMask |= SIF_DISABLENOSCROLL;
                ::ShowScrollBar(m_hWnd, bar, TRUE);
            }
            si.nMin = 0;
            si.nMax = axis.count ? static_cast<int>(axis.count - 1) : 0;
            si.nPage = axis.count ? FittingFrom(axis, axis.first, room) : 1;
            si.nPos = static_cast<int>(axis.first - 1);
            // A bar is set only when it changes, and drawn with the window's frame as it is painted.
            SCROLLINFO shown = {};
            shown.cbSize = sizeof shown;
            shown.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            if (::GetScrollInfo(m_hWnd, bar, &shown) && shown.nMin == si.nMin && shown.nMax == si.nMax &&
                shown.nPage == si.nPage && shown.nPos == si.nPos)
                continue;
            ::SetScrollInfo(m_hWnd, bar, &si, FALSE);
            bChanged = true;
        }
        RECT after;
        ::GetClientRect(m_hWnd, &after);
        if (after.right == before.right && after.bottom == before.bottom)
            break;
    }
    if (bChanged)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    m_updatingBars = false;
}

// The bars come first, because they settle the first cells and the client area from which CellRect
// measures.
void Grid::Changed()
{
    UpdateScrollBars();
    PlaceEditor();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

} // namespace k4grid
