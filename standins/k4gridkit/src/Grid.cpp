// The grid's cells, current cell, cell editor, selection and hooks.
#include "Grid.h"

#include <algorithm>

namespace k4grid {

int Axis::Size(ROWCOL n) const
{
    // Number 0 is the header and has its own size. It is kept apart from the map so that Insert
    // and Remove never move it.
    if (n == 0)
        return headerSize;
    auto it = sizes.find(n);
    return it == sizes.end() ? defaultSize : it->second;
}

void Axis::SetSize(ROWCOL nFrom, ROWCOL nTo, int nSize)
{
    // Each number gets its own entry, even one past the current count; such a size applies once
    // the row or column exists.
    for (ROWCOL n = nFrom; n <= nTo; ++n) {
        if (n == 0)
            headerSize = nSize;
        else
            sizes[n] = nSize;
        if (n == nTo)   // nTo may be the largest number
            break;
    }
}

// Works on a copy because the keys themselves change. With a size set for row 5, inserting 2 rows
// at 4 moves it to row 7, and the new rows 4 and 5 take the default size.
void Axis::Insert(ROWCOL nAt, ROWCOL nCount)
{
    std::map<ROWCOL, int> moved;
    for (const auto& entry : sizes)
        moved[entry.first >= nAt ? entry.first + nCount : entry.first] = entry.second;
    sizes.swap(moved);
    count += nCount;
}

// Entries inside the range are dropped and later ones close up: removing 3 to 4 gives n = 2, so a
// size set for row 6 ends up at row 4. The caller makes sure that the range lies within the count,
// as count is unsigned.
void Axis::Remove(ROWCOL nFrom, ROWCOL nTo)
{
    ROWCOL n = nTo - nFrom + 1;
    std::map<ROWCOL, int> kept;
    for (const auto& entry : sizes) {
        if (entry.first < nFrom)
            kept[entry.first] = entry.second;
        else if (entry.first > nTo)
            kept[entry.first - n] = entry.second;
    }
    sizes.swap(kept);
    count -= n;
}

Grid::~Grid() = default;

// May be called again: once it has succeeded, later calls change nothing. If the editor cannot be
// created it returns false with m_initialized still unset, so Param() goes on giving null.
bool Grid::Initialize()
{
    if (m_initialized)
        return true;
    m_hEditor = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)),
                                  reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(m_hWnd, GWLP_HINSTANCE)), nullptr);
    if (!m_hEditor)
        return false;
    // The edit control's former procedure is kept, since a subclass procedure needs it to pass
    // messages on.
    m_pfnEditorProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(m_hEditor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Grid::EditorProc)));
    if (m_hFont)
        ::SendMessageA(m_hEditor, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);

    m_param = CGXGridParam{};
    // CanChange() refuses changes when both m_bReadOnly and m_bLockReadOnly are set. With the lock
    // on from the start, setting m_bReadOnly alone is enough to freeze the grid.
    m_param.m_bLockReadOnly = TRUE;
    m_param.m_wAllowSelection = GX_SELFULL;
    m_param.m_bUndoEnabled = TRUE;
    m_param.m_bTrackColWidth = TRUE;
    m_param.m_bTrackRowHeight = TRUE;

    // Sizes from the font: a row takes a line of text with some room.
    TEXTMETRICA tm = {};
    if (HDC hdc = ::GetDC(m_hWnd)) {
        HGDIOBJ hOld = ::SelectObject(hdc, m_hFont ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT));
        ::GetTextMetricsA(hdc, &tm);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(m_hWnd, hdc);
    }
    // The fallbacks serve when no device context or metrics were to be had. With 13 and 6, rows
    // and the header row become 19 high, columns 72 wide and the header column 30 wide.
    int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 13;
    int charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
    m_rows.defaultSize = m_rows.headerSize = lineHeight + 6;
    m_cols.defaultSize = charWidth * 12;
    m_cols.headerSize = charWidth * 5;

    m_initialized = true;
    Changed();
    return true;
}

