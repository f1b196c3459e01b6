// The log client of the engine trace channels and its log-text transform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineTestSupport.h"
#include "KvLogClient.h"
#include "kvlog_control.h"

namespace {

// The transform is given no buffer size, so it must keep to kKvLogTransformBufferSize by itself.
// The 16 extra bytes hold a known letter that shows any write past that limit, and strnlen keeps
// the read inside the buffer even if no NUL was written.
std::string transform(const std::string& text)
{
    char out[kKvLogTransformBufferSize + 16];
    std::memset(out, 'G', sizeof(out));
    KvLogTextTransform(text.c_str(), out);
    // Nothing is written past the transform's buffer.
    for (std::size_t i = kKvLogTransformBufferSize; i < sizeof(out); ++i)
        EXPECT_EQ('G', out[i]) << "byte " << i;
    return std::string(out, strnlen(out, kKvLogTransformBufferSize));
}

// Gives printable characters only, from ' ' (32) to '~' (126). As 7 and 95 share no factor, the
// pattern repeats only after 95 characters, so a shifted or cut text does not easily pass for the
// right one.
std::string textOfLength(std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char>(' ' + (i * 7) % 95);
    return text;
}

}  // namespace

TEST(LogTextTransform, ReadsBackAndHidesTheText)
{
    const std::string texts[] = {
        "A",
        "BEGIN gl_ObjectNameGet",
        "  IN: prevTransactionId  = 65535",
        "END iec_TaskRead #####ERROR_ID=0x201EA",
        "Umlaute \xE4\xF6\xFC\xDF und \xFF\x80\x01",
        textOfLength(255),
        textOfLength(1023),
    };
    for (const std::string& text : texts) {
        const std::string out = transform(text);
        // The output is the 5-character marker followed by one character for each character of the
        // text. transform() stops at the first NUL, so a NUL within the body would make the size
        // check fail.
        ASSERT_EQ(0u, out.compare(0, 5, "@3#C3"));
        EXPECT_EQ(text.size() + 5, out.size()) << "no NUL inside the transformed text";
        EXPECT_EQ(text, decodeLogText(out));
        // Shorter texts are skipped, since a single character such as "A" could turn up in the
        // output by chance.
        if (text.size() > 3) {
            EXPECT_EQ(std::string::npos, out.find(text.substr(0, 4)));
        }
    }
}

TEST(LogTextTransform, EmptyTextIsTheMarkerAlone)
{
    EXPECT_EQ("@3#C3", transform(""));
}

TEST(LogTextTransform, TextLongerThanTheBufferIsCut)
{
    const std::string text = textOfLength(5000);
    const std::string out = transform(text);
    EXPECT_EQ(kKvLogTransformBufferSize - 1, out.size());
    // Of the buffer, 5 bytes go to the marker and 1 to the NUL, which leaves size - 6 characters
    // of the original text.
    EXPECT_EQ(text.substr(0, kKvLogTransformBufferSize - 6), decodeLogText(out));
}

class LogClientTest : public ::testing::Test {
protected:
    // The tests compare whole logs and exact line counts, so each one has to start with an empty
    // log.
    void SetUp() override { resetLog(); }

    qortest::CallLog m_log;
};

TEST_F(LogClientTest, FirstLineBindsTheLibraryAfterTheBeginBanner)
{
    {
        KvLogClient client("TESTCH", KvLogTextTransform, "V9.1");
        client.Log("first");
        client.Printf("second %d %s", 2, "x");
        EXPECT_TRUE(client.IsEnabled());
        ASSERT_EQ(3u, loggedLines().size());
        EXPECT_EQ(qortest::LoggedPointer(&client), loggedLines()[0].client) << "the library gets the client itself";
    }
    const std::vector<std::string> expected = {
        "[BEGIN KvLogClient TESTCH, Version V9.1]", "first", "second 2 x",
        "[END KvLogClient TESTCH, Version V9.1]"};
    EXPECT_EQ(expected, loggedTexts("TESTCH"));
}

TEST_F(LogClientTest, NoVersionTextNoBanners)
{
    {
        // An empty version text turns off both banners. Later tests use this to get exactly one
        // logged line for each call.
        KvLogClient client("PLAIN", KvLogTextTransform, "");
        client.Log("only");
    }
    EXPECT_EQ(std::vector<std::string>{"only"}, loggedTexts("PLAIN"));
}

