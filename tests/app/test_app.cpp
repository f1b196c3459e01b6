// The application base: start-up, unload, clear step and version check.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "CallLog.h"
#include "DialogWatcher.h"
#include "QORDllApp.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4tracer_control.h"
#include "classlib/module.h"
#include "k4chrtfn_control.h"

using qortest::DialogView;
using qortest::DialogWatcher;

namespace {

// Runs a small CQORDllApp subclass through start-up, tracing, clearing, the version check and
// shutdown, and checks what it leaves behind in the process. The fixture builds a new application
// for each test and resets the chart library and tracer controls, through which the tests set
// answers and read recorded calls. The tests end with ExitInstance, because the loaded language
// library and the resource handles belong to the process and would carry over into the next test.
// Message boxes are answered by a DialogWatcher, so no user is needed.
const char kBuiltInVersionText[] =
    "Incompatible Version of 'KORVANE VEK'.\nPlease install a compatible Version of this Tool";

class TestApp : public CQORDllApp
{
public:
    TestApp() : CQORDllApp(6) {}
    void ReleaseObjectModel() override
    {
        // Counted before the throw, so a failed release counts as well.
        ++releases;
        if (failRelease)
            throw std::runtime_error("model");
    }
    int releases = 0;
    bool failRelease = false;
};

// gtest constructs the members before SetUp runs, so app already exists when the controls are
// reset; the tests therefore set their answers after that and before the call that uses them.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        K4CF_Reset();
        k4tracer_Reset();
        AfxWinInit(GetModuleHandleA(nullptr));
    }

    // The boxes that fn shows, each closed with OK.
    static std::vector<DialogView> Boxes(const std::function<void()>& fn)
    {
        // The watcher must exist before fn runs, since a version message holds fn until somebody
        // closes it.
        DialogWatcher watcher(qortest::Press({IDOK}));
        fn();
        // ADD_FAILURE records the problem and goes on; an ASSERT macro would not compile in a
        // function that returns a value.
        for (const std::string& p : watcher.Problems())
            ADD_FAILURE() << p;
        return watcher.Seen();
    }

    qortest::CallLog m_calls;
    TestApp app;
};

TEST_F(AppTest, StartUpLoadsTheLanguageLibraryOnceAndUnloadFreesIt)
{
    // Taken before start-up, which redirects the resource handle to the language library; the
    // checks after ExitInstance compare with it.
    HINSTANCE hOwn = AfxGetResourceHandle();
    // A copy left loaded by someone else would make the unload check below fail. GetModuleHandleA
    // adds no reference, so these probes don't keep the library in memory themselves.
    ASSERT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll"));
    ASSERT_TRUE(app.InitInstance());
    HINSTANCE hLanguage = GetModuleHandleA("k4plugrs.dll");
    ASSERT_NE(nullptr, hLanguage);
    EXPECT_EQ(hLanguage, app.GetLanguageHandle());
    EXPECT_EQ(hLanguage, AfxGetResourceHandle());
    EXPECT_EQ(hLanguage, YAV::GetResourceHandle());
    EXPECT_EQ(hOwn, YAV::GetModuleResourceHandle());

    ASSERT_TRUE(app.InitInstance());   // no second load: one FreeLibrary unloads it
    EXPECT_EQ(hLanguage, app.GetLanguageHandle());

    EXPECT_EQ(0, app.ExitInstance());
    EXPECT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll"));
    EXPECT_EQ(hOwn, AfxGetResourceHandle());
    EXPECT_EQ(nullptr, YAV::GetResourceHandle());
    EXPECT_EQ(nullptr, YAV::GetModuleResourceHandle());
    EXPECT_EQ(nullptr, app.GetLanguageHandle());
}

TEST_F(AppTest, StartUpTakesTheHelpFilePathOfTheChartLibrary)
{
    ASSERT_NE(nullptr, app.m_pszHelpFilePath);   // the class library's default
    ASSERT_TRUE(app.InitInstance());
    const std::vector<qortest::LoggedCall> calls = m_calls.Of("K4QOR_SetHelpFileName");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("k4qormhx", calls[0].In("lpszBaseName"));
    ASSERT_NE(nullptr, app.m_pszHelpFilePath);
    EXPECT_EQ(qortest::AnsiText(calls[0].Out("lpszPath")), app.m_pszHelpFilePath);
    app.ExitInstance();
}

TEST_F(AppTest, HelpFilePathStaysValidWhenTheChartLibraryGivesNone)
{
    K4CF_Control()->answers.setHelpFileName = false;
    const char* before = app.m_pszHelpFilePath;
    ASSERT_NE(nullptr, before);
    // The text is copied because the pointer check alone would miss a change made in place:
    // EXPECT_EQ on two char pointers compares addresses, while the std::string comparison looks at
    // the characters.
    const std::string text = before;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.InitInstance());
    // Still the class library's own allocation (freed once, by the application's destructor).
    EXPECT_EQ(before, app.m_pszHelpFilePath);
    EXPECT_EQ(text, app.m_pszHelpFilePath);
    app.ExitInstance();
}

