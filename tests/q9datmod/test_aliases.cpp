// Chart aliases in the simulated engine: the project document's section,
// the control functions, dumps, patches and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineTest.h"

namespace {

// Checks that charts keep their aliases through single changes, dumps, patches and copies, and
// that bad input is refused with a message. AliasTest loads this project anew before each test, so
// changes do not carry over, and reads aliases back as parsed JSON. AliasDocument does without the
// fixture, since it hands faulty documents to the loader itself.
const char PROJECT[] = R"({
  "project": {"name": "P", "children": [
    {"kind": "resource", "name": "CPU1", "children": [
      {"kind": "globalVar", "name": "Level", "dataType": "REAL"},
      {"kind": "chart", "name": "Tank", "aliases": {"Inlet": "_device\\Io.Valve1", "FillLevel": "_project.Tank.Level"},
       "children": [{"kind": "chart", "name": "Sub"}]}]},
    {"kind": "resource", "name": "CPU2"}]}
})";

class AliasTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError(); }

    static Json Aliases(const char* chart) { return Json::parse(q9sim_Aliases(q9sim_Id(chart))); }
};

TEST_F(AliasTest, AChartKeepsItsAliasesByName)
{
    // Parsed objects are compared, so the order of the names does not matter.
    EXPECT_EQ(Json::parse(R"({"FillLevel": "_project.Tank.Level", "Inlet": "_device\\Io.Valve1"})"),
              Aliases("CPU1/Tank"));
    // A chart without aliases gives an empty object; an object that is no chart gives a null
    // pointer, as RefusedChanges shows.
    EXPECT_EQ(Json::object(), Aliases("CPU1/Tank/Sub"));
    // Inside the raw project text the double backslash is a JSON escape, here it is a C++ one;
    // both stand for a single backslash.
    EXPECT_STREQ("_device\\Io.Valve1", q9sim_AliasGet(q9sim_Id("CPU1/Tank"), "Inlet"));
    EXPECT_EQ(nullptr, q9sim_AliasGet(q9sim_Id("CPU1/Tank"), "inlet")) << "names are compared exactly";
    EXPECT_STREQ("CPU1/Tank has no alias \"inlet\"", q9sim_LastError());

    ASSERT_EQ(0, q9sim_AliasSet(q9sim_Id("CPU1/Tank"), "Inlet", "_device\\Io.Valve2"));
    // An empty symbol removes the alias: afterwards Tank holds only Inlet, now with its new
    // symbol. Setting a name that exists replaces its symbol.
    ASSERT_EQ(0, q9sim_AliasSet(q9sim_Id("CPU1/Tank"), "FillLevel", ""));
    // The nested chart has aliases of its own; this one must not show up in Tank.
    ASSERT_EQ(0, q9sim_AliasSet(q9sim_Id("CPU1/Tank/Sub"), "Alarm", "_project.Tank.Alarm"));
    EXPECT_EQ(Json::parse(R"({"Inlet": "_device\\Io.Valve2"})"), Aliases("CPU1/Tank"));
    EXPECT_EQ(Json::parse(R"({"Alarm": "_project.Tank.Alarm"})"), Aliases("CPU1/Tank/Sub"));
}

TEST_F(AliasTest, RefusedChanges)
{
    struct Case
    {
        const char* object;
        const char* alias;
        const char* symbol;
        const char* error;
    };
    // One character above the limit of 255. The string has to outlive the table, which holds only
    // a pointer to its text.
    const std::string tooLong(256, 'A');
    const Case cases[] = {
        {"CPU1/Tank", "Outlet", nullptr, "CPU1/Tank has no alias \"Outlet\""},
        {"CPU1/Tank", "", "_project.X", "an alias has a name"},
        {"CPU1/Tank", "A\tB", "_project.X", "the alias \"A\tB\" holds a control character"},
        {"CPU1/Tank", tooLong.c_str(), "_project.X", "an alias is longer than 255 characters"},
        {"CPU1/Level", "A", "_project.X", "CPU1/Level is no chart; only charts have aliases"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(-1, q9sim_AliasSet(q9sim_Id(c.object), c.alias, c.symbol)) << c.error;
        EXPECT_STREQ(c.error, q9sim_LastError());
    }
    EXPECT_EQ(nullptr, q9sim_Aliases(q9sim_Id("CPU1/Level")));
    // Both aliases from the project must have survived the refused calls.
    EXPECT_EQ(2u, Aliases("CPU1/Tank").size());
}

TEST_F(AliasTest, DumpsPatchesAndCopiesCarryThem)
{
    // Copied into a string because it is compared with a second dump after the project has been
    // loaded again from this one.
    const std::string dump = q9sim_Dump();
    EXPECT_NE(std::string::npos, dump.find(R"("aliases": {)")) << dump;
    ASSERT_EQ(0, q9sim_LoadText(dump.c_str())) << q9sim_LastError();
    // Loading a dump and dumping again must give the identical text, not just equivalent data.
    EXPECT_EQ(dump, q9sim_Dump());
    EXPECT_EQ(2u, Aliases("CPU1/Tank").size());

    ASSERT_EQ(0, q9sim_Update(q9sim_Id("CPU1/Tank"), R"({"aliases": {"Pump": "_device\\Io.Pump"}})"))
        << q9sim_LastError();
    EXPECT_EQ(Json::parse(R"({"Pump": "_device\\Io.Pump"})"), Aliases("CPU1/Tank")) << "a patch replaces them";

    // A copy returns the new object's id, with 0 for failure. It is made after the patch, so
    // CPU2/Tank must hold Pump alone.
    ASSERT_NE(0u, q9sim_Copy(q9sim_Id("CPU1/Tank"), q9sim_Id("CPU2"), nullptr, 0)) << q9sim_LastError();
    EXPECT_EQ(Aliases("CPU1/Tank"), Aliases("CPU2/Tank"));
}

TEST(AliasDocument, ErrorsNameTheirPlace)
{
    struct Case
    {
        const char* document;
        const char* expected;
    };
    // The places are paths into the document: /project/children/0/children/0 is the first chart of
    // the first resource. An empty symbol is an error here, whereas q9sim_AliasSet takes it as a
    // removal.
    const Case cases[] = {
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "aliases": {"X": "Y"}}]}})",
         "\"aliases\" is no key of a resource"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "chart", "name": "C", "aliases": ["X"]}]}]}})",
         "/project/children/0/children/0/aliases: aliases are a JSON object of symbol paths"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "chart", "name": "C", "aliases": {"X": ""}}]}]}})",
         "/project/children/0/children/0/aliases/X: an alias stands for a symbol path"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(-1, q9sim_LoadText(c.document)) << c.document;
        // Only part of the message is compared, so it may carry more text around the expected
        // words.
        EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), c.expected)) << q9sim_LastError();
    }
}

} // namespace
