#pragma once
// The alias grid in a dialog made from the symbol-help dialog's template (112
// of the language library: control 6677 with the alias buttons, the search
// and its direction), over the COM stand-ins of the host: a chart of the
// simulated engine with aliases of several symbols. A user drives the dialog;
// the dialog's message boxes are answered with OK and recorded.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ComHolder.h"
#include "ComTest.h"
#include "DialogWatcher.h"
#include "QORAliasGrid.h"
#include "SymbolHelpSide.h"
#include "Trace.h"
#include "k4gridkit_control.h"

#include "classlib/dialog.h"

namespace aliastest {

// The symbols of the chart's aliases.
inline const char kLevel[] = "_project.Tank.Level";   // FillLevel, Level_1, Tank_Level, level_2
inline const char kValve[] = "_device\\Valve1";        // Inlet, Valve_In
inline const char kAlarm[] = "_project.Tank.Alarm";    // Alarm
inline const char kMode[] = "_project.Tank.Mode";      // none

// Controls of the template besides the grid.
enum : int {
    IDC_BACK = 6700,
    IDC_FORWARD = 6701,
    IDC_NEW = IDC_QOR_NEW_ALIAS,
    IDC_RENAME = IDC_QOR_RENAME_ALIAS,
    IDC_DELETE = 6704,
    IDC_PATTERN = 6689,
    IDC_FIND = 6686,
    IDC_BACKWARD = 6694,
    IDC_FORWARD_SEARCH = 6695,
};

// A dialog of the template that holds the grid and records what the grid
// tells it: its buttons run the grid's operations as the symbol-help
// dialog's do (Find by the direction chosen, forward when none is), Esc in
// the cell editor cancels the edit, and the symbol browser's SelectFromText
// shows the aliases of the symbol text, as the control's report does.
class AliasDialog : public CDialog, public qortest::RecordingDialogSide
{
public:
    enum { IDD = 112 };
    AliasDialog() : CDialog(IDD) {}

    void SelectFromText() override;

    CQORAliasGrid grid;
    IVEKAccess* access = nullptr;
    GUID chartId = GUID_NULL;
    int maxNameLength = 16;
    BOOL initResult = FALSE;
    std::vector<std::string> commands;   // "OK", "Cancel" of the dialog
    std::vector<bool> results;           // of the grid's operations the buttons ran

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override { commands.push_back("OK"); }
    void OnCancel() override;

    void OnBack();
    void OnForward();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnFind();

private:
    // The grid takes the focus, then the operation runs.
    template <class F>
    void RunOnGrid(F f);
    CString Pattern() const;
};

class AliasGridTest : public qortest::ComTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the project (the chart's aliases as a JSON object); the default has those listed above.
    void LoadChart(const char* aliasesJson = nullptr);
    // Opens the dialog on the chart (the grid's Init), in place of one open
    // before; the calls of the stand-ins are cleared first, the trace too.
    void Open(int maxNameLength = 16);

    CQORAliasGrid& Grid() { return dialog->grid; }
    HWND GridHwnd() { return dialog->grid.m_hWnd; }
    HWND Editor();
    bool EditorActive();

    void User(const qortest::Actions& actions);
    void User(const qortest::Action& action) { User(qortest::Actions{action}); }
    qortest::Action ClickRow(ROWCOL nRow, UINT nModifiers = 0);
    // The symbol browser reports a symbol: the grid shows its aliases.
    void ShowSymbol(const char* symbolPath) { Grid().ShowAliasesOf(symbolPath); }

    // The rows' values, comma-separated.
    std::string Rows();
    ROWCOL CurrentRow();
    std::string EditorText();
    // The chart's aliases in the engine.
    nlohmann::json ChartAliases();
    // What the grid asked of the host since Open: the change bracket and the
    // alias changes, in order ("BeginObjectChange", "setAlias(symbol,alias)",
    // "CommitChanges", "EndObjectChange").
    std::vector<std::string> ChangeCalls();
    // The ids of the messages shown since Open, in order.
    std::vector<int> Messages();
    // The dialog of the message shown last.
    qortest::DialogView LastMessage();

    qortest::DialogWatcher watcher{[](const qortest::DialogView& view) {
        return view.caption.find("(jres:") != std::string::npos ? qortest::Actions{qortest::Click(IDOK)}
                                                                  : qortest::Actions{};
    }};
    std::unique_ptr<AliasDialog> dialog;
    YAV::CInterfacePtr<IVEKAccess> access;
    unsigned long long chart = 0;
    HMODULE language = nullptr;
    size_t seenAtOpen = 0;
    YAV::CTrace trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

} // namespace aliastest
