// The C functions on a grid window.
#include "Grid.h"

#include <cstring>

using k4grid::Grid;
using k4grid::Range;

namespace {

// Runs f on the grid of an initialised grid window; failed when there is none
// or f throws.
template <class R, class F>
R OnGrid(HWND hGrid, R failed, F f)
{
    // Callers name only F's result indirectly: R comes from the type of failed, so a bool from the
    // lambda is converted to BOOL on return.
    Grid* pGrid = Grid::FromHandle(hGrid);
    // A grid window can exist before it has been initialised; until then these calls give the same
    // result as for a window that has no grid.
    if (!pGrid || !pGrid->IsInitialized())
        return failed;
    // Exceptions must not leave through the C functions, so one thrown by f, such as a failed
    // allocation, ends here and the caller just sees the failed value.
    try {
        return f(*pGrid);
    } catch (...) {
        return failed;
    }
}

// Returns the full length without the terminator, whatever was copied, so a caller can pass null
// to measure, and knows the text was cut when the result is not below nSize.
int CopyText(const std::string& text, LPSTR psz, int nSize)
{
    if (psz && nSize > 0) {
        // nSize counts the terminator: "abcdef" with nSize 4 copies "abc" plus the zero and
        // returns 6; nSize 1 writes just the zero.
        size_t n = std::min(text.size(), static_cast<size_t>(nSize - 1));
        std::memcpy(psz, text.data(), n);
        psz[n] = '\0';
    }
    return static_cast<int>(text.size());
}

} // namespace

extern "C" {

BOOL k4grid_IsGrid(HWND hWnd)
{
    // Initialisation is not asked for, so a grid answers TRUE here while the calls through OnGrid
    // still fail.
    return Grid::FromHandle(hWnd) != nullptr;
}

BOOL k4grid_Initialize(HWND hGrid)
{
    // OnGrid cannot be used, as it would refuse the very grid that is still to be initialised;
    // hence the separate try block.
    Grid* pGrid = Grid::FromHandle(hGrid);
    try {
        return pGrid && pGrid->Initialize();
    } catch (...) {
        return FALSE;
    }
}

CGXGridParam* k4grid_GetParam(HWND hGrid)
{
    Grid* pGrid = Grid::FromHandle(hGrid);
    // The pointer leads into the Grid object itself: it is null until initialisation, must not be
    // freed, and ends with the grid. CanChange reads its two read-only flags from there, so what a
    // caller writes counts at once.
    return pGrid ? pGrid->Param() : nullptr;
}

BOOL k4grid_SetHooks(HWND hGrid, const K4GRID_HOOKS* pHooks, void* pContext)
{
    // Hooks can be attached before initialisation, since just the existence of the grid is
    // checked.
    Grid* pGrid = Grid::FromHandle(hGrid);
    if (!pGrid)
        return FALSE;
    pGrid->SetHooks(pHooks, pContext);
    return TRUE;
}

BOOL k4grid_DefaultOnStartEditing(HWND hGrid, ROWCOL, ROWCOL)
{
    return OnGrid(hGrid, FALSE, [](Grid&) { return TRUE; });
}

BOOL k4grid_DefaultOnEndEditing(HWND hGrid, ROWCOL nRow, ROWCOL nCol)
{
    // Ending an edit by default means asking for validation, so an end-editing hook that calls
    // this still gets an attached validation hook run for the cell.
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.OwnEndEditing(nRow, nCol); });
}

BOOL k4grid_DefaultOnValidateCell(HWND hGrid, ROWCOL, ROWCOL)
{
    return OnGrid(hGrid, FALSE, [](Grid&) { return TRUE; });
}

void k4grid_DefaultOnMovedCurrentCell(HWND, ROWCOL, ROWCOL)
{
}

void k4grid_DefaultOnSetFocus(HWND hGrid, HWND hOldWnd)
{
    // The lambda returns a dummy 0 because OnGrid takes a failed value of the result type, which
    // void cannot supply.
    OnGrid(hGrid, 0, [=](Grid& g) {
        g.OwnSetFocus(hOldWnd);
        return 0;
    });
}

BOOL k4grid_SetRowCount(HWND hGrid, ROWCOL nRows)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetRowCount(nRows); });
}

BOOL k4grid_SetColCount(HWND hGrid, ROWCOL nCols)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetColCount(nCols); });
}

ROWCOL k4grid_GetRowCount(HWND hGrid)
{
    // ROWCOL(0) sets the result type; a plain 0 would make it int and pass the count through that.
    return OnGrid(hGrid, ROWCOL(0), [](Grid& g) { return g.RowCount(); });
}

ROWCOL k4grid_GetColCount(HWND hGrid)
{
    return OnGrid(hGrid, ROWCOL(0), [](Grid& g) { return g.ColCount(); });
}

BOOL k4grid_InsertRows(HWND hGrid, ROWCOL nRow, ROWCOL nCount)
{
    if (k4grid::TakeInsertRowsFault())
        return FALSE;
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.InsertRows(nRow, nCount); });
}

BOOL k4grid_RemoveRows(HWND hGrid, ROWCOL nFromRow, ROWCOL nToRow)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.RemoveRows(nFromRow, nToRow); });
}

BOOL k4grid_SetValueRange(HWND hGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, LPCSTR pszValue)
{
    return OnGrid(hGrid, FALSE,
                  [=](Grid& g) { return g.SetValueRange(Range{nTop, nLeft, nBottom, nRight}, pszValue); });
}

