// The alias grid's list without a window: the alias map and the aliases of a
// symbol, the checks of a new name, the history of visited aliases, the
// search index with its searches round the end, and the wildcard match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QORAliasList.h"

namespace {

using Strings = std::vector<std::string>;

const char kLevel[] = "_project.Tank.Level";
const char kValve[] = "_device\\Valve1";
const char kAlarm[] = "_project.Tank.Alarm";

// The aliases of the chart of the grid's tests.
CQORAliasList ChartAliases(int maxNameLength = 16)
{
    CQORAliasList list;
    const std::pair<const char*, const char*> aliases[] = {
        {"FillLevel", kLevel}, {"Level_1", kLevel}, {"Tank_Level", kLevel}, {"level_2", kLevel},
        {"Inlet", kValve},     {"Valve_In", kValve}, {"Alarm", kAlarm},
    };
    for (const auto& alias : aliases)
        list.SetAlias(alias.first, alias.second);
    list.SetMaxNameLength(maxNameLength);
    return list;
}

std::string Joined(const std::vector<CString>& names)
{
    std::string text;
    for (const CString& name : names)
        text += (text.empty() ? "" : ",") + name.str();
    return text;
}

TEST(AliasListMap, TheAliasesOfASymbolComeInByteOrder)
{
    const struct
    {
        const char* symbol;
        const char* aliases;
    } cases[] = {
        {kLevel, "FillLevel,Level_1,Tank_Level,level_2"},   // upper case before lower case
        {kValve, "Inlet,Valve_In"},
        {"_project.Tank.Mode", ""},
        {"", ""},
        {"_project.tank.level", ""},   // paths compare byte-wise
    };
    const CQORAliasList list = ChartAliases();
    for (const auto& c : cases)
        EXPECT_EQ(c.aliases, Joined(list.AliasesOf(c.symbol))) << c.symbol;
}

TEST(AliasListMap, AnAliasMovesRemovesAndIsLookedUpWithoutBeingAdded)
{
    CQORAliasList list = ChartAliases();
    list.SetAlias("Inlet", kLevel);   // an existing entry is overwritten
    list.RemoveAlias("Level_1");
    list.RemoveAlias("Nothing");
    EXPECT_EQ("FillLevel,Inlet,Tank_Level,level_2", Joined(list.AliasesOf(kLevel)));
    EXPECT_EQ("Valve_In", Joined(list.AliasesOf(kValve)));
    EXPECT_EQ(kAlarm, list.SymbolPathOf("Alarm"));
    EXPECT_EQ("", list.SymbolPathOf("Level_1"));
    EXPECT_EQ("", list.SymbolPathOf("Nothing"));
    CQORAliasList::CFound found;
    EXPECT_FALSE(list.FindNext("Nothing", nullptr, found)) << "the lookup added no alias";
}

TEST(AliasListNames, ANewNameIsCheckedForLengthAndAliases)
{
    const struct
    {
        const char* name;
        CQORAliasList::NameCheck check;
    } cases[] = {
        {"Pump", CQORAliasList::NameCheck::Ok},
        {"Pump_4567890ABCD", CQORAliasList::NameCheck::Ok},   // the maximum length
        {"Pump_4567890ABCDE", CQORAliasList::NameCheck::TooLong},
        {"Alarm", CQORAliasList::NameCheck::AliasExists},
        {"alarm", CQORAliasList::NameCheck::Ok},   // another case is another name
        {"Spare", CQORAliasList::NameCheck::Ok},   // an alias of no symbol
        {"", CQORAliasList::NameCheck::Ok},
    };
    CQORAliasList list = ChartAliases(16);
    list.SetAlias("Spare", "");
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(c.check), static_cast<int>(list.CheckName(c.name))) << c.name;
    EXPECT_EQ(16, list.GetMaxNameLength());
}

// The entries from the oldest to the newest; the list itself stays as it is.
std::string Entries(CQORAliasList list)
{
    while (list.HistoryBack()) {
    }
    std::string entries = list.HistoryCurrent().str();
    while (list.HistoryForward())
        entries += "," + list.HistoryCurrent().str();
    return entries;
}

