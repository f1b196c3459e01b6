// The grid window of the kit: its class, settings, rows, values, selection,
// scrolling, drawing and its tie to the object that took it over.
#include "GridTest.h"

namespace gridtest {
namespace {

using qortest::kCtrl;
using qortest::kShift;

// Uses TEST, not the GridTest fixture, because its first and last checks need the kit stopped; it
// starts and ends the kit itself. The steps follow the life of a grid window: the class exists
// from GXInit to GXForceTerminate, the window can be created from then on, and the grid behind it
// answers only after k4grid_Initialize.
TEST(GridClass, GXInitRegistersTheClassThatTemplatesNameAndInitializeMakesTheGridUsable)
{
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    EXPECT_EQ(nullptr, CreateWindowA(K4GRID_WNDCLASS, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, hInst, nullptr))
        << "no grid window before the kit is started";

    GXInit(0x600, nullptr, nullptr);
    HWND hGrid = CreateWindowA(K4GRID_WNDCLASS, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, hInst, nullptr);
    ASSERT_NE(nullptr, hGrid);
    EXPECT_TRUE(k4grid_IsGrid(hGrid));
    HWND hDesktop = GetDesktopWindow();
    EXPECT_FALSE(k4grid_IsGrid(hDesktop));

    // Before Initialize: nothing but the window.
    EXPECT_EQ(nullptr, k4grid_GetParam(hGrid));
    // The window counts as a grid already, but until k4grid_Initialize it has no parameter object,
    // refuses a row count and has no child window. The same call with 3 rows succeeds at the end
    // of the test, so it is the missing initialization that is refused here, not the number.
    EXPECT_FALSE(k4grid_SetRowCount(hGrid, 3));
    EXPECT_EQ(nullptr, GetWindow(hGrid, GW_CHILD));

    ASSERT_TRUE(k4grid_Initialize(hGrid));
    K4GRIDKIT_GRID_STATE state = {};
    ASSERT_TRUE(k4gridkit_GetGridState(hGrid, &state));
    EXPECT_TRUE(state.initialized);
    EXPECT_EQ(state.editor, GetWindow(hGrid, GW_CHILD)) << "the cell editor is the grid window's first child";
    char cls[16] = "";
    GetClassNameA(state.editor, cls, sizeof cls);
    EXPECT_STREQ("Edit", cls);
    EXPECT_FALSE(IsWindowVisible(state.editor));

    // The two read-only flags start out different: the grid is not read-only, yet the lock is set.
    // A change is refused only when both are set, so SetReadOnly alone is enough to close a new
    // grid.
    const CGXGridParam* pParam = k4grid_GetParam(hGrid);
    ASSERT_NE(nullptr, pParam);
    EXPECT_FALSE(pParam->m_bReadOnly);
    EXPECT_TRUE(pParam->m_bLockReadOnly);
    EXPECT_EQ(GX_SELFULL, pParam->m_wAllowSelection);
    EXPECT_TRUE(pParam->m_bUndoEnabled);
    EXPECT_TRUE(k4grid_SetRowCount(hGrid, 3));

    // The window goes before the kit does, since Windows does not unregister a class while a
    // window of it still exists. In the other order the creation that follows could still find the
    // class.
    DestroyWindow(hGrid);
    GXForceTerminate();
    EXPECT_EQ(nullptr, CreateWindowA(K4GRID_WNDCLASS, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, hInst, nullptr))
        << "the class goes with the kit";
}

using GridWindow = GridTest;

TEST_F(GridWindow, TheObjectTakesOverOneGridControlOnly)
{
    // Shares the fixture's log but has no window of its own. Each refused call must leave m_hWnd
    // null: first a dialog control of another class, then an id that no control has.
    ProbeGrid other(log);
    EXPECT_FALSE(other.SubclassDlgItem(IDOK, &dialog)) << "a button is no grid";
    EXPECT_FALSE(other.SubclassDlgItem(4711, &dialog));
    EXPECT_EQ(nullptr, other.m_hWnd);
    // The id is the right one here; the call is refused because this object is tied to a window
    // already, so one object never serves two.
    EXPECT_FALSE(Grid().SubclassDlgItem(kGridId, &dialog)) << "it has its window already";
}

// Works in three steps: the defaults, a run of valid and invalid settings, then the values read
// back. State() returns a copy, so it has to be fetched again after the setters.
TEST_F(GridWindow, SettingsReachTheGrid)
{
    K4GRIDKIT_GRID_STATE state = State();
    EXPECT_FALSE(state.wheelMouse);
    EXPECT_EQ(gxnAutomatic, state.scrollBarMode[SB_HORZ]);
    EXPECT_EQ(gxnAutomatic, state.scrollBarMode[SB_VERT]);
    EXPECT_EQ(gxDrawDirectToDC, state.drawingTechnique);

    Grid().EnableWheelMouse();
    Grid().SetScrollBarMode(SB_VERT, gxnEnabled, TRUE);
    // Bar 3, mode 7 and technique 5 are the values to be ignored. Bar 3 and technique 5 come after
    // a valid setting, so taking them would show: the vertical bar has to stay gxnEnabled and the
    // technique gxDrawUsingMemDC. Mode 7 must leave the horizontal bar at its default,
    // gxnAutomatic.
    Grid().SetScrollBarMode(3, gxnDisabled, TRUE);
    Grid().SetScrollBarMode(SB_HORZ, 7, TRUE);
    Grid().SetDrawingTechnique(gxDrawUsingMemDC);
    Grid().SetDrawingTechnique(5);
    Grid().GetParam()->EnableUndo(FALSE);
    Grid().GetParam()->EnableSelection(0x19);
    Grid().GetParam()->EnableTrackColWidth(FALSE);
    Grid().GetParam()->EnableTrackRowHeight(FALSE);

    state = State();
    EXPECT_TRUE(state.wheelMouse);
    EXPECT_EQ(gxnAutomatic, state.scrollBarMode[SB_HORZ]) << "an unknown mode is refused";
    EXPECT_EQ(gxnEnabled, state.scrollBarMode[SB_VERT]);
    EXPECT_EQ(gxDrawUsingMemDC, state.drawingTechnique) << "an unknown technique is refused";
    const CGXGridParam* pParam = Grid().GetParam();
    EXPECT_FALSE(pParam->m_bUndoEnabled);
    EXPECT_EQ(0x19, pParam->m_wAllowSelection);
    EXPECT_FALSE(pParam->m_bTrackColWidth);
    EXPECT_FALSE(pParam->m_bTrackRowHeight);

    // Sizes: the hidden headers take no room, so row 1 stands at the top left.
    EXPECT_EQ(0, Grid().GetRowHeight(0));
    EXPECT_EQ(0, Grid().GetColWidth(0));
    RECT rect;
    // A cell of a hidden header row has no rectangle, so the call fails instead of giving an empty
    // one. For cell 1,1 the right and bottom edges equal the column width and row height only
    // because its left and top are 0.
    EXPECT_FALSE(k4gridkit_GetCellRect(GridHwnd(), 0, 1, &rect));
    ASSERT_TRUE(k4gridkit_GetCellRect(GridHwnd(), 1, 1, &rect));
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(Grid().GetColWidth(1), rect.right);
    EXPECT_EQ(Grid().GetRowHeight(1), rect.bottom);
    EXPECT_GT(rect.bottom, 10) << "a row takes a line of the dialog's font";
    // Refused sizes: a column range that runs backwards, from 2 to 1, and a negative height.
    EXPECT_FALSE(Grid().SetColWidth(2, 1, 10));
    EXPECT_FALSE(Grid().SetRowHeight(1, 1, -1));
}

TEST_F(GridWindow, ValuesOfCellsAndColumns)
{
    ASSERT_TRUE(Grid().SetColCount(3));
    // With three columns, rows 2 to 3 and columns 2 to 9 come down to columns 2 and 3, so four
    // cells get the value and cell 2,1 keeps Bravo. Only a range that overlaps the grid is cut;
    // one wholly outside it, such as row 6 of five, fails.
    EXPECT_TRUE(Grid().SetValueRange(CGXRange(2, 2, 3, 9), "x")) << "a range is cut at the grid's edge";
    EXPECT_EQ("x", Grid().GetValueRowCol(3, 3).str());
    EXPECT_EQ("Bravo", Grid().GetValueRowCol(2, 1).str());
    // Reading is more lenient than writing: a cell past the last column or in a header gives an
    // empty string and no error, so an empty result does not prove that the cell exists.
    EXPECT_EQ("", Grid().GetValueRowCol(2, 4).str());
    EXPECT_EQ("", Grid().GetValueRowCol(0, 1).str());
    EXPECT_FALSE(Grid().SetValueRange(CGXRange(6, 1), "y"));
    EXPECT_FALSE(Grid().SetValueRange(CGXRange(0, 1), "y")) << "header cells hold no values";

    // Column 3 holds the current cell and is then cut off. The grid is left without a current
    // cell, row 0, rather than with one moved to a neighbour, and the values in the columns that
    // remain are kept.
    ASSERT_TRUE(Grid().SetCurrentCell(2, 3));
    ASSERT_TRUE(Grid().SetColCount(2));
    EXPECT_EQ(0u, CurrentRow()) << "the current cell went with its column";
    EXPECT_EQ("x", Grid().GetValueRowCol(3, 2).str());
    EXPECT_EQ(2u, Grid().GetColCount());
}

// A change of the rows on Alpha to Echo with row 3 current and rows 2 to 4 selected.
struct RowChange
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<BOOL(CGXGridCore&)> change;
    // What the change returns. Where it is FALSE, the other fields repeat the starting state,
    // since a refused change must not be carried out in part.
    BOOL result;
    // Column 1 joined by commas; a new row is empty and shows only by its comma, so ",,Alpha"
    // means two new rows before Alpha.
    const char* values;
    ROWCOL currentRow;   // 0: none
    std::vector<ROWCOL> selected;
};

// GoogleTest finds this through the parameter's namespace and prints the name in messages; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const RowChange& c, std::ostream* os)
{
    *os << c.name;
}

// GridTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GridRowChange : public GridTest, public ::testing::WithParamInterface<RowChange>
{
};

TEST_P(GridRowChange, CurrentCellAndSelectionMoveWithTheirRows)
{
    const RowChange& c = GetParam();
    ASSERT_TRUE(Grid().SetCurrentCell(3, 1));
    ASSERT_TRUE(Grid().SetSelection(CGXRange(2, 1, 4, 1)));
    EXPECT_EQ(c.result, c.change(Grid()));
    EXPECT_EQ(c.values, Values());
    EXPECT_EQ(c.currentRow, CurrentRow());
    // FALSE leaves the current cell out, so the list holds only rows that are really selected and
    // an empty selection is not hidden by the current row.
    EXPECT_EQ(c.selected, SelectedRows(FALSE));
}

const std::vector<ROWCOL> kSelected = {2, 3, 4};

// A row keeps its current cell and selection when its number changes: two rows inserted at 1 move
// the current row from 3 to 5 and the selection from 2-4 to 4-6. A row inserted inside the
// selection joins it, giving 2-5. Removing the current row leaves none. With five rows, InsertRows
// takes positions 1 to 6, where 6 appends; 0 and 7 are refused. RemoveRows(4, 9) is refused as a
// whole and not cut at the edge, unlike a range in SetValueRange.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridRowChange,
    ::testing::Values(
        RowChange{"InsertAtTheTop", [](CGXGridCore& g) { return g.InsertRows(1, 2); }, TRUE,
                  ",,Alpha,Bravo,Charlie,Delta,Echo", 5, {4, 5, 6}},
        RowChange{"InsertInTheSelection", [](CGXGridCore& g) { return g.InsertRows(3, 1); }, TRUE,
                  "Alpha,Bravo,,Charlie,Delta,Echo", 4, {2, 3, 4, 5}},
        RowChange{"Append", [](CGXGridCore& g) { return g.InsertRows(6, 1); }, TRUE,
                  "Alpha,Bravo,Charlie,Delta,Echo,", 3, kSelected},
        RowChange{"RemoveAbove", [](CGXGridCore& g) { return g.RemoveRows(1, 1); }, TRUE,
                  "Bravo,Charlie,Delta,Echo", 2, {1, 2, 3}},
        RowChange{"RemoveTheCurrentRow", [](CGXGridCore& g) { return g.RemoveRows(3, 3); }, TRUE,
                  "Alpha,Bravo,Delta,Echo", 0, {2, 3}},
        RowChange{"RemoveTheSelection", [](CGXGridCore& g) { return g.RemoveRows(2, 4); }, TRUE, "Alpha,Echo", 0,
                  {}},
        RowChange{"RemoveBelow", [](CGXGridCore& g) { return g.RemoveRows(5, 5); }, TRUE,
                  "Alpha,Bravo,Charlie,Delta", 3, kSelected},
        RowChange{"ShrinkTheCount", [](CGXGridCore& g) { return g.SetRowCount(2); }, TRUE, "Alpha,Bravo", 0, {2}},
        RowChange{"GrowTheCount", [](CGXGridCore& g) { return g.SetRowCount(7); }, TRUE,
                  "Alpha,Bravo,Charlie,Delta,Echo,,", 3, kSelected},
        RowChange{"InsertBeforeTheFirst", [](CGXGridCore& g) { return g.InsertRows(0, 1); }, FALSE, kFiveRows, 3,
                  kSelected},
        RowChange{"InsertAfterTheEnd", [](CGXGridCore& g) { return g.InsertRows(7, 1); }, FALSE, kFiveRows, 3,
                  kSelected},
        RowChange{"InsertNone", [](CGXGridCore& g) { return g.InsertRows(1, 0); }, FALSE, kFiveRows, 3, kSelected},
        RowChange{"RemoveBeyondTheEnd", [](CGXGridCore& g) { return g.RemoveRows(4, 9); }, FALSE, kFiveRows, 3,
                  kSelected}),
    [](const ::testing::TestParamInfo<RowChange>& info) { return std::string(info.param.name); });

