// The words of host script lines.
#include <gtest/gtest.h>

#include "Script.h"

namespace {

using qorhost::ParseScript;
using qorhost::ScriptError;
using qorhost::Step;
using qorhost::Word;

// One script line with the words expected from it. Each inner vector is compared as a whole with
// text, key, op and value in that order, so a word without an operator still needs three empty
// strings after its text.
struct WordCase
{
    const char* line;
    std::vector<std::vector<std::string>> words;   // text, key, op, value
};

TEST(HostScript, SplitsLinesIntoWords)
{
    const WordCase cases[] = {
        {"call UVX_Initialize", {{"call", "", "", ""}, {"UVX_Initialize", "", "", ""}}},
        {"  expect status=0   # a comment", {{"expect", "", "", ""}, {"status=0", "status", "=", "0"}}},
        {"expect text=\"Rename block online...\"",
         {{"expect", "", "", ""}, {"text=Rename block online...", "text", "=", "Rename block online..."}}},
        {"expect dialog.text~\"a # b\" status!=2",
         {{"expect", "", "", ""}, {"dialog.text~a # b", "dialog.text", "~", "a # b"},
          {"status!=2", "status", "!=", "2"}}},
        {"expect children \"Global declarations/Units\" ms",
         {{"expect", "", "", ""}, {"children", "", "", ""}, {"Global declarations/Units", "", "", ""},
          {"ms", "", "", ""}}},
        {"registry Path \"say \\\"hi\\\" \\\\ there\"",
         {{"registry", "", "", ""}, {"Path", "", "", ""}, {"say \"hi\" \\ there", "", "", ""}}},
        {"call X name=\"a=b\"", {{"call", "", "", ""}, {"X", "", "", ""}, {"name=a=b", "name", "=", "a=b"}}},
        {"echo \"x=1\"", {{"echo", "", "", ""}, {"x=1", "", "", ""}}},
        {"echo =x", {{"echo", "", "", ""}, {"=x", "", "", ""}}},
        // An echo's text runs to the end of the line, "#" and all.
        {"echo Step 3 # of 5 \"a  b\"",
         {{"echo", "", "", ""}, {"Step", "", "", ""}, {"3", "", "", ""}, {"#", "", "", ""}, {"of", "", "", ""},
          {"5", "", "", ""}, {"a  b", "", "", ""}}},
        {"load # echo #", {{"load", "", "", ""}}},
    };
    for (const WordCase& c : cases) {
        std::vector<Step> steps = ParseScript(c.line);
        ASSERT_EQ(1u, steps.size()) << c.line;
        ASSERT_EQ(c.words.size(), steps[0].words.size()) << c.line;
        for (size_t i = 0; i < c.words.size(); ++i) {
            const Word& w = steps[0].words[i];
            EXPECT_EQ(c.words[i], (std::vector<std::string>{w.text, w.key, w.op, w.value})) << c.line;
        }
    }
}

TEST(HostScript, KeepsLineNumbersAndSkipsEmptyLines)
{
    std::vector<Step> steps = ParseScript("# head\n\nload\r\n   \ncall UVX_Initialize\n");
    ASSERT_EQ(2u, steps.size());
    EXPECT_EQ(3, steps[0].line);
    EXPECT_EQ(5, steps[1].line);
}

TEST(HostScript, MarksQuotedWords)
{
    // The words are call, X, cpuId, objectId and an empty one. Quotes around the value alone mark
    // the whole word as quoted, and a pair of quotes with nothing between them still makes a word.
    std::vector<Step> steps = ParseScript("call X cpuId=\"12\" objectId=12 \"\"");
    ASSERT_EQ(5u, steps[0].words.size());
    EXPECT_TRUE(steps[0].words[2].quoted);
    EXPECT_FALSE(steps[0].words[3].quoted);
    EXPECT_TRUE(steps[0].words[4].quoted);
    EXPECT_EQ("", steps[0].words[4].text);
}

TEST(HostScript, RefusesAnOpenQuote)
{
    try {
        // The first line is valid, so the error has to name the line with the open quote and not
        // just the start of the script.
        ParseScript("load\necho \"open");
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_STREQ("line 2: a text in quotes is not closed", e.what());
    }
}

} // namespace
