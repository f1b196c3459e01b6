// The alias grid: its set-up and the chart's aliases it reads, the rows of a
// symbol, the selection, and creating, renaming and deleting aliases as a
// user does it in the cell editor, with the checks of a new name, the change
// of the chart around each change and the messages of its failures.
#include "AliasGridTest.h"

#include <functional>

#include "TraceLines.h"
#include "k4qwtkw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace aliastest {
namespace {

using nlohmann::json;
using qortest::Click;
using qortest::Key;
using qortest::Type;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// These must stay equal to the aliases LoadChart loads by default, because the tests compare the
// whole chart with this set. The order of the keys is also the order in which the grid reads them,
// which the faults on an n-th getAlias call count on.
const char kAllAliases[] = R"({"Alarm": "_project.Tank.Alarm", "FillLevel": "_project.Tank.Level",
    "Inlet": "_device\\Valve1", "Level_1": "_project.Tank.Level", "Tank_Level": "_project.Tank.Level",
    "Valve_In": "_device\\Valve1", "level_2": "_project.Tank.Level"})";

// A name that is not in the set is ignored by erase, so a misspelt alias gives the full set back.
json Without(const char* alias)
{
    json aliases = json::parse(kAllAliases);
    aliases.erase(alias);
    return aliases;
}

// An alias that exists already gets the new symbol path instead of a second entry; With("Alarm",
// kLevel) moves Alarm from its own symbol to Level.
json With(const char* alias, const char* symbolPath)
{
    json aliases = json::parse(kAllAliases);
    aliases[alias] = symbolPath;
    return aliases;
}

using AliasGridSetup = AliasGridTest;

TEST_F(AliasGridSetup, InitSetsTheKitUpAndReadsEveryAliasOfTheChart)
{
    // The spy has to stand before Open, so that it sees the task memory handed out while the
    // aliases are read.
    qortest::TaskMemorySpy spy;
    Open();
    EXPECT_EQ(0u, spy.Live()) << "the alias list and the symbol paths went back to task memory";

    K4GRIDKIT_GRID_STATE state = {};
    ASSERT_TRUE(k4gridkit_GetGridState(GridHwnd(), &state));
    EXPECT_TRUE(state.initialized);
    EXPECT_TRUE(state.wheelMouse);
    EXPECT_EQ(gxnAutomatic, state.scrollBarMode[SB_VERT]);
    EXPECT_EQ(gxDrawUsingMemDC, state.drawingTechnique);
    const CGXGridParam* pParam = Grid().GetParam();
    EXPECT_FALSE(pParam->m_bUndoEnabled);
    EXPECT_FALSE(pParam->m_bTrackColWidth);
    EXPECT_FALSE(pParam->m_bTrackRowHeight);
    EXPECT_EQ(0x19, pParam->m_wAllowSelection);
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_EQ(1u, Grid().GetColCount());
    // Header row and header column have no size, which leaves column 1 with the aliases as the one
    // visible column.
    EXPECT_EQ(0, Grid().GetRowHeight(0));
    EXPECT_EQ(0, Grid().GetColWidth(0));
    EXPECT_EQ(0u, Grid().GetRowCount()) << "no symbol shown yet";
    EXPECT_TRUE(Messages().empty());

    // The chart's object, its alias list, then each alias's symbol path.
    Strings methods;
    // Only calls with an alias argument get the name appended. Seven aliases thus give nine
    // entries: the object, the list and one getAlias for each alias.
    for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("k4vekacc"))
        methods.push_back(call.Function() + (call.In("alias").is_string() ? " " + call.AnsiIn("alias") : ""));
    EXPECT_EQ((Strings{"GetObjectAsync", "getAliases", "getAlias Alarm", "getAlias FillLevel", "getAlias Inlet",
                       "getAlias Level_1", "getAlias Tank_Level", "getAlias Valve_In", "getAlias level_2"}),
              methods);
    EXPECT_FALSE(Grid().AliasesChanged());
}

