// The object path: the trace object on the trace library and the free trace functions.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "Trace.h"

#include "classlib/cstring.h"
#include "k4tracer_control.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

K4TRACER_LINE Line(int index)
{
    K4TRACER_LINE line{};
    EXPECT_TRUE(k4tracer_GetLine(index, &line)) << index;
    return line;
}

K4TRACER_INIT_CALL InitCall(int index)
{
    K4TRACER_INIT_CALL call{};
    EXPECT_TRUE(k4tracer_GetInitCall(index, &call)) << index;
    return call;
}

std::string SystemText(DWORD code)
{
    char buffer[1024] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override { YAV::SetTrace(&m_trace); }
    void TearDown() override { YAV::ClearTrace(); }

    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

// An instance whose every call fails.
class ThrowingTrace : public YAV::ITrace
{
public:
    void TraceException(const YAV::CException&, int) override { throw std::runtime_error("trace"); }
    void Trace(int, const char*, const char*, va_list) override { throw 1; }
    void Trace(int, const char*, const char*, ...) override { throw 2; }
};

// An instance that holds each call until the test lets it go.
// The first call blocks until it is released; later calls are counted.
class BlockingTrace : public YAV::ITrace
{
public:
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> firstLeft{false};   // the blocked call has left the instance
    ~BlockingTrace() override
    {
        CloseHandle(entered);
        CloseHandle(release);
    }
    void TraceException(const YAV::CException&, int) override {}
    void Trace(int, const char*, const char*, va_list) override
    {
        if (calls++ > 0)
            return;
        SetEvent(entered);
        WaitForSingleObject(release, INFINITE);
        firstLeft = true;
    }
    void Trace(int, const char*, const char*, ...) override {}
};

} // namespace

TEST(Trace, ClearTraceWaitsForCallsInFlight)
{
    BlockingTrace trace;
    YAV::SetTrace(&trace);
    std::thread caller([] { YAV::Trace(2, "f", "x"); });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trace.entered, 10000));
    std::atomic<bool> cleared{false};
    std::atomic<bool> leftBeforeCleared{false};
    std::thread clearer([&] {
        YAV::ClearTrace();
        leftBeforeCleared = trace.firstLeft.load();
        cleared = true;
    });
    // ClearTrace has begun once a call no longer reaches the instance.
    for (;;) {
        const int before = trace.calls;
        YAV::Trace(2, "probe", "x");
        if (trace.calls == before)
            break;
        SwitchToThread();
    }
    EXPECT_FALSE(cleared) << "ClearTrace returned while a call still used the instance";
    SetEvent(trace.release);
    clearer.join();
    caller.join();
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(leftBeforeCleared) << "ClearTrace returned before the call left the instance";
}

TEST(Trace, WithoutInstalledTraceDoesNothing)
{
    YAV::Trace(2, "UVX_ObjectCreate", "id %d", 1);
    YAV::TraceException(YAV::CInvalidArgException("x", "f.cpp", 1), 4);
    EXPECT_EQ(0, k4tracer_InitCount());
    EXPECT_EQ(0, k4tracer_LineCount());
}

TEST(Trace, SetTraceRefusesNull)
{
    try {
        YAV::SetTrace(nullptr);
        FAIL() << "no exception";
    } catch (const YAV::CInvalidArgException& e) {
        EXPECT_EQ("Invalid argument exception: <pITrace< must be a valid interface pointer", e.GetMessage());
        // The throw's file as the checkout names it, wherever the module was built.
        EXPECT_EQ("exp/src/Trace.cpp", e.GetFile());
    }
}

TEST(Trace, FreeFunctionsSwallowWhatTheInstanceRaises)
{
    ThrowingTrace trace;
    YAV::SetTrace(&trace);
    EXPECT_NO_THROW(YAV::Trace(2, "f", "x"));
    EXPECT_NO_THROW(YAV::TraceException(YAV::CUnexpectedException(nullptr, "f.cpp", 1), 4));
    YAV::ClearTrace();
}

TEST_F(TraceTest, OpensOnTheFirstLineAndSendsTheFormattedText)
{
    EXPECT_EQ(0, k4tracer_InitCount());
    YAV::Trace(2, "UVX_ObjectCreate", "id %.4x:%I64d %s", 0x12, 5ll, "done");
    YAV::Trace(3, "UVX_ObjectCreate", "second");

    ASSERT_EQ(1, k4tracer_InitCount());
    K4TRACER_INIT_CALL init = InitCall(0);
    EXPECT_FALSE(init.nameIsNull);
    EXPECT_STREQ("", init.name);
    EXPECT_EQ(0, init.flags);
    EXPECT_EQ(-1, init.handleBefore);
    EXPECT_STREQ("YAV::CTrace", init.owner);

    ASSERT_EQ(2, k4tracer_LineCount());
    K4TRACER_LINE line = Line(0);
    EXPECT_EQ(K4TRACER_LINE_TEXT, line.kind);
    EXPECT_EQ(100, line.handle);
    EXPECT_EQ(22u, line.moduleId);
    EXPECT_EQ(6u, line.componentId);
    EXPECT_EQ(2, line.level);
    EXPECT_STREQ("UVX_ObjectCreate", line.function);
    EXPECT_STREQ("id 0012:5 done", line.text);
    EXPECT_EQ(3, Line(1).level);
}

