// Settings and registry readers over the settings library, in a registry sandbox.
#include <gtest/gtest.h>

#include "CallLog.h"
#include "RegistrySandbox.h"
#include "RuntimeAllocationFailure.h"
#include "SettingsReader.h"

#include "k4setlib_control.h"

namespace {

// QOR_KEY is this path with "QOR" behind it. The DWORD reader gets the two parts separately and
// must reach the values that SetUp stores under the whole path.
const char PRODUCT_ROOT[] = "Software\\Norvela\\TAVR4\\2.0";
const char QOR_KEY[] = "Software\\Norvela\\TAVR4\\2.0\\QOR";
const char TEST_KEY[] = "Software\\QorTest";

// The path of the setting that the settings library read last (UTF-8), and its location and base.
std::string LastSettingPath(int* location = nullptr, int* base = nullptr)
{
    nlohmann::json last;
    for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("k4setlib"))
        if (call.Function() == "SettingGetString" || call.Function() == "SettingGetValue")
            last = call.In("path");
    EXPECT_TRUE(last.is_object()) << "no setting was read";
    if (location)
        *location = last.value("location", -1);
    if (base)
        *base = last.value("base", -1);
    return last.value("path", "");
}

class SettingsTest : public qortest::RegistryTest
{
protected:
    void SetUp() override
    {
        // The base class must come first, so that the writes below go into the sandbox and not
        // into the registry of the machine.
        qortest::RegistryTest::SetUp();
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, QOR_KEY, "PathInSymbolHelp", "Plant\\Line 1\\Pump");
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, QOR_KEY, "Owner", L"J\u00fcrgen \u00c6");
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, QOR_KEY, "CheckOperands", 0);
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, QOR_KEY, "ScriptCopyPaste", 3);
        // The same name as under the machine root but with another text, so reading from the wrong
        // root shows.
        qortest::WriteRegString(HKEY_CURRENT_USER, QOR_KEY, "PathInSymbolHelp", "User\\Path");
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, TEST_KEY, "Text", "text");
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, TEST_KEY, "Empty", "");
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, TEST_KEY, "Number", 5);
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, TEST_KEY, "Digits", "7");
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, "Software\\QorTest\\Inner", "Number", 9);
    }
    void TearDown() override
    {
        // Counted before the base class takes the sandbox down. This covers every case of the
        // fixture, including those that do not look at the count themselves.
        EXPECT_EQ(0, k4setlib_OpenKeyCount()) << "a key was left open";
        qortest::RegistryTest::TearDown();
    }

    qortest::CallLog m_calls;
};

} // namespace

TEST_F(SettingsTest, ReadSettingStringReadsTheSettingOfTheRoot)
{
    struct Case { HKEY root; const char* name; bool found; const char* expected; int location; };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, "PathInSymbolHelp", true, "Plant\\Line 1\\Pump", 1},
        {HKEY_CURRENT_USER, "PathInSymbolHelp", true, "User\\Path", 2},
        {HKEY_LOCAL_MACHINE, "Owner", true, "J\xfcrgen \xc6", 1},
        {HKEY_LOCAL_MACHINE, "Missing", false, "", 1},
        {HKEY_LOCAL_MACHINE, "CheckOperands", false, "", 1},
        {HKEY_CLASSES_ROOT, "PathInSymbolHelp", false, "", 0},
    };
    for (const Case& c : cases) {
        CString value = "old";
        EXPECT_EQ(c.found, ReadSettingString(c.root, QOR_KEY, c.name, value)) << c.name;
        EXPECT_EQ(c.expected, value) << c.name;
        int location = -1, base = -1;
        EXPECT_EQ(std::string("Software\\Norvela\\TAVR4\\2.0\\QOR\\") + c.name, LastSettingPath(&location, &base));
        EXPECT_EQ(c.location, location);
        EXPECT_EQ(0, base);
    }
}

TEST_F(SettingsTest, OnlyTheLowWordOfTheResultTells)
{
    // The low word is 0 and the high word is not, so a reader that compared the whole result with
    // 0 would take this success for a failure.
    k4setlib_SetSuccessCode(0x00A10000);
    CString text;
    EXPECT_TRUE(ReadSettingString(HKEY_LOCAL_MACHINE, QOR_KEY, "PathInSymbolHelp", text));
    EXPECT_EQ("Plant\\Line 1\\Pump", text);
    DWORD value = 0;
    EXPECT_TRUE(ReadSettingDword(HKEY_LOCAL_MACHINE, PRODUCT_ROOT, "QOR", "ScriptCopyPaste", value));
    EXPECT_EQ(3u, value);
}