TEST_F(AliasGridSetup, RowsShowTheAliasesOfTheSymbolInByteOrder)
{
    struct Case
    {
        const char* symbol;
        const char* rows;
    };
    // Bytes are compared, so "level_2" stands last: 'l' is 0x6C and 'T' is 0x54. For the same
    // reason a path in lower case finds no rows.
    const Case cases[] = {
        {kLevel, "FillLevel,Level_1,Tank_Level,level_2"},   // upper case before lower case
        {kValve, "Inlet,Valve_In"},
        {kMode, ""},
        {"", ""},
        {"_project.tank.level", ""},   // paths compare byte-wise
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Alarm's row is shown first, so that an empty result proves the old rows were removed and
        // not merely that none were ever added.
        ShowSymbol(kAlarm);
        ASSERT_EQ("Alarm", Rows());
        ShowSymbol(c.symbol);
        EXPECT_EQ(c.rows, Rows());
        EXPECT_TRUE(Grid().IsReadOnly());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AliasGridSetup, AFailingAliasReadLeavesOutWhatItCouldNotRead)
{
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        Ints messages;
        const char* levelRows;
    };
    // The last argument of k4vekacc_FailMethod picks the call that fails, and 0 fails them all.
    // The aliases are read as Alarm, FillLevel, Inlet, Level_1 and so on, so call 2 loses
    // FillLevel and call 4 loses Level_1. A status other than 0 counts as a failure even with
    // S_OK, and S_FALSE for the list does too. Only a missing interface or chart object shows a
    // message.
    const Case cases[] = {
        {"no alias interface", [] { k4vekacc_SetInterface("IVEKPlan", 0); }, {8500}, ""},
        {"no chart object", [] { k4vekacc_FailMethod("GetObjectAsync", E_INVALIDARG, 0, 0); }, {8500}, ""},
        {"list refused", [] { k4vekacc_FailMethod("getAliases", E_FAIL, 0, 0); }, {}, ""},
        {"list not S_OK", [] { k4vekacc_FailMethod("getAliases", S_FALSE, 0, 0); }, {}, ""},
        {"one alias fails", [] { k4vekacc_FailMethod("getAlias", E_FAIL, 0, 2); }, {}, "Level_1,Tank_Level,level_2"},
        {"one alias with a status", [] { k4vekacc_FailMethod("getAlias", S_OK, 2, 4); },
         {}, "FillLevel,Tank_Level,level_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset takes back the fault of the case before; the new one must be set before Open,
        // because Open reads the aliases.
        k4vekacc_Reset();
        c.fault();
        Open();
        EXPECT_EQ(c.messages, Messages());
        ShowSymbol(kLevel);
        EXPECT_EQ(c.levelRows, Rows());
    }
}

TEST_F(AliasGridSetup, TheNoInterfaceMessageStandsOverTheGrid)
{
    k4vekacc_SetInterface("IVEKPlan", 0);
    Open();
    const qortest::DialogView box = LastMessage();
    EXPECT_EQ("The command could not be carried out. (jres:8500)", box.caption);
    // The dialog owns the box, not the grid, so the whole dialog is blocked while the message is
    // open.
    EXPECT_EQ(dialog->m_hWnd, box.owner);
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), box.Control(6625).icon);
}

using AliasGridSelection = AliasGridTest;

TEST_F(AliasGridSelection, SelectAliasMakesItsRowCurrent)
{
    Open();
    ShowSymbol(kLevel);
    Grid().SelectAlias("Tank_Level");
    EXPECT_EQ(3u, CurrentRow());
    // The count is kept for the end of the test, where it must not have grown; call n - 1 is the
    // latest move.
    const int n = k4gridkit_CurrentCellCallCount(GridHwnd());
    K4GRIDKIT_CURRENT_CELL_CALL call = {};
    ASSERT_TRUE(k4gridkit_GetCurrentCellCall(GridHwnd(), n - 1, &call));
    EXPECT_EQ(10u, call.flags);

    // Neither name matches a row: the first differs in case, and Alarm is an alias of the chart
    // but not of the symbol shown. The grid then makes no move at all.
    Grid().SelectAlias("tank_level");
    Grid().SelectAlias("Alarm");
    EXPECT_EQ(3u, CurrentRow()) << "no row of that value";
    EXPECT_EQ(n, k4gridkit_CurrentCellCallCount(GridHwnd()));
}

TEST_F(AliasGridSelection, TheSelectedAliasIsTheOneRowTouched)
{
    Open();
    ShowSymbol(kLevel);
    // The preset text shows that a failing call leaves the caller's string alone.
    CString alias = "unchanged";
    EXPECT_FALSE(Grid().GetSelectedAlias(alias)) << "no current cell, nothing selected";
    EXPECT_EQ("unchanged", alias);

    User(ClickRow(2));
    EXPECT_TRUE(Grid().GetSelectedAlias(alias));
    EXPECT_EQ("Level_1", alias);
    EXPECT_EQ(Ints{IDC_QOR_ALIAS_GRID}, dialog->focus) << "the click gave the grid the focus";

    // Ctrl adds row 4 to row 2, so no single alias is selected. The Shift click that follows
    // extends from row 4 to row 3 and drops row 2.
    User(ClickRow(4, qortest::kCtrl));
    EXPECT_FALSE(Grid().GetSelectedAlias(alias)) << "two rows";
    User(ClickRow(3, qortest::kShift));
    EXPECT_FALSE(Grid().GetSelectedAlias(alias)) << "rows 3 and 4";
    // A plain click cuts the selection back to one row, and the alias can be named again.
    User(ClickRow(4));
    EXPECT_TRUE(Grid().GetSelectedAlias(alias));
    EXPECT_EQ("level_2", alias);
}

// A new alias for the symbol shown, typed into the new row.
using AliasGridNew = AliasGridTest;