TEST(Trace, NamedTraceOpensUnderItsName)
{
    YAV::CTrace trace(7, 9, "QOR");
    trace.Trace(2, "f", "%d", 1);
    EXPECT_STREQ("QOR", InitCall(0).name);
    EXPECT_EQ(7u, Line(0).moduleId);
    EXPECT_EQ(9u, Line(0).componentId);
}

TEST_F(TraceTest, VariadicSlotFormatsLikeTheFreeFunction)
{
    YAV::ITrace& trace = m_trace;
    trace.Trace(2, "f", "%d-%s", 7, "x");
    EXPECT_STREQ("7-x", Line(0).text);
}

TEST_F(TraceTest, LongTextIsCutTo1023Characters)
{
    const std::string text(1500, 'x');
    YAV::Trace(2, "f", "%s", text.c_str());
    EXPECT_EQ(std::string(1023, 'x'), Line(0).text);
}

TEST_F(TraceTest, NullFunctionSendsNothing)
{
    YAV::Trace(2, nullptr, "text %d", 1);
    EXPECT_EQ(1, k4tracer_InitCount());
    EXPECT_EQ(0, k4tracer_LineCount());
}

TEST_F(TraceTest, OutsideTextGoesAsText)
{
    const char* outside = "100% done %s %n";
    YAV::Trace(4, "f", "%s", outside);
    EXPECT_STREQ(outside, Line(0).text);
}

TEST_F(TraceTest, ExceptionLineShowsMessageCodeAndMethod)
{
    struct Case { std::unique_ptr<YAV::CException> e; int level; const char* file; std::string text; };
    Case cases[] = {
        {std::make_unique<YAV::CComException>(E_FAIL, "m_pIVEKMsgLog->Close()", "log.cpp", 1), 4, "log.cpp",
         SystemText(0x80004005) + " (0x80004005); Method Call: m_pIVEKMsgLog->Close()"},
        {std::make_unique<YAV::CInvalidArgException>("bad", "arg.cpp", 2), 3, "arg.cpp",
         "Invalid argument exception: bad"},
        {std::make_unique<YAV::CException>("100% wrong %s", 0x8007000E, "mem.cpp", 3), 4, "mem.cpp",
         "100% wrong %s (0x8007000e)"},
    };
    for (const Case& c : cases)
        YAV::TraceException(*c.e, c.level);
    ASSERT_EQ(3, k4tracer_LineCount());
    for (int i = 0; i < 3; ++i) {
        K4TRACER_LINE line = Line(i);
        EXPECT_EQ(cases[i].level, line.level);
        EXPECT_STREQ(cases[i].file, line.function);
        EXPECT_EQ(cases[i].text, line.text);
        EXPECT_EQ(22u, line.moduleId);
    }
}

TEST_F(TraceTest, FailedOpenIsTriedAgainOnTheNextCall)
{
    k4tracer_SetInitSucceeds(0);
    YAV::Trace(2, "f", "lost");
    YAV::TraceException(YAV::CUnexpectedException(nullptr, "f.cpp", 1), 4);
    EXPECT_EQ(2, k4tracer_InitCount());
    EXPECT_EQ(0, k4tracer_LineCount());

    k4tracer_SetInitSucceeds(1);
    YAV::Trace(2, "f", "kept");
    EXPECT_EQ(3, k4tracer_InitCount());
    ASSERT_EQ(1, k4tracer_LineCount());
    EXPECT_STREQ("kept", Line(0).text);
}

TEST(Trace, DestructorClosesAnOpenedTrace)
{
    {
        YAV::CTrace unopened(22, 6, nullptr);
    }
    EXPECT_EQ(0, k4tracer_DeInitCount());
    {
        YAV::CTrace trace(22, 6, nullptr);
        trace.Trace(2, "f", "x");
    }
    EXPECT_EQ(1, k4tracer_DeInitCount());
    EXPECT_EQ(100, k4tracer_LastDeInitHandle());
}

TEST_F(TraceTest, ClearedTraceIsNotCalledButStaysUsable)
{
    YAV::ClearTrace();
    YAV::Trace(2, "f", "gone");
    EXPECT_EQ(0, k4tracer_LineCount());
    m_trace.Trace(2, "f", "direct");
    EXPECT_EQ(1, k4tracer_LineCount());
}

TEST_F(TraceTest, ConcurrentCallersOpenOnceAndLoseNoLine)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                YAV::Trace(2, "worker", "%d:%d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, k4tracer_InitCount());
    EXPECT_EQ(200, k4tracer_LineCount());
}

TEST(ResourceHandles, AreKeptApart)
{
    HINSTANCE own = reinterpret_cast<HINSTANCE>(0x10000000);
    HINSTANCE language = reinterpret_cast<HINSTANCE>(0x20000000);
    YAV::SetModuleResourceHandle(own);
    YAV::SetResourceHandle(language);
    EXPECT_EQ(own, YAV::GetModuleResourceHandle());
    EXPECT_EQ(language, YAV::GetResourceHandle());
    YAV::SetResourceHandle(nullptr);
    YAV::SetModuleResourceHandle(nullptr);
    EXPECT_EQ(nullptr, YAV::GetModuleResourceHandle());
    EXPECT_EQ(nullptr, YAV::GetResourceHandle());
}
