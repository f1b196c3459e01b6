#pragma once
// A dialog with a grid derived from the kit's grid window, shown modeless and
// driven by a user's input; the grid records the hooks that reach it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "classlib/dialog.h"
#include "k4gridkit_control.h"
#include "k4gridwnd.h"

namespace gridtest {

// The grid control of the test dialog.
constexpr int kGridId = 6677;

// Records each hook as "<hook> <row>,<col>" (the focus only counted) into a
// log that may outlive it; the answers and a hook that throws are set by the test.
class ProbeGrid : public CGXGridWnd
{
public:
    explicit ProbeGrid(std::vector<std::string>& log) : m_log(log) {}

    BOOL startAnswer = TRUE;
    std::function<BOOL(ROWCOL, ROWCOL)> validate;   // empty: the kit's own
    std::string throwIn;                           // the hook that throws
    int focusCount = 0;

    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override;
    void OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol) override;
    void OnSetFocus(HWND hOldWnd) override;

private:
    void Record(const std::string& hook, ROWCOL nRow, ROWCOL nCol);

    std::vector<std::string>& m_log;
};

class GridDialog : public CDialog
{
public:
    explicit GridDialog(std::vector<std::string>& log) : CDialog(100), grid(log) {}

    ProbeGrid grid;
    BOOL subclassed = FALSE;
    std::vector<std::string> commands;   // "OK", "Cancel"

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { commands.push_back("OK"); }
    void OnCancel() override { commands.push_back("Cancel"); }
};

inline const char* const kFiveRows = "Alpha,Bravo,Charlie,Delta,Echo";

// Five rows Alpha to Echo in one column, headers hidden, no current cell.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ProbeGrid& Grid() { return dialog.grid; }
    HWND GridHwnd() { return dialog.grid.m_hWnd; }
    K4GRIDKIT_GRID_STATE State();
    HWND Editor() { return State().editor; }

    // What a user does in the dialog, handled by the dialog's message loop;
    // it returns once all of it is handled.
    void User(const qortest::Actions& actions);
    void User(const qortest::Action& action) { User(qortest::Actions{action}); }
    // The middle of a cell as the user sees it.
    POINT CellPoint(ROWCOL nRow, ROWCOL nCol);
    // A click on a row, in column 1, with the keys held (qortest::kShift, kCtrl).
    qortest::Action ClickCell(ROWCOL nRow, UINT nModifiers = 0)
    {
        return qortest::Click(kGridId, CellPoint(nRow, 1), nModifiers);
    }
    // The cell's editor is active with the focus: what the user sees before typing.
    void BeginEdit(ROWCOL nRow);
    std::string EditorText();
    // The values of column 1, comma-separated.
    std::string Values();
    std::vector<ROWCOL> SelectedRows(BOOL bCanUseCurrentCell = TRUE);
    ROWCOL CurrentRow();
    void AddRows(ROWCOL nCount);   // rows "Row 6" and on
    // A window outside the dialog that takes the focus, as a message box or
    // another program's window does; destroyed with the test.
    HWND OtherWindow();

    qortest::DialogWatcher watcher{qortest::Do({})};   // first: the thread's own desktop
    std::vector<std::string> log;
    GridDialog dialog{log};
    HWND hOther = nullptr;
};

} // namespace gridtest