TEST_F(AliasGridNew, ANewNameBecomesAnAliasOfTheSymbolInOneChange)
{
    Open();
    ShowSymbol(kLevel);
    User(Click(IDC_NEW));
    // The trailing comma is the new, still empty fifth row.
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,", Rows());
    EXPECT_EQ(5u, CurrentRow());
    EXPECT_TRUE(EditorActive());
    EXPECT_EQ(Editor(), GetFocus());
    EXPECT_FALSE(Grid().IsReadOnly()) << "the lock stays lifted for the edit";

    User({Type("Pump"), Key(VK_RETURN)});
    EXPECT_EQ(std::vector<bool>{true}, dialog->results);
    // One bracket surrounds the one setAlias, and the commit comes before the end of the change.
    EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(_project.Tank.Level,Pump)", "CommitChanges",
                       "EndObjectChange"}),
              ChangeCalls());
    EXPECT_EQ(With("Pump", kLevel), ChartAliases());
    // The new alias stays in the row where it was typed. Byte order would put Pump between Level_1
    // and Tank_Level, and the rows are not sorted again after an edit.
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,Pump", Rows());
    EXPECT_EQ(5u, CurrentRow());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_TRUE(Grid().AliasesChanged());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{IDC_NEW, 120}, {IDC_RENAME, 121}}), dialog->buttonIcons);
    EXPECT_TRUE(Messages().empty());

    // The change is the chart's object, by its 16-byte id.
    for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("k4vekacc")) {
        // The other logged calls are skipped, since just the two ends of the bracket are checked
        // for the object id.
        if (call.Function() != "BeginObjectChange" && call.Function() != "EndObjectChange")
            continue;
        // The id is logged as plain ASCII text, so widening it character by character is enough
        // for CLSIDFromString.
        const std::string text = call.In("id").get<std::string>();
        GUID id = GUID_NULL;
        ASSERT_EQ(S_OK, CLSIDFromString(std::wstring(text.begin(), text.end()).c_str(), &id));
        EXPECT_EQ(chart, k4vekacc_ObjectOf(&id));
    }

    // The new alias is known at once: a second one of that name is refused.
    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    // The grid has to add the name to its own list after the change, because it does not wait for
    // the next Open to learn of it.
    EXPECT_EQ(Ints{1200}, Messages());
}

// The trace lines as "level function: text"; a reserved name's code stands
// behind the message library's text for it, which is left out.
Strings AliasTrace()
{
    Strings lines;
    for (const qortest::TraceLine& line : qortest::TraceLines()) {
        std::string text = line.text;
        // The cut keeps the blank before the bracket, which is why the expected lines read "3
        // QORAliasGrid: (0x1); ..." with a space after the colon. Lines of other functions are
        // kept whole, even when they hold such a code.
        const std::string::size_type code = text.find(" (0x");
        if (line.function == "QORAliasGrid" && code != std::string::npos)
            text = text.substr(code);
        lines.push_back(std::to_string(line.level) + " " + line.function + ":" + text);
    }
    return lines;
}

// The checks of a new name; a refused name keeps the edit open and the chart as it was.
TEST_F(AliasGridNew, TheNameIsCheckedForLengthAliasesAndKeyWords)
{
    struct Case
    {
        const char* what;
        const char* name;
        std::function<void()> setup;
        Ints messages;   // none: the name is taken
        const char* text1;
        Strings trace;
    };
    // The limit is Open's default of 16: "Pump_4567890ABCD" has 16 characters and passes, and one
    // more letter is refused. Where the first getAlias fails, Alarm stays unknown to the grid and
    // the name is taken. Of a key word's code just the low 16 bits count: 0x10007 gives 7 and is
    // refused, 0x10000 gives 0 and passes without a trace line. Code 84 is traced as 0x54 but
    // passes. If the key word check itself fails, the name is accepted and an error is traced.
    const Case cases[] = {
        {"plain", "Pump", [] {}, {}, nullptr, {}},
        {"the maximum length", "Pump_4567890ABCD", [] {}, {}, nullptr, {}},
        {"one more", "Pump_4567890ABCDE", [] {}, {1201}, "The name is too long.", {}},
        {"an alias of another symbol", "Alarm", [] {}, {1200}, "The name is an alias already.", {}},
        {"another case is another name", "alarm", [] {}, {}, nullptr, {}},
        {"an alias without symbol path", "Alarm", [] { k4vekacc_FailMethod("getAlias", S_FALSE, 0, 1); }, {},
         nullptr, {}},
        {"a key word", "IF", [] {}, {1202}, "IF is a reserved word of the chart language.",
         {"3 QORAliasGrid: (0x1); Method Call: pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)"}},
        {"a key word in lower case", "real", [] {}, {1202}, "real is a reserved word of the chart language.",
         {"3 QORAliasGrid: (0x1); Method Call: pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)"}},
        {"code 84 passes", "Pump", [] { k4qwtkw_SetWord("Pump", 84); }, {}, nullptr,
         {"3 QORAliasGrid: (0x54); Method Call: pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)"}},
        {"another code", "Pump", [] { k4qwtkw_SetWord("Pump", 0x10007); }, {1202}, nullptr,
         {"3 QORAliasGrid: (0x7); Method Call: pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)"}},
        {"only the low 16 bits count", "Pump", [] { k4qwtkw_SetWord("Pump", 0x10000); }, {}, nullptr, {}},
        {"failing key words", "IF", [] { k4qwtkw_FailMethod("isLangReservedName", E_FAIL, 0, 0); }, {}, nullptr,
         {"4 CQORAliasGrid::IsAliasCorrect:Error checking alias"}},
        {"no key words", "IF", [] { k4qwtkw_RefuseClass("QWTCompilerKeyWords", 1); }, {}, nullptr,
         {"4 CQORAliasGrid::IsAliasCorrect:Error checking alias"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case before may have added an alias, so the project is loaded anew and the faults are
        // cleared.
        LoadChart();
        k4qwtkw_Reset();
        k4vekacc_FaultsClear();
        // The fault has to be in place before Open, since one of the cases spoils a getAlias call
        // made while the dialog opens.
        c.setup();
        Open();
        ShowSymbol(kLevel);
        User({Click(IDC_NEW), Type(c.name), Key(VK_RETURN)});

        EXPECT_EQ(c.messages, Messages());
        const bool taken = c.messages.empty();
        EXPECT_EQ(taken ? With(c.name, kLevel) : json::parse(kAllAliases), ChartAliases());
        // The name is checked inside the change bracket. A refused name therefore still begins and
        // ends a change, but without setAlias and without a commit.
        const Strings calls = taken ? Strings{"BeginObjectChange",
                                              "setAlias(_project.Tank.Level," + std::string(c.name) + ")",
                                              "CommitChanges", "EndObjectChange"}
                                    : Strings{"BeginObjectChange", "EndObjectChange"};
        EXPECT_EQ(calls, ChangeCalls());
        EXPECT_EQ(!taken, EditorActive());
        // The text is the typed name in both outcomes, whether the edit has ended or goes on.
        EXPECT_EQ(c.name, EditorText());
        if (!taken) {
            EXPECT_EQ(Editor(), GetFocus()) << "the user goes on typing";
            EXPECT_FALSE(Grid().IsReadOnly());
        }
        if (c.text1) {
            EXPECT_EQ(c.text1, LastMessage().Control(6601).text);
        }
        EXPECT_EQ(c.trace, AliasTrace());
    }
}

TEST_F(AliasGridNew, TheKeyWordObjectIsAskedAboutTheName)
{
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("isLangReservedName", "k4qwtkw");
    // One Enter asks once, with an empty context and the name exactly as typed.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("", calls[0].In("context"));
    EXPECT_EQ("Pump", calls[0].In("name"));
}

TEST_F(AliasGridNew, ARefusedNameCanBeTypedAgain)
{
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("IF"), Key(VK_RETURN)});
    ASSERT_EQ(Ints{1202}, Messages());
    // The new text takes the place of the refused one. Were it appended, the alias would come out
    // as IFPump.
    User({Type("Pump"), Key(VK_RETURN)});
    EXPECT_EQ(Ints{1202}, Messages());
    EXPECT_EQ(With("Pump", kLevel), ChartAliases());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,Pump", Rows());
    EXPECT_FALSE(EditorActive());
}

