// The symbol-help dialog's alias part: the aliases of the selected symbol, OK
// for an alias, the alias buttons and keys, the history, the search in the
// aliases, and the chart editor redrawn after alias changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SymbolHelpDialogTest.h"
#include "k4chrtfn_control.h"
#include "k4gridkit.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace {

using Json = nlohmann::json;
using qortest::DialogView;
using namespace symbolhelptest;

using SymbolHelpAliases = SymbolHelpDialogTest;

// These two names lie on either side of the 49 characters a name can have. The different letters
// keep them apart in the grid, where the length test expects the V as row 1 and the W as row 2.
const std::string kLongAlias(50, 'V');    // one character more than a variable's name holds
const std::string kLongestAlias(49, 'W');

// The grid's rows, comma-separated, and the value of its current cell.
std::string Rows(const DialogView& view)
{
    HWND hGrid = GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID);
    std::string rows;
    // Grid rows count from 1. A blank row adds an empty string, so "LevelHigh,LevelLow," means
    // three rows with the last one blank. A single blank row gives "", the same as a grid without
    // rows.
    for (ROWCOL row = 1; row <= k4grid_GetRowCount(hGrid); ++row) {
        char value[128] = "";
        k4grid_GetValueRowCol(hGrid, row, 1, value, sizeof value);
        rows += (row > 1 ? "," : "") + std::string(value);
    }
    return rows;
}

std::string Current(const DialogView& view)
{
    HWND hGrid = GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID);
    ROWCOL row = 0, col = 0;
    char value[128] = "";
    // Without a current cell the result is "". The value comes from column 1 whichever column the
    // current cell is in.
    if (k4grid_GetCurrentCell(hGrid, &row, &col))
        k4grid_GetValueRowCol(hGrid, row, 1, value, sizeof value);
    return value;
}

// A click on the grid's first row; the arrow keys go on from there.
qortest::Action ClickFirstRow()
{
    return qortest::Click(IDC_QOR_ALIAS_GRID, POINT{4, 4});
}

// The n-th alias of the rows (1: the first) made the current cell by a user.
qortest::Actions ChooseRow(int n)
{
    qortest::Actions actions = {ClickFirstRow()};
    // The click already lands on row 1, so row n needs n - 1 Down keys: ChooseRow(3) is the click
    // and two keys, ChooseRow(1) the click alone.
    for (int i = 1; i < n; ++i)
        actions.push_back(qortest::Key(VK_DOWN));
    return actions;
}

// The grid as a look at the dialog shows it: rows, whether an edit is open
// (its editor active, with its text), and whether the kit's read-only lock is set.
struct GridState
{
    std::string rows;
    bool editing = false;
    std::string text;
    bool locked = false;
};

GridState StateOf(const DialogView& view)
{
    HWND hGrid = GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID);
    GridState state;
    state.rows = Rows(view);
    state.editing = k4grid_IsEditorActive(hGrid) != FALSE;
    char text[128] = "";
    k4grid_GetEditorText(hGrid, text, sizeof text);
    // Text that the editor may still hold after an edit is dropped, so a closed edit compares
    // equal to the default "" of ExpectGrid.
    state.text = state.editing ? text : "";
    const CGXGridParam* pParam = k4grid_GetParam(hGrid);
    // A grid without parameters counts as unlocked, which ExpectGrid reports as a failure when no
    // edit is open.
    state.locked = pParam && pParam->m_bLockReadOnly;
    return state;
}

qortest::Action Note(GridState& state)
{
    // The grid is read when this action has its turn in the script, not when Note is called. The
    // state is held by reference, so it has to live until Run has returned.
    return qortest::Check("grid", [&state](const DialogView& view) { state = StateOf(view); });
}

void ExpectGrid(const GridState& state, const std::string& rows, bool editing, const std::string& text = "")
{
    EXPECT_EQ(rows, state.rows);
    EXPECT_EQ(editing, state.editing);
    EXPECT_EQ(text, state.text);
    // The lock is derived from the editing flag instead of being passed in: an open edit needs it
    // lifted, a closed one needs it set.
    EXPECT_EQ(!editing, state.locked) << "the lock stays lifted while an edit is open, only then";
}

// The aliases of a symbol in the chart, in the engine's key order.
std::vector<std::string> AliasesOf(const Json& aliases, const std::string& symbolPath)
{
    std::vector<std::string> names;
    // The chart's aliases are a JSON object with the alias as key and the symbol path as value.
    // Finding the aliases of one symbol therefore means going through all entries; a symbol
    // without any gives an empty vector.
    for (const auto& alias : aliases.items())
        if (alias.value() == symbolPath)
            names.push_back(alias.key());
    return names;
}

