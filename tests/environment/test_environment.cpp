// The platform the tests run on: code page, formatter, module load.
#include <gtest/gtest.h>
#include <windows.h>

#include "ModuleFixture.h"
#include "classlib/cstring.h"

TEST(Environment, AnsiCodePageIs1252)
{
    EXPECT_EQ(1252u, GetACP());
}

TEST(Environment, FormatterKnowsSizedIntegers)
{
    struct Case { const char* expected; std::string actual; };
    const unsigned long long big = 0x123456789ABCDEF0ull;
    const Case cases[] = {
        {"-5", FormatString("%I64d", -5ll)},
        {"123456789abcdef0", FormatString("%I64x", big)},
        {"65535", FormatString("%hu", static_cast<unsigned short>(0xFFFF))},
        {"0012:3456:7:89abcdef", FormatString("%.4x:%.4x:%.1x:%.7x", 0x12, 0x3456, 7, 0x89abcdef)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual);
}

// The module as the tests load it: beside its stand-ins, and gone again once unloaded.
class EnvironmentModule : public qortest::ModuleTest
{
};

TEST_F(EnvironmentModule, LoadsAndUnloads)
{
    EXPECT_NE(nullptr, m_hModule);
    Unload();
    EXPECT_EQ(nullptr, GetModuleHandleA("ExtFuncs.dll"));
    Load();
}
