// The language library (k4plugrs.dll) holds a text for every message id that
// the module and the stand-ins can show; message_ids.inc lists the ids that
// their sources name.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>

namespace {

struct MessageId
{
    UINT id;
    const char* source;
};

const MessageId kMessageIds[] = {
#include "message_ids.inc"
};

class MessageTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hLanguage = LoadLibraryExA("k4plugrs.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_hLanguage);
    }
    void TearDown() override
    {
        if (m_hLanguage)
            FreeLibrary(m_hLanguage);
    }

    HMODULE m_hLanguage = nullptr;
};

TEST_F(MessageTextsTest, EveryIdTheSourcesNameHasAText)
{
    for (const MessageId& m : kMessageIds) {
        char text[512] = "";
        EXPECT_LT(0, LoadStringA(m_hLanguage, m.id, text, sizeof text)) << m.id << " of " << m.source;
    }
}

// The search finds the ids of each place that names them.
TEST_F(MessageTextsTest, TheSourcesNameTheKnownIds)
{
    std::set<UINT> ids;
    for (const MessageId& m : kMessageIds)
        ids.insert(m.id);
    for (UINT id : {510u, 850u, 1206u, 1030u, 1035u, 1053u, 1200u, 1210u, 2091u, 8500u, 8501u, 8021u})
        EXPECT_EQ(1u, ids.count(id)) << id;
}

} // namespace