TEST_F(AliasGridNew, MessageTextsNameTheLimitAndTheName)
{
    // With a limit of 12 the 13 letters typed below are one too many, and the message must name
    // this limit and not the default.
    Open(12);
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("ABCDEFGHIJKLM"), Key(VK_RETURN)});
    qortest::DialogView box = LastMessage();
    EXPECT_EQ("Alias (jres:1201)", box.caption);
    EXPECT_EQ("An alias has at most 12 characters.", box.Control(6602).text);
    EXPECT_EQ(dialog->m_hWnd, box.owner);
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), box.Control(6625).icon);

    // The name consists of printf patterns, and the message must show it unchanged. It is
    // registered as a key word first, so that it is refused and gets into the text.
    k4qwtkw_SetWord("%s%d", 1);
    User({Type("%s%d"), Key(VK_RETURN)});
    box = LastMessage();
    EXPECT_EQ("Alias (jres:1202)", box.caption);
    EXPECT_EQ("%s%d is a reserved word of the chart language.", box.Control(6601).text);
}

// An empty new row goes on Enter or Esc; the current cell stays in the grid.
TEST_F(AliasGridNew, AnEmptyNewRowGoesWithoutAChange)
{
    struct Case
    {
        const char* what;
        const char* symbol;
        qortest::Actions end;
        const char* rows;
        ROWCOL current;
    };
    // The new row is row 5, so after its removal row 4 is current. For a symbol without aliases it
    // was row 1, and 0 means that no row is left.
    const Case cases[] = {
        {"Enter", kLevel, {Key(VK_RETURN)}, "FillLevel,Level_1,Tank_Level,level_2", 4},
        {"Enter, the only row", kMode, {Key(VK_RETURN)}, "", 0},
        {"Esc", kLevel, {Key(VK_ESCAPE)}, "FillLevel,Level_1,Tank_Level,level_2", 4},
        {"Esc after typing", kLevel, {Type("Pu"), Key(VK_ESCAPE)}, "FillLevel,Level_1,Tank_Level,level_2", 4},
        {"Esc, the only row", kMode, {Type("Pu"), Key(VK_ESCAPE)}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chart need not be loaded again between the cases, because none of them changes it.
        Open();
        ShowSymbol(c.symbol);
        User(Click(IDC_NEW));
        User(c.end);
        EXPECT_EQ(c.rows, Rows());
        EXPECT_EQ(c.current, CurrentRow()) << "the row above the one that went";
        EXPECT_FALSE(EditorActive());
        EXPECT_TRUE(Grid().IsReadOnly());
        // An empty name does not even begin a change, unlike a refused one.
        EXPECT_TRUE(ChangeCalls().empty());
        EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
        EXPECT_TRUE(dialog->commands.empty()) << "Esc went to the edit, not to the dialog";
        EXPECT_FALSE(Grid().AliasesChanged());
    }
}

TEST_F(AliasGridNew, NewDuringARefusedEditLeavesThatEditAsItIs)
{
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("IF"), Key(VK_RETURN)});
    User(Click(IDC_NEW));
    // Checked as the focus went to the button, then again by the new alias's move.
    EXPECT_EQ((Ints{1202, 1202, 1202}), Messages()) << "the running edit was checked again";
    // The second New fails because the cell with the refused name cannot be left.
    EXPECT_EQ((std::vector<bool>{true, false}), dialog->results);
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,", Rows()) << "no second new row";
    EXPECT_EQ("IF", EditorText());

    User({Type("Pump"), Key(VK_RETURN)});
    EXPECT_EQ(With("Pump", kLevel), ChartAliases());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,Pump", Rows());
}

