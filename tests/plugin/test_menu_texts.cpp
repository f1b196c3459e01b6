// Item texts as the language library holds them: cut to the host's buffer,
// empty when the string is missing.
#include "ModuleFixture.h"

#include <cstring>

namespace {

// Asks two menu item getters for an item, with the text buffer filled with 'x' beforehand so that
// leftover bytes show what was written.
class MenuTextTest : public qortest::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        Initialize();
    }
};

TEST_F(MenuTextTest, LongTextIsCutTo49Characters)
{
    const char full[] = "Rename the selected block online in the running CPU, please!";
    ASSERT_EQ(60u, std::strlen(full));
    char text[64];
    std::memset(text, 'x', sizeof text);
    UINT32 available = 0, id = 0, flag = 9;
    ASSERT_EQ(0, QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 0, 0, &available, text, &id, &flag));
    EXPECT_EQ(std::string(full, 49), text);
    // The 49 characters end at text[48] and the terminator takes text[49]; the 'x' at text[50]
    // shows the byte behind a 50-byte buffer untouched.
    EXPECT_EQ('x', text[50]);
    EXPECT_EQ(1u, available);
    EXPECT_EQ(1211u, id);
}

TEST_F(MenuTextTest, MissingTextGivesAnEmptyItem)
{
    char text[50];
    // Unless the getter writes a terminator at text[0], the comparison below meets an 'x'.
    std::memset(text, 'x', sizeof text);
    UINT32 available = 0, id = 0, flag = 9;
    ASSERT_EQ(0, QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 0, 0, &available, text, &id, &flag));
    EXPECT_STREQ("", text);
    EXPECT_EQ(1u, available);
    EXPECT_EQ(6415u, id);
    EXPECT_EQ(1u, flag);
}

} // namespace