int k4grid_GetValueRowCol(HWND hGrid, ROWCOL nRow, ROWCOL nCol, LPSTR psz, int nSize)
{
    // The failed argument is evaluated before OnGrid starts, so the buffer already holds a
    // terminated empty text if the grid is missing or reading throws. On success the second
    // CopyText overwrites it. A result of 0 therefore means either an empty cell or a failure.
    return OnGrid(hGrid, CopyText(std::string(), psz, nSize),
                  [=](Grid& g) { return CopyText(g.Value(nRow, nCol), psz, nSize); });
}

BOOL k4grid_SetCurrentCell(HWND hGrid, ROWCOL nRow, ROWCOL nCol, UINT nFlags)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetCurrentCell(nRow, nCol, nFlags); });
}

BOOL k4grid_GetCurrentCell(HWND hGrid, ROWCOL* pRow, ROWCOL* pCol)
{
    // Both stay 0, which is the header index and no cell, when the call fails before the grid
    // fills them. Capturing them by reference works because OnGrid runs the lambda before it
    // returns.
    ROWCOL row = 0, col = 0;
    BOOL result = OnGrid(hGrid, FALSE, [&](Grid& g) { return g.GetCurrentCell(row, col); });
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return result;
}

BOOL k4grid_IsEditorActive(HWND hGrid)
{
    return OnGrid(hGrid, FALSE, [](Grid& g) { return g.IsEditorActive(); });
}

BOOL k4grid_SetEditorActive(HWND hGrid, BOOL bActive)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetEditorActive(bActive != FALSE); });
}

int k4grid_GetEditorText(HWND hGrid, LPSTR psz, int nSize)
{
    // As with cell values, the buffer is emptied first, so a failure leaves a terminated text
    // behind.
    return OnGrid(hGrid, CopyText(std::string(), psz, nSize),
                  [=](Grid& g) { return CopyText(g.EditorText(), psz, nSize); });
}

BOOL k4grid_SetEditorText(HWND hGrid, LPCSTR pszText)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetEditorText(pszText); });
}

BOOL k4grid_SetSelection(HWND hGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetSelection(Range{nTop, nLeft, nBottom, nRight}); });
}

int k4grid_GetSelectedRows(HWND hGrid, ROWCOL* pRows, int nSize, BOOL bCanUseCurrentCell)
{
    // The result is the number of selected rows, not of those written: 5 rows with nSize 3 fill
    // three entries and return 5. A null pRows just counts.
    return OnGrid(hGrid, 0, [=](Grid& g) {
        std::vector<ROWCOL> rows = g.SelectedRows(bCanUseCurrentCell != FALSE);
        // A negative nSize is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned limit.
        for (size_t i = 0; pRows && i < rows.size() && i < static_cast<size_t>(std::max(nSize, 0)); ++i)
            pRows[i] = rows[i];
        return static_cast<int>(rows.size());
    });
}

BOOL k4grid_SetColWidth(HWND hGrid, ROWCOL nFromCol, ROWCOL nToCol, int nWidth)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetColWidth(nFromCol, nToCol, nWidth); });
}

int k4grid_GetColWidth(HWND hGrid, ROWCOL nCol)
{
    return OnGrid(hGrid, 0, [=](Grid& g) { return g.ColWidth(nCol); });
}

BOOL k4grid_SetRowHeight(HWND hGrid, ROWCOL nFromRow, ROWCOL nToRow, int nHeight)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetRowHeight(nFromRow, nToRow, nHeight); });
}

int k4grid_GetRowHeight(HWND hGrid, ROWCOL nRow)
{
    return OnGrid(hGrid, 0, [=](Grid& g) { return g.RowHeight(nRow); });
}

BOOL k4grid_EnableWheelMouse(HWND hGrid, BOOL bEnable)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.EnableWheelMouse(bEnable != FALSE); });
}

BOOL k4grid_SetScrollBarMode(HWND hGrid, int nBar, int nMode, BOOL bRedraw)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetScrollBarMode(nBar, nMode, bRedraw != FALSE); });
}

BOOL k4grid_SetDrawingTechnique(HWND hGrid, int nTechnique)
{
    return OnGrid(hGrid, FALSE, [=](Grid& g) { return g.SetDrawingTechnique(nTechnique); });
}

// Control interface.

int k4gridkit_GetGridState(HWND hGrid, K4GRIDKIT_GRID_STATE* state)
{
    // The state can be read before initialisation too, so OnGrid is bypassed.
    Grid* pGrid = Grid::FromHandle(hGrid);
    if (!pGrid || !state)
        return 0;
    pGrid->GetState(*state);
    return 1;
}

int k4gridkit_CurrentCellCallCount(HWND hGrid)
{
    Grid* pGrid = Grid::FromHandle(hGrid);
    return pGrid ? static_cast<int>(pGrid->CurrentCellCalls().size()) : 0;
}

int k4gridkit_GetCurrentCellCall(HWND hGrid, int index, K4GRIDKIT_CURRENT_CELL_CALL* call)
{
    Grid* pGrid = Grid::FromHandle(hGrid);
    // Valid indexes run from 0 to the count less one; the negative test must come before index is
    // cast to size_t below.
    if (!pGrid || !call || index < 0 || index >= static_cast<int>(pGrid->CurrentCellCalls().size()))
        return 0;
    *call = pGrid->CurrentCellCalls()[static_cast<size_t>(index)];
    return 1;
}

int k4gridkit_GetCellRect(HWND hGrid, ROWCOL row, ROWCOL col, RECT* rect)
{
    Grid* pGrid = Grid::FromHandle(hGrid);
    // The rectangle is worked out in a local, so the caller's one stays untouched when the cell is
    // out of view.
    RECT cell = {};
    if (!pGrid || !rect || !pGrid->IsInitialized() || !pGrid->CellRect(row, col, cell))
        return 0;
    *rect = cell;
    return 1;
}

} // extern "C"
