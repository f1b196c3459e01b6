// The settings library's key functions over the registry, as the module's own
// registry readers see the same values.
#include <gtest/gtest.h>

#include <string>

#include "RegistrySandbox.h"
#include "SettingsReader.h"
#include "k4setlib.h"

namespace {

// The library takes a path below its own root, such as \QOR, while the module's readers need the
// full path under HKEY_LOCAL_MACHINE. QorKey builds that full path from the library's root, so
// both sides address the same key.
class SetlibKeyTest : public qortest::RegistryTest
{
protected:
    static std::string QorKey() { return std::string(K4TL_GetRegKeyRoot()) + "\\QOR"; }
};

TEST_F(SetlibKeyTest, RootIsTheProductKey)
{
    EXPECT_STREQ("Software\\Norvela\\TAVR4\\2.0", K4TL_GetRegKeyRoot());
}

TEST_F(SetlibKeyTest, WhatPutKeyDataWritesTheRawReadsSee)
{
    ASSERT_EQ(0u, K4TL_K4PutKeyData("\\QOR", "PathInSymbolHelp", 0, "Plant\\Area 1\\Pump"));
    CString value;
    ASSERT_TRUE(ReadSettingString(HKEY_LOCAL_MACHINE, QorKey().c_str(), "PathInSymbolHelp", value));
    EXPECT_EQ("Plant\\Area 1\\Pump", value);
    ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, QorKey().c_str(), "PathInSymbolHelp", value, TRUE));
    EXPECT_EQ("Plant\\Area 1\\Pump", value);

    // Overwritten, also with an empty text.
    ASSERT_EQ(0u, K4TL_K4PutKeyData("\\QOR", "PathInSymbolHelp", 0, ""));
    // An empty text still counts as a value: the read succeeds, unlike one of a missing value.
    ASSERT_TRUE(ReadSettingString(HKEY_LOCAL_MACHINE, QorKey().c_str(), "PathInSymbolHelp", value));
    EXPECT_EQ("", value);
}

TEST_F(SetlibKeyTest, GetKeyDataReadsADwordAndOtherwiseKeepsThePreset)
{
    // The preset of 42 differs from the stored 0, so a value that was read can be told from one
    // left untouched.
    DWORD value = 42;
    EXPECT_NE(0u, K4TL_K4GetKeyDataDW("\\QOR", "CheckOperands", 0, &value)) << "no key yet";
    EXPECT_EQ(42u, value);

    qortest::WriteRegDword(HKEY_LOCAL_MACHINE, QorKey().c_str(), "CheckOperands", 0);
    EXPECT_EQ(0u, K4TL_K4GetKeyDataDW("\\QOR", "CheckOperands", 0, &value));
    EXPECT_EQ(0u, value);
    value = 42;
    // The backslash may stand before or after the name.
    EXPECT_EQ(0u, K4TL_K4GetKeyDataDW("QOR\\", "CheckOperands", 0, &value)) << "the same key";
    EXPECT_EQ(0u, value);

    value = 42;
    EXPECT_NE(0u, K4TL_K4GetKeyDataDW("\\QOR", "ScriptCopyPaste", 0, &value)) << "no value";
    EXPECT_EQ(42u, value);
    qortest::WriteRegString(HKEY_LOCAL_MACHINE, QorKey().c_str(), "ScriptCopyPaste", "1");
    // The text "1" is not converted to a number. The call fails and the caller's default survives,
    // as it does for a missing value.
    EXPECT_NE(0u, K4TL_K4GetKeyDataDW("\\QOR", "ScriptCopyPaste", 0, &value)) << "a string";
    EXPECT_EQ(42u, value);
    DWORD raw = 0;
    ASSERT_TRUE(ReadRegistryDword(HKEY_LOCAL_MACHINE, QorKey().c_str(), nullptr, "CheckOperands", raw));
    EXPECT_EQ(0u, raw);
}

} // namespace
