// Editing in the grid as a user does it: the cell editor, the hooks in their
// order and with their answers, moves of the current cell, the focus, and
// overrides that fail.
#include "GridTest.h"

#include <algorithm>

namespace gridtest {
namespace {

using qortest::Key;
using qortest::Type;
using Strings = std::vector<std::string>;
using GridEditing = GridTest;

// Opening the editor does not start an edit: BeginEdit leaves the log empty, and the four letters
// typed add a single "start". They replace the old text, so the editor holds "Zulu" and not
// "BravoZulu". The cell keeps "Bravo" until Enter has gone through the end and validate hooks.
TEST_F(GridEditing, TypingAndEnterReachTheHooksInOrder)
{
    BeginEdit(2);
    EXPECT_EQ("Bravo", EditorText());
    User(Type("Zulu"));
    EXPECT_EQ(Strings{"start 2,1"}, log) << "asked once, at the first key";
    EXPECT_EQ("Zulu", EditorText());
    EXPECT_EQ("Bravo", Grid().GetValueRowCol(2, 1).str()) << "the cell takes the text at the end";

    User(Key(VK_RETURN));
    EXPECT_EQ((Strings{"start 2,1", "end 2,1", "validate 2,1"}), log);
    EXPECT_EQ("Zulu", Grid().GetValueRowCol(2, 1).str());
    EXPECT_FALSE(Grid().GetCurrentCellControl()->IsActive());
    EXPECT_FALSE(IsWindowVisible(Editor()));
    EXPECT_EQ(GridHwnd(), GetFocus());
    EXPECT_TRUE(dialog.commands.empty()) << "Enter ends the edit, not the dialog";
}

TEST_F(GridEditing, ARefusedValidationKeepsTheEditOpen)
{
    BOOL answer = FALSE;
    // Captures the answer by reference, so setting the variable later changes what the hook
    // already in place returns.
    Grid().validate = [&](ROWCOL, ROWCOL) { return answer; };
    BeginEdit(2);
    User(Type("Zulu"));
    User(Key(VK_RETURN));
    EXPECT_EQ((Strings{"start 2,1", "end 2,1", "validate 2,1"}), log);
    EXPECT_TRUE(Grid().GetCurrentCellControl()->IsActive());
    EXPECT_EQ(Editor(), GetFocus());
    EXPECT_EQ("Zulu", EditorText());
    EXPECT_EQ("Bravo", Grid().GetValueRowCol(2, 1).str());

    // The refused edit goes on where it was: the new character is added to "Zulu", and the started
    // state survives, so the start hook is not asked again.
    User(Type("!"));
    answer = TRUE;
    User(Key(VK_RETURN));
    EXPECT_EQ("Zulu!", Grid().GetValueRowCol(2, 1).str());
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "start 2,1")) << "the edit went on without a new start";
    EXPECT_FALSE(Grid().GetCurrentCellControl()->IsActive());
}

// A refused start drops the key and leaves the edit unstarted, which is why the next key asks
// again: "ab" gives two "start" entries.
TEST_F(GridEditing, ARefusedStartKeepsTheText)
{
    Grid().startAnswer = FALSE;
    BeginEdit(2);
    User(Type("ab"));
    EXPECT_EQ((Strings{"start 2,1", "start 2,1"}), log) << "every key asks again";
    EXPECT_EQ("Bravo", EditorText());
    EXPECT_FALSE(State().editStarted);

    // Enter still ends the edit of the active editor.
    User(Key(VK_RETURN));
    // The end and validate hooks run although no edit was ever started; an active editor is
    // enough.
    EXPECT_EQ((Strings{"start 2,1", "start 2,1", "end 2,1", "validate 2,1"}), log);
    EXPECT_EQ("Bravo", Grid().GetValueRowCol(2, 1).str());
}