void Grid::SetHooks(const K4GRID_HOOKS* pHooks, void* pContext)
{
    m_hooked = pHooks != nullptr;
    // The table is copied, so the caller's may go away afterwards; the context is kept as a bare
    // pointer and must stay valid while the hooks are attached. A null table clears all entries,
    // which brings back the kit's own handling.
    m_hooks = pHooks ? *pHooks : K4GRID_HOOKS{};
    m_pContext = pHooks ? pContext : nullptr;
}

void Grid::GetState(K4GRIDKIT_GRID_STATE& state) const
{
    state = K4GRIDKIT_GRID_STATE{};
    state.initialized = m_initialized;
    state.wheelMouse = m_wheelMouse;
    state.scrollBarMode[SB_HORZ] = m_barMode[SB_HORZ];
    state.scrollBarMode[SB_VERT] = m_barMode[SB_VERT];
    state.drawingTechnique = m_drawingTechnique;
    state.topRow = m_rows.first;
    state.editStarted = m_editStarted;
    state.editor = m_hEditor;
    state.hooksAttached = m_hooked;
    state.hookExceptions = m_hookExceptions;
}

BOOL Grid::HookStartEditing(ROWCOL nRow, ROWCOL nCol)
{
    if (!m_hooks.pfnOnStartEditing)
        return TRUE;
    return CallHook([&] { return m_hooks.pfnOnStartEditing(m_pContext, nRow, nCol); });
}

BOOL Grid::HookEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // Without an end-editing hook the validation hook decides, through OwnEndEditing. FALSE from
    // either, also after an exception, keeps the editor open.
    if (!m_hooks.pfnOnEndEditing)
        return OwnEndEditing(nRow, nCol);
    return CallHook([&] { return m_hooks.pfnOnEndEditing(m_pContext, nRow, nCol); });
}

BOOL Grid::HookValidateCell(ROWCOL nRow, ROWCOL nCol)
{
    if (!m_hooks.pfnOnValidateCell)
        return TRUE;
    return CallHook([&] { return m_hooks.pfnOnValidateCell(m_pContext, nRow, nCol); });
}

// Called after the move is done, so the hook cannot refuse it. The TRUE in the lambda is there
// because CallHook wants a BOOL; the result is ignored.
void Grid::HookMovedCurrentCell(ROWCOL nRow, ROWCOL nCol)
{
    if (m_hooks.pfnOnMovedCurrentCell)
        CallHook([&] {
            m_hooks.pfnOnMovedCurrentCell(m_pContext, nRow, nCol);
            return TRUE;
        });
}

void Grid::HookSetFocus(HWND hOldWnd)
{
    if (!m_hooks.pfnOnSetFocus) {
        OwnSetFocus(hOldWnd);
        return;
    }
    CallHook([&] {
        m_hooks.pfnOnSetFocus(m_pContext, hOldWnd);
        return TRUE;
    });
}