TEST_F(GridWindow, ReadOnlyRefusesChangesWhileItsLockIsSet)
{
    EXPECT_TRUE(Grid().SetValueRange(CGXRange(1, 1), "A")) << "the lock alone refuses nothing";
    ASSERT_TRUE(Grid().SetReadOnly());
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_FALSE(Grid().SetValueRange(CGXRange(1, 1), "B"));
    EXPECT_FALSE(Grid().InsertRows(1, 1));
    EXPECT_FALSE(Grid().RemoveRows(1, 1));
    EXPECT_FALSE(Grid().SetRowCount(9));
    EXPECT_FALSE(Grid().SetColCount(2));
    EXPECT_EQ("A,Bravo,Charlie,Delta,Echo", Values());
    EXPECT_TRUE(Grid().SetCurrentCell(2, 1)) << "moving changes no cell";

    // Only the lock is cleared and the read-only flag stays set, which is how a caller opens the
    // grid for a while. IsReadOnly reports both flags together, so it turns FALSE here and the
    // same kinds of change go through.
    Grid().GetParam()->m_bLockReadOnly = FALSE;
    EXPECT_FALSE(Grid().IsReadOnly());
    EXPECT_TRUE(Grid().SetValueRange(CGXRange(1, 1), "B"));
    EXPECT_TRUE(Grid().RemoveRows(5, 5));
    EXPECT_EQ("B,Bravo,Charlie,Delta", Values());
}