TEST_F(AliasGridNew, NewAfterAnOpenEditTakesThatEditFirst)
{
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("Pump")});
    // No Enter was pressed. Moving the focus to the button ends the edit and stores Pump, and only
    // then is a sixth row added for the next alias.
    User(Click(IDC_NEW));
    EXPECT_EQ(With("Pump", kLevel), ChartAliases());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,Pump,", Rows());
    EXPECT_EQ(6u, CurrentRow());
    EXPECT_TRUE(EditorActive());

    // The new row takes typing like the first.
    User({Type("Pump_2"), Key(VK_RETURN)});
    EXPECT_EQ(kLevel, ChartAliases().value("Pump_2", ""));
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2,Pump,Pump_2", Rows());
}

// A new row that the kit cannot insert starts no edit: the grid stays read-only.
TEST_F(AliasGridNew, ARowThatCannotBeInsertedLeavesTheGridLocked)
{
    Open();
    ShowSymbol(kLevel);
    // One insertion fails. The keys typed after it find no editor and must not reach the chart,
    // and the second New works because the fault is used up.
    k4gridkit_FailInsertRows(1);
    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    EXPECT_EQ(std::vector<bool>{false}, dialog->results);
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_FALSE(EditorActive());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());

    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    EXPECT_EQ(With("Pump", kLevel), ChartAliases());
}

// Failures of the chart: the message, the edit open, the change ended, the chart as it was.
TEST_F(AliasGridNew, AChartThatRefusesTheChangeKeepsTheEditOpen)
{
    struct Case
    {
        const char* what;
        const char* method;
        HRESULT hr;
        DWORD status;
        Ints messages;
        Strings calls;
    };
    // A change counts as begun only with S_OK, so S_FALSE is refused like an error, and no
    // EndObjectChange follows a change that never began. Once it has begun, a failing setAlias or
    // a status other than 0 skips the commit but still ends the change.
    const Case cases[] = {
        {"no change", "BeginObjectChange", E_ACCESSDENIED, 0, {8020}, {"BeginObjectChange"}},
        {"a success code is no change", "BeginObjectChange", S_FALSE, 0, {8020}, {"BeginObjectChange"}},
        {"setAlias fails", "setAlias", E_FAIL, 0, {1204},
         {"BeginObjectChange", "setAlias(_project.Tank.Level,Pump)", "EndObjectChange"}},
        {"setAlias with a status", "setAlias", S_OK, 3, {1204},
         {"BeginObjectChange", "setAlias(_project.Tank.Level,Pump)", "EndObjectChange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadChart();
        k4vekacc_FaultsClear();
        // The fault is set for the first call of the method. Opening the dialog calls none of
        // these methods, so it is still waiting when the name is entered.
        ASSERT_EQ(0, k4vekacc_FailMethod(c.method, c.hr, c.status, 1));
        Open();
        ShowSymbol(kLevel);
        User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
        EXPECT_EQ(c.messages, Messages());
        EXPECT_EQ(c.calls, ChangeCalls());
        EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
        EXPECT_TRUE(EditorActive());
        EXPECT_EQ("Pump", EditorText());
        EXPECT_FALSE(Grid().AliasesChanged());

        // The fault fired once: Enter again makes the alias.
        User(Key(VK_RETURN));
        // The edit kept its text, so Enter alone is enough to try again, and nothing has to be
        // typed.
        EXPECT_EQ(With("Pump", kLevel), ChartAliases());
        EXPECT_FALSE(EditorActive());
    }
}

TEST_F(AliasGridNew, TheChangeMessageHasItsTitleAndText)
{
    // Only the first attempt to begin a change is refused, so one message is shown.
    k4vekacc_FailMethod("BeginObjectChange", E_ACCESSDENIED, 0, 1);
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    const qortest::DialogView box = LastMessage();
    EXPECT_EQ("Change chart (jres:8020)", box.caption);
    EXPECT_EQ("The chart cannot be changed now; another user may be changing it.", box.Control(6601).text);
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), box.Control(6625).icon);
}

TEST_F(AliasGridNew, AChartWithoutAliasInterfaceTakesNoNewAlias)
{
    k4vekacc_SetInterface("IVEKPlan", 0);
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
    // The first message comes from reading the aliases on Open, the second from entering the name.
    // The interface is needed inside the bracket, so the change begins and ends around the
    // failure.
    EXPECT_EQ((Ints{8500, 8500}), Messages());
    EXPECT_EQ((Strings{"BeginObjectChange", "EndObjectChange"}), ChangeCalls());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_TRUE(EditorActive());
}

