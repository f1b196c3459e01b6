// The location path with the trace and settings libraries in place.
#include <gtest/gtest.h>

#include "CallLog.h"
#include "RegistrySandbox.h"
#include "TraceLines.h"
#include "TraceLocation.h"

#include "classlib/cstring.h"
#include "k4setlib_control.h"
#include "k4tracer_control.h"

#include <cstring>
#include <thread>

namespace {

// Drives CTraceLocation and the table behind GetTraceApi, then reads back what reached the tracer
// and settings libraries through their control functions. A test first arranges the registry
// value, the muted levels or the init result, and only then makes the call that builds the table.
// The order matters because the table is built once and keeps what it found. The cases expect
// different contents from it, so each has to start with a table not yet built.
const char TRACE_KEY[] = "Software\\Norvela\\TAVR4\\2.0\\Trace";

using qortest::LoggedCall;
using qortest::CountTraceCalls;
using qortest::TraceCalls;
using qortest::TraceLineAt;
using qortest::TraceLine;

// Builds the text expected before a traced message. The thread id is the caller's, so it matches
// only when called on the thread that traced; id 4660 appears as 0x1234.
std::string Prefix(const char* function, const char* file, int line)
{
    return FormatString("%s [%s (%d), module: test_trace_location.exe, thread: 0x%X]", function, file, line,
                        static_cast<unsigned>(GetCurrentThreadId()));
}

class LocationTest : public qortest::RegistryTest
{
protected:
    qortest::CallLog m_calls;
};

// The silent-trace setting as it stands in the registry; the table reads it once.
struct SilentSetting
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    DWORD type;
    const char* data;  // DWORD value as text for REG_DWORD
    bool silent;
};

class SilentSwitchTest : public LocationTest, public ::testing::WithParamInterface<SilentSetting>
{
};

} // namespace

TEST_F(LocationTest, TableBindsTheLibraryOnce)
{
    const TraceApi& api = GetTraceApi();
    EXPECT_TRUE(api.loaded);
    EXPECT_NE(nullptr, api.pfnInit);
    EXPECT_NE(nullptr, api.pfnVTraceMsg);
    EXPECT_NE(nullptr, api.pfnIsTraceReleased);
    EXPECT_NE(nullptr, api.pfnDeInit);
    EXPECT_NE(nullptr, api.pfnTraceMsgSilent);
    EXPECT_STREQ("test_trace_location.exe", api.moduleFileName);
    EXPECT_EQ(22u, api.moduleId);
    EXPECT_EQ(6u, api.componentId);
    EXPECT_EQ(100, api.handle);
    EXPECT_FALSE(api.silent);

    const std::vector<LoggedCall> inits = TraceCalls("traceapi_Init2");
    ASSERT_EQ(1u, inits.size());
    EXPECT_TRUE(inits[0].In("name").is_null());
    EXPECT_EQ(0, inits[0].In("flags"));
    EXPECT_EQ(0, inits[0].In("handle"));
    EXPECT_TRUE(inits[0].In("owner").is_null());

    EXPECT_EQ(&api, &GetTraceApi());
    EXPECT_EQ(1u, CountTraceCalls("traceapi_Init2"));
    // The silent switch was asked for at location 18, base 1.
    const std::vector<qortest::LoggedCall> reads = m_calls.Of("SettingGetValue", "k4setlib");
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ((nlohmann::json{{"location", 18}, {"base", 1}, {"path", "silent-trace"}}), reads[0].In("path"));
}

