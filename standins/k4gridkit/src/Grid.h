#pragma once
// The grid window of the kit: its cells, current cell, selection, cell editor
// and drawing. One Grid per window, kept in the window's extra bytes.

#include "k4gridkit_control.h"

#include <map>
#include <string>
#include <vector>

namespace k4grid {

// Rows or columns: the count without the header, sizes and the first one in view.
struct Axis
{
    ROWCOL count = 0;
    int defaultSize = 0;
    int headerSize = 0;
    std::map<ROWCOL, int> sizes;   // sizes set for single rows or columns (1 and up)
    ROWCOL first = 1;              // first one shown after the header

    int Size(ROWCOL n) const;
    void SetSize(ROWCOL nFrom, ROWCOL nTo, int nSize);
    // Sizes set for single ones move with them.
    void Insert(ROWCOL nAt, ROWCOL nCount);
    void Remove(ROWCOL nFrom, ROWCOL nTo);
};

struct Range
{
    ROWCOL top = 0, left = 0, bottom = 0, right = 0;
    bool Contains(ROWCOL nRow, ROWCOL nCol) const
    {
        return nRow >= top && nRow <= bottom && nCol >= left && nCol <= right;
    }
};

class Grid
{
public:
    explicit Grid(HWND hWnd) : m_hWnd(hWnd) {}
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    static Grid* FromHandle(HWND hWnd);
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void RegisterClass();
    static void UnregisterClass();

    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    CGXGridParam* Param() { return m_initialized ? &m_param : nullptr; }
    void SetHooks(const K4GRID_HOOKS* pHooks, void* pContext);
    void GetState(K4GRIDKIT_GRID_STATE& state) const;

    // The hooks, or the kit's own handling where none is attached.
    BOOL HookStartEditing(ROWCOL nRow, ROWCOL nCol);
    BOOL HookEndEditing(ROWCOL nRow, ROWCOL nCol);
    BOOL HookValidateCell(ROWCOL nRow, ROWCOL nCol);
    void HookMovedCurrentCell(ROWCOL nRow, ROWCOL nCol);
    void HookSetFocus(HWND hOldWnd);
    BOOL OwnEndEditing(ROWCOL nRow, ROWCOL nCol) { return HookValidateCell(nRow, nCol); }
    void OwnSetFocus(HWND hOldWnd);

    bool SetRowCount(ROWCOL nRows);
    bool SetColCount(ROWCOL nCols);
    ROWCOL RowCount() const { return m_rows.count; }
    ROWCOL ColCount() const { return m_cols.count; }
    bool InsertRows(ROWCOL nRow, ROWCOL nCount);
    bool RemoveRows(ROWCOL nFromRow, ROWCOL nToRow);
    bool SetValueRange(const Range& range, const char* pszValue);
    std::string Value(ROWCOL nRow, ROWCOL nCol) const;

    bool SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags);   // a call: recorded
    bool GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const;
    const std::vector<K4GRIDKIT_CURRENT_CELL_CALL>& CurrentCellCalls() const { return m_currentCellCalls; }

    bool IsEditorActive() const { return m_editorActive; }
    bool SetEditorActive(bool bActive);
    std::string EditorText() const;
    bool SetEditorText(const char* pszText);

    bool SetSelection(const Range& range);
    std::vector<ROWCOL> SelectedRows(bool bCanUseCurrentCell) const;