void Grid::OwnSetFocus(HWND)
{
    // While an edit is active the keyboard belongs to the editor, so focus that reaches the grid
    // is handed on. DeactivateEditor relies on this test failing once m_editorActive is cleared.
    if (m_editorActive && ::GetFocus() != m_hEditor)
        ::SetFocus(m_hEditor);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool Grid::SetRowCount(ROWCOL nRows)
{
    if (!CanChange())
        return false;
    // Growing and shrinking go through InsertRows and RemoveRows at the end of the grid, so cells,
    // sizes, selection and current cell stay in step.
    if (nRows > m_rows.count)
        return InsertRows(m_rows.count + 1, nRows - m_rows.count);
    if (nRows < m_rows.count)
        return RemoveRows(nRows + 1, m_rows.count);
    return true;
}

bool Grid::SetColCount(ROWCOL nCols)
{
    if (!CanChange())
        return false;
    for (std::vector<std::string>& row : m_cells)
        row.resize(nCols);
    if (nCols < m_cols.count) {
        // Sizes of the removed columns go too, so columns added again later start with the default
        // width.
        m_cols.Remove(nCols + 1, m_cols.count);
        if (m_curCol > nCols)
            DropCurrentCell();
        std::vector<Range> kept;
        for (Range range : m_selection) {
            if (range.left > nCols)
                continue;
            // A range that straddles the new edge is cut: columns 2 to 6 become 2 to 4 when 4
            // columns remain.
            range.right = std::min(range.right, nCols);
            kept.push_back(range);
        }
        m_selection.swap(kept);
    } else {
        m_cols.count = nCols;
    }
    Changed();
    return true;
}

bool Grid::InsertRows(ROWCOL nRow, ROWCOL nCount)
{
    // nRow may be one past the last row, which appends.
    if (!CanChange() || nCount == 0 || nRow < 1 || nRow > m_rows.count + 1)
        return false;
    m_cells.insert(m_cells.begin() + (nRow - 1), nCount, std::vector<std::string>(m_cols.count));
    m_rows.Insert(nRow, nCount);
    if (m_curRow >= nRow)
        m_curRow += nCount;
    // Ranges below the insertion move down, and a range around it grows: rows 2 to 5 become 2 to 7
    // when 2 rows go in at 4.
    for (Range& range : m_selection) {
        if (range.top >= nRow)
            range.top += nCount;
        if (range.bottom >= nRow)
            range.bottom += nCount;
    }
    Changed();
    return true;
}

bool Grid::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow)
{
    if (!CanChange() || nFromRow < 1 || nToRow < nFromRow || nToRow > m_rows.count)
        return false;
    ROWCOL n = nToRow - nFromRow + 1;
    // A removed current cell is dropped with its edit, without asking the hooks or storing the
    // text. One further down keeps its cell by moving up.
    if (m_curRow >= nFromRow && m_curRow <= nToRow)
        DropCurrentCell();
    else if (m_curRow > nToRow)
        m_curRow -= n;
    m_cells.erase(m_cells.begin() + (nFromRow - 1), m_cells.begin() + nToRow);
    m_rows.Remove(nFromRow, nToRow);

    std::vector<Range> kept;
    for (Range range : m_selection) {
        if (range.top > nToRow) {
            range.top -= n;
            range.bottom -= n;
        } else if (range.bottom >= nFromRow) {
            // For overlapping ranges, the rows that remain are joined. Removing 4 to 6 from a
            // selection of 5 to 10 gives 4 to 7, the former rows 7 to 10. Removing 4 to 8 from 5
            // to 6 gives top 4 and bottom 3, so nothing is left and the range is dropped.
            ROWCOL top = std::min(range.top, nFromRow);
            ROWCOL bottom = range.bottom > nToRow ? range.bottom - n : nFromRow - 1;
            if (bottom < top)
                continue;
            range.top = top;
            range.bottom = bottom;
        }
        kept.push_back(range);
    }
    m_selection.swap(kept);
    Changed();
    return true;
}

bool Grid::SetValueRange(const Range& range, const char* pszValue)
{
    // The first cell must exist, while the far corner may lie beyond the grid and is clipped: rows
    // 8 to 50 in a grid of 10 fill 8 to 10.
    if (!CanChange() || range.top < 1 || range.left < 1 || range.bottom < range.top || range.right < range.left ||
        range.top > m_rows.count || range.left > m_cols.count)
        return false;
    std::string value = pszValue ? pszValue : "";
    ROWCOL bottom = std::min(range.bottom, m_rows.count);
    ROWCOL right = std::min(range.right, m_cols.count);
    for (ROWCOL row = range.top; row <= bottom; ++row)
        for (ROWCOL col = range.left; col <= right; ++col)
            Cell(row, col) = value;
    // An open editor in the range must show the new value too, or EndEdit would write its old text
    // back over it. Clearing m_editStarted makes the next user change ask the start-editing hook
    // again.
    if (m_editorActive && Range{range.top, range.left, bottom, right}.Contains(m_curRow, m_curCol)) {
        ::SetWindowTextA(m_hEditor, value.c_str());
        ::SendMessageA(m_hEditor, EM_SETSEL, 0, -1);
        m_editStarted = false;
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}

std::string Grid::Value(ROWCOL nRow, ROWCOL nCol) const
{
    return IsCell(nRow, nCol) ? m_cells[nRow - 1][nCol - 1] : std::string();
}

bool Grid::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags)
{
    // Hooks may set the current cell again while this call runs.
    size_t index = m_currentCellCalls.size();
    // Recorded before the move, so that calls made from hooks come after it in the list. The
    // result is filled in by index because such calls may make the vector reallocate, which would
    // break a reference.
    m_currentCellCalls.push_back(K4GRIDKIT_CURRENT_CELL_CALL{nRow, nCol, nFlags, FALSE});
    bool result = MoveCurrentCell(nRow, nCol, nFlags);
    m_currentCellCalls[index].result = result;
    return result;
}

