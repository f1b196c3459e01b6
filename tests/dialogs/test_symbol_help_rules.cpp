// The symbol-help dialog's rules without its window: a reported symbol's name
// and path, the access text, the symbol search's text, and OK's choice of the
// name, its refusals and the messages of the engine's refusals.
#include <gtest/gtest.h>

#include <string>

#include "IQORSymbolHelpDialog.h"
#include "SymbolHelpRules.h"

namespace {

using namespace symbolhelp;

const DWORD kProject = 0x100;
const DWORD kDevice = 0x2;

TEST(SymbolHelpRules, AReportedSymbolGetsTheNameAndPathOfItsKind)
{
    const struct
    {
        const char* name;
        const char* path;
        DWORD flags;
        const char* expectedName;
        const char* expectedPath;
    } cases[] = {
        {"Level", "Plant.Tank.Level", kProject, "Tank.Level", "_project.Tank.Level"},
        {"Valve3", "Io.Rack.Valve3", kDevice, "Rack.Valve3", "_device\\Rack.Valve3"},
        {"Level", "Plant.Tank.Level", kProject | kDevice, "Tank.Level", "_project.Tank.Level"},
        {"Speed", "Other.Speed", 0, "Speed", "_device.Speed"},          // neither kind: no parent in front
        {"Solo", "Solo", kProject, ".Solo", "_projectSolo"},             // a path without "." is appended whole
        {"Solo", "Solo", kDevice, ".Solo", "_deviceSolo"},               // and has no "." to replace
        {"Arr[0..9]", "Plant.Tank.Arr", kProject, "Tank.Arr", "_project.Tank.Arr"},
        {"Arr[2][0..9]", "Plant.Tank.Arr", 0, "Arr[2]", "_device.Tank.Arr"},
        {"Range..", "Other.Range", kDevice, "", "_device\\Range"},       // ".." without "[": no name
        {"..x", "Other.X", 0, "..x", "_device.X"},                       // ".." at the start stays
        {"", "Io.Valve2", kDevice, "", "_device\\Valve2"},
        {"Level", "", kProject, "Level", ""},
        {"", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.path);
        const SymbolNameAndPath symbol = NameAndPathOf(c.name, c.path, c.flags);
        EXPECT_EQ(c.expectedName, symbol.name);
        EXPECT_EQ(c.expectedPath, symbol.path);
    }
}

TEST(SymbolHelpRules, TheAccessTextTellsReadAndWrite)
{
    const struct
    {
        DWORD flags;
        const char* text;
    } cases[] = {{0, ""}, {0x01000000, "R"}, {0x02000000, "W"}, {0x03000000, "RW"}, {0x04000100, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, AccessText(c.flags)) << std::hex << c.flags;
}

TEST(SymbolHelpRules, TheSymbolSearchDropsIndexesAndRanges)
{
    const struct
    {
        const char* text;
        const char* reduced;
    } cases[] = {
        {"A[3].B", "A[].B"},     {"A[12].B[4]", "A[].B[4]"}, {"A[1*", "A[*"},  {"[*", "[*"},
        {"[3]", "[]"},           {"A[]", "A[]"},             {"A[3", "A[3"},    {"1]x*", "1]*"},
        {"A]B]*", "A]*"},        {"*]x", "*]x"},             {"]*", "]*"},      {"Tank*", "Tank*"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reduced, ReduceSymbolSearchText(c.text)) << c.text;
}

TEST(SymbolHelpRules, OkTakesTheControlUsedLastOnceASymbolWasReported)
{
    const struct
    {
        DWORD symbolId;
        int lastFocus;
        OkChoice choice;
    } cases[] = {
        {0, IDC_QOR_SYMBOL_BROWSER, OkChoice::NoSymbol}, {0, IDC_QOR_ALIAS_GRID, OkChoice::NoSymbol},
        {0, 0, OkChoice::NoSymbol},                      {7, IDC_QOR_SYMBOL_BROWSER, OkChoice::Symbol},
        {7, IDC_QOR_ALIAS_GRID, OkChoice::Alias},        {7, 0, OkChoice::NoControlUsed},
        {7, 6689, OkChoice::NoControlUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbolId) + " " + std::to_string(c.lastFocus));
        EXPECT_EQ(c.choice, ChooseOk(c.symbolId, c.lastFocus));
    }
}

TEST(SymbolHelpRules, OkRefusesWholeArraysAndNamesThatDoNotFit)
{
    const struct
    {
        std::string name;
        bool symbol;
        int maxNameLength;
        UINT message;
        const char* insert;
        std::string kept;   // the name after the check
    } cases[] = {
        {"Tank.Level", true, 49, 0, "", "Tank.Level"},
        {"[]Raw", true, 49, 0, "", "[]Raw"},
        {"Temp[]", true, 49, kIdsWholeArray, "", "Temp[]"},
        {"  Temp[]", true, 49, kIdsWholeArray, "", "  Temp[]"},
        {"  Padded  ", true, 49, 0, "", "Padded"},
        {std::string(48, 'N'), true, 49, 0, "", std::string(48, 'N')},
        {std::string(49, 'N'), true, 49, kIdsNameTooLong, "48", std::string(49, 'N')},
        {" " + std::string(48, 'N') + " ", true, 49, 0, "", std::string(48, 'N')},
        {"ABCDEFGHIJKL", true, 12, kIdsNameTooLong, "11", "ABCDEFGHIJKL"},
        {std::string(50, 'L'), true, 200, kIdsNameTooLong, "49", std::string(50, 'L')},   // the record's field
        {std::string(49, 'L'), true, 200, 0, "", std::string(49, 'L')},
        {"Temp[]", false, 49, 0, "", "Temp[]"},                                             // an alias: as it is
        {"  A  ", false, 49, 0, "", "  A  "},
        {std::string(49, 'A'), false, 49, kIdsNameTooLong, "48", std::string(49, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.symbol ? "symbol " : "alias ") + c.name + " " + std::to_string(c.maxNameLength));
        CString name = c.name.c_str();
        std::string insert;
        EXPECT_EQ(c.message, RefuseName(name, c.symbol, c.maxNameLength, insert));
        EXPECT_EQ(c.insert, insert);
        EXPECT_EQ(c.kept, name.str());
    }
}

TEST(SymbolHelpRules, AVariableOfAnotherSymbolPathAndTheEnginesRefusals)
{
    const struct
    {
        const char* fullPath;
        const char* symbolPath;
        bool other;
    } paths[] = {
        {"", "_project.Tank.Level", false},
        {"_project.Tank.Level", "_project.Tank.Level", false},
        {"_project.Tank.Alarm", "_project.Tank.Level", true},
        {"_project.tank.level", "_project.Tank.Level", true},   // byte-wise
        {"*", "_project.Tank.Level", true},
    };
    for (const auto& c : paths)
        EXPECT_EQ(c.other, BelongsToOtherSymbol(c.fullPath, c.symbolPath)) << c.fullPath;

    const struct
    {
        std::uint32_t number;
        UINT message;
    } refusals[] = {{0x10003, kIdsCreateRefused}, {0x1000B, kIdsCreateRefused}, {0x10004, kIdsCreateFailed},
                    {0x20101, kIdsCreateFailed}};
    for (const auto& c : refusals)
        EXPECT_EQ(c.message, CreateFailedMessage(c.number)) << std::hex << c.number;
}

} // namespace
