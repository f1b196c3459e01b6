#pragma once
// k4gridkit: the grid kit behind the module's grids.
//
// GXInit and GXForceTerminate: the callee removes the arguments (stdcall); the
// two functions carry C++ names.
//
// The grid window: a window class that GXInit registers for the whole process,
// so that a dialog template can name it for a control, and C functions on the
// grid window's handle. No C++ object and no exception passes between the kit
// and its user: a grid's user attaches a table of C hooks with a context
// pointer (k4grid_SetHooks), and the kit's own handling of each hook stays
// callable (k4grid_Default...). k4gridwnd.h builds the class-library base of a
// grid window on top of this.

#include <windows.h>

#ifdef K4GRIDKIT_BUILD
#define K4GRIDKIT_API __declspec(dllexport)
#else
#define K4GRIDKIT_API __declspec(dllimport)
#endif

// Starts the kit for the class library of the given version (0x600), with the
// default language and resource path when those are null; registers the grid
// window class.
K4GRIDKIT_API void __stdcall GXInit(UINT nLibraryVersion, LPCSTR pszLanguage, LPCSTR pszPath);
// Ends the kit at once, whatever still uses it; takes the grid window class
// away (it stays while grid windows are left).
K4GRIDKIT_API void __stdcall GXForceTerminate();

// Class name of the grid window, as a dialog template names it.
#define K4GRID_WNDCLASS "K4GridWnd"

// A row or column number. Row 0 is the header row, column 0 the header column;
// the cells of the grid are rows 1 to the row count and columns 1 to the
// column count.
typedef DWORD ROWCOL;

// Flags of k4grid_SetCurrentCell.
#define GX_INVALIDATE     0x02  // repaints the old and the new current cell
#define GX_SCROLLINVIEW   0x08  // scrolls the new current cell into view
#define GX_DISPLAYEDITWND 0x10  // activates the cell editor on the new current cell

// Selection mask (CGXGridParam::m_wAllowSelection).
#define GX_SELNONE     0x00
#define GX_SELROW      0x01  // a click in the header column selects the row
#define GX_SELCELL     0x08  // Shift+click selects the cells from the current cell to the clicked one
#define GX_SELMULTIPLE 0x10  // Ctrl+click adds the clicked cell to the selection
#define GX_SELFULL     (GX_SELROW | GX_SELCELL | GX_SELMULTIPLE)

// Scroll-bar modes of k4grid_SetScrollBarMode.
#define gxnDisabled  0  // no scroll bar
#define gxnEnabled   1  // always shown; disabled while everything fits
#define gxnAutomatic 2  // shown while the grid does not fit its window

// Drawing techniques of k4grid_SetDrawingTechnique.
#define gxDrawDirectToDC 0  // paints straight into the window
#define gxDrawUsingMemDC 1  // paints into a memory bitmap first, then copies it

// The parameter object of a grid, owned by the kit; its user sets the members
// directly and the kit reads them whenever it needs them.
typedef struct CGXGridParam
{
    // Read-only mode (SetReadOnly). While it is on and the lock is set, the
    // cells and rows do not change, neither by the user nor by a call.
    BOOL m_bReadOnly;
    // The read-only lock: set from the start; lifting it lets changes through.
    BOOL m_bLockReadOnly;
    // What the user may select (GX_SEL...); GX_SELFULL from the start.
    WORD m_wAllowSelection;
    // Whether the kit keeps an undo list. It keeps none: only the setting.
    BOOL m_bUndoEnabled;
    // Whether the user may drag column widths and row heights. The kit offers
    // no dragging: only the settings.
    BOOL m_bTrackColWidth;
    BOOL m_bTrackRowHeight;

#ifdef __cplusplus
    void EnableSelection(WORD wFlags) { m_wAllowSelection = wFlags; }
    void EnableUndo(BOOL bEnable) { m_bUndoEnabled = bEnable; }
    void EnableTrackColWidth(BOOL bEnable) { m_bTrackColWidth = bEnable; }
    void EnableTrackRowHeight(BOOL bEnable) { m_bTrackRowHeight = bEnable; }
#endif
} CGXGridParam;