TEST_F(GridEditing, EscapeIsLeftToTheDialog)
{
    BeginEdit(2);
    User(Type("x"));
    // The dialog's OnCancel just records the command, so the window and its editor are still there
    // to be examined.
    User(Key(VK_ESCAPE));
    EXPECT_EQ(Strings{"Cancel"}, dialog.commands);
    EXPECT_EQ(Strings{"start 2,1"}, log) << "the kit did nothing with Esc";
    EXPECT_TRUE(Grid().GetCurrentCellControl()->IsActive());
    EXPECT_EQ("x", EditorText());
}

TEST_F(GridEditing, AReadOnlyGridTakesNoTyping)
{
    ASSERT_TRUE(Grid().SetReadOnly());
    // The editor opens in a read-only grid too, since activating it changes no cell.
    BeginEdit(2);
    User(Type("x"));
    EXPECT_TRUE(log.empty()) << "not even asked";
    EXPECT_EQ("Bravo", EditorText());

    // Lifting the lock is enough to let typing through; the read-only setting itself stays on.
    Grid().GetParam()->m_bLockReadOnly = FALSE;
    User(Type("Yankee"));
    EXPECT_EQ(Strings{"start 2,1"}, log);
    User(Key(VK_RETURN));
    EXPECT_EQ("Yankee", Grid().GetValueRowCol(2, 1).str());
}

TEST_F(GridEditing, TheEditorOfTheCurrentCell)
{
    EXPECT_EQ(nullptr, Grid().GetCurrentCellControl()) << "no current cell, no editor";
    ASSERT_TRUE(Grid().SetCurrentCell(3, 1));
    CGXControl* pControl = Grid().GetCurrentCellControl();
    ASSERT_NE(nullptr, pControl);
    EXPECT_FALSE(pControl->IsActive());
    EXPECT_EQ("Charlie", EditorText()) << "an inactive editor gives the cell's value";

    // Making row 3 current has logged a move; from here on the log shows what the control's own
    // calls cause.
    log.clear();
    pControl->SetActive(TRUE);
    EXPECT_TRUE(pControl->IsActive());
    EXPECT_EQ(Editor(), GetFocus());
    RECT cell, editor;
    ASSERT_TRUE(k4gridkit_GetCellRect(GridHwnd(), 3, 1, &cell));
    GetWindowRect(Editor(), &editor);
    // GetWindowRect gives screen coordinates while the cell's rectangle is in the grid's client
    // coordinates. The RECT is converted as two points, hence the 2.
    MapWindowPoints(nullptr, GridHwnd(), reinterpret_cast<POINT*>(&editor), 2);
    EXPECT_EQ(cell.left, editor.left);
    EXPECT_EQ(cell.top, editor.top);
    EXPECT_TRUE(IsWindowVisible(Editor()));

    pControl->SetCurrentText("New");
    EXPECT_EQ("New", EditorText());
    EXPECT_TRUE(log.empty()) << "a call is no user's change";

    // A value set into the edited cell replaces the user's text.
    User(Type("x"));
    // The new value also resets the edit that "x" had started, so the state no longer reports one.
    ASSERT_TRUE(Grid().SetValueRange(CGXRange(3, 1), "Other"));
    EXPECT_EQ("Other", EditorText());
    EXPECT_FALSE(State().editStarted);

    // Deactivating this way bypasses the end and validate hooks; the one entry left in the log
    // comes from typing "x".
    pControl->SetActive(FALSE);
    EXPECT_FALSE(pControl->IsActive());
    EXPECT_EQ("Other", Grid().GetValueRowCol(3, 1).str());
    EXPECT_EQ(GridHwnd(), GetFocus());
    EXPECT_EQ(Strings{"start 3,1"}, log) << "deactivating ends no edit";
}

// A user's move of the current cell from a row, without an edit.
class GridMove;

struct MoveCase
{
    const char* name;
    ROWCOL from;
    // Takes the fixture because a click needs the cell's position on the screen, which is known
    // only once the grid exists, long after the cases are defined.
    std::function<qortest::Action(GridMove&)> act;
    // Entries expected from the action alone; empty when the current cell stays.
    Strings hooks;
    ROWCOL row;
};

