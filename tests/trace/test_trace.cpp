// The object path: the trace object on the trace library and the free trace functions.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "Trace.h"

#include "TraceLines.h"
#include "classlib/cstring.h"
#include "k4tracer_control.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using qortest::LoggedCall;
using qortest::CountTraceCalls;
using qortest::TraceCalls;
using qortest::TraceLineAt;
using qortest::TraceLine;

// The system's own text for a code without its trailing line break, so that expected lines follow
// the machine's language. A code the system does not know gives an empty text.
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

// Installs a trace object for the free functions and takes it out before the member is destroyed,
// so that they are not left with a dangling pointer. m_calls is declared before m_trace, so the
// log is on before the trace object exists and outlives it.
class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override { YAV::SetTrace(&m_trace); }
    void TearDown() override { YAV::ClearTrace(); }

    qortest::CallLog m_calls;
    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

// An instance whose every call fails.
class ThrowingTrace : public YAV::ITrace
{
public:
    void TraceException(const YAV::CException&, int) override { throw std::runtime_error("trace"); }
    // The Trace overloads throw plain ints, so a caller that catches std::exception alone would
    // let them through.
    void Trace(int, const char*, const char*, va_list) override { throw 1; }
    void Trace(int, const char*, const char*, ...) override { throw 2; }
};

// An instance that holds each call until the test lets it go.
// The first call blocks until it is released; later calls are counted.
class BlockingTrace : public YAV::ITrace
{
public:
    // Both events are manual-reset and start unset. Once set they stay set, so it does not matter
    // whether the wait or the SetEvent comes first.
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
    // The free Trace function has to arrive through this va_list overload: the variadic one below
    // neither counts nor blocks, and the test would wait in vain for the entered event.
    void Trace(int, const char*, const char*, va_list) override
    {
        // The atomic post-increment hands 0 to a single caller even when several arrive together,
        // so one call blocks and the others return once counted.
        if (calls++ > 0)
            return;
        SetEvent(entered);
        WaitForSingleObject(release, INFINITE);
        firstLeft = true;
    }
    void Trace(int, const char*, const char*, ...) override {}
};

} // namespace