// A new name for the alias of the current cell.
using AliasGridRename = AliasGridTest;

TEST_F(AliasGridRename, ANewNameReplacesTheAliasInOneChange)
{
    Open();
    ShowSymbol(kLevel);
    // The click makes row 2 current, and Rename works on the current cell.
    User({ClickRow(2), Click(IDC_RENAME)});
    EXPECT_TRUE(EditorActive());
    EXPECT_EQ("Level_1", EditorText());
    EXPECT_FALSE(Grid().IsReadOnly());

    User({Type("Level_A"), Key(VK_RETURN)});
    // An empty symbol path removes an alias. The old name is removed first and the new one set
    // after it, both in one change, so the chart cannot be left with neither name when the second
    // step fails.
    EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(,Level_1)", "setAlias(_project.Tank.Level,Level_A)",
                       "CommitChanges", "EndObjectChange"}),
              ChangeCalls());
    // The expected set is built in two steps: the new name is added and the old one taken out.
    json expected = With("Level_A", kLevel);
    expected.erase("Level_1");
    EXPECT_EQ(expected, ChartAliases());
    // The renamed alias keeps row 2.
    EXPECT_EQ("FillLevel,Level_A,Tank_Level,level_2", Rows());
    EXPECT_EQ(2u, CurrentRow());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_TRUE(Grid().AliasesChanged());
    EXPECT_TRUE(Messages().empty());

    // The old name is free again, the new one taken.
    User({Click(IDC_NEW), Type("Level_A"), Key(VK_RETURN)});
    EXPECT_EQ(Ints{1200}, Messages());
    User({Type("Level_1"), Key(VK_RETURN)});
    // The list of messages is still the one from before, so Level_1 was accepted without a further
    // message.
    EXPECT_EQ(Ints{1200}, Messages());
    EXPECT_EQ("_project.Tank.Level", ChartAliases().value("Level_1", ""));
}

TEST_F(AliasGridRename, TheSameNameChangesNothing)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), Click(IDC_RENAME), Type("Level_1"), Key(VK_RETURN)});
    // The alias is not held against itself as a duplicate, and no change is begun for a name that
    // stays the same.
    EXPECT_TRUE(ChangeCalls().empty());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_FALSE(Grid().AliasesChanged());
    // The button icons are set again after the edit even though nothing was changed.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{IDC_NEW, 120}, {IDC_RENAME, 121}}), dialog->buttonIcons);
}

TEST_F(AliasGridRename, AnEmptyNameRemovesTheAlias)
{
    struct Case
    {
        ROWCOL row;
        const char* alias;
        const char* rows;
        ROWCOL current;
    };
    // When row 2 goes, the row below moves up and becomes current as row 2. When the last row
    // goes, the one above it, row 3, becomes current.
    const Case cases[] = {
        {2, "Level_1", "FillLevel,Tank_Level,level_2", 2},
        {4, "level_2", "FillLevel,Level_1,Tank_Level", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        LoadChart();
        Open();
        ShowSymbol(kLevel);
        // The Delete key empties the editor. Enter on an empty name then removes the existing
        // alias, whereas for a new row it only drops the row.
        User({ClickRow(c.row), Click(IDC_RENAME), Key(VK_DELETE), Key(VK_RETURN)});
        EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(," + std::string(c.alias) + ")", "CommitChanges",
                           "EndObjectChange"}),
                  ChangeCalls());
        EXPECT_EQ(Without(c.alias), ChartAliases());
        EXPECT_EQ(c.rows, Rows());
        EXPECT_EQ(c.current, CurrentRow());
        EXPECT_FALSE(EditorActive());
        EXPECT_TRUE(Grid().IsReadOnly());
        EXPECT_TRUE(Grid().AliasesChanged());
    }
}

// A refused new name leaves the old alias in the chart; the edit goes on.
TEST_F(AliasGridRename, ARefusedNameLeavesTheChartAsItWas)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), Click(IDC_RENAME), Type("Alarm"), Key(VK_RETURN)});
    EXPECT_EQ(Ints{1200}, Messages());
    // No setAlias for Level_1 appears: the old alias is touched only after the new name has passed
    // the checks.
    EXPECT_EQ((Strings{"BeginObjectChange", "EndObjectChange"}), ChangeCalls());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_TRUE(EditorActive());
    EXPECT_EQ("Alarm", EditorText());
    EXPECT_EQ(Editor(), GetFocus());

    // A name that passes renames the alias.
    User({Type("Level_B"), Key(VK_RETURN)});
    json expected = With("Level_B", kLevel);
    expected.erase("Level_1");
    EXPECT_EQ(expected, ChartAliases());
    EXPECT_EQ("FillLevel,Level_B,Tank_Level,level_2", Rows());
}

TEST_F(AliasGridRename, EscAfterARefusedNameGivesTheCellItsName)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), Click(IDC_RENAME), Type("IF"), Key(VK_RETURN), Key(VK_ESCAPE)});
    EXPECT_EQ(Ints{1202}, Messages());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    // The row must show Level_1 again and not the refused text, since the chart still has the old
    // name.
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_EQ(2u, CurrentRow());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
    // Esc is used up by the cell editor as long as an edit runs, so it does not close the dialog
    // as well.
    EXPECT_TRUE(dialog->commands.empty());

    // The dialog's own Esc comes once no edit runs.
    User(Key(VK_ESCAPE));
    EXPECT_EQ(Strings{"Cancel"}, dialog->commands);
}