// Steps: "+A" visits A, "-A" removes A, "=A" renames the current entry to A,
// "<" back, ">" forward; the results of the visits and the moves in turn ("1" or "0").
TEST(AliasListHistory, VisitsMovesAndRemovals)
{
    const struct
    {
        const char* what;
        Strings steps;
        const char* results;
        const char* current;
        bool back;
        bool forward;
        const char* entries;
    } cases[] = {
        {"nothing visited", {"<", ">"}, "00", "", false, false, ""},
        {"one visit", {"+A"}, "1", "A", false, false, "A"},
        {"the current alias again", {"+A", "+A", "+B", "+B"}, "1010", "B", true, false, "A,B"},
        {"an earlier alias again", {"+A", "+B", "+A"}, "111", "A", true, false, "A,B,A"},
        {"back and forward", {"+A", "+B", "+C", "<"}, "1111", "B", true, true, "A,B,C"},
        {"back at the oldest", {"+A", "+B", "<", "<"}, "1110", "A", false, true, "A,B"},
        {"forward at the newest", {"+A", "+B", "<", ">", ">"}, "11110", "B", true, false, "A,B"},
        {"a visit drops what came after", {"+A", "+B", "+C", "<", "<", "+D"}, "111111", "D", true, false, "A,D"},
        {"the eleventh visit drops the oldest",
         {"+M01", "+M02", "+M03", "+M04", "+M05", "+M06", "+M07", "+M08", "+M09", "+M10", "+M11"}, "11111111111",
         "M11", true, false, "M02,M03,M04,M05,M06,M07,M08,M09,M10,M11"},
        {"removed before the current", {"+A", "+B", "+C", "-A"}, "111", "C", true, false, "B,C"},
        {"the current removed", {"+A", "+B", "+C", "<", "-B"}, "1111", "A", false, true, "A,C"},
        {"removed after the current", {"+A", "+B", "+C", "<", "<", "-C"}, "11111", "A", false, true, "A,B"},
        {"every entry of the alias", {"+A", "+B", "+A", "+C", "-A"}, "1111", "C", true, false, "B,C"},
        {"all removed", {"+A", "-A", "<", ">"}, "100", "", false, false, ""},
        {"a visit after all were removed", {"+A", "-A", "+B"}, "11", "B", false, false, "B"},
        {"a new alias takes its empty entry", {"+A", "+", "=Pump", "+B"}, "111", "B", true, false, "A,Pump,B"},
        {"a rename to the same name", {"+A", "=A"}, "1", "A", false, false, "A"},
        {"no entry to rename", {"=A"}, "", "", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQORAliasList list;
        std::string results;
        for (const std::string& step : c.steps) {
            const CString alias = step.substr(std::min<size_t>(1, step.size())).c_str();
            switch (step[0]) {
            case '+':
                results += list.HistoryAdd(alias) ? '1' : '0';
                break;
            case '-':
                list.HistoryRemove(alias);
                break;
            case '=':
                list.HistoryRename(alias);
                break;
            case '<':
                results += list.HistoryBack() ? '1' : '0';
                break;
            default:
                results += list.HistoryForward() ? '1' : '0';
                break;
            }
        }
        EXPECT_EQ(c.results, results);
        EXPECT_EQ(c.current, list.HistoryCurrent().str());
        EXPECT_EQ(c.back, list.CanGoBack());
        EXPECT_EQ(c.forward, list.CanGoForward());
        EXPECT_EQ(c.entries, Entries(list));
    }
}

// The index, by symbol path and then alias:
//   _device\Valve1: Inlet, Valve_In; _project.Tank.Alarm: Alarm;
//   _project.Tank.Level: FillLevel, Level_1, Tank_Level, level_2.
TEST(AliasListSearch, FindsFromTheCurrentAliasRoundTheEnd)
{
    const struct
    {
        const char* current;   // null: no current cell
        const char* pattern;
        bool forward;
        const char* alias;     // "": nothing found
        const char* symbol;
    } cases[] = {
        {nullptr, "*", true, "Valve_In", kValve},           // the first entry comes last
        {"Valve_In", "*", true, "Alarm", kAlarm},
        {nullptr, "*", false, "level_2", kLevel},           // backward from the last entry on
        {"NoAlias", "*", true, "Valve_In", kValve},         // a text that is no alias: as none
        {"NoAlias", "*", false, "level_2", kLevel},
        {"Level_1", "*LEVEL*", true, "Tank_Level", kLevel},
        {"Tank_Level", "*level*", true, "level_2", kLevel},
        {"level_2", "*Level*", true, "FillLevel", kLevel},  // round the end
        {"level_2", "In*", true, "Inlet", kValve},
        {"Tank_Level", "Tank_*", true, "Tank_Level", kLevel},   // the start itself, last
        {"FillLevel", "*_*", false, "Valve_In", kValve},
        {"Valve_In", "*_*", false, "level_2", kLevel},      // round the start
        {"level_2", "*_*", false, "Tank_Level", kLevel},
        {"FillLevel", "fill*", false, "FillLevel", kLevel},
        {"Level_1", "Pump*", true, "", ""},
        {"Level_1", "Pump*", false, "", ""},
    };
    CQORAliasList list = ChartAliases();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.forward ? "next " : "previous ") + c.pattern + " from " +
                     (c.current ? c.current : "none"));
        const CString current = c.current ? c.current : "";
        CQORAliasList::CFound found;
        const bool bFound = c.forward ? list.FindNext(c.pattern, c.current ? &current : nullptr, found)
                                      : list.FindPrevious(c.pattern, c.current ? &current : nullptr, found);
        EXPECT_EQ(*c.alias != 0, bFound);
        EXPECT_EQ(c.alias, found.strAlias.str());
        EXPECT_EQ(c.symbol, found.strSymbolPath.str());
    }
}

