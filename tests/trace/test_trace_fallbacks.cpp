// The location path in a folder where a library or an export is missing. The
// folder's expectations come as compile definitions (see CMakeLists.txt). The
// test imports neither library; it reaches the trace stand-in's control
// interface by name when the library is there, and reads its calls in the
// call log.
#include <gtest/gtest.h>

#include "ModuleHolder.h"
#include "RegistrySandbox.h"
#include "TraceLines.h"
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

private:
    YAV::CModuleHolder m_tracer;
};

class FallbackTest : public qortest::RegistryTest
{
protected:
    qortest::CallLog m_calls;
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
    EXPECT_EQ(EXPECT_LINES, qortest::TraceLines().size());
    EXPECT_EQ(EXPECT_SILENT_RECORDS, qortest::TraceCalls("TraceMsgSilent").size());
}