bool Grid::GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const
{
    nRow = m_curRow;
    nCol = m_curCol;
    return m_curRow != 0;
}

bool Grid::MoveCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags)
{
    // The cell is checked again after EndEdit, since a hook may have removed rows or columns. If
    // the hooks keep the edit, the current cell stays where it is.
    if (!IsCell(nRow, nCol) || !EndEdit() || !IsCell(nRow, nCol))
        return false;
    bool moved = nRow != m_curRow || nCol != m_curCol;
    m_curRow = nRow;
    m_curCol = nCol;
    if (nFlags & GX_SCROLLINVIEW)
        ScrollInView(nRow, nCol);
    if (nFlags & GX_INVALIDATE)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // The hook runs after the position is stored and may move on from there. ActivateEditor
    // therefore works with m_curRow and m_curCol, not with the arguments.
    if (moved)
        HookMovedCurrentCell(nRow, nCol);
    if (nFlags & GX_DISPLAYEDITWND)
        ActivateEditor();
    return true;
}

bool Grid::EndEdit()
{
    if (!m_editorActive)
        return true;
    // The number tells this edit from one that a hook may open in its place; without it, the new
    // editor's text would be taken for the old one's.
    unsigned session = m_editSession;
    if (!HookEndEditing(m_curRow, m_curCol))
        return false;
    // The hooks may have ended the edit themselves (moved the current cell,
    // removed the row).
    if (m_editorActive && m_editSession == session) {
        // The text is read while the editor is still active, as EditorText() gives the stored
        // value afterwards. It goes to the current position, which follows rows inserted or
        // removed by the hook. In a read-only grid the text is discarded, but the editor still
        // closes.
        std::string text = EditorText();
        if (CanChange())
            Cell(m_curRow, m_curCol) = text;
        DeactivateEditor();
    }
    return true;
}

void Grid::ActivateEditor()
{
    if (!IsCell(m_curRow, m_curCol))
        return;
    // An edit that is already running keeps its text and its session; it just gets the focus again
    // with everything selected.
    if (!m_editorActive) {
        m_editorActive = true;
        m_editStarted = false;
        ++m_editSession;
        ::SetWindowTextA(m_hEditor, Cell(m_curRow, m_curCol).c_str());
        PlaceEditor();
    }
    ::SendMessageA(m_hEditor, EM_SETSEL, 0, -1);
    ::SetFocus(m_hEditor);
}