TEST_F(SettingsTest, ReadSettingDwordAppendsBothLevels)
{
    DWORD value = 99;
    EXPECT_TRUE(ReadSettingDword(HKEY_LOCAL_MACHINE, PRODUCT_ROOT, "QOR", "CheckOperands", value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ("Software\\Norvela\\TAVR4\\2.0\\QOR\\CheckOperands", LastSettingPath());
    EXPECT_FALSE(ReadSettingDword(HKEY_LOCAL_MACHINE, PRODUCT_ROOT, "QOR", "Missing", value));
    EXPECT_FALSE(ReadSettingDword(HKEY_LOCAL_MACHINE, PRODUCT_ROOT, "QOR", "PathInSymbolHelp", value));
}

TEST_F(SettingsTest, ReadRegistryStringCases)
{
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, TEST_KEY, 0, KEY_READ, &opened));
    struct Case { HKEY key; const char* subKey; const char* name; BOOL failIfEmpty; bool ok; const char* expected; };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Text", FALSE, true, "text"},
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Text", TRUE, true, "text"},
        {opened, nullptr, "Text", FALSE, true, "text"},
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Empty", FALSE, true, ""},
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Empty", TRUE, false, "old"},
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Number", FALSE, false, "old"},
        {HKEY_LOCAL_MACHINE, TEST_KEY, "Missing", FALSE, false, "old"},
        {HKEY_LOCAL_MACHINE, "Software\\QorTest\\Missing", "Text", FALSE, false, "old"},
    };
    for (const Case& c : cases) {
        CString value = "old";
        EXPECT_EQ(c.ok, ReadRegistryString(c.key, c.subKey, c.name, value, c.failIfEmpty)) << c.name;
        EXPECT_EQ(c.expected, value) << c.name;
        EXPECT_EQ(0, k4setlib_OpenKeyCount()) << c.name;
    }
    const std::vector<qortest::LoggedCall> opens = m_calls.Of("_Q9RegOpenKeyEx", "k4setlib");
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(0x20019, opens.back().In("samDesired")) << "KEY_READ";
    RegCloseKey(opened);
}

TEST_F(SettingsTest, ReadRegistryStringTerminatesAnUnterminatedValue)
{
    // As a value stored without terminator comes back on Windows.
    k4setlib_SetRawStrings(1);
    const std::string long_text(300, 'z');
    qortest::WriteRegString(HKEY_LOCAL_MACHINE, TEST_KEY, "Long", long_text.c_str());
    // One short and one long text, so the terminator has to be added at the real length and not at
    // a fixed place.
    for (const std::string& expected : {std::string("text"), long_text}) {
        CString value;
        EXPECT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, TEST_KEY, expected == "text" ? "Text" : "Long", value,
                                       FALSE));
        EXPECT_EQ(expected, value.str());
    }
}

TEST_F(SettingsTest, ReadRegistryStringFailingReadClosesTheKey)
{
    // Lets a later query fail after an earlier one has worked, as on Windows when a value outgrows
    // its buffer between two calls. That the key is closed all the same is checked in TearDown.
    k4setlib_FailQuery(2, ERROR_MORE_DATA);
    CString value = "old";
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, TEST_KEY, "Text", value, FALSE));
    EXPECT_EQ("old", value);
}

TEST_F(SettingsTest, ReadRegistryStringOutOfMemoryIsAFailure)
{
    // The buffer for this size cannot be had: the class library's memory exception.
    qortest::RuntimeAllocationFailure outOfMemory(0x1000000);
    // If the failure were not in place, the large allocation could succeed and the case would
    // prove nothing.
    ASSERT_TRUE(outOfMemory.Installed());
    // The size must match the one given to outOfMemory, so that the reader's buffer is the
    // allocation that fails.
    k4setlib_InflateNextSize(0x1000000);
    CString value = "old";
    // The exception must not leave the reader: the caller sees FALSE and its old text, and
    // TearDown finds no key left open.
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, TEST_KEY, "Text", value, FALSE));
    EXPECT_EQ("old", value);
}

TEST_F(SettingsTest, ReadRegistryDwordCases)
{
    struct Case { const char* subKey; const char* subKey2; const char* name; bool ok; DWORD expected; };
    // The second subkey is optional and goes behind the first, so TEST_KEY with "Inner" reads the
    // same 9 as the full path. "Digits" holds the string "7" and is refused for its type; it is
    // not converted.
    const Case cases[] = {
        {TEST_KEY, nullptr, "Number", true, 5},
        {TEST_KEY, "Inner", "Number", true, 9},
        {"Software\\QorTest\\Inner", nullptr, "Number", true, 9},
        {TEST_KEY, "Missing", "Number", false, 0},
        {"Software\\Missing", nullptr, "Number", false, 0},
        {TEST_KEY, nullptr, "Digits", false, 0},
        {TEST_KEY, nullptr, "Text", false, 0},
        {TEST_KEY, nullptr, "Missing", false, 0},
    };
    for (const Case& c : cases) {
        DWORD value = 0;
        EXPECT_EQ(c.ok, ReadRegistryDword(HKEY_LOCAL_MACHINE, c.subKey, c.subKey2, c.name, value)) << c.name;
        // After a failure only the result is checked, so callers should not rely on what the value
        // then holds.
        if (c.ok) {
            EXPECT_EQ(c.expected, value) << c.name;
        }
        EXPECT_EQ(0, k4setlib_OpenKeyCount()) << c.subKey << " " << c.name;
    }
}

TEST(LanguageLibrary, LoadsFromTheFolderOfTheModule)
{
    HINSTANCE language = K4TL_LoadLanguageDllEx(nullptr, "langprobe");
    ASSERT_NE(nullptr, language);
    char text[64] = "";
    // LoadStringA returns the length without the terminating zero, and "language probe" has 14
    // characters.
    EXPECT_EQ(14, LoadStringA(language, 1, text, sizeof text));
    EXPECT_STREQ("language probe", text);
    // The handle belongs to the caller, who has to free it.
    EXPECT_TRUE(FreeLibrary(language));
    // A library that does not exist gives a null handle, so callers must check before they load
    // strings from it.
    EXPECT_EQ(nullptr, K4TL_LoadLanguageDllEx(GetModuleHandleA(nullptr), "nolanguage"));
}
