// The alias grid's history of visited aliases with the back and forward
// buttons, and its search through the aliases of every symbol (their rules
// without the window: test_alias_list.cpp).
#include "AliasGridTest.h"

#include "k4vekacc_control.h"

namespace aliastest {
namespace {

using qortest::Click;
using qortest::Key;
using qortest::Type;
using Strings = std::vector<std::string>;

// The alias of the current cell, "" without one.
class AliasGridWalk : public AliasGridTest
{
protected:
    std::string Current()
    {
        // Row 0 stands for no current cell, so the grid is not asked for a text then.
        const ROWCOL row = CurrentRow();
        return row ? Grid().GetValueRowCol(row, 1).str() : std::string();
    }
    std::string SymbolText() { return CString(dialog->symbolText.c_str()).str(); }
};

using AliasGridHistory = AliasGridWalk;

TEST_F(AliasGridHistory, BackAndForwardRevisitTheAliasesWithTheirIcons)
{
    Open();
    ShowSymbol(kLevel);
    // The rows follow the byte order of the aliases: 1 FillLevel, 2 Level_1, 3 Tank_Level, 4
    // level_2.
    User(ClickRow(1));
    EXPECT_FALSE(dialog->backIcon) << "one entry: nothing to go back to";
    User({ClickRow(2), ClickRow(3)});
    EXPECT_TRUE(dialog->backIcon);
    EXPECT_FALSE(dialog->forwardIcon);

    User(Click(IDC_BACK));
    EXPECT_EQ("Level_1", Current());
    EXPECT_TRUE(dialog->backIcon);
    EXPECT_TRUE(dialog->forwardIcon);
    User(Click(IDC_BACK));
    EXPECT_EQ("FillLevel", Current());
    EXPECT_FALSE(dialog->backIcon);
    User(Click(IDC_BACK));
    EXPECT_EQ("FillLevel", Current()) << "at the oldest entry";
    User(Click(IDC_FORWARD));
    EXPECT_EQ("Level_1", Current());
    EXPECT_TRUE(dialog->backIcon);
    EXPECT_TRUE(dialog->forwardIcon);
    // Three clicks on Back and one on Forward came before; the Back at the oldest entry moved
    // nothing, yet no false may appear here.
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), dialog->results);

    // A visit from the middle drops the entries after it.
    User(ClickRow(4));
    // The history was FillLevel, Level_1, Tank_Level with Level_1 current; the visit of level_2
    // makes it FillLevel, Level_1, level_2.
    EXPECT_FALSE(dialog->forwardIcon);
    User(Click(IDC_FORWARD));
    EXPECT_EQ("level_2", Current());
    // Two steps back from level_2 reach FillLevel. With Tank_Level still in between they would end
    // at Level_1.
    User({Click(IDC_BACK), Click(IDC_BACK)});
    EXPECT_EQ("FillLevel", Current()) << "Tank_Level left the history";
    EXPECT_EQ(0, dialog->selectFromText) << "all of one symbol";
}

TEST_F(AliasGridHistory, AnAliasOfAnotherSymbolBringsItsSymbolBack)
{
    Open();
    ShowSymbol(kLevel);
    User(ClickRow(3));
    ShowSymbol(kValve);
    User(ClickRow(1));
    // The entry before Inlet is Tank_Level, which the grid does not list while the valve is shown,
    // so its symbol has to come back before the alias can be current.
    User(Click(IDC_BACK));
    EXPECT_EQ("_project.Tank.Level", SymbolText());
    EXPECT_EQ(1, dialog->selectFromText);
    EXPECT_EQ("FillLevel,Level_1,Tank_Level,level_2", Rows()) << "the browser's report showed the symbol";
    EXPECT_EQ("Tank_Level", Current());

    User(Click(IDC_FORWARD));
    EXPECT_EQ("_device\\Valve1", SymbolText());
    EXPECT_EQ("Inlet", Current());
}