TEST_F(AliasGridRename, EscGivesTheCellItsName)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(3), Click(IDC_RENAME), Type("Other"), Key(VK_ESCAPE)});
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_EQ(3u, CurrentRow());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_TRUE(ChangeCalls().empty());
    const int n = k4gridkit_CurrentCellCallCount(GridHwnd());
    K4GRIDKIT_CURRENT_CELL_CALL call = {};
    // The last move recorded is the one the cancel makes to put the cell back.
    ASSERT_TRUE(k4gridkit_GetCurrentCellCall(GridHwnd(), n - 1, &call));
    EXPECT_EQ(GX_INVALIDATE, call.flags);
}

TEST_F(AliasGridRename, TheOldNameThatCannotBeRemovedKeepsTheEditOpen)
{
    // The first setAlias of a rename is the removal of the old name. When it returns a status
    // other than 0, the new name is not tried and the change ends without a commit. Message 1203
    // stands for this step, 1204 for a new name that cannot be set.
    k4vekacc_FailMethod("setAlias", S_OK, 2, 1);
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), Click(IDC_RENAME), Type("Level_C"), Key(VK_RETURN)});
    EXPECT_EQ(Ints{1203}, Messages());
    EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(,Level_1)", "EndObjectChange"}), ChangeCalls());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_TRUE(EditorActive());
    EXPECT_EQ("Level_C", EditorText());
    EXPECT_EQ("Alias (jres:1203)", LastMessage().caption);
}

// The cancel that Esc in the cell editor runs, with no edit open: the old name
// of an edit that ended long ago is not given to any row.
TEST_F(AliasGridRename, CancelWithoutAnOpenEditChangesNoRow)
{
    // Both kinds of edit leave something behind that a late cancel could misuse: after the rename,
    // Level_1 could overwrite Level_B in row 2; after the new alias, the row of Pump could be
    // taken for an unfinished one and removed.
    for (const bool bRename : {true, false}) {
        SCOPED_TRACE(bRename ? "after a rename" : "after a new alias");
        LoadChart();
        Open();
        ShowSymbol(kLevel);
        // An edit that ended before the cancel.
        if (bRename)
            User({ClickRow(2), Click(IDC_RENAME), Type("Level_B"), Key(VK_RETURN)});
        else
            User({Click(IDC_NEW), Type("Pump"), Key(VK_RETURN)});
        const std::string rows = Rows();
        const ROWCOL row = CurrentRow();
        const json aliases = ChartAliases();
        Grid().CancelEditing();
        EXPECT_EQ(rows, Rows());
        EXPECT_EQ(row, CurrentRow());
        EXPECT_EQ(aliases, ChartAliases());
        EXPECT_TRUE(Grid().IsReadOnly());
        EXPECT_FALSE(EditorActive());
    }
}

TEST_F(AliasGridRename, WithoutACurrentCellOrDuringAnEditNothingIsRenamed)
{
    Open();
    ShowSymbol(kLevel);
    User(Click(IDC_RENAME));
    EXPECT_FALSE(EditorActive());
    User({ClickRow(2), Click(IDC_RENAME), Type("IF"), Key(VK_RETURN), Click(IDC_RENAME)});
    // The first Rename has no current cell and the third meets an edit still running, so only the
    // second one starts.
    EXPECT_EQ((std::vector<bool>{false, true, false}), dialog->results);
    // The running rename keeps its old name.
    User({Type("Level_D")});
    // The test reads the text back instead of assuming it, because the typed name may stand beside
    // the refused text. The alias is then looked up under whatever the editor held.
    const std::string typed = EditorText();
    EXPECT_NE(std::string::npos, typed.find("Level_D"));
    User(Key(VK_RETURN));
    EXPECT_FALSE(ChartAliases().contains("Level_1"));
    EXPECT_EQ(kLevel, ChartAliases().value(typed, ""));
}

// Deleting the selected aliases in one change.
using AliasGridDelete = AliasGridTest;

TEST_F(AliasGridDelete, TheSelectedAliasesLeaveTheChartLastFirst)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(1), ClickRow(3, qortest::kCtrl), Click(IDC_DELETE)});
    // Rows 1 and 3 are selected, and row 3 goes first. Removing from the bottom up keeps the
    // numbers of the rows still to be removed valid.
    EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(,Tank_Level)", "setAlias(,FillLevel)", "CommitChanges",
                       "EndObjectChange"}),
              ChangeCalls());
    json expected = Without("FillLevel");
    expected.erase("Tank_Level");
    EXPECT_EQ(expected, ChartAliases());
    EXPECT_EQ("Level_1,level_2", Rows());
    EXPECT_EQ(1u, CurrentRow()) << "the first selected row number";
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_TRUE(Grid().AliasesChanged());
    EXPECT_EQ(std::vector<bool>{true}, dialog->results);
}

