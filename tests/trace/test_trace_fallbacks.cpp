// The location path in a folder where a library or an export is missing. The
// folder's expectations come as compile definitions (see CMakeLists.txt). The
// test imports neither library; it reaches the trace stand-in's control
// interface by name when the library is there.
#include <gtest/gtest.h>

#include "ModuleHolder.h"
#include "RegistrySandbox.h"
#include "TraceLocation.h"

namespace {

class TracerControl
{
public:
    TracerControl() : m_tracer("k4tracer.dll") {}

    void MuteLevel(int level)
    {
        if (auto set = m_tracer.GetProc<void (*)(int, int)>("k4tracer_SetLevelReleased"))
            set(level, 0);
    }
    int Count(const char* function) const
    {
        auto count = m_tracer.GetProc<int (*)()>(function);
        return count ? count() : 0;
    }

private:
    YAV::CModuleHolder m_tracer;
};

class FallbackTest : public qortest::RegistryTest
{
};

} // namespace

TEST_F(FallbackTest, LocationTraceFallsBack)
{
    qortest::WriteRegDword(HKEY_LOCAL_MACHINE, "Software\\Norvela\\TAVR4\\2.0\\Trace", "silent-trace", 1);
    TracerControl tracer;
    tracer.MuteLevel(4);

    const TraceApi& api = GetTraceApi();
    EXPECT_EQ(EXPECT_LOADED, api.loaded);
    EXPECT_EQ(EXPECT_SILENT, api.silent);

    CTraceLocation location("f.cpp", "f");
    location.level = 3;
    location.Trace("released %d", 1);
    location.level = 4;
    location.Trace("muted %d", 2);
    EXPECT_EQ(EXPECT_LINES, tracer.Count("k4tracer_LineCount"));
    EXPECT_EQ(EXPECT_SILENT_RECORDS, tracer.Count("k4tracer_SilentCount"));
}