// What the user does on rows (clicks with the keys held, or keys) under a selection mask.
struct SelectionStep
{
    ROWCOL row;          // the row clicked; 0 for a key
    UINT modifiers;      // kShift, kCtrl
    // Left at 0 by steps written with two values, which makes them clicks. When it is set, row is
    // ignored and the key acts on wherever the earlier steps left the grid.
    UINT key = 0;        // the key pressed (with the modifiers held) in place of a click
};

struct SelectionCase
{
    const char* name;
    WORD mask;
    std::vector<SelectionStep> steps;
    // The rows expected with the current cell counted when nothing is selected, so a plain click
    // on row 2 gives {2} even where no selection is made.
    std::vector<ROWCOL> rows;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridSelection : public GridTest, public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(GridSelection, ClicksAndKeysSelectRows)
{
    const SelectionCase& c = GetParam();
    Grid().GetParam()->EnableSelection(c.mask);
    qortest::Actions actions;
    // All steps are gathered first and handled in one call of User. ClickCell works out its point
    // here, before any step has run, which is right only as long as no step scrolls the grid; the
    // five rows fit, so none does.
    for (const SelectionStep& step : c.steps)
        actions.push_back(step.key ? qortest::Key(step.key, step.modifiers) : ClickCell(step.row, step.modifiers));
    User(actions);
    EXPECT_EQ(c.rows, SelectedRows());
}

// Shift extends from the row where the selection began: from row 2, Down twice reaches 2-4 and Up
// once takes it back to 2-3. A plain Down goes on from the end reached, so after 2-3 it gives row
// 4 alone. Ctrl needs GX_SELMULTIPLE and Shift needs GX_SELCELL; without its bit the key is
// ignored and the step acts as a plain one. Under GX_SELNONE the result {5} is just the current
// cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSelection,
    ::testing::Values(SelectionCase{"AClickSelectsTheCurrentRow", 0x19, {{2, 0}}, {2}},
                      SelectionCase{"ShiftClickSelectsTheRowsBetween", 0x19, {{2, 0}, {4, kShift}}, {2, 3, 4}},
                      SelectionCase{"ShiftClickUpwards", 0x19, {{4, 0}, {1, kShift}}, {1, 2, 3, 4}},
                      SelectionCase{"CtrlClickAddsRows", 0x19, {{2, 0}, {4, kCtrl}, {5, kCtrl}}, {2, 4, 5}},
                      SelectionCase{"CtrlClickAddsToARange", 0x19, {{1, 0}, {2, kShift}, {5, kCtrl}}, {1, 2, 5}},
                      SelectionCase{"APlainClickStartsAgain", 0x19, {{2, 0}, {4, kShift}, {5, 0}}, {5}},
                      SelectionCase{"WithoutMultipleCtrlClickIsPlain", GX_SELCELL, {{2, 0}, {4, kCtrl}}, {4}},
                      SelectionCase{"WithoutCellsShiftClickIsPlain", GX_SELMULTIPLE, {{2, 0}, {4, kShift}}, {4}},
                      SelectionCase{"NothingSelectable", GX_SELNONE, {{2, 0}, {4, kShift}, {5, kCtrl}}, {5}},
                      SelectionCase{"ShiftDownExtendsTheSelection", 0x19,
                                    {{2, 0}, {0, kShift, VK_DOWN}, {0, kShift, VK_DOWN}}, {2, 3, 4}},
                      SelectionCase{"ShiftUpExtendsItUpwards", 0x19, {{4, 0}, {0, kShift, VK_UP}}, {3, 4}},
                      SelectionCase{"ShiftUpTakesBackAShiftDown", 0x19,
                                    {{2, 0}, {0, kShift, VK_DOWN}, {0, kShift, VK_DOWN}, {0, kShift, VK_UP}},
                                    {2, 3}},
                      SelectionCase{"ShiftDownAtTheLastRowKeepsIt", 0x19, {{4, 0}, {0, kShift, VK_DOWN},
                                                                           {0, kShift, VK_DOWN}}, {4, 5}},
                      SelectionCase{"APlainDownEndsTheSelection", 0x19,
                                    {{2, 0}, {0, kShift, VK_DOWN}, {0, 0, VK_DOWN}}, {4}},
                      SelectionCase{"WithoutCellsShiftDownIsPlain", GX_SELMULTIPLE, {{2, 0}, {0, kShift, VK_DOWN}},
                                    {3}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(GridWindow, WithoutASelectionOnlyTheCurrentCellCounts)
{
    EXPECT_EQ(std::vector<ROWCOL>{}, SelectedRows()) << "no current cell, nothing selected";
    User(ClickCell(3));
    EXPECT_EQ(std::vector<ROWCOL>{3}, SelectedRows());
    EXPECT_EQ(std::vector<ROWCOL>{}, SelectedRows(FALSE));

    ASSERT_TRUE(Grid().SetSelection(CGXRange(1, 1, 2, 1)));
    EXPECT_EQ((std::vector<ROWCOL>{1, 2}), SelectedRows());
    // The refused call still has an effect: it clears the selection of rows 1 and 2. That is why
    // the range is set again before SetSelection without arguments is tried, which clears it too
    // and lets the current row 3 count once more.
    EXPECT_FALSE(Grid().SetSelection(CGXRange(9, 1)));
    EXPECT_EQ(std::vector<ROWCOL>{}, SelectedRows(FALSE)) << "a range outside the grid selects nothing";
    ASSERT_TRUE(Grid().SetSelection(CGXRange(1, 1, 2, 1)));
    ASSERT_TRUE(Grid().SetSelection());
    EXPECT_EQ(std::vector<ROWCOL>{3}, SelectedRows());
}

TEST_F(GridWindow, AClickInTheHeaderColumnSelectsTheRowUnderTheRowBit)
{
    // The fixture hides the header column, so it needs a width before it can be clicked. The
    // points are taken after this, since column 1 moves 30 pixels to the right; x = 15 is the
    // middle of the header.
    Grid().SetColWidth(0, 0, 30);
    User(ClickCell(1));
    POINT header = {15, CellPoint(3, 1).y};

    Grid().GetParam()->EnableSelection(GX_SELCELL | GX_SELMULTIPLE);
    User(qortest::Click(kGridId, header));
    // Without the row bit the header click changes nothing: row 1, clicked before, is still the
    // current one.
    EXPECT_EQ(std::vector<ROWCOL>{1}, SelectedRows());

    Grid().GetParam()->EnableSelection(0x19);
    User(qortest::Click(kGridId, header));
    EXPECT_EQ(std::vector<ROWCOL>{3}, SelectedRows(FALSE));
    EXPECT_EQ(3u, CurrentRow());
}

TEST_F(GridWindow, CurrentCellCallsAreRecordedWithTheirFlags)
{
    AddRows(25);
    // Filling the grid may already have made calls, so the count is taken as a base. The four
    // calls below get the indexes before to before + 3.
    int before = k4gridkit_CurrentCellCallCount(GridHwnd());
    EXPECT_TRUE(Grid().SetCurrentCell(20, 1, GX_INVALIDATE));
    EXPECT_EQ(1u, State().topRow) << "without GX_SCROLLINVIEW the rows stay";
    EXPECT_TRUE(Grid().SetCurrentCell(25, 1, GX_INVALIDATE | GX_SCROLLINVIEW));
    ROWCOL top = State().topRow;
    EXPECT_GT(top, 1u);
    RECT rect;
    EXPECT_TRUE(k4gridkit_GetCellRect(GridHwnd(), 25, 1, &rect));
    RECT client;
    GetClientRect(GridHwnd(), &client);
    EXPECT_LE(rect.bottom, client.bottom) << "the row is in view as a whole";
    // There are 30 rows and one column, so row 31 and column 2 do not exist. Refused calls are
    // recorded as well, with their flags and a false result, and leave the current cell on row 25.
    EXPECT_FALSE(Grid().SetCurrentCell(31, 1, 0x1A));
    EXPECT_FALSE(Grid().SetCurrentCell(2, 2, 2));

    ASSERT_EQ(before + 4, k4gridkit_CurrentCellCallCount(GridHwnd()));
    K4GRIDKIT_CURRENT_CELL_CALL call = {};
    ASSERT_TRUE(k4gridkit_GetCurrentCellCall(GridHwnd(), before + 1, &call));
    EXPECT_EQ(25u, call.row);
    EXPECT_EQ(1u, call.col);
    EXPECT_EQ(10u, call.flags);
    EXPECT_TRUE(call.result);
    ASSERT_TRUE(k4gridkit_GetCurrentCellCall(GridHwnd(), before + 2, &call));
    EXPECT_EQ(0x1Au, call.flags);
    EXPECT_FALSE(call.result);
    EXPECT_EQ(25u, CurrentRow());
}

TEST_F(GridWindow, TheVerticalScrollBarFollowsItsMode)
{
    // Reads the window style on each call, because Windows sets and clears WS_VSCROLL as the bar
    // is shown and hidden.
    auto hasBar = [&] { return (GetWindowLongA(GridHwnd(), GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(hasBar()) << "five rows fit";
    AddRows(25);
    EXPECT_TRUE(hasBar());
    Grid().SetScrollBarMode(SB_VERT, gxnDisabled, TRUE);
    EXPECT_FALSE(hasBar());
    // Back to five rows while the bar is off, so that the bar seen next comes from gxnEnabled
    // alone and not from rows that do not fit.
    ASSERT_TRUE(Grid().RemoveRows(6, 30));
    Grid().SetScrollBarMode(SB_VERT, gxnEnabled, TRUE);
    EXPECT_TRUE(hasBar()) << "shown also while everything fits";

    // The bar scrolls the rows.
    AddRows(25);
    Grid().SetScrollBarMode(SB_VERT, gxnAutomatic, TRUE);
    // SendMessage returns once the grid has handled the scroll, so the state can be read at once:
    // two lines down take the top row from 1 to 3.
    SendMessageA(GridHwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(GridHwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(3u, State().topRow);
    SendMessageA(GridHwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    RECT rect;
    EXPECT_TRUE(k4gridkit_GetCellRect(GridHwnd(), 30, 1, &rect)) << "the last row in view";
    EXPECT_FALSE(k4gridkit_GetCellRect(GridHwnd(), 1, 1, &rect));
    SendMessageA(GridHwnd(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(1u, State().topRow);
}

TEST_F(GridWindow, TheWheelScrollsOnlyWhileEnabled)
{
    AddRows(25);
    User(qortest::Wheel(kGridId, -1));
    EXPECT_EQ(1u, State().topRow);
    Grid().EnableWheelMouse();
    User(qortest::Wheel(kGridId, -1));
    EXPECT_EQ(4u, State().topRow);
    // One step down moved the top row from 1 to 4, three rows; two steps up would go past the
    // start, so the grid stops at row 1.
    User(qortest::Wheel(kGridId, 2));
    EXPECT_EQ(1u, State().topRow);
}

// The grid's client area as the grid draws itself (WM_PRINTCLIENT) into a bitmap.
class Picture
{
public:
    explicit Picture(HWND hGrid) : m_hGrid(hGrid)
    {
        RECT client;
        GetClientRect(hGrid, &client);
        HDC hdcScreen = GetDC(nullptr);
        m_hdc = CreateCompatibleDC(hdcScreen);
        // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and one
        // compatible with it would lose the colors. The picture is drawn once, while At and
        // HasText ask for the cell's present place, so a grid that has scrolled or changed since
        // needs a new Picture.
        m_hBitmap = CreateCompatibleBitmap(hdcScreen, client.right, client.bottom);
        ReleaseDC(nullptr, hdcScreen);
        m_hOld = SelectObject(m_hdc, m_hBitmap);
        SendMessageA(hGrid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_hdc), PRF_CLIENT);
    }
    ~Picture()
    {
        // The bitmap has to be out of the DC before it is deleted, since GDI does not delete one
        // that is still selected.
        SelectObject(m_hdc, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hdc);
    }
    // A copy would free the same DC and bitmap a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A pixel at an offset from the top left of a cell of column 1.
    COLORREF At(ROWCOL nRow, int dx, int dy) const
    {
        RECT cell = {};
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. If the
        // cell is out of view, the zeroed rectangle keeps the read at a defined place and the test
        // fails anyway.
        EXPECT_TRUE(k4gridkit_GetCellRect(m_hGrid, nRow, 1, &cell));
        return GetPixel(m_hdc, cell.left + dx, cell.top + dy);
    }
    // Whether the start of the row's text area holds anything but the background.
    bool HasText(ROWCOL nRow, COLORREF background) const
    {
        RECT cell = {};
        EXPECT_TRUE(k4gridkit_GetCellRect(m_hGrid, nRow, 1, &cell));
        // The margins keep the scan off the cell's edge, where the frame of the current cell would
        // pass for text. Only 37 pixels in width are looked at, enough for the start of a
        // left-aligned value.
        for (int x = cell.left + 3; x < cell.left + 40; ++x)
            for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
                if (GetPixel(m_hdc, x, y) != background)
                    return true;
        return false;
    }

private:
    HWND m_hGrid;
    HDC m_hdc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

class GridPainting : public GridTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(GridPainting, TextSelectionAndTheCurrentCellShow)
{
    Grid().SetDrawingTechnique(GetParam());
    // Row 5 is emptied to give HasText a cell where it must find nothing. The Shift click then
    // selects rows 2 and 3 while the current cell stays on row 2, which is where its frame is
    // looked for.
    Grid().SetValueRange(CGXRange(5, 1), "");
    User(ClickCell(2));
    User(ClickCell(3, kShift));
    ASSERT_EQ(GridHwnd(), GetFocus());

    const COLORREF window = GetSysColor(COLOR_WINDOW);
    Picture picture(GridHwnd());
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), picture.At(3, 40, 2)) << "a selected row";
    EXPECT_EQ(window, picture.At(4, 60, 2)) << "a row not selected";
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), picture.At(2, 0, 5)) << "the frame of the current cell";
    EXPECT_TRUE(picture.HasText(1, window));
    EXPECT_TRUE(picture.HasText(3, GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_FALSE(picture.HasText(5, window)) << "an empty cell";
}

INSTANTIATE_TEST_SUITE_P(Techniques, GridPainting, ::testing::Values(gxDrawDirectToDC, gxDrawUsingMemDC),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == gxDrawUsingMemDC ? "MemoryDC" : "Direct");
                         });

TEST_F(GridWindow, AWindowDestroyedFirstLetsItsObjectGo)
{
    // Destroying the dialog window destroys the grid window as its child, but the C++ objects are
    // members of the fixture and live on, so they can still be asked.
    DestroyWindow(dialog.m_hWnd);
    EXPECT_EQ(nullptr, Grid().m_hWnd);
    EXPECT_EQ(nullptr, Grid().GetParam());
}

TEST_F(GridWindow, AnObjectDestroyedFirstTakesItsHooksAlong)
{
    HWND hGrid = CreateWindowA(K4GRID_WNDCLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, dialog.m_hWnd, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hGrid);
    // Declared outside the block because the probe keeps a reference to it and the log is read
    // after the probe is gone.
    std::vector<std::string> otherLog;
    {
        ProbeGrid other(otherLog);
        ASSERT_TRUE(other.SubclassWindow(hGrid));
        ASSERT_TRUE(other.Initialize());
        ASSERT_TRUE(other.SetColCount(1));
        ASSERT_TRUE(other.SetRowCount(3));
        ASSERT_TRUE(other.SetCurrentCell(1, 1));
        K4GRIDKIT_GRID_STATE state = {};
        k4gridkit_GetGridState(hGrid, &state);
        EXPECT_TRUE(state.hooksAttached);
    }
    EXPECT_EQ(std::vector<std::string>{"moved 1,1"}, otherLog);
    K4GRIDKIT_GRID_STATE state = {};
    k4gridkit_GetGridState(hGrid, &state);
    EXPECT_FALSE(state.hooksAttached);
    EXPECT_TRUE(IsWindow(hGrid)) << "the window stays";
    // Called on the bare handle, as no object is left. The current cell really moves, so a hook
    // still attached would add "moved 2,1"; the log staying at one entry shows that nothing is
    // called any more.
    EXPECT_TRUE(k4grid_SetCurrentCell(hGrid, 2, 1, GX_INVALIDATE));
    EXPECT_EQ(1u, otherLog.size());
}

} // namespace
} // namespace gridtest