TEST(AliasListSearch, TheIndexFollowsTheAliasesAndAnEmptyListFindsNothing)
{
    // Every entry in the index's order, the search going on from each found alias.
    auto walk = [](CQORAliasList& list) {
        std::string order;
        CString current;
        CQORAliasList::CFound found;
        for (int i = 0; i < 10 && list.FindNext("*", i ? &current : nullptr, found); ++i) {
            current = found.strAlias;
            order += (order.empty() ? "" : ",") + current.str();
        }
        return order;
    };
    CQORAliasList list = ChartAliases();
    EXPECT_EQ("Valve_In,Alarm,FillLevel,Level_1,Tank_Level,level_2,Inlet,Valve_In,Alarm,FillLevel", walk(list));
    list.SetAlias("Zeta", "_project.Tank.Mode");
    list.RemoveAlias("Alarm");
    list.SetAlias("Inlet", kLevel);
    EXPECT_EQ("FillLevel,Inlet,Level_1,Tank_Level,level_2,Zeta,Valve_In,FillLevel,Inlet,Level_1", walk(list));

    CQORAliasList empty;
    CQORAliasList::CFound found;
    EXPECT_FALSE(empty.FindNext("*", nullptr, found));
    EXPECT_FALSE(empty.FindPrevious("*", nullptr, found));
}

TEST(AliasListWildcard, MatchesAsTheSearchDefinesIt)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"XYZ", "X*Z", true},
        {"XZ", "X*Z", true},
        {"XYZ", "XY*YZ", true},   // the last piece is compared with the text's end only
        {"AB", "AB*AB", true},
        {"XYZ", "XYZ", true},
        {"xyz", "XYZ", true},
        {"XYZ", "x*z", true},
        {"XYZ", "XY", false},
        {"XY", "XYZ", false},
        {"", "", true},
        {"", "*", true},
        {"ANY", "*", true},
        {"ABX", "AB*", true},
        {"XAB", "AB*", false},
        {"XAB", "*AB", true},
        {"ABX", "*AB", false},
        {"B", "*AB", false},
        {"A1B2C", "A*B*C", true},
        {"ACB", "A*B*C", false},
        {"AXBXC", "*B*", true},
        {"AC", "A*B*", false},
        {"BA", "*A*B*", false},   // each piece after the one before
        {"ABAB", "A**B", true},
        {"AB", "ABC*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, CQORAliasList::WildcardMatch(c.text, c.pattern))
            << "\"" << c.text << "\" with \"" << c.pattern << "\"";
}

} // namespace
