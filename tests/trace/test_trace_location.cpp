// The location path with the trace and settings libraries in place.
#include <gtest/gtest.h>

#include "CallLog.h"
#include "RegistrySandbox.h"
#include "TraceLocation.h"

#include "classlib/cstring.h"
#include "k4setlib_control.h"
#include "k4tracer_control.h"

#include <cstring>
#include <thread>

namespace {

const char TRACE_KEY[] = "Software\\Norvela\\TAVR4\\2.0\\Trace";

K4TRACER_LINE Line(int index)
{
    K4TRACER_LINE line{};
    EXPECT_TRUE(k4tracer_GetLine(index, &line)) << index;
    return line;
}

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

    ASSERT_EQ(1, k4tracer_InitCount());
    K4TRACER_INIT_CALL init{};
    k4tracer_GetInitCall(0, &init);
    EXPECT_TRUE(init.nameIsNull);
    EXPECT_EQ(0, init.flags);
    EXPECT_EQ(0, init.handleBefore);
    EXPECT_TRUE(init.ownerIsNull);

    EXPECT_EQ(&api, &GetTraceApi());
    EXPECT_EQ(1, k4tracer_InitCount());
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
    EXPECT_EQ(1, k4tracer_InitCount());
    EXPECT_EQ(2, k4tracer_LineCount());
}

TEST_F(LocationTest, ReleasedLevelSendsTheLocationAndTheFormattedLine)
{
    CTraceLocation location("blob\\BlobVar.cpp", "CBlobVar::Read");
    location.level = 3;
    location.line = 120;
    location.Trace("value %d of %s, %I64x", 5, "x", 0x1234567890ull);

    ASSERT_EQ(1, k4tracer_LineCount());
    K4TRACER_LINE line = Line(0);
    EXPECT_EQ(K4TRACER_LINE_FORMATTED, line.kind);
    EXPECT_EQ(100, line.handle);
    EXPECT_EQ(22u, line.moduleId);
    EXPECT_EQ(6u, line.componentId);
    EXPECT_EQ(3, line.level);
    EXPECT_EQ(Prefix("CBlobVar::Read", "blob\\BlobVar.cpp", 120), line.function);
    EXPECT_STREQ("value 5 of x, 1234567890", line.text);
    EXPECT_EQ(Prefix("CBlobVar::Read", "blob\\BlobVar.cpp", 120), location.text);
    EXPECT_EQ(0, k4tracer_SilentCount());
}

TEST_F(LocationTest, LocationPrefixIsCutTo511Characters)
{
    const std::string function(600, 'f');
    CTraceLocation location("f.cpp", function.c_str());
    location.Trace("x");
    EXPECT_EQ(std::string(511, 'f'), Line(0).function);
    EXPECT_EQ(511u, std::strlen(location.text));
}

TEST_F(LocationTest, MutedLevelWithoutSilentSendsNothing)
{
    k4tracer_SetLevelReleased(4, 0);
    CTraceLocation location("f.cpp", "f");
    location.level = 4;
    location.Trace("muted %d", 1);
    EXPECT_EQ(0, k4tracer_LineCount());
    EXPECT_EQ(0, k4tracer_SilentCount());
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

    EXPECT_EQ(0, k4tracer_LineCount());
    ASSERT_EQ(1, k4tracer_SilentCount());
    TRACE_SILENT_RECORD record;
    std::memset(&record, 0xCC, sizeof record);
    k4tracer_GetSilent(0, &record);
    unsigned char expected[258] = {4, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    std::memcpy(expected + 8, file.data(), 100);
    std::memcpy(expected + 108, function.data(), function.size());
    std::memcpy(expected + 158, format.data(), 100);
    EXPECT_EQ(0, std::memcmp(expected, &record, sizeof expected));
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
    EXPECT_EQ(0, k4tracer_LineCount());
    EXPECT_EQ(0, k4tracer_SilentCount());
}

namespace {

void ExpectClosedAtExit()
{
    // Runs after the module's exit handler, which was registered later.
    if (k4tracer_DeInitCount() != 1 || k4tracer_LastDeInitHandle() != 100) {
        std::fprintf(stderr, "trace library not de-initialised at exit\n");
        std::_Exit(3);
    }
}

} // namespace

TEST_F(LocationTest, ExitHandlerDeInitialisesTheLibrary)
{
    std::atexit(ExpectClosedAtExit);
    CTraceLocation("f.cpp", "f").Trace("x");
    EXPECT_EQ(0, k4tracer_DeInitCount());
}

TEST_P(SilentSwitchTest, FollowsTheSetting)
{
    const SilentSetting& s = GetParam();
    if (s.type == REG_DWORD)
        qortest::WriteRegDword(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", std::strtoul(s.data, nullptr, 10));
    else if (s.type == REG_SZ)
        qortest::WriteRegString(HKEY_LOCAL_MACHINE, TRACE_KEY, "silent-trace", s.data);
    EXPECT_EQ(s.silent, GetTraceApi().silent);
}

INSTANTIATE_TEST_SUITE_P(Settings, SilentSwitchTest,
                         ::testing::Values(SilentSetting{"Absent", REG_NONE, "", false},
                                           SilentSetting{"Zero", REG_DWORD, "0", false},
                                           SilentSetting{"One", REG_DWORD, "1", true},
                                           SilentSetting{"Seven", REG_DWORD, "7", true},
                                           SilentSetting{"Text", REG_SZ, "1", false}),
                         [](const ::testing::TestParamInfo<SilentSetting>& info) { return info.param.name; });