// The hooks of a grid window. A null entry leaves the kit's own handling; an
// entry that is set replaces it, and may call the kit's own (k4grid_Default...).
typedef struct K4GRID_HOOKS
{
    // The user begins to change the text of the active cell editor; FALSE
    // refuses the change, and the editor's text stays as it is.
    BOOL (*pfnOnStartEditing)(void* pContext, ROWCOL nRow, ROWCOL nCol);
    // The edit of the cell is to end (Enter in the editor, or the current cell
    // is to move); FALSE keeps the cell in its edit. The kit's own handling
    // asks OnValidateCell. After TRUE the kit stores the editor's text as the
    // cell's value (not while the grid is read-only with its lock set) and
    // closes the editor, unless the hooks ended the edit themselves (made the
    // cell current again, removed its row).
    BOOL (*pfnOnEndEditing)(void* pContext, ROWCOL nRow, ROWCOL nCol);
    // The edited text of the cell is to be accepted; FALSE keeps the cell in
    // its edit. The kit's own handling accepts.
    BOOL (*pfnOnValidateCell)(void* pContext, ROWCOL nRow, ROWCOL nCol);
    // The current cell has moved to the cell given. The kit's own handling
    // does nothing.
    void (*pfnOnMovedCurrentCell)(void* pContext, ROWCOL nRow, ROWCOL nCol);
    // The grid window has taken the focus (WM_SETFOCUS). The kit's own
    // handling passes the focus on to the active cell editor.
    void (*pfnOnSetFocus)(void* pContext, HWND hOldWnd);
    // The grid window is being destroyed; no hook is called after this one.
    void (*pfnOnDetach)(void* pContext);
} K4GRID_HOOKS;