qortest::Actions Join(std::initializer_list<qortest::Actions> parts)
{
    // The parts are flattened in the order given, so a script can mix single actions in braces
    // with the lists that ChooseRow returns.
    qortest::Actions all;
    for (const qortest::Actions& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(SymbolHelpAliases, TheGridListsTheAliasesOfTheSelectedSymbol)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInOut, IEC_CHAR);
    std::vector<std::string> rows;
    // Each look appends one entry to rows, so the vector at the end has the looks in script order;
    // the names given here just label the checks.
    auto note = [&](const char* name) {
        return qortest::Check(name, [&](const DialogView& view) { rows.push_back(Rows(view)); });
    };
    // Symbols without aliases follow one that has some: the empty entry after "Alarm_A" shows that
    // the rows of the previous symbol were taken out of the grid and not left standing.
    Run(dialog, {note("none yet"), SelectSymbol("Plant.Tank.Level"), note("level"), SelectSymbol("Plant.Tank.Alarm"),
                 note("alarm"), SelectSymbol("Other.Speed"), note("speed"), SelectSymbol("Io.Valve2"),
                 note("no name"), qortest::Click(IDCANCEL)});
    EXPECT_EQ((std::vector<std::string>{"", "LevelHigh,LevelLow", "Alarm_A", "", ""}), rows);
}

TEST_F(SymbolHelpAliases, OkTakesTheAliasChosenInTheGrid)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    // Row 2 is LevelLow, as the rows of this symbol are LevelHigh and LevelLow. Picking the second
    // one shows that OK goes by the current cell and does not just take the first alias.
    const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Level")}, ChooseRow(2), {qortest::Click(IDOK)}}));
    EXPECT_EQ(IDOK, run.result);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ("LevelLow", dialog.GetSelectedName().str());
    EXPECT_EQ("_project.Tank.Level", dialog.m_strSymbolPath.str()) << "the symbol of the alias";
    const Iec_GlobalVar record = GlobalVarRecord("LevelLow");
    EXPECT_EQ("LevelLow", RecordText(record.name));
    EXPECT_EQ(IEC_REAL, record.dataType);
    EXPECT_EQ("*", FullPathOf("LevelLow"));
    // An id of 0 means that there is no such variable: the new variable bears the name of the
    // alias, and none is created under the name of the symbol.
    EXPECT_EQ(0u, Id("CPU1/Tank.Level")) << "no variable of the symbol";
}

TEST_F(SymbolHelpAliases, AnAliasTakesAnExistingVariableOfAnotherSymbol)
{
    // The variable Alarm_A exists already; here it is tied to the level, although the alias of
    // that name belongs to the alarm. OK has to move it over, which shows in the path changing to
    // "*".
    SetFullPath("Alarm_A", "_project.Tank.Level");
    // The id is taken before the dialog runs. The same id afterwards means that the existing
    // variable was kept and not replaced by a new one of the same name.
    const ObjectId varId = Id("CPU1/Alarm_A");
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Alarm")}, ChooseRow(1), {qortest::Click(IDOK)}}));
    EXPECT_EQ(IDOK, run.result);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(varId, Id("CPU1/Alarm_A"));
    EXPECT_EQ(IEC_BOOL, GlobalVarRecord("Alarm_A").dataType) << "updated, not created";
    EXPECT_EQ("*", FullPathOf("Alarm_A"));
}