// GoogleTest finds this through the namespace of the type and prints the name instead of the raw
// bytes of the case.
void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridMove : public GridTest, public ::testing::WithParamInterface<MoveCase>
{
public:
    using GridTest::ClickCell;
};

TEST_P(GridMove, MovesReachOnMovedCurrentCell)
{
    const MoveCase& c = GetParam();
    // This click logs a move of its own, so the log is cleared before the action under test.
    User(ClickCell(c.from));
    log.clear();
    User(c.act(*this));
    EXPECT_EQ(c.hooks, log);
    EXPECT_EQ(c.row, CurrentRow());
    EXPECT_EQ(GridHwnd(), GetFocus());
}

// The hook reports changes, not input: Down on row 5 of five, Right in a single column and a click
// on the current row all log nothing. Down from row 2 logs "moved 3,1".
INSTANTIATE_TEST_SUITE_P(
    Cases, GridMove,
    ::testing::Values(MoveCase{"DownKey", 2, [](GridMove&) { return Key(VK_DOWN); }, {"moved 3,1"}, 3},
                      MoveCase{"UpKey", 2, [](GridMove&) { return Key(VK_UP); }, {"moved 1,1"}, 1},
                      MoveCase{"DownAtTheLastRow", 5, [](GridMove&) { return Key(VK_DOWN); }, {}, 5},
                      MoveCase{"RightInTheOnlyColumn", 2, [](GridMove&) { return Key(VK_RIGHT); }, {}, 2},
                      MoveCase{"ClickAnotherRow", 2, [](GridMove& t) { return t.ClickCell(4); }, {"moved 4,1"}, 4},
                      MoveCase{"ClickTheCurrentRow", 2, [](GridMove& t) { return t.ClickCell(2); }, {}, 2}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The click on row 4 first ends the edit of row 2, and the move is reported last. If the
// validation refuses, the click on row 1 stops at "validate 4,1": no "moved" follows, and the
// editor keeps text and focus.
TEST_F(GridEditing, MovingAwayFromAnEditEndsItFirst)
{
    BeginEdit(2);
    User(Type("xy"));
    User(ClickCell(4));
    EXPECT_EQ((Strings{"start 2,1", "end 2,1", "validate 2,1", "moved 4,1"}), log);
    EXPECT_EQ("xy", Grid().GetValueRowCol(2, 1).str());
    EXPECT_EQ(4u, CurrentRow());

    // A refused validation keeps the current cell where it is.
    Grid().validate = [](ROWCOL, ROWCOL) { return FALSE; };
    BeginEdit(4);
    User(Type("z"));
    User(ClickCell(1));
    EXPECT_EQ((Strings{"start 4,1", "end 4,1", "validate 4,1"}), log);
    EXPECT_EQ(4u, CurrentRow());
    EXPECT_TRUE(Grid().GetCurrentCellControl()->IsActive());
    EXPECT_EQ(Editor(), GetFocus());
    // The refusal holds for a direct call as well as for a click, since the edit of row 4 is still
    // open.
    EXPECT_FALSE(Grid().SetCurrentCell(1, 1));
}

// The validation of an edit (as a grid that lifts its read-only lock for an
// edit only): it ends the edit itself by making the cell current again, locks
// the grid again and accepts; the text is in the cell all the same.
TEST_F(GridEditing, AValidationThatSetsTheCellAgainEndsTheEdit)
{
    ASSERT_TRUE(Grid().SetReadOnly());
    Grid().GetParam()->m_bLockReadOnly = FALSE;
    // SetCurrentCell inside the validation ends the edit and so calls the validation again. This
    // flag lets the inner call accept at once; without it the two would call each other without
    // end.
    bool editing = true;
    Grid().validate = [&](ROWCOL nRow, ROWCOL nCol) {
        if (!editing)
            return TRUE;
        // Has to be cleared before SetCurrentCell, which re-enters this function.
        editing = false;
        // The flags 10 are GX_INVALIDATE | GX_SCROLLINVIEW, without GX_DISPLAYEDITWND, so the
        // editor is not asked for again.
        EXPECT_TRUE(Grid().SetCurrentCell(nRow, nCol, 10));
        // A locked grid refuses values, so the lock comes back only after the inner call has ended
        // the edit.
        Grid().GetParam()->m_bLockReadOnly = TRUE;
        return TRUE;
    };
    BeginEdit(2);
    User(Type("Zulu"));
    User(Key(VK_RETURN));
    // The second "end" and "validate" come from the inner SetCurrentCell, called while the first
    // validation is still running.
    EXPECT_EQ((Strings{"start 2,1", "end 2,1", "validate 2,1", "end 2,1", "validate 2,1"}), log);
    EXPECT_EQ("Zulu", Grid().GetValueRowCol(2, 1).str());
    EXPECT_FALSE(Grid().GetCurrentCellControl()->IsActive());
    EXPECT_TRUE(Grid().IsReadOnly());
}

// The validation of an empty new row: it moves the current cell on and removes the row.
TEST_F(GridEditing, AValidationThatRemovesTheRowEndsTheEdit)
{
    ASSERT_TRUE(Grid().InsertRows(6, 1));
    bool editing = true;
    Grid().validate = [&](ROWCOL nRow, ROWCOL) {
        if (!editing)
            return TRUE;
        editing = false;
        // The move comes before the removal: taking out the current row would leave the grid
        // without a current cell. From row 6 it goes to row 5.
        EXPECT_TRUE(Grid().SetCurrentCell(nRow - 1, 1, 10));
        EXPECT_TRUE(Grid().RemoveRows(nRow, nRow));
        return TRUE;
    };
    BeginEdit(6);
    User(Key(VK_RETURN));
    EXPECT_EQ(kFiveRows, Values());
    EXPECT_EQ(5u, CurrentRow());
    EXPECT_FALSE(Grid().GetCurrentCellControl()->IsActive());
    // Nothing was typed, so there is no "start"; the move to row 5 is logged after the inner
    // validation has accepted.
    EXPECT_EQ((Strings{"end 6,1", "validate 6,1", "end 6,1", "validate 6,1", "moved 5,1"}), log);
}

TEST_F(GridEditing, FocusReachesTheOverrideAfterTheKitsOwnHandling)
{
    BeginEdit(2);
    SetFocus(OtherWindow());
    Grid().focusCount = 0;
    SetFocus(GridHwnd());
    EXPECT_EQ(1, Grid().focusCount);
    EXPECT_EQ(Editor(), GetFocus()) << "the kit passed the focus on to the active editor";
}

// The focus leaves the editor while the user edits row 2: to another control
// of the dialog the edit ends as a move would end it; to a window outside the
// dialog (a message box, another program) or into the grid it goes on.
class GridFocusLoss;

struct FocusLossCase
{
    const char* name;
    std::function<void(GridFocusLoss&)> leave;
    BOOL accept;           // the validation's answer
    Strings hooks;
    bool editing;          // the editor still active
    const char* value;     // of row 2
    int focusId;           // the control with the focus at the end; 0: the editor, -1: the other window
};

void PrintTo(const FocusLossCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridFocusLoss : public GridTest, public ::testing::WithParamInterface<FocusLossCase>
{
public:
    using GridTest::dialog;
    using GridTest::GridHwnd;
    using GridTest::OtherWindow;
    using GridTest::User;
};

TEST_P(GridFocusLoss, AnEditEndsWhenTheFocusGoesToAnotherControl)
{
    const FocusLossCase& c = GetParam();
    Grid().validate = [&c](ROWCOL, ROWCOL) { return c.accept; };
    BeginEdit(2);
    User(Type("Zulu"));
    c.leave(*this);
    EXPECT_EQ(c.hooks, log);
    EXPECT_EQ(c.editing, Grid().GetCurrentCellControl()->IsActive() != FALSE);
    EXPECT_EQ(c.value, Grid().GetValueRowCol(2, 1).str());
    EXPECT_EQ("Zulu", EditorText());
    EXPECT_EQ(c.focusId == 0 ? Editor() : c.focusId < 0 ? hOther : GetDlgItem(dialog.m_hWnd, c.focusId), GetFocus());
}

const Strings kEnded = {"start 2,1", "end 2,1", "validate 2,1"};

INSTANTIATE_TEST_SUITE_P(
    Cases, GridFocusLoss,
    ::testing::Values(
        FocusLossCase{"TabToAButton", [](GridFocusLoss& t) { t.User(qortest::Focus(IDOK)); }, TRUE, kEnded, false,
                      "Zulu", IDOK},
        FocusLossCase{"ARefusedValidationKeepsTheEdit", [](GridFocusLoss& t) { t.User(qortest::Focus(IDOK)); },
                      FALSE, kEnded, true, "Bravo", IDOK},
        FocusLossCase{"AClickOnAButtonThatActs",
                      [](GridFocusLoss& t) {
                          t.User(qortest::Click(IDCANCEL));
                          EXPECT_EQ(Strings{"Cancel"}, t.dialog.commands);
                      },
                      TRUE, kEnded, false, "Zulu", IDCANCEL},
        FocusLossCase{"AWindowOutsideTheDialog", [](GridFocusLoss& t) { SetFocus(t.OtherWindow()); }, TRUE,
                      {"start 2,1"}, true, "Bravo", -1},
        FocusLossCase{"IntoTheGrid", [](GridFocusLoss& t) { SetFocus(t.GridHwnd()); }, TRUE, {"start 2,1"}, true,
                      "Bravo", 0}),
    [](const ::testing::TestParamInfo<FocusLossCase>& info) { return std::string(info.param.name); });

// An override throws; the kit goes on. The user makes row 2 current with its
// editor, types "x", presses Enter and then the down key.
struct ThrowCase
{
    // Compared with the names that Record gets, or "focus" for OnSetFocus; any other text would
    // throw nowhere.
    const char* hook;
    const char* text;     // in the editor after typing
    bool stillEditing;    // after Enter
    const char* value;    // of row 2 at the end
    ROWCOL row;           // current at the end
};

void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << c.hook;
}

class GridOverrideThrows : public GridTest, public ::testing::WithParamInterface<ThrowCase>
{
};

TEST_P(GridOverrideThrows, TheExceptionStopsInTheModule)
{
    const ThrowCase& c = GetParam();
    // Set before the editor opens, so hooks called by BeginEdit can throw as well. TearDown still
    // expects a count of zero hook exceptions.
    Grid().throwIn = c.hook;
    BeginEdit(2);
    User(Type("x"));
    EXPECT_EQ(c.text, EditorText());
    User(Key(VK_RETURN));
    EXPECT_EQ(c.stillEditing, Grid().GetCurrentCellControl()->IsActive() != FALSE);
    User(Key(VK_DOWN));
    EXPECT_EQ(c.value, Grid().GetValueRowCol(2, 1).str());
    EXPECT_EQ(c.row, CurrentRow());
    EXPECT_TRUE(IsWindow(GridHwnd()));
}

// A throw counts as a refusal where the hook has an answer to give. In "start" the key is dropped
// and "Bravo" stays; in "end" or "validate" the edit stays open, so the down key does not leave
// row 2. In "moved" and "focus" there is nothing to refuse: "x" is stored and the current cell
// goes on to row 3.
INSTANTIATE_TEST_SUITE_P(Hooks, GridOverrideThrows,
                         ::testing::Values(ThrowCase{"start", "Bravo", false, "Bravo", 3},
                                           ThrowCase{"end", "x", true, "Bravo", 2},
                                           ThrowCase{"validate", "x", true, "Bravo", 2},
                                           ThrowCase{"moved", "x", false, "x", 3},
                                           ThrowCase{"focus", "x", false, "x", 3}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.hook); });

} // namespace
} // namespace gridtest
