#pragma once
// The class-library base of a grid window of the kit, for the module that
// derives its grid from it: CGXGridWnd, a CWnd over CGXGridCore. All of it is
// inline and compiles into that module, on the module's own class library;
// the kit sees only its C functions and hooks (k4gridkit.h). The hooks turn
// into virtual calls here, and no exception of an override returns into the
// kit.

#include "k4gridkit.h"

#include "classlib/cstring.h"
#include "classlib/window.h"

#include <algorithm>
#include <vector>

// A rectangle of cells; the empty range (top 0) stands for no cell.
class CGXRange
{
public:
    CGXRange() = default;
    CGXRange(ROWCOL nRow, ROWCOL nCol) : top(nRow), left(nCol), bottom(nRow), right(nCol) {}
    CGXRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
        : top(nTop), left(nLeft), bottom(nBottom), right(nRight)
    {
    }

    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
};

typedef std::vector<ROWCOL> CRowColArray;

namespace k4gridwnd {

// A text from one of the kit's text functions (length first, then the text).
template <class F>
CString ReadText(F read)
{
    int n = read(nullptr, 0);
    if (n <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    int got = read(buffer.data(), n + 1);
    return CString(buffer.data(), std::min(got, n));
}

} // namespace k4gridwnd

// The cell editor of the current cell.
class CGXControl
{
public:
    explicit CGXControl(const CWnd& grid) : m_grid(grid) {}
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    BOOL IsActive() const { return k4grid_IsEditorActive(m_grid.m_hWnd); }
    // Activating shows the editor with the cell's value and gives it the
    // focus; deactivating drops its text.
    void SetActive(BOOL bActive) { k4grid_SetEditorActive(m_grid.m_hWnd, bActive); }
    // The editor's text; the cell's value while the editor is inactive.
    void GetCurrentText(CString& strResult) const
    {
        HWND hGrid = m_grid.m_hWnd;
        strResult = k4gridwnd::ReadText([hGrid](LPSTR psz, int n) { return k4grid_GetEditorText(hGrid, psz, n); });
    }
    void SetCurrentText(const CString& str) { k4grid_SetEditorText(m_grid.m_hWnd, str); }

private:
    const CWnd& m_grid;
};

// The grid's operations and the hooks that a derived grid overrides. Every
// override may call the kit's own handling through the base class.
class CGXGridCore : public CWnd
{
public:
    CGXGridCore() : m_control(*this) {}

    // Null before Initialize.
    CGXGridParam* GetParam() const { return k4grid_GetParam(m_hWnd); }

    // Changes of counts, rows and values fail while the grid is read-only.
    BOOL SetRowCount(ROWCOL nRows) { return k4grid_SetRowCount(m_hWnd, nRows); }
    BOOL SetColCount(ROWCOL nCols) { return k4grid_SetColCount(m_hWnd, nCols); }
    ROWCOL GetRowCount() const { return k4grid_GetRowCount(m_hWnd); }
    ROWCOL GetColCount() const { return k4grid_GetColCount(m_hWnd); }
    BOOL InsertRows(ROWCOL nRow, ROWCOL nCount) { return k4grid_InsertRows(m_hWnd, nRow, nCount); }
    BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow) { return k4grid_RemoveRows(m_hWnd, nFromRow, nToRow); }

    BOOL SetValueRange(const CGXRange& range, const char* pszValue)
    {
        return k4grid_SetValueRange(m_hWnd, range.top, range.left, range.bottom, range.right, pszValue);
    }
    CString GetValueRowCol(ROWCOL nRow, ROWCOL nCol) const
    {
        HWND hGrid = m_hWnd;
        return k4gridwnd::ReadText(
            [=](LPSTR psz, int n) { return k4grid_GetValueRowCol(hGrid, nRow, nCol, psz, n); });
    }