// An alias is held to the same limit as a symbol: below the maximum name
// length, and within the record's name field.
TEST_F(SymbolHelpAliases, AnAliasOfTheLongestNameFitsAndALongerOneIsRefused)
{
    // The limit is the smaller of maxNameLength - 1 and the 49 characters of the record's field.
    // With 50 it is 49, so the 49 W pass and the 50 V do not; with 49 it is 48 and even the W are
    // refused; with 200 the field decides and the limit stays 49.
    const struct
    {
        int maxNameLength;
        int row;              // of the valve's aliases: the 50 V, then the 49 W
        const char* limit;    // nullptr: accepted
    } cases[] = {{50, 2, nullptr}, {50, 1, "49"}, {49, 2, "48"}, {200, 1, "49"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxNameLength) + ", row " + std::to_string(c.row));
        // The accepted row writes a variable, so the project is loaded anew for each row, and
        // before the dump that the engine is compared with.
        LoadProject();
        const std::string engineBefore = EngineDump();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput, IEC_REAL, c.maxNameLength);
        std::string rows;
        // The last Cancel is there for the refused rows, where OK leaves the dialog open. In the
        // accepted row OK has already ended it with IDOK.
        const RunResult run = Run(dialog, Join({{SelectSymbol("Io.Rack.Valve3"), qortest::Check("rows",
                                                    [&](const DialogView& view) { rows = Rows(view); })},
                                                ChooseRow(c.row), {qortest::Click(IDOK), qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(kLongAlias + "," + kLongestAlias, rows);
        // An accepted name shows no message, so this row checks the record and skips the checks of
        // the refusal.
        if (!c.limit) {
            EXPECT_EQ(IDOK, run.result);
            EXPECT_EQ(kLongestAlias, RecordText(GlobalVarRecord(kLongestAlias).name));
            EXPECT_EQ("*", FullPathOf(kLongestAlias));
            continue;
        }
        EXPECT_EQ(IDCANCEL, run.result);
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ("Connect global variable (jres:1007)", run.messages[0].caption);
        EXPECT_EQ("A global variable's name has at most " + std::string(c.limit) + " characters.",
                  run.messages[0].text2);
        EXPECT_EQ(engineBefore, EngineDump()) << "nothing written past the name's field, nothing at all";
    }
}

TEST_F(SymbolHelpAliases, EngineFailuresForAnAliasShowTheirMessageAndChangeNothing)
{
    // The symbol decides which engine functions OK reaches. Alarm_A is already a variable, so it
    // is read and updated; LevelLow is not one yet, so it is written as new. Two of the write
    // errors share the message 1012, while 0x10004 leads to 1011.
    const struct
    {
        const char* what;
        const char* symbol;
        int row;
        const char* function;   // of the engine, failing
        unsigned error;
        const char* caption;
    } cases[] = {
        {"read fails", "Plant.Tank.Alarm", 1, "iec_GlobalVarRead", 0x20101, "Connect global variable (jres:1004)"},
        {"exists", "Plant.Tank.Level", 2, "iec_GlobalVarWrite", 0x10003, "Connect global variable (jres:1012)"},
        {"name refused", "Plant.Tank.Level", 2, "iec_GlobalVarWrite", 0x1000B, "Connect global variable (jres:1012)"},
        {"create fails", "Plant.Tank.Level", 2, "iec_GlobalVarWrite", 0x10004, "Connect global variable (jres:1011)"},
        {"update fails", "Plant.Tank.Alarm", 1, "iec_GlobalVarUpdate", 0x20101, "Connect global variable (jres:1010)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        // The fault is added after the project has been loaded, so that loading does not run into
        // it.
        q9sim_FaultAdd(c.function, c.error, 0, 0, 0);
        const std::string engineBefore = EngineDump();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        // ExpectOpen between the two clicks makes sure that a failed OK returns to the dialog. The
        // final result is then IDCANCEL, from the second click.
        const RunResult run = Run(dialog, Join({{SelectSymbol(c.symbol)}, ChooseRow(c.row),
                                                {qortest::Click(IDOK), ExpectOpen("open"), qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(IDCANCEL, run.result);
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ(c.caption, run.messages[0].caption);
        EXPECT_EQ(host.hTop, run.messages[0].owner);
        q9sim_FaultsClear();
        EXPECT_EQ(engineBefore, EngineDump()) << "no variable and no blob changed";
    }
}

TEST_F(SymbolHelpAliases, ATextOfTheChartLibraryIsCutToItsField)
{
    // The chart library answers with a text of 100 characters, more than the record's field takes;
    // 81 of them are expected to arrive. The id is that of the existing variable, so OK updates
    // it.
    K4CF_Control()->answers.globalVars["Alarm_A"] = K4GlobalVarAnswer{Id("CPU1/Alarm_A"), CString(std::string(100, 'T'))};
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Alarm")}, ChooseRow(1), {qortest::Click(IDOK)}}));
    EXPECT_EQ(IDOK, run.result);
    const Iec_GlobalVar record = GlobalVarRecord("Alarm_A");
    EXPECT_EQ("Alarm_A", RecordText(record.name));
    EXPECT_EQ(std::string(81, 'T'), RecordText(record.secondText));
    EXPECT_EQ(IEC_BOOL, record.dataType) << "nothing written past the text's field";
    // Together with the data type this shows that the 19 characters cut off did not end up in
    // other fields of the record.
    EXPECT_EQ(0u, record.attributeWord);
    EXPECT_EQ("*", FullPathOf("Alarm_A"));
}

TEST_F(SymbolHelpAliases, OkRefusesWithoutASymbolOrWithoutOneAlias)
{
    // The two rows lack opposite halves of what OK needs: Plant.Tank has the alias TankAlias but
    // is no symbol, and Other.Speed is a symbol but leaves the grid empty, so the click on it
    // chooses nothing. Both lead to the same message.
    const struct
    {
        const char* what;
        const char* symbol;
    } cases[] = {
        {"a node without a symbol, its alias chosen", "Plant.Tank"},
        {"a symbol without aliases, the grid used", "Other.Speed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is not loaded again here: the comparison at the end of each row requires
        // that a refused OK left the engine unchanged.
        const std::string engineBefore = EngineDump();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInOut, IEC_CHAR);
        std::string chosen;
        const RunResult run = Run(dialog, Join({{SelectSymbol(c.symbol)}, ChooseRow(1),
                                                {qortest::Check("chosen", [&](const DialogView& view) {
                                                     chosen = Current(view);
                                                 }),
                                                 qortest::Click(IDOK), ExpectOpen("open"), qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(IDCANCEL, run.result);
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ("Connect global variable (jres:1013)", run.messages[0].caption);
        EXPECT_EQ(engineBefore, EngineDump());
        // This rules out that the first row was refused merely because the click had missed the
        // alias.
        if (std::string(c.symbol) == "Plant.Tank") {
            EXPECT_EQ("TankAlias", chosen) << "an alias was chosen, but no symbol";
        }
    }
}

TEST_F(SymbolHelpAliases, APresetAliasIsChosenAndOkTakesIt)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    // Symbol and alias are set before the dialog runs, and the script neither selects a symbol nor
    // clicks into the grid. The alias that OK takes can thus come from the preset alone.
    dialog.SetSymbolText(L"_project.Tank.Level");
    dialog.SetAliasText("LevelLow");
    std::string chosen;
    const RunResult run = Run(dialog, {qortest::Check("chosen", [&](const DialogView& view) { chosen = Current(view); }),
                                       qortest::Click(IDOK)});
    EXPECT_EQ("LevelLow", chosen);
    EXPECT_EQ(IDOK, run.result) << "the grid has the focus: OK takes its alias";
    EXPECT_EQ("LevelLow", dialog.GetSelectedName().str());
    EXPECT_EQ("*", FullPathOf("LevelLow"));
}

TEST_F(SymbolHelpAliases, ANewAliasIsTypedIntoTheGridAndGoesIntoTheChart)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    // These are the icons that the two buttons may show. During an edit 6702 and 6703 change from
    // 120 and 121 to 123 and 125, and they change back when it ends.
    const std::vector<int> icons = {120, 121, 123, 125};
    std::vector<int> editing, done;
    // The returned lambda is called later, during Run. It keeps a reference to the vector passed
    // in, which lives in the test; taken by value, the parameter would be gone by then.
    auto iconsOf = [&](std::vector<int>& into) {
        return [&](const DialogView& view) {
            for (int id : {6702, 6703})
                into.push_back(qortest::IconResource(view.Control(id).icon, host.hLanguage, icons));
        };
    };
    std::string rows;
    // The alias is typed without a control id, so it goes wherever the focus is: New has to have
    // put it into the cell editor. Enter then ends the edit, and ExpectOpen confirms that it did
    // not press OK as well.
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Click(6702),
                                       qortest::Check("editing", iconsOf(editing)), qortest::Type("LevelMax"),
                                       qortest::Key(VK_RETURN), qortest::Check("done", iconsOf(done)),
                                       qortest::Check("rows", [&](const DialogView& view) { rows = Rows(view); }),
                                       ExpectOpen("Enter ended the edit only"), qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ((std::vector<int>{123, 125}), editing);
    EXPECT_EQ((std::vector<int>{120, 121}), done);
    EXPECT_EQ("LevelHigh,LevelLow,LevelMax", rows);
    // The dialog was cancelled, yet the alias is in the chart: it is stored when the edit ends,
    // not when the dialog closes. A missing key gives "" here and fails the comparison instead of
    // throwing.
    EXPECT_EQ("_project.Tank.Level", Json::parse(q9sim_Aliases(Id(kChart))).value("LevelMax", ""));
}

TEST_F(SymbolHelpAliases, EscapeInTheCellEditorCancelsTheEditNotTheDialog)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    std::string rows;
    // Part of a name is typed before Esc, so there is an edit with content to give up.
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Click(6702), qortest::Type("Lev"),
                                       qortest::Key(VK_ESCAPE),
                                       qortest::Check("rows", [&](const DialogView& view) { rows = Rows(view); }),
                                       ExpectOpen("open"), qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ("LevelHigh,LevelLow", rows) << "the new row went";
    // Unchanged rows alone would also fit an alias that was set and taken back; the log shows that
    // the chart was not asked to set one.
    EXPECT_EQ(0u, qortest::CallLog::Count("setAlias", "k4vekacc"));
}

TEST_F(SymbolHelpAliases, ANewAliasNeedsASymbolThatIsNoWholeArray)
{
    // Both symbols refuse a new alias, but in different ways: the whole array explains itself with
    // a message, the other one does nothing visible. The X is typed in either case, as a user
    // would who expects a new row.
    const struct
    {
        const char* symbol;
        const char* caption;   // nullptr: no message
    } cases[] = {{"Plant.Tank.Temp[]", "Connect global variable (jres:1206)"}, {"Other.Range", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInOut, IEC_CHAR);
        std::string rows;
        const RunResult run = Run(dialog, {SelectSymbol(c.symbol), qortest::Click(6702), qortest::Type("X"),
                                           qortest::Check("rows", [&](const DialogView& view) { rows = Rows(view); }),
                                           qortest::Click(IDCANCEL)});
        EXPECT_EQ("", rows) << "no new row";
        ASSERT_EQ(c.caption ? 1u : 0u, run.messages.size());
        if (c.caption) {
            EXPECT_EQ(c.caption, run.messages[0].caption);
        }
    }
}

TEST_F(SymbolHelpAliases, RenameAndDeleteChangeTheChart)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    std::vector<std::string> rows;
    auto note = [&](const char* name) {
        return qortest::Check(name, [&](const DialogView& view) { rows.push_back(Rows(view)); });
    };
    // Row 2, LevelLow, becomes LevelMin; then row 1, LevelHigh, is deleted, which leaves LevelMin
    // alone. The row has to be chosen again in between, because the delete button works on the
    // current alias.
    const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Level")}, ChooseRow(2),
                                            {qortest::Click(6703), qortest::Type("LevelMin"), qortest::Key(VK_RETURN), note("renamed")},
                                            ChooseRow(1), {qortest::Click(6704), note("deleted"),
                                                           qortest::Click(IDCANCEL)}}));
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ((std::vector<std::string>{"LevelHigh,LevelMin", "LevelMin"}), rows);
    // The chart itself is read as well, since the grid could show the new rows without the chart
    // having taken them. Cancel does not undo these changes.
    const Json aliases = Json::parse(q9sim_Aliases(Id(kChart)));
    EXPECT_FALSE(aliases.contains("LevelHigh"));
    EXPECT_FALSE(aliases.contains("LevelLow"));
    EXPECT_EQ("_project.Tank.Level", aliases.value("LevelMin", ""));
}

TEST_F(SymbolHelpAliases, BackAndForwardWalkTheVisitedAliases)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    const std::vector<int> icons = {117, 118, 126, 127};
    std::vector<std::string> seen;
    auto note = [&](const char* name) {
        return qortest::Check(name, [&](const DialogView& view) {
            // One entry holds the current alias and the icons of the back and forward buttons, as
            // in "LevelLow 117 126". The icon tells whether the button has somewhere to go: 117
            // and 118 if it has, 127 and 126 if not.
            seen.push_back(Current(view) + " " +
                           std::to_string(qortest::IconResource(view.Control(6700).icon, host.hLanguage, icons)) + " " +
                           std::to_string(qortest::IconResource(view.Control(6701).icon, host.hLanguage, icons)));
        });
    };
    // ChooseRow(2) clicks LevelHigh before the Down key reaches LevelLow, so both are in the
    // history and one step back leads to LevelHigh.
    Run(dialog, Join({{SelectSymbol("Plant.Tank.Level")}, ChooseRow(2),
                      {note("visited"), qortest::Click(6700), note("back"), qortest::Click(6701), note("forward"),
                       qortest::Click(IDCANCEL)}}));
    EXPECT_EQ((std::vector<std::string>{"LevelLow 117 126", "LevelHigh 127 118", "LevelLow 117 126"}), seen);
}

TEST_F(SymbolHelpAliases, TheAliasSearchFindsAliasesOfEverySymbol)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    std::vector<std::string> found;
    auto note = [&](const char* name) {
        return qortest::Check(name, [&](const DialogView& view) {
            found.push_back(Current(view) + " in " + k4symbrw_Selected());
        });
    };
    // Button 6690 turns the search to the aliases and 6689 takes the pattern; 6686 and F3 both
    // start it. The patterns are in lower case on purpose: "*low" has to find LevelLow. The second
    // hit belongs to another symbol, so the selection in the symbol tree has to move along with
    // it.
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Click(6690),
                                       qortest::Type(6689, "*low"), qortest::Click(6686), note("in the symbol"),
                                       qortest::Focus(6689), qortest::Type("alarm*"), qortest::Key(VK_F3), note("in another symbol"),
                                       qortest::Focus(6689), qortest::Type("Nothing*"), qortest::Click(6686), qortest::Click(IDCANCEL)});
    EXPECT_EQ((std::vector<std::string>{"LevelLow in Plant.Tank.Level", "Alarm_A in Plant.Tank.Alarm"}), found);
    ASSERT_EQ(1u, run.messages.size());
    EXPECT_EQ("Search (jres:1027)", run.messages[0].caption);
    EXPECT_EQ("Nothing matches 'Nothing*'.", run.messages[0].text1);
    EXPECT_EQ(0u, qortest::CallLog::Count("Find", "k4symbrw")) << "the aliases were searched, not the symbols";
}

