#pragma once
// Control interface of the k4gridkit stand-in: what a grid window was set to,
// and the calls of k4grid_SetCurrentCell on it. The kit's start-up and
// termination are in the call log of the process (standinkit.h).

#include "k4gridkit.h"

// The settings of a grid window that the kit's own functions do not give back.
struct K4GRIDKIT_GRID_STATE
{
    int initialized;          // k4grid_Initialize ran
    int wheelMouse;           // k4grid_EnableWheelMouse
    int scrollBarMode[2];     // by bar: [SB_HORZ], [SB_VERT]
    int drawingTechnique;     // k4grid_SetDrawingTechnique
    ROWCOL topRow;            // first row shown below the header row
    int editStarted;          // OnStartEditing let the user change the active editor's text
    HWND editor;              // the cell editor window (null before k4grid_Initialize)
    int hooksAttached;        // k4grid_SetHooks attached a table
    int hookExceptions;       // exceptions that came out of a hook into the kit (each taken as FALSE)
};

// One call of k4grid_SetCurrentCell.
struct K4GRIDKIT_CURRENT_CELL_CALL
{
    ROWCOL row;
    ROWCOL col;
    UINT flags;
    BOOL result;
};

extern "C" {

// Back to the start: not started, no faults.
K4GRIDKIT_API void k4gridkit_Reset(void);
// The next count calls of k4grid_InsertRows fail (0: none).
K4GRIDKIT_API void k4gridkit_FailInsertRows(int count);
// 1 between a GXInit and the next GXForceTerminate.
K4GRIDKIT_API int k4gridkit_IsStarted(void);

// 0 when hGrid is no grid window.
K4GRIDKIT_API int k4gridkit_GetGridState(HWND hGrid, K4GRIDKIT_GRID_STATE* state);
// The calls of k4grid_SetCurrentCell on the grid, oldest first.
K4GRIDKIT_API int k4gridkit_CurrentCellCallCount(HWND hGrid);
K4GRIDKIT_API int k4gridkit_GetCurrentCellCall(HWND hGrid, int index, K4GRIDKIT_CURRENT_CELL_CALL* call);
// Where a cell stands in the grid's client area, as the user sees it; 0 when
// it is not in view (or hidden by a size of 0).
K4GRIDKIT_API int k4gridkit_GetCellRect(HWND hGrid, ROWCOL row, ROWCOL col, RECT* rect);

} // extern "C"