TEST_F(AliasGridHistory, TheEleventhVisitDropsTheOldest)
{
    nlohmann::json aliases;
    // The zero in M01 to M09 makes byte order equal to number order, so row i holds the alias with
    // number i.
    for (int i = 1; i <= 11; ++i)
        aliases[std::string(i < 10 ? "M0" : "M") + std::to_string(i)] = kAlarm;
    LoadChart(aliases.dump().c_str());
    Open();
    ShowSymbol(kAlarm);
    User(ClickRow(1));
    // Each key press moves one row down and counts as a visit like a click: with the click on M01
    // that makes eleven.
    for (int i = 2; i <= 11; ++i)
        User(Key(VK_DOWN));
    ASSERT_EQ("M11", Current());

    // The history keeps ten entries, M02 to M11, so nine steps back from M11 reach the oldest.
    qortest::Actions back(9, Click(IDC_BACK));
    User(back);
    EXPECT_EQ("M02", Current());
    EXPECT_FALSE(dialog->backIcon) << "M02 is the oldest entry left";
    User(Click(IDC_BACK));
    EXPECT_EQ("M02", Current());
}

TEST_F(AliasGridHistory, ADeletedAliasLeavesTheHistory)
{
    Open();
    ShowSymbol(kLevel);
    // The visits are FillLevel, Level_1, Tank_Level, Level_1. Deleting Level_1 takes out both of
    // its entries and leaves FillLevel, Tank_Level with the latter current.
    User({ClickRow(1), ClickRow(2), ClickRow(3), ClickRow(2), Click(IDC_DELETE)});
    ASSERT_EQ("FillLevel,Tank_Level,level_2", Rows());
    ASSERT_EQ("Tank_Level", Current());

    User(Click(IDC_BACK));
    EXPECT_EQ("FillLevel", Current());
    EXPECT_FALSE(dialog->backIcon);
    User(Click(IDC_FORWARD));
    EXPECT_EQ("Tank_Level", Current());
    EXPECT_FALSE(dialog->forwardIcon);
}

TEST_F(AliasGridHistory, ANewAliasTakesTheEntryOfItsEmptyRow)
{
    Open();
    ShowSymbol(kLevel);
    // The new row is visited while its name is still empty; naming it renames that entry. An empty
    // entry left behind would show up in the second step back below.
    User({ClickRow(1), Click(IDC_NEW), Type("Pump"), Key(VK_RETURN), ClickRow(2)});
    User(Click(IDC_BACK));
    EXPECT_EQ("Pump", Current());
    User(Click(IDC_BACK));
    EXPECT_EQ("FillLevel", Current());
}

// Searches in turn, each from where the one before left the current cell.
struct SearchStep
{
    // A * matches any run of characters, even an empty one, and case is ignored.
    const char* pattern;
    bool forward;
    // When false, the current cell and the symbol stay as they were.
    bool found;
    const char* current;   // the alias current afterwards
    const char* symbol;    // the symbol text the dialog got (empty: none)
};

struct SearchCase
{
    // Becomes part of the test's name in googletest, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* startAt;   // the alias made current first; nullptr: no current cell
    std::vector<SearchStep> steps;
};

// googletest finds this overload through the namespace of SearchCase; without it, a failure would
// print the parameter as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The index, by symbol path and then alias:
//   _device\Valve1: Inlet, Valve_In; _project.Tank.Alarm: Alarm;
//   _project.Tank.Level: FillLevel, Level_1, Tank_Level, level_2.
class AliasGridSearch : public AliasGridWalk, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(AliasGridSearch, FindsRoundTheEnd)
{
    const SearchCase& c = GetParam();
    Open();
    ShowSymbol(kLevel);
    if (c.startAt)
        Grid().SelectAlias(c.startAt);
    for (const SearchStep& step : c.steps) {
        SCOPED_TRACE(std::string(step.forward ? "next " : "previous ") + step.pattern);
        // Cleared for each step, so that an empty text afterwards proves the search stayed within
        // the symbol shown, and the results hold this step's alone.
        dialog->symbolText.clear();
        dialog->results.clear();
        User({Type(IDC_PATTERN, step.pattern), Click(step.forward ? IDC_FORWARD_SEARCH : IDC_BACKWARD),
              Click(IDC_FIND)});
        // The next step types its pattern into an empty field instead of adding to this one.
        SetDlgItemTextA(dialog->m_hWnd, IDC_PATTERN, "");
        EXPECT_EQ(std::vector<bool>{step.found}, dialog->results);
        EXPECT_EQ(step.current, Current());
        EXPECT_EQ(step.symbol, SymbolText());
    }
}

