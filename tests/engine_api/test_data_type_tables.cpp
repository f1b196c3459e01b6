// The three tables of the engine's data types: the engine trace's names, the
// types a parameter may connect to a global variable, and the symbol
// browser's type names; each holds codes and names of its own.
#include <gtest/gtest.h>

#include <string>

#include "DataTypeTables.h"

namespace {

TEST(DataTypeTables, EachTableGivesItsOwnNameOfACode)
{
    const struct
    {
        std::uint32_t code;
        const char* traceName;   // null: not of the engine's list
        bool connectable;
        const char* connectableName;
        const char* browseName;
    } cases[] = {
        {IEC_NDEF, "IEC_NDEF", false, "NDEF", ""},
        {IEC_BOOL, "IEC_BOOL", true, "BOOL", "BOOL"},
        {IEC_CHAR, "IEC_CHAR", false, "CHAR", ""},
        {IEC_TOD, "IEC_TOD", true, "TIME_OF_DAY", "TIME_OF_DAY"},
        {IEC_ANY, "IEC_ANY", true, "ANY", "IEC_ANY"},
        {IEC_STRUCT, "IEC_STRUCT", true, "STRUCT", ""},
        {IEC_LWORD, "IEC_LWORD", false, "LWORD", "DATE"},
        {IEC_SDTIME, "IEC_SDTIME", true, "SDTIME", "REAL"},
        {IEC_GLOBAL, "IEC_GLOBAL", false, "GLOBAL", ""},
        {83, nullptr, true, "StructAlarmId", "StructAlarmId"},
        {84, nullptr, true, "StructTaskId", "StructTaskId"},
        {85, nullptr, true, "TObject", "AnyObject"},
        {9, nullptr, false, "???", ""},
        {86, nullptr, false, "???", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.traceName)
            EXPECT_STREQ(c.traceName, EngineDataTypeName(c.code));
        else
            EXPECT_EQ(nullptr, EngineDataTypeName(c.code));
        std::string name = "unchanged";
        EXPECT_EQ(c.connectable, IsConnectableDataType(c.code, name));
        EXPECT_EQ(c.connectableName, name);
        EXPECT_STREQ(c.browseName, BrowseTypeName(c.code));
    }
}

} // namespace