// One thread is held inside the instance while a second calls ClearTrace. The test's own thread
// probes until the instance is out of reach, checks that ClearTrace is still waiting, and then
// lets the held call go.
TEST(Trace, ClearTraceWaitsForCallsInFlight)
{
    BlockingTrace trace;
    YAV::SetTrace(&trace);
    std::thread caller([] { YAV::Trace(2, "f", "x"); });
    // Without this wait ClearTrace could run before the call has reached the instance, and there
    // would be nothing in flight to wait for.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trace.entered, 10000));
    std::atomic<bool> cleared{false};
    std::atomic<bool> leftBeforeCleared{false};
    std::thread clearer([&] {
        YAV::ClearTrace();
        // Read right after ClearTrace returns, so it keeps the order of the two events even though
        // both flags are true by the time the threads are joined.
        leftBeforeCleared = trace.firstLeft.load();
        cleared = true;
    });
    // ClearTrace has begun once a call no longer reaches the instance.
    for (;;) {
        // The held call was counted before it set the entered event, so from here on the probe
        // alone changes the number. An unchanged count means that the instance is no longer
        // called.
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
    // The log has to be on here, or the counts below would be zero whatever the functions did.
    qortest::CallLog calls;
    YAV::Trace(2, "UVX_ObjectCreate", "id %d", 1);
    YAV::TraceException(YAV::CInvalidArgException("x", "f.cpp", 1), 4);
    EXPECT_EQ(0u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(0u, qortest::TraceLines().size());
}

TEST(Trace, SetTraceRefusesNull)
{
    // Caught by hand instead of with EXPECT_THROW, because the message and the file of the
    // exception are checked too.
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
    // There is no fixture here to take the local object out before it goes out of scope.
    YAV::ClearTrace();
}

TEST_F(TraceTest, OpensOnTheFirstLineAndSendsTheFormattedText)
{
    EXPECT_EQ(0u, CountTraceCalls("traceapi_Init2"));
    // The precision pads 0x12 to 0012 and %I64d prints the 64-bit 5, which makes "id 0012:5 done".
    YAV::Trace(2, "UVX_ObjectCreate", "id %.4x:%I64d %s", 0x12, 5ll, "done");
    YAV::Trace(3, "UVX_ObjectCreate", "second");

    const std::vector<LoggedCall> inits = TraceCalls("traceapi_Init2");
    ASSERT_EQ(1u, inits.size());
    EXPECT_EQ(nlohmann::json(""), inits[0].In("name"));
    EXPECT_EQ(0, inits[0].In("flags"));
    EXPECT_EQ(-1, inits[0].In("handle"));
    EXPECT_EQ(nlohmann::json("YAV::CTrace"), inits[0].In("owner"));

    const std::vector<LoggedCall> texts = TraceCalls("TraceMsg2");
    ASSERT_EQ(2u, texts.size());
    // The open call was given -1 as its handle; the lines carry 100, the handle in use once the
    // trace is open.
    EXPECT_EQ(100, texts[0].In("handle"));
    // The last field is false because the text reaches the library already formatted, through
    // TraceMsg2. 22 and 6 are the module and component ids that the fixture passes.
    EXPECT_EQ((std::vector<TraceLine>{{22, 6, 2, "UVX_ObjectCreate", "id 0012:5 done", false},
                                      {22, 6, 3, "UVX_ObjectCreate", "second", false}}),
              qortest::TraceLines());
}

TEST(Trace, NamedTraceOpensUnderItsName)
{
    qortest::CallLog calls;
    YAV::CTrace trace(7, 9, "QOR");
    // Called on the object itself, so no SetTrace is needed.
    trace.Trace(2, "f", "%d", 1);
    ASSERT_EQ(1u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(nlohmann::json("QOR"), TraceCalls("traceapi_Init2")[0].In("name"));
    EXPECT_EQ(7u, TraceLineAt(0).moduleId);
    EXPECT_EQ(9u, TraceLineAt(0).componentId);
}

TEST_F(TraceTest, VariadicSlotFormatsLikeTheFreeFunction)
{
    // Going through the interface reaches the variadic overload, which the free function does not
    // use.
    YAV::ITrace& trace = m_trace;
    trace.Trace(2, "f", "%d-%s", 7, "x");
    EXPECT_EQ("7-x", TraceLineAt(0).text);
}

TEST_F(TraceTest, LongTextIsCutTo1023Characters)
{
    const std::string text(1500, 'x');
    YAV::Trace(2, "f", "%s", text.c_str());
    // The last 477 of the 1500 characters are dropped, and the line is still sent.
    EXPECT_EQ(std::string(1023, 'x'), TraceLineAt(0).text);
}

TEST_F(TraceTest, NullFunctionSendsNothing)
{
    YAV::Trace(2, nullptr, "text %d", 1);
    // The trace is opened even though no line follows.
    EXPECT_EQ(1u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(0u, qortest::TraceLines().size());
}

TEST_F(TraceTest, OutsideTextGoesAsText)
{
    // The conversions in this text must come out unchanged. A second formatting pass would take %s
    // and %n for real ones and read arguments that nobody passed.
    const char* outside = "100% done %s %n";
    YAV::Trace(4, "f", "%s", outside);
    EXPECT_EQ(outside, TraceLineAt(0).text);
}

TEST_F(TraceTest, ExceptionLineShowsMessageCodeAndMethod)
{
    struct Case { std::unique_ptr<YAV::CException> e; int level; const char* file; std::string text; };
    // The exception's file stands where other lines have the function. A code is appended in
    // lower-case hexadecimal, so 0x8007000E ends the third text as (0x8007000e), while the
    // invalid-argument text has none. The third message also holds percent signs, which must
    // survive.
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
    const std::vector<TraceLine> lines = qortest::TraceLines();
    // Stops the test here if lines are missing, since the loop indexes three of them.
    ASSERT_EQ(3u, lines.size());
    for (size_t i = 0; i < 3; ++i) {
        const TraceLine& line = lines[i];
        EXPECT_EQ(cases[i].level, line.level);
        EXPECT_EQ(cases[i].file, line.function);
        EXPECT_EQ(cases[i].text, line.text);
        EXPECT_EQ(22u, line.moduleId);
    }
}

TEST_F(TraceTest, FailedOpenIsTriedAgainOnTheNextCall)
{
    k4tracer_SetInitSucceeds(0);
    YAV::Trace(2, "f", "lost");
    YAV::TraceException(YAV::CUnexpectedException(nullptr, "f.cpp", 1), 4);
    // Each of the two calls tried to open. These checks do not end the test on failure, so the
    // line that lets opening succeed again is reached.
    EXPECT_EQ(2u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(0u, qortest::TraceLines().size());

    k4tracer_SetInitSucceeds(1);
    YAV::Trace(2, "f", "kept");
    EXPECT_EQ(3u, CountTraceCalls("traceapi_Init2"));
    // The calls made while opening failed are lost, not kept and sent later.
    ASSERT_EQ(1u, qortest::TraceLines().size());
    EXPECT_EQ("kept", TraceLineAt(0).text);
}

TEST(Trace, DestructorClosesAnOpenedTrace)
{
    qortest::CallLog calls;
    {
        // No line is traced through this one, so it has no handle to close.
        YAV::CTrace unopened(22, 6, nullptr);
    }
    EXPECT_EQ(0u, CountTraceCalls("traceapi_DeInit2"));
    {
        YAV::CTrace trace(22, 6, nullptr);
        trace.Trace(2, "f", "x");
    }
    const std::vector<LoggedCall> deInits = TraceCalls("traceapi_DeInit2");
    ASSERT_EQ(1u, deInits.size());
    EXPECT_EQ(100, deInits[0].In("handle"));
}

TEST_F(TraceTest, ClearedTraceIsNotCalledButStaysUsable)
{
    // Takes the object out without destroying it. TearDown then clears a second time, with nothing
    // installed.
    YAV::ClearTrace();
    YAV::Trace(2, "f", "gone");
    EXPECT_EQ(0u, qortest::TraceLines().size());
    m_trace.Trace(2, "f", "direct");
    EXPECT_EQ(1u, qortest::TraceLines().size());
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
    // The four threads race for the first line, yet one open is allowed; 4 threads with 50 lines
    // each give the 200 below.
    EXPECT_EQ(1u, CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(200u, qortest::TraceLines().size());
}

TEST(ResourceHandles, AreKeptApart)
{
    // Made-up values, different from each other so that a shared slot would show; they are stored
    // and compared, not used as modules.
    HINSTANCE own = reinterpret_cast<HINSTANCE>(0x10000000);
    HINSTANCE language = reinterpret_cast<HINSTANCE>(0x20000000);
    YAV::SetModuleResourceHandle(own);
    YAV::SetResourceHandle(language);
    EXPECT_EQ(own, YAV::GetModuleResourceHandle());
    EXPECT_EQ(language, YAV::GetResourceHandle());
    // Puts both handles back to null, so that no later test finds a made-up one.
    YAV::SetResourceHandle(nullptr);
    YAV::SetModuleResourceHandle(nullptr);
    EXPECT_EQ(nullptr, YAV::GetModuleResourceHandle());
    EXPECT_EQ(nullptr, YAV::GetResourceHandle());
}