void Grid::DeactivateEditor()
{
    if (!m_editorActive)
        return;
    // Asked before the window is hidden, because hiding it can change the focus.
    bool hadFocus = ::GetFocus() == m_hEditor;
    m_editorActive = false;
    m_editStarted = false;
    ::ShowWindow(m_hEditor, SW_HIDE);
    // The grid takes the focus back from its own editor, unless the edit ends because the user
    // went to another window.
    if (hadFocus && !m_endingOnFocusLoss && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool Grid::BeginUserChange()
{
    if (!m_editorActive)
        return false;
    if (m_editStarted)
        return true;
    // The hook is asked at the first change of an edit, and again at the next attempt if it
    // refused. It may also close the editor itself, hence the last test.
    if (!CanChange() || !HookStartEditing(m_curRow, m_curCol) || !m_editorActive)
        return false;
    m_editStarted = true;
    return true;
}

void Grid::PlaceEditor()
{
    if (!m_editorActive)
        return;
    RECT rect;
    if (!CellRect(m_curRow, m_curCol, rect)) {
        // Out of view: kept active where the user cannot see it.
        rect = RECT{-32000, -32000, -31900, -31980};
    }
    ::SetWindowPos(m_hEditor, HWND_TOP, rect.left, rect.top, std::max(0L, rect.right - rect.left - 1),
                   std::max(0L, rect.bottom - rect.top - 1), SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Grid::DropCurrentCell()
{
    DeactivateEditor();
    m_curRow = m_curCol = 0;
}

bool Grid::SetEditorActive(bool bActive)
{
    // Closing the editor this way asks no hook and stores nothing: the cell keeps its old value.
    // EndEdit is the path that saves.
    if (!bActive) {
        DeactivateEditor();
        return true;
    }
    if (!IsCell(m_curRow, m_curCol))
        return false;
    ActivateEditor();
    return true;
}

std::string Grid::EditorText() const
{
    if (!m_editorActive)
        return Value(m_curRow, m_curCol);
    int n = ::GetWindowTextLengthA(m_hEditor);
    // One character more than the length, for the terminating null that GetWindowTextA writes. The
    // string is then cut to what was really copied: "abc" takes a buffer of 4 and ends with 3.
    std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    int got = ::GetWindowTextA(m_hEditor, &text[0], n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// Opens the editor on the current cell if need be. The text stays in the editor until the edit
// ends, and the start-editing hook is not asked.
bool Grid::SetEditorText(const char* pszText)
{
    if (!IsCell(m_curRow, m_curCol))
        return false;
    ActivateEditor();
    ::SetWindowTextA(m_hEditor, pszText ? pszText : "");
    return true;
}

bool Grid::SetSelection(const Range& range)
{
    // The old selection is cleared first, so it is gone even when the new range is refused. A top
    // of 0 means no selection and succeeds.
    m_selection.clear();
    if (range.top != 0) {
        if (range.top > m_rows.count || range.left < 1 || range.left > m_cols.count || range.bottom < range.top ||
            range.right < range.left)
            return false;
        m_selection.push_back(Range{range.top, range.left, std::min(range.bottom, m_rows.count),
                                    std::min(range.right, m_cols.count)});
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}

void Grid::AddSelection(const Range& range)
{
    m_selection.push_back(range);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

std::vector<ROWCOL> Grid::SelectedRows(bool bCanUseCurrentCell) const
{
    std::vector<ROWCOL> rows;
    for (const Range& range : m_selection)
        for (ROWCOL row = range.top; row <= range.bottom && row <= m_rows.count; ++row)
            rows.push_back(row);
    // Ranges may overlap; rows 2 to 4 and 3 to 5 give 2, 3, 4, 5, each once and in ascending
    // order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty() && bCanUseCurrentCell && m_curRow != 0)
        rows.push_back(m_curRow);
    return rows;
}

bool Grid::SetSize(Axis& axis, ROWCOL nFrom, ROWCOL nTo, int nSize)
{
    // A size of 0 is allowed and hides the row or column.
    if (nTo < nFrom || nSize < 0)
        return false;
    axis.SetSize(nFrom, nTo, nSize);
    Changed();
    return true;
}

bool Grid::EnableWheelMouse(bool bEnable)
{
    m_wheelMouse = bEnable;
    return true;
}

bool Grid::SetScrollBarMode(int nBar, int nMode, bool bRedraw)
{
    // The bar is checked first because it serves as the index into m_barMode.
    if ((nBar != SB_HORZ && nBar != SB_VERT) || nMode < gxnDisabled || nMode > gxnAutomatic)
        return false;
    m_barMode[nBar] = nMode;
    UpdateScrollBars();
    if (bRedraw)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}

bool Grid::SetDrawingTechnique(int nTechnique)
{
    if (nTechnique != gxDrawDirectToDC && nTechnique != gxDrawUsingMemDC)
        return false;
    m_drawingTechnique = nTechnique;
    return true;
}

} // namespace k4grid