TEST_F(SymbolHelpAliases, ClosingAfterAliasChangesRedrawsTheOpenChartEditor)
{
    // A redraw needs three things: an alias changed, a chart open in the host's editor, and a
    // descriptor for that chart. The last three rows each take one of them away; how the dialog is
    // closed makes no difference.
    const struct
    {
        const char* what;
        bool createAlias;
        int closeWith;
        bool openChart;        // the host's editor shows the chart
        bool descriptor;       // the engine gives its descriptor
        int refreshes;
    } cases[] = {
        {"Cancel after a new alias", true, IDCANCEL, true, true, 1},
        {"OK after a new alias", true, IDOK, true, true, 1},
        {"no alias changed", false, IDCANCEL, true, true, 0},
        {"no chart open", true, IDCANCEL, false, true, 0},
        {"no descriptor", true, IDCANCEL, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        K4CF_Reset();
        // The log is shared by all rows, so the calls of the row before have to go, or the counts
        // below would add up.
        qortest::CallLog::Clear();
        if (c.openChart) {
            K4CF_Control()->answers.activeChartId = Id(kChart);
            K4CF_Control()->answers.activeChartTitle = "Tank - Chart editor";
        }
        if (!c.descriptor)
            q9sim_FaultAdd("gl_ObjectId_2_OD", 0x20101, 0, 0, 0);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        qortest::Actions actions = {SelectSymbol("Plant.Tank.Level")};
        // Rows that create no alias just select the symbol and close the dialog.
        if (c.createAlias)
            actions.insert(actions.end(), {qortest::Click(6702), qortest::Type("LevelMax"), qortest::Key(VK_RETURN)});
        actions.push_back(qortest::Click(c.closeWith));
        const RunResult run = Run(dialog, actions);
        EXPECT_EQ(c.closeWith, run.result);
        const std::vector<qortest::LoggedCall> refreshes = qortest::CallLog::Of("RefreshChart", "k4vekacc");
        ASSERT_EQ(static_cast<size_t>(c.refreshes), refreshes.size());
        if (c.refreshes) {
            EXPECT_EQ("Tank - Chart editor", refreshes[0].In("title"));
            EXPECT_EQ(q9sim_IdText(Id(kChart)), refreshes[0].In("chart"));
            EXPECT_EQ(0, refreshes[0].In("reserved"));
            EXPECT_EQ(0, refreshes[0].Out("status"));
        }
        const std::vector<qortest::LoggedCall> asked = qortest::CallLog::Of("K4QOR_ActivePlanFromTitle");
        // The host is asked for its open chart once if an alias was created, even where no redraw
        // follows, and not at all if none was.
        ASSERT_EQ(c.createAlias ? 1u : 0u, asked.size());
        if (!asked.empty()) {
            EXPECT_EQ(qortest::LoggedPointer(host.hChild), asked[0].In("hParent")) << "the host's window";
        }
    }
}

// Rows replaced while an alias is renamed (another symbol chosen, history
// back, a search that finds an alias of another symbol) end that edit: the
// grid of the new symbol renames and deletes its own aliases only.
TEST_F(SymbolHelpAliases, NewRowsEndTheRenameThatRan)
{
    // Each row leaves a rename of LevelHigh open and then replaces the rows in its own way. For
    // the history, the alarm's alias is visited first so that back leads to it. For the search,
    // the pattern is typed before the rename starts, so that F3 finds Alarm_A from within the cell
    // editor.
    const struct
    {
        const char* what;
        qortest::Actions before;   // up to the rename of LevelHigh
        qortest::Actions interrupt;
    } cases[] = {
        {"another symbol", Join({{SelectSymbol("Plant.Tank.Level")}, ChooseRow(1), {qortest::Click(6703)}}),
         {SelectSymbol("Plant.Tank.Alarm")}},
        {"history back", Join({{SelectSymbol("Plant.Tank.Alarm")}, ChooseRow(1), {SelectSymbol("Plant.Tank.Level")},
                               ChooseRow(1), {qortest::Click(6703)}}),
         {qortest::Click(6700)}},
        {"a search", Join({{SelectSymbol("Plant.Tank.Level"), qortest::Click(6690), qortest::Type(6689, "Alarm*")},
                           ChooseRow(1), {qortest::Click(6703), qortest::Type("Level_X")}}),
         {qortest::Key(VK_F3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        GridState interrupted, done;
        // After the interruption the same steps run on Alarm_A: rename it to Alarm_B, then delete
        // it. If the old edit were still alive, they could hit LevelHigh instead, which the alias
        // lists below would show.
        const RunResult run = Run(dialog, Join({c.before, c.interrupt, {Note(interrupted)}, ChooseRow(1),
                                                {qortest::Click(6703), qortest::Type("Alarm_B"),
                                                 qortest::Key(VK_RETURN), qortest::Click(6704), Note(done),
                                                 qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(IDCANCEL, run.result);
        // gtest evaluates the streamed part on failure only, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        EXPECT_TRUE(run.messages.empty()) << run.messages.front().caption << " " << run.messages.front().text1;
        ExpectGrid(interrupted, "Alarm_A", false);
        ExpectGrid(done, "", false);
        const Json aliases = ChartAliases();
        EXPECT_EQ((std::vector<std::string>{"LevelHigh", "LevelLow"}), AliasesOf(aliases, "_project.Tank.Level"))
            << "the interrupted rename changed nothing";
        EXPECT_TRUE(AliasesOf(aliases, "_project.Tank.Alarm").empty()) << "renamed, then deleted";
        // Renaming and deleting an alias leaves the variables alone: Alarm_A remains one although
        // its alias is gone.
        EXPECT_EQ((std::vector<std::string>{"Tank.Alarm", "Alarm_A"}), GlobalVars());
    }
}

// New while an edit runs ends that edit first, then adds its row.
TEST_F(SymbolHelpAliases, NewDuringAnEditEndsThatEditBeforeItsRowIsAdded)
{
    // The trailing comma in rows stands for the blank row of the second edit. With New pressed
    // twice there is one such comma and not two, because the first blank row goes when its edit
    // ends. A rename to an empty name deletes the alias, so LevelLow is missing from the rows and
    // from the chart.
    const struct
    {
        const char* what;
        qortest::Actions edit;
        std::string rows;                  // with the second edit open
        std::vector<std::string> aliases;  // of the level, afterwards
    } cases[] = {
        {"new twice", {qortest::Click(6702)}, "LevelHigh,LevelLow,", {"LevelHigh", "LevelLow", "LevelMax"}},
        {"a rename to nothing", Join({ChooseRow(2), {qortest::Click(6703), qortest::Key(VK_DELETE)}}), "LevelHigh,",
         {"LevelHigh", "LevelMax"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        GridState second, done;
        const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Level")}, c.edit,
                                                {qortest::Click(6702), Note(second), qortest::Type("LevelMax"),
                                                 qortest::Key(VK_RETURN), Note(done), qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(IDCANCEL, run.result);
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        EXPECT_TRUE(run.messages.empty());
        ExpectGrid(second, c.rows, true);
        // The new name fills the blank row, so it follows the trailing comma directly:
        // "LevelHigh," becomes "LevelHigh,LevelMax".
        ExpectGrid(done, c.rows + "LevelMax", false);
        EXPECT_EQ(c.aliases, AliasesOf(ChartAliases(), "_project.Tank.Level"));
        EXPECT_EQ((std::vector<std::string>{"Tank.Alarm", "Alarm_A"}), GlobalVars());
    }
}

// A rename whose new name the chart does not take gives the chart its old
// alias back and keeps the edit open: Esc leaves everything as it was, Enter
// tries the name again.
TEST_F(SymbolHelpAliases, ARenameThatTheChartRefusesLeavesTheChartAsItWas)
{
    // A rename calls setAlias up to three times: the old alias out, the new one in and, if that
    // failed, the old one back. With one fault the second call fails and LevelLow returns; with
    // two the third fails as well and the chart is left without it.
    const struct
    {
        const char* what;
        unsigned faults;   // setAlias calls that fail from the second on: the new name, the old one back
        UINT key;
        std::string rows;
        std::vector<std::string> aliases;
    } cases[] = {
        {"Esc", 1, VK_ESCAPE, "LevelHigh,LevelLow", {"LevelHigh", "LevelLow"}},
        {"Enter again", 1, VK_RETURN, "LevelHigh,LevelMin", {"LevelHigh", "LevelMin"}},
        {"the old alias not given back, Esc", 2, VK_ESCAPE, "LevelHigh", {"LevelHigh"}},
        {"the old alias not given back, Enter again", 2, VK_RETURN, "LevelHigh,LevelMin",
         {"LevelHigh", "LevelMin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        k4vekacc_FaultsClear();
        // Calls count from 1 and the first one succeeds: one fault covers call 2, two faults cover
        // calls 2 and 3. Enter afterwards makes a later call, which goes through.
        for (unsigned nth = 2; nth < 2 + c.faults; ++nth)
            ASSERT_EQ(0, k4vekacc_FailMethod("setAlias", S_OK, 3, nth));
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        GridState refused, after;
        std::vector<std::string> aliasesAtTheMessage;
        const RunResult run = Run(dialog, Join({{SelectSymbol("Plant.Tank.Level")}, ChooseRow(2),
                                                {qortest::Click(6703), qortest::Type("LevelMin"),
                                                 qortest::Key(VK_RETURN), Note(refused),
                                                 qortest::Check("chart", [&](const DialogView&) {
                                                     // The chart is read while the edit is still open, to
                                                     // tell what the refusal left there from what Esc or
                                                     // Enter do afterwards.
                                                     aliasesAtTheMessage =
                                                         AliasesOf(ChartAliases(), "_project.Tank.Level");
                                                 }),
                                                 // Back into the open edit after the message.
                                                 qortest::Click(IDC_QOR_ALIAS_EDITOR), qortest::Key(c.key),
                                                 Note(after), qortest::Click(IDCANCEL)}}));
        EXPECT_EQ(IDCANCEL, run.result);
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        // There is one message even if giving back the old alias failed too.
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ("Alias (jres:1204)", run.messages[0].caption);
        // The row keeps its old value and the editor the refused name, also where the chart has
        // lost LevelLow. That row goes when Esc ends the edit, so that grid and chart agree again.
        ExpectGrid(refused, "LevelHigh,LevelLow", true, "LevelMin");
        EXPECT_EQ(c.faults == 1 ? (std::vector<std::string>{"LevelHigh", "LevelLow"})
                                : (std::vector<std::string>{"LevelHigh"}),
                  aliasesAtTheMessage);
        ExpectGrid(after, c.rows, false);
        EXPECT_EQ(c.aliases, AliasesOf(ChartAliases(), "_project.Tank.Level"));
        EXPECT_EQ((std::vector<std::string>{"Tank.Alarm", "Alarm_A"}), GlobalVars());
    }
}

// Adds the id of a window to the vector of ids that lParam points to.
BOOL CALLBACK AddId(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<int>*>(lParam)->push_back(GetDlgCtrlID(hWnd));
    // TRUE keeps the enumeration going; FALSE would end it after the first window.
    return TRUE;
}

// The grid's cell editor has an id that no other window of the dialog has (OK's is 1).
TEST_F(SymbolHelpAliases, TheCellEditorHasAnIdOfItsOwn)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    int editorId = 0;
    std::vector<int> others;
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Click(6702),
                                       qortest::Check("ids", [&](const DialogView& view) {
                                           // The editor is taken as the first child window of the
                                           // grid, which is why the next line insists that an edit
                                           // is open.
                                           HWND hEditor = GetWindow(GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID), GW_CHILD);
                                           // A fatal assertion leaves just this lambda, not the
                                           // test. The id then stays 0, which is refused below.
                                           ASSERT_TRUE(k4grid_IsEditorActive(GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID)));
                                           editorId = GetDlgCtrlID(hEditor);
                                           // EnumChildWindows also visits the children of
                                           // children, so the list includes the editor inside the
                                           // grid. A count of 1 is therefore the editor itself,
                                           // and 2 would mean that another window shares its id.
                                           EnumChildWindows(view.hwnd, AddId, reinterpret_cast<LPARAM>(&others));
                                       }),
                                       qortest::Key(VK_ESCAPE), qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_NE(IDOK, editorId);
    EXPECT_NE(0, editorId);
    EXPECT_EQ(1, std::count(others.begin(), others.end(), editorId)) << "the editor's id is its own";
}

} // namespace
