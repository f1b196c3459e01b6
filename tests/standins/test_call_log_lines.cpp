// Lines of the engine call trace in the stand-ins' call log: kept as they
// came and made into their entries as they are read, the same entries that
// the whole call of kvlog_logEventV2 logs when a script's outcome takes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "kvlog_control.h"
#include "standinkit.h"

extern "C" __declspec(dllimport) void __cdecl kvlog_logEventV2(const char* channel, const char* text, void* client);

namespace {

using Json = nlohmann::ordered_json;

const char kFunction[] = "kvlog_logEventV2";

// An entry without its times and thread.
Json Entry(long index)
{
    Json entry = Json::parse(standinkit_Entry(index));
    for (const char* key : {"us", "endUs", "thread"})
        entry.erase(key);
    return entry;
}

class CallLogLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kvlogctl_Reset();
        standinkit_ClearOutcomes(nullptr);
        standinkit_SetLogging(1);
        standinkit_Restart();
    }

    void TearDown() override
    {
        standinkit_ClearOutcomes(nullptr);
        standinkit_SetLogging(0);
        standinkit_Restart();
    }
};

TEST_F(CallLogLines, ALineReadsAsTheWholeCallLogsIt)
{
    unsigned char state = 0;
    const struct
    {
        const char* name;
        const char* channel;
        const char* text;
        void* client;
    } cases[] = {
        {"channel, text and client", "DB", "gl_ObjectCheck(0x1, 65535) -> 0", &state},
        {"no channel", nullptr, "a line", &state},
        {"no text and no client", "PARAMS", nullptr, nullptr},
        {"a text of the code page", "DB", "Funktion nicht unterst\xFCtzt", &state},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standinkit_Restart();
        kvlog_logEventV2(c.channel, c.text, c.client);
        // An outcome that changes nothing: the whole call logs the line.
        ASSERT_EQ(0, standinkit_SetOutcome(kFunction, 0, "{}"));
        kvlog_logEventV2(c.channel, c.text, c.client);
        standinkit_ClearOutcomes(kFunction);
        ASSERT_EQ(2, standinkit_Count());
        const Json kept = Entry(0);
        EXPECT_EQ(Entry(1), kept);
        EXPECT_EQ("kvlog", kept.value("library", ""));
        EXPECT_EQ(kFunction, kept.value("function", ""));
        EXPECT_EQ("log", kept.value("kind", ""));
        EXPECT_EQ(2, kept.value("state", -1));
        EXPECT_EQ(c.channel ? c.channel : "", kept["line"].value("where", "?"));
        EXPECT_EQ(0, kept.value("depth", -1));
        if (c.client) {
            EXPECT_EQ(2, state) << "answered through the client";
        }
    }
}

TEST_F(CallLogLines, ALineNestsInTheCallItCameInAndARestartedLogHoldsOnlyLaterLines)
{
    const long outer = standinkit_Begin(R"({"library": "test", "function": "Outer", "kind": "call", "args": []})");
    kvlog_logEventV2("DB", "inside", nullptr);
    standinkit_End(outer, "{}");
    kvlog_logEventV2("PARAMS", "after", nullptr);
    ASSERT_EQ(3, standinkit_Count());
    EXPECT_EQ(1, Entry(1).value("depth", -1));
    EXPECT_EQ("inside", Entry(1)["line"].value("text", ""));
    EXPECT_EQ(0, Entry(2).value("depth", -1));
    EXPECT_EQ("after", Entry(2)["line"].value("text", ""));

    standinkit_Restart();
    kvlog_logEventV2("TRACE", "again", nullptr);
    ASSERT_EQ(1, standinkit_Count());
    EXPECT_EQ("TRACE", Entry(0)["line"].value("where", ""));
    EXPECT_EQ("again", Entry(0)["line"].value("text", ""));
    EXPECT_EQ("again", Entry(0)["args"][1].value("in", ""));
}

TEST_F(CallLogLines, WithTheLogOffALineOnlyReachesTheLibrary)
{
    standinkit_SetLogging(0);
    unsigned char state = 0;
    kvlog_logEventV2("DB", "unlogged", &state);
    EXPECT_EQ(0, standinkit_Count());
    EXPECT_EQ(1, kvlogctl_LineCount());
    EXPECT_EQ(2, state);
}

TEST_F(CallLogLines, AScriptedThrowStillTakesTheWholeCall)
{
    EXPECT_EQ(0, standinkit_HasOutcome(kFunction));
    ASSERT_EQ(0, standinkit_SetOutcome(kFunction, 1, R"({"throw": "std", "what": "log refused"})"));
    EXPECT_EQ(1, standinkit_HasOutcome(kFunction));
    EXPECT_EQ(0, standinkit_HasOutcome("K4QOR_GetTime")) << "only the function set";
    EXPECT_THROW(kvlog_logEventV2("DB", "refused", nullptr), std::runtime_error);
    EXPECT_EQ(0, standinkit_HasOutcome(kFunction)) << "the next call's outcome is taken";
    kvlog_logEventV2("DB", "kept", nullptr);
    ASSERT_EQ(2, standinkit_Count());
    EXPECT_EQ("std::runtime_error(\"log refused\")", Entry(0).value("threw", ""));
    EXPECT_EQ("kept", Entry(1)["line"].value("text", ""));
    EXPECT_EQ(1, kvlogctl_LineCount()) << "the throw came before the library's work";
}

} // namespace
