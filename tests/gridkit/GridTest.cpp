/*
 * Drives a real grid in a dialog and reads back what it did. The overrides of ProbeGrid log their
 * calls and can refuse, replace or throw on request; GridDialog binds the grid to its control;
 * GridTest fills it, sends user actions through the watcher and reads the state from the kit and
 * the grid. The log, throwIn and the watcher are shared state, and SetUp must have succeeded
 * before the helpers are used.
 */
#include "GridTest.h"

#include <stdexcept>

namespace gridtest {

BOOL ProbeGrid::OnStartEditing(ROWCOL nRow, ROWCOL nCol)
{
    Record("start", nRow, nCol);
    // A false startAnswer skips the base class, but the attempt is already logged.
    return startAnswer && CGXGridWnd::OnStartEditing(nRow, nCol);
}

BOOL ProbeGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    Record("end", nRow, nCol);
    return CGXGridWnd::OnEndEditing(nRow, nCol);
}

BOOL ProbeGrid::OnValidateCell(ROWCOL nRow, ROWCOL nCol)
{
    Record("validate", nRow, nCol);
    // A set validate replaces the base check; it does not add to it.
    return validate ? validate(nRow, nCol) : CGXGridWnd::OnValidateCell(nRow, nCol);
}

void ProbeGrid::OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol)
{
    Record("moved", nRow, nCol);
    CGXGridWnd::OnMovedCurrentCell(nRow, nCol);
}

void ProbeGrid::OnSetFocus(HWND hOldWnd)
{
    // The base class goes first, so a requested throw comes after the focus is handled.
    CGXGridWnd::OnSetFocus(hOldWnd);
    ++focusCount;
    if (throwIn == "focus")
        throw std::runtime_error("focus override failed");
}

void ProbeGrid::Record(const std::string& hook, ROWCOL nRow, ROWCOL nCol)
{
    // The entry, such as "start 3,1", is written before the throw, so a failing hook still shows.
    m_log.push_back(hook + " " + std::to_string(nRow) + "," + std::to_string(nCol));
    if (throwIn == hook)
        throw std::runtime_error(hook + " override failed");
}

BOOL GridDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The result is kept for SetUp to check, since this method returns TRUE either way.
    subclassed = grid.SubclassDlgItem(kGridId, this);
    return TRUE;
}

void GridTest::SetUp()
{
    GXInit(0x600, nullptr, nullptr);
    ASSERT_TRUE(dialog.Create(100, nullptr));
    ShowWindow(dialog.m_hWnd, SW_SHOW);
    ASSERT_TRUE(dialog.subclassed);
    ASSERT_TRUE(Grid().Initialize());
    ASSERT_TRUE(Grid().SetColCount(1));
    ASSERT_TRUE(Grid().SetRowCount(5));
    const char* values[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (ROWCOL row = 1; row <= 5; ++row)
        ASSERT_TRUE(Grid().SetValueRange(CGXRange(row, 1), values[row - 1]));
    // Row 0 and column 0 are the headers; hiding them lets column 1 take the full client width.
    Grid().SetRowHeight(0, 0, 0);
    Grid().SetColWidth(0, 0, 0);
    RECT client;
    GetClientRect(GridHwnd(), &client);
    Grid().SetColWidth(1, 1, client.right);
    watcher.Pump();
}

void GridTest::TearDown()
{
    // The state can only be read while the window exists, so this precedes DestroyWindow.
    if (GridHwnd()) {
        EXPECT_EQ(0, State().hookExceptions) << "an exception of an override reached the kit";
    }
    if (hOther)
        DestroyWindow(hOther);
    if (dialog.m_hWnd)
        DestroyWindow(dialog.m_hWnd);
    GXForceTerminate();
    // Problems are collected last so that those raised during teardown count too.
    for (const std::string& problem : watcher.Problems())
        ADD_FAILURE() << problem;
}

void GridTest::User(const qortest::Actions& actions)
{
    watcher.Run(dialog.m_hWnd, actions);
}

K4GRIDKIT_GRID_STATE GridTest::State()
{
    K4GRIDKIT_GRID_STATE state = {};
    EXPECT_TRUE(k4gridkit_GetGridState(GridHwnd(), &state));
    return state;
}

POINT GridTest::CellPoint(ROWCOL nRow, ROWCOL nCol)
{
    RECT rect = {};
    EXPECT_TRUE(k4gridkit_GetCellRect(GridHwnd(), nRow, nCol, &rect)) << "cell " << nRow << "," << nCol << " not in view";
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void GridTest::BeginEdit(ROWCOL nRow)
{
    ASSERT_TRUE(Grid().SetCurrentCell(nRow, 1, GX_INVALIDATE | GX_SCROLLINVIEW | GX_DISPLAYEDITWND));
    ASSERT_TRUE(Grid().GetCurrentCellControl()->IsActive());
    ASSERT_EQ(Editor(), GetFocus());
    // Drops the entries made by starting the edit, so tests see only what follows.
    log.clear();
}

std::string GridTest::EditorText()
{
    CString text;
    Grid().GetCurrentCellControl()->GetCurrentText(text);
    return text.str();
}

std::string GridTest::Values()
{
    std::string values;
    for (ROWCOL row = 1; row <= Grid().GetRowCount(); ++row)
        values += (row > 1 ? "," : "") + Grid().GetValueRowCol(row, 1).str();
    return values;
}

std::vector<ROWCOL> GridTest::SelectedRows(BOOL bCanUseCurrentCell)
{
    CRowColArray rows;
    ROWCOL n = Grid().GetSelectedRows(rows, bCanUseCurrentCell);
    EXPECT_EQ(n, rows.size());
    return rows;
}

ROWCOL GridTest::CurrentRow()
{
    ROWCOL row = 0, col = 0;
    Grid().GetCurrentCell(row, col);
    return row;
}

HWND GridTest::OtherWindow()
{
    if (!hOther)
        hOther = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 20, nullptr, nullptr, nullptr,
                                 nullptr);
    EXPECT_NE(nullptr, hOther);
    return hOther;
}

void GridTest::AddRows(ROWCOL nCount)
{
    // Taken before the insert, which raises the row count: with 5 rows and nCount 2, rows 6 and 7
    // are filled.
    ROWCOL first = Grid().GetRowCount() + 1;
    ASSERT_TRUE(Grid().InsertRows(first, nCount));
    for (ROWCOL row = first; row < first + nCount; ++row)
        ASSERT_TRUE(Grid().SetValueRange(CGXRange(row, 1), ("Row " + std::to_string(row)).c_str()));
}

} // namespace gridtest