TEST_F(AliasGridDelete, TheCurrentRowWithoutSelectionGoes)
{
    struct Case
    {
        ROWCOL row;
        const char* rows;
        ROWCOL current;
    };
    // The current row keeps its number while a row with that number exists; after deleting row 4
    // of four, row 3 is current.
    const Case cases[] = {
        {2, "FillLevel,Tank_Level,level_2", 2},
        {4, "FillLevel,Level_1,Tank_Level", 3},
    };
    for (const Case& c : cases) {
        LoadChart();
        Open();
        ShowSymbol(kLevel);
        User({ClickRow(c.row), Click(IDC_DELETE)});
        EXPECT_EQ(c.rows, Rows());
        EXPECT_EQ(c.current, CurrentRow());
    }
}

TEST_F(AliasGridDelete, AnAliasThatCannotBeRemovedKeepsItsRow)
{
    // Deleting runs from the last row up, so the failing first call is the one for level_2. The
    // other two aliases are still removed and the change is committed, and no message is shown.
    k4vekacc_FailMethod("setAlias", S_OK, 2, 1);
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), ClickRow(4, qortest::kShift), Click(IDC_DELETE)});
    EXPECT_EQ((Strings{"BeginObjectChange", "setAlias(,level_2)", "setAlias(,Tank_Level)", "setAlias(,Level_1)",
                       "CommitChanges", "EndObjectChange"}),
              ChangeCalls());
    EXPECT_EQ("FillLevel,level_2", Rows());
    EXPECT_EQ(kLevel, ChartAliases().value("level_2", ""));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AliasGridDelete, NothingToDeleteOrNoChangeDoesNothing)
{
    Open();
    ShowSymbol(kLevel);
    User(Click(IDC_DELETE));
    k4vekacc_FailMethod("BeginObjectChange", E_ACCESSDENIED, 0, 1);
    User({ClickRow(2), Click(IDC_DELETE)});
    // With nothing to delete the operation succeeds without beginning a change, so the single
    // BeginObjectChange belongs to the second, refused attempt.
    EXPECT_EQ((std::vector<bool>{true, false}), dialog->results);
    EXPECT_EQ(Strings{"BeginObjectChange"}, ChangeCalls());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_TRUE(Messages().empty()) << "silently";
    EXPECT_FALSE(Grid().AliasesChanged());
}

// Delete while an alias is edited: the edit still runs when the button acts,
// since the name the user typed was refused as the focus went to the button.
TEST_F(AliasGridDelete, DeleteDuringARenameRemovesTheOldNameFirst)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(2), Click(IDC_RENAME), Type("Tank_Level"), Click(IDC_DELETE)});
    EXPECT_EQ(Ints{1200}, Messages());
    // The first bracket is the refused name as the focus leaves the cell, the second the deletion.
    // The cell shows Tank_Level at that moment, but the alias to remove is Level_1, the name the
    // chart knows. Going by the cell's text would delete the real Tank_Level of row 3.
    EXPECT_EQ((Strings{"BeginObjectChange", "EndObjectChange", "BeginObjectChange", "setAlias(,Level_1)",
                       "CommitChanges", "EndObjectChange"}),
              ChangeCalls());
    EXPECT_EQ(Without("Level_1"), ChartAliases());
    EXPECT_EQ("FillLevel,Tank_Level,level_2", Rows());
    EXPECT_EQ(2u, CurrentRow());
    EXPECT_FALSE(EditorActive());
    EXPECT_TRUE(Grid().IsReadOnly());
}

TEST_F(AliasGridDelete, DeleteDuringARenameWithOtherRowsSelected)
{
    Open();
    ShowSymbol(kLevel);
    User({ClickRow(1), ClickRow(3, qortest::kShift), Click(IDC_RENAME), Type("Level_1"), Click(IDC_DELETE)});
    EXPECT_EQ(Ints{1200}, Messages());
    // The edited cell is row 1, where the first click was, so its old name FillLevel is removed
    // first. The other selected rows follow from the bottom up: Tank_Level of row 3, then Level_1
    // of row 2.
    EXPECT_EQ((Strings{"BeginObjectChange", "EndObjectChange", "BeginObjectChange", "setAlias(,FillLevel)",
                       "setAlias(,Tank_Level)", "setAlias(,Level_1)", "CommitChanges", "EndObjectChange"}),
              ChangeCalls());
    EXPECT_EQ("level_2", Rows());
    EXPECT_EQ(1u, CurrentRow());
}

TEST_F(AliasGridDelete, DeleteDuringANewAliasDropsTheRow)
{
    Open();
    ShowSymbol(kLevel);
    User({Click(IDC_NEW), Type("FillLevel"), Click(IDC_DELETE)});
    EXPECT_EQ(Ints{1200}, Messages());
    // The new row has no alias in the chart yet, so the second change is committed without any
    // setAlias. The typed name matches an existing alias, and FillLevel must survive the deletion.
    EXPECT_EQ((Strings{"BeginObjectChange", "EndObjectChange", "BeginObjectChange", "CommitChanges",
                       "EndObjectChange"}),
              ChangeCalls());
    EXPECT_EQ(json::parse(kAllAliases), ChartAliases());
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows());
    EXPECT_EQ(4u, CurrentRow());
    EXPECT_FALSE(EditorActive());
}

} // namespace
} // namespace aliastest
