// Place-holder replacement, ANSI to UTF-16 conversion and the GUID text.
#include <gtest/gtest.h>

#include "GuidString.h"
#include "InvalidArgException.h"
#include "StringEx.h"

// Tests three text helpers by comparing their results with fixed strings. ReplacePlaceHolder
// changes its text in place and uses up the values in order, AnsiToWide returns a wide string, and
// CGuidString has no text until UpdateText is called.
TEST(ReplacePlaceHolder, FillsPlaceHoldersInOrder)
{
    struct Case { std::string text; std::vector<const char*> values; std::string expected; };
    const Case cases[] = {
        {"%s and %s", {"one", "two"}, "one and two"},
        {"%s and %s", {"one"}, "one and %s"},
        {"%s and %s", {"one", "two", "three"}, "one and two"},
        {"%s", {"%s", "word"}, "word"},
        {"", {"one", "two"}, ""},
        {"no place-holder", {"one"}, "no place-holder"},
        {"[%s]", {nullptr}, "[]"},
        {"%s%s", {}, "%s%s"},
    };
    // The case with the values %s and word shows that inserted text is searched again: %s becomes
    // %s, which then becomes word. Surplus values are ignored, and a null value counts as empty
    // text.
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplacePlaceHolder(text, "%s", c.values);
        EXPECT_EQ(c.expected, text) << c.text;
    }
}

// Each search goes on after the value before, so a value's own "%s" stays.
TEST(FillPlaceHoldersVerbatim, FillsPlaceHoldersInOrderWithTheValuesAsTheyAre)
{
    struct Case { std::string text; std::vector<const char*> values; std::string expected; };
    const Case cases[] = {
        {"%s and %s", {"one", "two"}, "one and two"},
        {"%s and %s", {"one"}, "one and %s"},
        {"%s and %s", {"one", "two", "three"}, "one and two"},
        {"%s", {"%s", "word"}, "%s"},
        {"%s|%s", {"a%sb", "c"}, "a%sb|c"},
        {"", {"one", "two"}, ""},
        {"no place-holder", {"one"}, "no place-holder"},
        {"[%s]", {nullptr}, "[]"},
        {"%s%s", {}, "%s%s"},
        {"%%s%", {"x"}, "%x%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FillPlaceHoldersVerbatim(c.text, c.values)) << c.text;
}

TEST(ReplacePlaceHolder, OtherPlaceHolders)
{
    std::string text = "<name> is <name>";
    ReplacePlaceHolder(text, "<name>", {"A", "B"});
    EXPECT_EQ("A is B", text);
}

TEST(ReplacePlaceHolder, NullPlaceHolderIsRefused)
{
    std::string text = "%s";
    try {
        ReplacePlaceHolder(text, nullptr, {"x"});
        FAIL() << "no exception";
    } catch (const YAV::CInvalidArgException& e) {
        EXPECT_EQ("Invalid argument exception: lpszPlaceHolder == NULL", e.GetMessage());
    }
    EXPECT_EQ("%s", text);
}

TEST(AnsiToWide, ConvertsWithTheAnsiCodePage)
{
    EXPECT_EQ(L"", AnsiToWide(nullptr));
    EXPECT_EQ(L"", AnsiToWide(""));
    EXPECT_EQ(L"silent-trace", AnsiToWide("silent-trace"));
    // The bytes fc, df and 80 give these characters in code page 1252, so the result depends on
    // the system's ANSI code page. The literal is split because the e would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(L"Gr\u00fc\u00dfe \u20ac", AnsiToWide("Gr\xfc\xdf" "e \x80"));
}

TEST(GuidString, RendersTheRegistryForm)
{
    const GUID guid = {0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    CGuidString text(guid);
    EXPECT_EQ(nullptr, static_cast<const wchar_t*>(text.GetText()));
    text.UpdateText();
    EXPECT_STREQ(L"{12345678-9ABC-DEF0-0123-456789ABCDEF}", static_cast<const wchar_t*>(text.GetText()));
    EXPECT_EQ("{12345678-9ABC-DEF0-0123-456789ABCDEF}", text.GetAnsiText());

    CGuidString copy = text;  // shares the text
    // Giving the original a new GUID must leave the text held by the copy unchanged.
    text.SetGuid(GUID_NULL);
    text.UpdateText();
    EXPECT_EQ("{00000000-0000-0000-0000-000000000000}", text.GetAnsiText());
    EXPECT_EQ("{12345678-9ABC-DEF0-0123-456789ABCDEF}", copy.GetAnsiText());
}