#ifdef __cplusplus
extern "C" {
#endif

// Texts: functions that give a text copy at most nSize - 1 characters and a
// terminating zero to psz (nothing when psz is null or nSize is 0) and return
// the text's whole length.

// TRUE when hWnd is a grid window of the kit.
K4GRIDKIT_API BOOL k4grid_IsGrid(HWND hWnd);
// Makes the grid usable: creates its cell editor (the grid window's first
// child) and its parameter object. Before it, the other functions fail.
K4GRIDKIT_API BOOL k4grid_Initialize(HWND hGrid);
// The parameter object; null before k4grid_Initialize.
K4GRIDKIT_API CGXGridParam* k4grid_GetParam(HWND hGrid);
// Attaches hooks and their context (copied); null detaches.
K4GRIDKIT_API BOOL k4grid_SetHooks(HWND hGrid, const K4GRID_HOOKS* pHooks, void* pContext);

// The kit's own handling of each hook.
K4GRIDKIT_API BOOL k4grid_DefaultOnStartEditing(HWND hGrid, ROWCOL nRow, ROWCOL nCol);
K4GRIDKIT_API BOOL k4grid_DefaultOnEndEditing(HWND hGrid, ROWCOL nRow, ROWCOL nCol);
K4GRIDKIT_API BOOL k4grid_DefaultOnValidateCell(HWND hGrid, ROWCOL nRow, ROWCOL nCol);
K4GRIDKIT_API void k4grid_DefaultOnMovedCurrentCell(HWND hGrid, ROWCOL nRow, ROWCOL nCol);
K4GRIDKIT_API void k4grid_DefaultOnSetFocus(HWND hGrid, HWND hOldWnd);

// Rows and columns. Changes of the row count, the column count and of values
// fail while the grid is read-only with its lock set.
K4GRIDKIT_API BOOL k4grid_SetRowCount(HWND hGrid, ROWCOL nRows);
K4GRIDKIT_API BOOL k4grid_SetColCount(HWND hGrid, ROWCOL nCols);
K4GRIDKIT_API ROWCOL k4grid_GetRowCount(HWND hGrid);
K4GRIDKIT_API ROWCOL k4grid_GetColCount(HWND hGrid);
// Inserts nCount empty rows before row nRow (1 to the row count + 1). The
// current cell and the selection move with their rows.
K4GRIDKIT_API BOOL k4grid_InsertRows(HWND hGrid, ROWCOL nRow, ROWCOL nCount);
// Removes rows nFromRow to nToRow. A removed current cell leaves no current
// cell, and its edit is dropped; the selection loses the rows.
K4GRIDKIT_API BOOL k4grid_RemoveRows(HWND hGrid, ROWCOL nFromRow, ROWCOL nToRow);

// Values of cells. Setting the value of the current cell while its editor is
// active puts the value into the editor, and the user's changes are dropped.
K4GRIDKIT_API BOOL k4grid_SetValueRange(HWND hGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                        LPCSTR pszValue);
K4GRIDKIT_API int k4grid_GetValueRowCol(HWND hGrid, ROWCOL nRow, ROWCOL nCol, LPSTR psz, int nSize);

// The current cell. Moving it (also onto itself) first ends an active edit
// through the hooks, and fails when they keep the edit; a move to another cell
// then reaches OnMovedCurrentCell. FALSE for a cell outside the grid.
K4GRIDKIT_API BOOL k4grid_SetCurrentCell(HWND hGrid, ROWCOL nRow, ROWCOL nCol, UINT nFlags);
// FALSE when there is no current cell (both numbers 0 then).
K4GRIDKIT_API BOOL k4grid_GetCurrentCell(HWND hGrid, ROWCOL* pRow, ROWCOL* pCol);

// The cell editor of the current cell: an edit control over the cell. An
// inactive editor takes the cell's value when it is activated, and activation
// gives it the focus; deactivating drops its text. Enter in the active editor
// ends the edit; Esc is left to the dialog.
K4GRIDKIT_API BOOL k4grid_IsEditorActive(HWND hGrid);
K4GRIDKIT_API BOOL k4grid_SetEditorActive(HWND hGrid, BOOL bActive);
// The active editor's text; the current cell's value while it is inactive.
K4GRIDKIT_API int k4grid_GetEditorText(HWND hGrid, LPSTR psz, int nSize);
// Activates the editor when needed and sets its text (no hooks).
K4GRIDKIT_API BOOL k4grid_SetEditorText(HWND hGrid, LPCSTR pszText);

// Selection: rectangles of cells. An empty rectangle (nTop 0) selects nothing.
K4GRIDKIT_API BOOL k4grid_SetSelection(HWND hGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
// The rows that the selection touches, ascending, into pRows (at most nSize);
// with nothing selected and bCanUseCurrentCell, the current cell's row.
// Returns the number of rows.
K4GRIDKIT_API int k4grid_GetSelectedRows(HWND hGrid, ROWCOL* pRows, int nSize, BOOL bCanUseCurrentCell);

// Sizes in pixels; column 0 is the header column and row 0 the header row (0
// hides them).
K4GRIDKIT_API BOOL k4grid_SetColWidth(HWND hGrid, ROWCOL nFromCol, ROWCOL nToCol, int nWidth);
K4GRIDKIT_API int k4grid_GetColWidth(HWND hGrid, ROWCOL nCol);
K4GRIDKIT_API BOOL k4grid_SetRowHeight(HWND hGrid, ROWCOL nFromRow, ROWCOL nToRow, int nHeight);
K4GRIDKIT_API int k4grid_GetRowHeight(HWND hGrid, ROWCOL nRow);

// Window settings.
// The mouse wheel scrolls the rows (three a notch) while enabled; off at first.
K4GRIDKIT_API BOOL k4grid_EnableWheelMouse(HWND hGrid, BOOL bEnable);
// nBar SB_HORZ or SB_VERT; nMode gxnDisabled, gxnEnabled or gxnAutomatic (the
// start for both bars).
K4GRIDKIT_API BOOL k4grid_SetScrollBarMode(HWND hGrid, int nBar, int nMode, BOOL bRedraw);
// gxDrawDirectToDC (the start) or gxDrawUsingMemDC.
K4GRIDKIT_API BOOL k4grid_SetDrawingTechnique(HWND hGrid, int nTechnique);

#ifdef __cplusplus
} // extern "C"
#endif