TEST_F(AppTest, StartUpInstallsTheTraceObjectAndClearRemovesIt)
{
    ASSERT_TRUE(app.InitInstance());
    YAV::Trace(2, "Probe", "first");
    std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(22u, lines[0].moduleId);
    EXPECT_EQ(6u, lines[0].componentId);
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_Init2"));

    app.Clear();
    EXPECT_EQ(1, app.releases);
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_DeInit2"));
    YAV::Trace(2, "Probe", "cleared");
    // The count covers the whole test, so it stays at 1 when the line traced after Clear goes
    // nowhere.
    EXPECT_EQ(1u, qortest::TraceLines().size());

    app.InitTrace();
    app.InitTrace();   // one exists: installs none
    YAV::Trace(2, "Probe", "again");
    // One call from InitInstance and one from the first InitTrace after Clear make 2; a second
    // installation would make 3.
    EXPECT_EQ(2u, qortest::CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(1, qortest::CountTraceLines(2, "Probe", "again"));
    app.Clear();
    EXPECT_EQ(2u, qortest::CountTraceCalls("traceapi_DeInit2"));
    app.ExitInstance();
}

// An exception from ReleaseObjectModel must end inside Clear as a trace line; if it escaped, the
// test would fail at the call. The second Clear shows that a failure does not block a later
// release.
TEST_F(AppTest, FailedObjectModelReleaseIsTraced)
{
    ASSERT_TRUE(app.InitInstance());
    app.failRelease = true;
    app.Clear();
    EXPECT_EQ(1, qortest::CountTraceLines(3, "CQORDllApp::Clear", "Unexpected error occured."));
    app.failRelease = false;
    app.Clear();
    EXPECT_EQ(2, app.releases);
    app.ExitInstance();
}

// One row: whether the host is initialized, the two answers of the chart library, and the expected
// return value. The result is true just for initialized and fitting, while the box follows show
// alone: {false, true, true, false} expects one box although the version fits.
struct VersionCase
{
    bool initialized;
    bool fits;
    bool show;
    bool result;
};

TEST_F(AppTest, VersionCheckNeedsTheHostAndTheEngineVersion)
{
    ASSERT_TRUE(app.InitInstance());
    const VersionCase cases[] = {
        {false, true, false, false}, {false, true, true, false}, {false, false, false, false},
        {true, true, false, true},   {true, false, false, false}, {true, false, true, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialized << c.fits << c.show);
        // The rows share one application and one set of answers, so each row sets all three inputs
        // again.
        app.SetInitialized(c.initialized);
        K4CF_Control()->answers.checkVersion = c.fits;
        K4CF_Control()->answers.checkVersionShow = c.show;
        // Starts as true so that an expected false has to come from the call.
        bool result = true;
        std::vector<DialogView> boxes = Boxes([&] { result = app.CheckVersion(nullptr); });
        EXPECT_EQ(c.result, result);
        // Stops here on a wrong count, because boxes[0] below needs an element.
        ASSERT_EQ(c.show ? 1u : 0u, boxes.size());
        if (c.show) {
            EXPECT_EQ("Incompatible version (jres:1053)", boxes[0].caption);
            // LoadIconA with a null instance returns the shared system icon, so equal handles mean
            // the same icon.
            EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), boxes[0].Control(6625).icon);
            EXPECT_FALSE(boxes[0].Shows(IDCANCEL));
        }
    }
    app.ExitInstance();
}

TEST_F(AppTest, VersionMessageKeepsTheLockUntilTheBoxIsClosed)
{
    ASSERT_TRUE(app.InitInstance());
    K4CF_Control()->answers.checkVersion = false;
    K4CF_Control()->answers.checkVersionShow = true;
    // Manual reset: the event stays set after a successful wait, so the wait after the box has
    // closed still succeeds if the one inside the callback already did.
    HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other;
    bool waitedWhileOpen = false;
    {
        // Runs while the box is open. The second thread calls SetInitialized, which must block on
        // the lock CheckVersion holds; a timeout after 300 ms shows that it did. Returning IDOK
        // then closes the box and lets both threads go on.
        DialogWatcher watcher([&](const DialogView&) {
            other = std::thread([&] {
                app.SetInitialized(true);
                SetEvent(hDone);
            });
            waitedWhileOpen = WaitForSingleObject(hDone, 300) == WAIT_TIMEOUT;
            return std::vector<int>{IDOK};
        });
        EXPECT_FALSE(app.CheckVersion(nullptr));
        EXPECT_EQ(1u, watcher.Seen().size());
    }
    // EXPECT rather than ASSERT: an early return would destroy a joinable std::thread, which
    // terminates the process.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hDone, 10000));
    // Without a box the callback never starts the thread, and join would throw. The event is
    // closed after the join because the thread still uses it.
    if (other.joinable())
        other.join();
    CloseHandle(hDone);
    EXPECT_TRUE(waitedWhileOpen) << "the other thread went on while the version message was open";
    app.ExitInstance();
}

} // namespace