// A search leaves the current alias out until it has gone all the way round. For example, "*_*"
// backward from FillLevel passes Alarm and stops at Valve_In, which changes the symbol; the next
// one passes Inlet, goes round to level_2 and changes the symbol again; the third finds Tank_Level
// under the same symbol, so no symbol text is set. Without a current cell, forward starts behind
// the first entry, Inlet, and so finds Valve_In.
INSTANTIATE_TEST_SUITE_P(
    Cases, AliasGridSearch,
    ::testing::Values(
        SearchCase{"NextTriesTheFirstLast", nullptr,
                   {{"*", true, true, "Valve_In", "_device\\Valve1"}, {"*", true, true, "Alarm", "_project.Tank.Alarm"}}},
        SearchCase{"PreviousBeginsWithTheLast", nullptr, {{"*", false, true, "level_2", ""}}},
        SearchCase{"NextFromTheCurrentAlias", "Level_1",
                   {{"*LEVEL*", true, true, "Tank_Level", ""}, {"*level*", true, true, "level_2", ""},
                    {"*Level*", true, true, "FillLevel", ""}}},
        SearchCase{"NextWrapsToTheStart", "level_2", {{"In*", true, true, "Inlet", "_device\\Valve1"}}},
        SearchCase{"NextEndsAtTheStartItself", "Tank_Level", {{"Tank_*", true, true, "Tank_Level", ""}}},
        SearchCase{"PreviousWrapsToTheEnd", "FillLevel",
                   {{"*_*", false, true, "Valve_In", "_device\\Valve1"},
                    {"*_*", false, true, "level_2", "_project.Tank.Level"},
                    {"*_*", false, true, "Tank_Level", ""}}},
        SearchCase{"PreviousEndsAtTheStartItself", "FillLevel", {{"fill*", false, true, "FillLevel", ""}}},
        SearchCase{"NothingFound", "Level_1",
                   {{"Pump*", true, false, "Level_1", ""}, {"Pump*", false, false, "Level_1", ""}}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(AliasGridWalk, TheSearchFindsNewAliasesAndNothingInAnEmptyChart)
{
    Open();
    ShowSymbol(kMode);
    User({Click(IDC_NEW), Type("Zeta"), Key(VK_RETURN)});
    // With another symbol shown, finding Zeta has to bring its own symbol back.
    ShowSymbol(kLevel);
    EXPECT_TRUE(Grid().FindNext("ZETA"));
    EXPECT_EQ("_project.Tank.Mode", SymbolText());
    EXPECT_EQ("Zeta", Current());

    LoadChart("{}");
    Open();
    ShowSymbol(kLevel);
    EXPECT_FALSE(Grid().FindNext("*"));
    EXPECT_FALSE(Grid().FindPrevious("*"));
}

TEST_F(AliasGridWalk, WithoutAliasInterfaceTheSearchFindsNothing)
{
    // Has to succeed before the dialog opens, otherwise the searches below would run on the usual
    // aliases.
    ASSERT_EQ(0, k4vekacc_SetInterface("IVEKPlan", 0));
    Open();
    EXPECT_FALSE(Grid().FindNext("*"));
    EXPECT_FALSE(Grid().FindPrevious("*"));
}

} // namespace
} // namespace aliastest