    // nFlags: GX_INVALIDATE, GX_SCROLLINVIEW, GX_DISPLAYEDITWND.
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags = GX_INVALIDATE | GX_SCROLLINVIEW)
    {
        return k4grid_SetCurrentCell(m_hWnd, nRow, nCol, nFlags);
    }
    BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const { return k4grid_GetCurrentCell(m_hWnd, &nRow, &nCol); }
    // The editor of the current cell; null without a current cell.
    CGXControl* GetCurrentCellControl()
    {
        ROWCOL nRow = 0, nCol = 0;
        return GetCurrentCell(nRow, nCol) ? &m_control : nullptr;
    }

    // The selection becomes the range; the empty range selects nothing.
    BOOL SetSelection(const CGXRange& range = CGXRange())
    {
        return k4grid_SetSelection(m_hWnd, range.top, range.left, range.bottom, range.right);
    }
    // The rows that the selection touches, ascending; with nothing selected and
    // bCanUseCurrentCell, the current cell's row. Returns their number.
    ROWCOL GetSelectedRows(CRowColArray& awRows, BOOL bCanUseCurrentCell = TRUE) const
    {
        awRows.clear();
        int n = k4grid_GetSelectedRows(m_hWnd, nullptr, 0, bCanUseCurrentCell);
        if (n > 0) {
            awRows.resize(static_cast<size_t>(n));
            n = std::min(n, k4grid_GetSelectedRows(m_hWnd, awRows.data(), n, bCanUseCurrentCell));
            awRows.resize(static_cast<size_t>(std::max(n, 0)));
        }
        return static_cast<ROWCOL>(awRows.size());
    }

    // Read-only mode; it holds while the parameter object's m_bLockReadOnly is set.
    BOOL SetReadOnly(BOOL bReadOnly = TRUE)
    {
        CGXGridParam* pParam = GetParam();
        if (!pParam)
            return FALSE;
        pParam->m_bReadOnly = bReadOnly;
        return TRUE;
    }
    BOOL IsReadOnly() const
    {
        const CGXGridParam* pParam = GetParam();
        return pParam && pParam->m_bReadOnly && pParam->m_bLockReadOnly;
    }

    // Column 0 is the header column, row 0 the header row.
    BOOL SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth)
    {
        return k4grid_SetColWidth(m_hWnd, nFromCol, nToCol, nWidth);
    }
    int GetColWidth(ROWCOL nCol) const { return k4grid_GetColWidth(m_hWnd, nCol); }
    BOOL SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight)
    {
        return k4grid_SetRowHeight(m_hWnd, nFromRow, nToRow, nHeight);
    }
    int GetRowHeight(ROWCOL nRow) const { return k4grid_GetRowHeight(m_hWnd, nRow); }

    void EnableWheelMouse(BOOL bEnable = TRUE) { k4grid_EnableWheelMouse(m_hWnd, bEnable); }
    // nBar SB_HORZ or SB_VERT; nSetting gxnDisabled, gxnEnabled or gxnAutomatic.
    void SetScrollBarMode(int nBar, int nSetting, BOOL bRedraw = TRUE)
    {
        k4grid_SetScrollBarMode(m_hWnd, nBar, nSetting, bRedraw);
    }
    // gxDrawDirectToDC or gxDrawUsingMemDC.
    void SetDrawingTechnique(int nTechnique) { k4grid_SetDrawingTechnique(m_hWnd, nTechnique); }

    // The user begins to change the editor's text; FALSE refuses it.
    virtual BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol)
    {
        return k4grid_DefaultOnStartEditing(m_hWnd, nRow, nCol);
    }
    // The edit is to end; FALSE keeps it. The kit's own handling asks OnValidateCell.
    virtual BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) { return k4grid_DefaultOnEndEditing(m_hWnd, nRow, nCol); }
    // The edited text is to be accepted; FALSE keeps the cell in its edit.
    virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol)
    {
        return k4grid_DefaultOnValidateCell(m_hWnd, nRow, nCol);
    }
    // The current cell has moved.
    virtual void OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol)
    {
        k4grid_DefaultOnMovedCurrentCell(m_hWnd, nRow, nCol);
    }

private:
    CGXControl m_control;
};

// A grid window: a control of the kit's window class (K4GRID_WNDCLASS) that
// this object takes over.
class CGXGridWnd : public CGXGridCore
{
public:
    CGXGridWnd() = default;
    // The window stays; only the hooks are taken off it.
    ~CGXGridWnd() override
    {
        if (m_hWnd)
            k4grid_SetHooks(m_hWnd, nullptr, nullptr);
    }

    // Takes over the grid control nID of the dialog; FALSE when it is no grid
    // window or this object has a window already.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent)
    {
        return pParent ? SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID))) : FALSE;
    }
    BOOL SubclassWindow(HWND hWnd)
    {
        if (m_hWnd || !k4grid_IsGrid(hWnd) || !k4grid_SetHooks(hWnd, Hooks(), this))
            return FALSE;
        Attach(hWnd);
        return TRUE;
    }

    // Creates the cell editor and the parameter object; the other operations
    // need it first.
    BOOL Initialize() { return k4grid_Initialize(m_hWnd); }

    // WM_SETFOCUS; the kit's own handling passes the focus on to an active editor.
    virtual void OnSetFocus(HWND hOldWnd) { k4grid_DefaultOnSetFocus(m_hWnd, hOldWnd); }

private:
    static CGXGridWnd* Self(void* pContext) { return static_cast<CGXGridWnd*>(pContext); }

    // Runs an override; an exception stops here and gives FALSE.
    template <class F>
    static BOOL Guarded(F f)
    {
        try {
            return f();
        } catch (...) {
            ::OutputDebugStringA("k4gridwnd: exception caught in a grid hook\n");
            return FALSE;
        }
    }

    static BOOL StartEditingHook(void* pContext, ROWCOL nRow, ROWCOL nCol)
    {
        return Guarded([=] { return Self(pContext)->OnStartEditing(nRow, nCol); });
    }
    static BOOL EndEditingHook(void* pContext, ROWCOL nRow, ROWCOL nCol)
    {
        return Guarded([=] { return Self(pContext)->OnEndEditing(nRow, nCol); });
    }
    static BOOL ValidateCellHook(void* pContext, ROWCOL nRow, ROWCOL nCol)
    {
        return Guarded([=] { return Self(pContext)->OnValidateCell(nRow, nCol); });
    }
    static void MovedCurrentCellHook(void* pContext, ROWCOL nRow, ROWCOL nCol)
    {
        Guarded([=] {
            Self(pContext)->OnMovedCurrentCell(nRow, nCol);
            return TRUE;
        });
    }
    static void SetFocusHook(void* pContext, HWND hOldWnd)
    {
        Guarded([=] {
            Self(pContext)->OnSetFocus(hOldWnd);
            return TRUE;
        });
    }
    static void DetachHook(void* pContext) { Self(pContext)->Detach(); }

    static const K4GRID_HOOKS* Hooks()
    {
        static const K4GRID_HOOKS hooks = {&StartEditingHook, &EndEditingHook,       &ValidateCellHook,
                                           &MovedCurrentCellHook, &SetFocusHook, &DetachHook};
        return &hooks;
    }
};