TEST_F(LocationTest, TableIsBuiltOnceWhenThreadsRace)
{
    std::thread a([] { CTraceLocation(__FILE__, "a").Trace("a"); });
    std::thread b([] { CTraceLocation(__FILE__, "b").Trace("b"); });
    a.join();
    b.join();
    EXPECT_EQ(1u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(2u, qortest::TraceLines().size());
}

TEST_F(LocationTest, ReleasedLevelSendsTheLocationAndTheFormattedLine)
{
    CTraceLocation location("blob\\BlobVar.cpp", "CBlobVar::Read");
    location.level = 3;
    location.line = 120;
    location.Trace("value %d of %s, %I64x", 5, "x", 0x1234567890ull);

    const std::vector<LoggedCall> formatted = TraceCalls("VTraceMsg2");
    ASSERT_EQ(1u, formatted.size());
    EXPECT_EQ(100, formatted[0].In("handle"));
    const std::string prefix = Prefix("CBlobVar::Read", "blob\\BlobVar.cpp", 120);
    EXPECT_EQ((std::vector<TraceLine>{{22, 6, 3, prefix, "value 5 of x, 1234567890", true}}), qortest::TraceLines());
    EXPECT_EQ(prefix, location.text);
    EXPECT_EQ(0u, CountTraceCalls("TraceMsgSilent"));
}

TEST_F(LocationTest, LocationPrefixIsCutTo511Characters)
{
    const std::string function(600, 'f');
    CTraceLocation location("f.cpp", function.c_str());
    location.Trace("x");
    EXPECT_EQ(std::string(511, 'f'), TraceLineAt(0).function);
    EXPECT_EQ(511u, std::strlen(location.text));
}

TEST_F(LocationTest, MutedLevelWithoutSilentSendsNothing)
{
    k4tracer_SetLevelReleased(4, 0);
    CTraceLocation location("f.cpp", "f");
    location.level = 4;
    location.Trace("muted %d", 1);
    EXPECT_TRUE(qortest::TraceLines().empty());
    EXPECT_EQ(0u, CountTraceCalls("TraceMsgSilent"));
}

TEST_F(LocationTest, MutedLevelWithSilentOnSendsTheUnformattedRecord)
{
    qortest::WriteRegDword(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", 1);
    k4tracer_SetLevelReleased(4, 0);
    const std::string file = std::string(120, 'p') + ".cpp";
    const std::string function = "CBlobResource::Dump";
    const std::string format = std::string(130, 'v') + " %d";
    CTraceLocation location(file.c_str(), function.c_str());
    location.level = 4;
    location.line = 0x01020304;
    location.Trace(format.c_str(), 42);

    EXPECT_TRUE(qortest::TraceLines().empty());
    const std::vector<LoggedCall> silent = TraceCalls("TraceMsgSilent");
    ASSERT_EQ(1u, silent.size());
    // The file and the format cut at their fields' widths, the function whole.
    EXPECT_EQ((nlohmann::json{{"level", 4},
                              {"line", 0x01020304},
                              {"file", file.substr(0, 100)},
                              {"function", function},
                              {"format", format.substr(0, 100)}}),
              silent[0].In("record"));
}

TEST_F(LocationTest, FailedInitLeavesTheLibraryUnbound)
{
    qortest::WriteRegDword(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", 1);
    k4tracer_SetInitSucceeds(0);
    const TraceApi& api = GetTraceApi();
    EXPECT_FALSE(api.loaded);
    EXPECT_FALSE(api.silent);
    EXPECT_EQ(nullptr, api.pfnVTraceMsg);
    EXPECT_EQ(nullptr, api.pfnTraceMsgSilent);
    EXPECT_EQ(0, api.handle);
    EXPECT_EQ(0u, m_calls.Count("SettingGetValue", "k4setlib"));
    CTraceLocation location("f.cpp", "f");
    location.Trace("lost");
    EXPECT_TRUE(qortest::TraceLines().empty());
    EXPECT_EQ(0u, CountTraceCalls("TraceMsgSilent"));
}

namespace {

void ExpectClosedAtExit()
{
    // Runs after the module's exit handler, which was registered later.
    const std::vector<LoggedCall> deInits = TraceCalls("traceapi_DeInit2");
    if (deInits.size() != 1 || deInits[0].In("handle") != 100) {
        std::fprintf(stderr, "trace library not de-initialised at exit\n");
        std::_Exit(3);
    }
}

} // namespace

TEST_F(LocationTest, ExitHandlerDeInitialisesTheLibrary)
{
    // The log stays on until after the check at exit (its end was registered before it).
    static qortest::CallLog atExit;
    std::atexit(ExpectClosedAtExit);
    CTraceLocation("f.cpp", "f").Trace("x");
    EXPECT_EQ(0u, CountTraceCalls("traceapi_DeInit2"));
}

TEST_P(SilentSwitchTest, FollowsTheSetting)
{
    const SilentSetting& s = GetParam();
    if (s.type == REG_DWORD)
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", std::strtoul(s.data, nullptr, 10));
    else if (s.type == REG_SZ)
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", s.data);
    // Only a non-zero DWORD switches it on: 7 counts like 1, while the string "1" does not.
    EXPECT_EQ(s.silent, GetTraceApi().silent);
}

INSTANTIATE_TEST_SUITE_P(Settings, SilentSwitchTest,
                         ::testing::Values(SilentSetting{"Absent", REG_NONE, "", false},
                                           SilentSetting{"Zero", REG_DWORD, "0", false},
                                           SilentSetting{"One", REG_DWORD, "1", true},
                                           SilentSetting{"Seven", REG_DWORD, "7", true},
                                           SilentSetting{"Text", REG_SZ, "1", false}),
                         [](const ::testing::TestParamInfo<SilentSetting>& info) { return info.param.name; });