TEST_F(LogClientTest, WithoutTransformTheTextGoesAsIs)
{
    KvLogClient client("RAW", nullptr, "");
    client.Log("as is");
    ASSERT_EQ(1u, loggedLines().size());
    EXPECT_EQ("as is", loggedLines()[0].raw);
}

TEST_F(LogClientTest, RejectedLineSwitchesTheChannelOffForGood)
{
    // The 2 lets two lines through, the banner and "one", so "two" is the line refused. A refused
    // line still shows up in the log, but later calls no longer reach the library.
    kvlogctl_SetAnswer("OFF", 2, 0);
    {
        KvLogClient client("OFF", KvLogTextTransform, "V1");
        client.Log("one");
        EXPECT_TRUE(client.IsEnabled());
        client.Log("two");
        EXPECT_FALSE(client.IsEnabled());
        client.Log("three");
        client.Printf("%s", "four");
    }
    // Banner, "one", the rejected "two"; no END banner at destruction.
    const std::vector<std::string> expected = {"[BEGIN KvLogClient OFF, Version V1]", "one", "two"};
    EXPECT_EQ(expected, loggedTexts("OFF"));
}

TEST_F(LogClientTest, RejectedBannerEndsTheFirstLine)
{
    // With 0 lines let through, the banner itself is refused, and the text of that first Log call
    // is never sent.
    kvlogctl_SetAnswer("BANNER", 0, 1);
    KvLogClient client("BANNER", KvLogTextTransform, "V1");
    client.Log("never");
    EXPECT_FALSE(client.IsEnabled());
    EXPECT_EQ(std::vector<std::string>{"[BEGIN KvLogClient BANNER, Version V1]"}, loggedTexts("BANNER"));
}

TEST_F(LogClientTest, PrintfOfNullFormatLogsQuestionMarks)
{
    KvLogClient client("NULLFMT", KvLogTextTransform, "");
    // A null format is replaced by a fixed text and not handed to the formatter.
    client.Printf(nullptr);
    EXPECT_EQ(std::vector<std::string>{"???"}, loggedTexts("NULLFMT"));
}

TEST_F(LogClientTest, PrintfFormatsAtMostItsBuffer)
{
    const std::string text = textOfLength(3000);
    KvLogClient client("LONG", KvLogTextTransform, "");
    client.Printf("%s", text.c_str());
    const std::vector<std::string> texts = loggedTexts("LONG");
    ASSERT_EQ(1u, texts.size());
    // This prefix check would hold for an empty text as well, so the lower bound of 1000 below is
    // needed to show that a long text is really logged.
    EXPECT_EQ(text.substr(0, texts[0].size()), texts[0]);
    EXPECT_LE(texts[0].size(), kKvLogPrintfBufferSize - 1);
    EXPECT_GE(texts[0].size(), 1000u);
}

TEST_F(LogClientTest, LongChannelNameIsCutToItsField)
{
    const std::string name(80, 'N');
    KvLogClient client(name.c_str(), nullptr, "");
    // 49 of the 80 characters are kept.
    EXPECT_EQ(name.substr(0, 49), client.ChannelName());
}

TEST_F(LogClientTest, EngineChannelsAreDbAndDbParatrace)
{
    // These are global objects that outlive the test. The count of 3 is the DB banner, "x" and
    // "y", so it holds only if no earlier line in the same process went through the DB channel and
    // used up its banner.
    EXPECT_STREQ("DB", g_engineTraceDb.ChannelName());
    EXPECT_STREQ("DB_PARATRACE", g_engineTraceParams.ChannelName());
    EXPECT_TRUE(g_engineTraceDb.IsEnabled());
    EXPECT_TRUE(g_engineTraceParams.IsEnabled());
    g_engineTraceDb.Log("x");
    g_engineTraceParams.Log("y");
    ASSERT_EQ(3u, loggedLines().size());
    EXPECT_EQ("[BEGIN KvLogClient DB, Version V6.2]", loggedLines()[0].text);
    EXPECT_EQ("DB_PARATRACE", loggedLines()[2].channel);
    EXPECT_EQ("y", loggedLines()[2].text) << "DB_PARATRACE has no banner";
}