    bool SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth) { return SetSize(m_cols, nFrom, nTo, nWidth); }
    bool SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight) { return SetSize(m_rows, nFrom, nTo, nHeight); }
    int ColWidth(ROWCOL nCol) const { return m_cols.Size(nCol); }
    int RowHeight(ROWCOL nRow) const { return m_rows.Size(nRow); }
    bool EnableWheelMouse(bool bEnable);
    bool SetScrollBarMode(int nBar, int nMode, bool bRedraw);
    bool SetDrawingTechnique(int nTechnique);

    // The cell's rectangle in the client area; false when it is not in view.
    bool CellRect(ROWCOL nRow, ROWCOL nCol, RECT& rect) const;

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditorProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEditorMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Calls a hook; an exception that comes out of it counts (for the tests) and gives FALSE.
    template <class F>
    BOOL CallHook(F f)
    {
        try {
            return f();
        } catch (...) {
            ++m_hookExceptions;
            return FALSE;
        }
    }
    bool CanChange() const { return !(m_param.m_bReadOnly && m_param.m_bLockReadOnly); }
    std::string& Cell(ROWCOL nRow, ROWCOL nCol) { return m_cells[nRow - 1][nCol - 1]; }
    bool IsCell(ROWCOL nRow, ROWCOL nCol) const
    {
        return nRow >= 1 && nRow <= m_rows.count && nCol >= 1 && nCol <= m_cols.count;
    }

    bool SetSize(Axis& axis, ROWCOL nFrom, ROWCOL nTo, int nSize);
    // Moves the current cell (also onto itself), ending an active edit first.
    bool MoveCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags);
    // Ends an active edit through the hooks; false when they keep it.
    bool EndEdit();
    void ActivateEditor();
    void DeactivateEditor();
    // The user is about to change the editor's text: true when that may go on.
    bool BeginUserChange();
    void PlaceEditor();
    void DropCurrentCell();

    void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    bool OnKeyDown(WPARAM wParam);
    // Where a selection that Shift extends begins: the corner of the one selected
    // range opposite the current cell, else the current cell.
    Range SelectionAnchor() const;
    // The focus went to that window: a running edit ends when it is another control of the dialog.
    void OnFocusLost(HWND hNewFocus);
    void OnScroll(int nBar, UINT nCode);
    void AddSelection(const Range& range);
    bool HitTest(POINT pt, ROWCOL& nRow, ROWCOL& nCol) const;

    // Room for the rows (SB_VERT) or columns (SB_HORZ) below and beside the headers.
    int Room(int nBar) const;
    void ScrollTo(ROWCOL nFirstRow, ROWCOL nFirstCol);
    void ScrollInView(ROWCOL nRow, ROWCOL nCol);
    // How many rows (columns) from the given one fit the client area wholly; at least 1.
    ROWCOL FittingFrom(const Axis& axis, ROWCOL nFirst, int nRoom) const;
    ROWCOL LastFirst(const Axis& axis, int nRoom) const;
    void UpdateScrollBars();
    void Changed();   // the layout or the cells changed: scroll bars, editor, repaint

    // WM_PAINT and WM_PRINTCLIENT by the drawing technique; Paint draws the whole client area.
    void PaintWindow(HDC hdc) const;
    void Paint(HDC hdc) const;
    void PaintCell(HDC hdc, ROWCOL nRow, ROWCOL nCol, const RECT& rect) const;

    HWND m_hWnd;
    bool m_initialized = false;
    CGXGridParam m_param = {};
    bool m_hooked = false;
    int m_hookExceptions = 0;
    K4GRID_HOOKS m_hooks = {};
    void* m_pContext = nullptr;

    Axis m_rows;
    Axis m_cols;
    std::vector<std::vector<std::string>> m_cells;   // [row - 1][col - 1]
    std::vector<Range> m_selection;
    ROWCOL m_curRow = 0, m_curCol = 0;
    std::vector<K4GRIDKIT_CURRENT_CELL_CALL> m_currentCellCalls;

    HWND m_hEditor = nullptr;
    WNDPROC m_pfnEditorProc = nullptr;
    bool m_editorActive = false;
    bool m_editStarted = false;
    unsigned m_editSession = 0;
    bool m_endingOnFocusLoss = false;   // the focus stays where it went meanwhile

    HFONT m_hFont = nullptr;   // the dialog's, not owned
    bool m_wheelMouse = false;
    int m_barMode[2] = {gxnAutomatic, gxnAutomatic};
    int m_drawingTechnique = gxDrawDirectToDC;
    bool m_updatingBars = false;
};

// A failure of k4grid_InsertRows set by k4gridkit_FailInsertRows is due: it is used up.
bool TakeInsertRowsFault();

} // namespace k4grid
