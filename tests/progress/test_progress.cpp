// The runtime library's progress dialog, open beside the test as the caller's
// work would have it, with the user's input reaching it through the pump.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogHost.h"
#include "DialogWatcher.h"
#include "DlgDebug.h"
#include "DlgProgress.h"
#include "Exceptions.h"
#include "ModelessDialogs.h"
#include "Variants.h"
#include "classlib/app.h"
#include "classlib/module.h"

using qortest::DialogView;
using qortest::DialogWatcher;
using YAV::CDlgProgress;

namespace {

// The application whose pump and idle processing the dialog uses.
class TestApp : public CWinApp
{
public:
    LONG idleRounds = 0;            // OnIdle asks for more below this count
    std::vector<LONG> idleCounts;   // every count it was called with

    // Records the count and asks for another round while it is below idleRounds. With idleRounds =
    // 2 the counts 0 and 1 answer TRUE and 2 answers FALSE, which makes three calls. With the
    // default of 0 one call ends the idle processing.
    BOOL OnIdle(LONG lCount) override
    {
        idleCounts.push_back(lCount);
        return lCount < idleRounds;
    }
};

// Every test gets its own application object, which the dialog's pump reaches through AfxGetApp().
// The host supplies a top-level window and a child in it; dialogs are opened with the child, while
// the tests watch the top-level window, which is the one that becomes the owner.
class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with
        // missing windows.
        ASSERT_TRUE(host.Ready());
        hTop = host.hTop;
        hChild = host.hChild;
    }

    // Declared before host, so it is constructed first and destroyed last, and the application
    // outlives the host's windows.
    TestApp app;
    qortest::DialogHost host;
    HWND hTop = nullptr;
    HWND hChild = nullptr;
};

// The buffer starts empty, so a missing control reads as an empty string. Text beyond 255
// characters would be cut.
std::string TextOf(HWND hDialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(hDialog, id, text, static_cast<int>(sizeof text));
    return text;
}

std::string CaptionOf(HWND hWnd)
{
    char text[256] = "";
    GetWindowTextA(hWnd, text, static_cast<int>(sizeof text));
    return text;
}

// A control that does not exist also counts as disabled, because IsWindowEnabled answers FALSE for
// a null handle.
bool ButtonEnabled(HWND hDialog, int id)
{
    return IsWindowEnabled(GetDlgItem(hDialog, id)) != FALSE;
}

// The message of the YAV exception that fn raises; empty when it raises none.
std::string MessageOf(const std::function<void()>& fn)
{
    try {
        // Exceptions of other types are not caught here and fail the test through googletest.
        fn();
    } catch (const YAV::CException& e) {
        return e.GetMessage();
    }
    return std::string();
}

TEST_F(ProgressTest, OpensOwnedByTheParentsTopLevelWindowWhichItDisablesUntilClosed)
{
    // The watcher has to exist before Create, as it records the dialog when it opens. The empty
    // list means that it presses nothing.
    DialogWatcher watcher(qortest::Press({}));
    CDlgProgress dialog(hChild);
    dialog.Create();
    ASSERT_EQ(1u, watcher.Seen().size());
    const DialogView& view = watcher.Seen()[0];
    // The dialog was given the child window, but its owner is the top-level window above it, and
    // that is the window it disables.
    EXPECT_EQ(hTop, view.owner);
    EXPECT_EQ("Progress", view.caption);
    EXPECT_EQ("", view.Control(6601).text);
    EXPECT_EQ("", view.Control(6602).text);
    EXPECT_EQ("msctls_progress32", view.Control(6600).className);
    EXPECT_TRUE(view.Control(IDCANCEL).enabled);
    EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(hTop));
    EXPECT_FALSE(dialog.IsCancelled());

    // A second Create replaces the open window; the owner stays disabled.
    HWND hFirst = dialog.m_hWnd;
    dialog.Create();
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(hTop));

    dialog.Close();
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(hTop));
    EXPECT_TRUE(watcher.Problems().empty());
}

// The destructor must do what Close does. The handle is copied out of the inner scope, since
// m_hWnd ends with the object.
TEST_F(ProgressTest, DestroyingTheOpenDialogEnablesTheOwnerAgain)
{
    HWND hDialog = nullptr;
    {
        CDlgProgress dialog(hChild);
        dialog.Create();
        hDialog = dialog.m_hWnd;
        EXPECT_FALSE(IsWindowEnabled(hTop));
    }
    EXPECT_FALSE(IsWindow(hDialog));
    EXPECT_TRUE(IsWindowEnabled(hTop));
}

TEST_F(ProgressTest, WithoutParentWindowTheDialogHasNoOwner)
{
    // A window created and destroyed at once leaves a handle that is not null but names no window.
    // The dialog must treat it like a null parent: open without an owner and leave hTop enabled.
    HWND hGone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    DestroyWindow(hGone);
    for (HWND hParent : {static_cast<HWND>(nullptr), hGone}) {
        CDlgProgress dialog(hParent);
        dialog.Create();
        EXPECT_EQ(nullptr, GetWindow(dialog.m_hWnd, GW_OWNER));
        EXPECT_TRUE(IsWindowEnabled(hTop));
        dialog.Close();
        EXPECT_EQ(nullptr, dialog.m_hWnd);
    }
}

TEST_F(ProgressTest, DialogThatCannotBeCreatedRaisesAndLeavesTheOwnerEnabled)
{
    HMODULE hBare = qortest::LoadVariant("k4plugrs_bare", "k4plugrs.dll");
    ASSERT_NE(nullptr, hBare);
    // Dialog resources are now looked up in a module from which the dialog cannot be created,
    // which makes Create fail.
    AfxSetResourceHandle(hBare);
    CDlgProgress dialog(hChild);
    EXPECT_EQ("Unexpected exception: The progress dialog cannot be created.", MessageOf([&] { dialog.Create(); }));
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(hTop));
    // The host's resources are put back before the bare module is freed; otherwise the resource
    // handle would name an unloaded module.
    AfxSetResourceHandle(host.hLanguage);
    FreeLibrary(hBare);
}

// Runs twelve combinations: two kinds of dialog, three ways to end and two states of the owner. A
// dialog must restore the state it found and not simply enable the owner, or the window under an
// outer modal dialog would become usable too early.
TEST_F(ProgressTest, ModelessDialogsGiveTheOwnerBackTheStateItHad)
{
    HMODULE hBare = qortest::LoadVariant("k4plugrs_bare", "k4plugrs.dll");
    ASSERT_NE(nullptr, hBare);
    enum class End { Close, Destroy, NotCreated };
    struct Case
    {
        End end;
        const char* what;
    };
    const Case cases[] = {{End::Close, "closed"}, {End::Destroy, "destroyed"}, {End::NotCreated, "not created"}};
    for (qortest::ModelessKind kind : {qortest::ModelessKind::Progress, qortest::ModelessKind::MessageBox}) {
        for (const Case& c : cases) {
            // The owner as it was: usable, or disabled by an outer modal dialog.
            for (bool underModal : {false, true}) {
                SCOPED_TRACE(std::string(qortest::NameOf(kind)) + ", " + c.what +
                             (underModal ? ", under a modal dialog" : ""));
                // Stays false when the dialog is not created, which is the value expected for that
                // way to end.
                bool disabledWhileOpen = false;
                bool enabledAfter = !underModal;
                // Holds one complete life of the modeless dialog, so the same steps can run
                // directly or from inside the modal loop of the outer dialog.
                auto run = [&] {
                    qortest::ModelessDialog dialog(kind, hChild);
                    if (c.end == End::NotCreated) {
                        // The bare module is set just around the failing Create, so the other
                        // dialogs of the run find their resources.
                        AfxSetResourceHandle(hBare);
                        EXPECT_THROW(dialog.Create(), YAV::CUnexpectedException);
                        AfxSetResourceHandle(host.hLanguage);
                    } else {
                        dialog.Create();
                        disabledWhileOpen = IsWindow(dialog.Window()) && !IsWindowEnabled(hTop);
                        if (c.end == End::Close)
                            dialog.Close();
                        else
                            dialog.Destroy();
                        EXPECT_EQ(nullptr, dialog.Window());
                    }
                    // Read inside run, while an outer modal dialog is still open. Once that has
                    // closed the owner is enabled in any case, and the difference could no longer
                    // be seen.
                    enabledAfter = IsWindowEnabled(hTop) != FALSE;
                };
                // When the outer dialog, captioned "Debug", opens, the watcher executes run within
                // it and then clicks OK, which ends DoModal. The modeless dialogs also pass
                // through this function and get no actions.
                DialogWatcher watcher([&](const DialogView& view) {
                    if (view.caption == "Debug")
                        return qortest::Actions{qortest::Check("modeless dialog", [&](const DialogView&) { run(); }),
                                                qortest::Click(IDOK)};
                    return qortest::Actions{};
                });
                if (underModal) {
                    CDlgDebug outer(hChild);
                    EXPECT_EQ(IDOK, outer.DoModal());
                } else {
                    run();
                }
                EXPECT_TRUE(watcher.Problems().empty());
                EXPECT_EQ(c.end != End::NotCreated, disabledWhileOpen);
                EXPECT_EQ(!underModal, enabledAfter);
                EXPECT_TRUE(IsWindowEnabled(hTop));
            }
        }
    }
    FreeLibrary(hBare);
}

// The inserts replace the %s marks in order, so "Copying %s of %s" with chart and plant gives
// "Copying chart of plant". A title set while the dialog is closed is kept for Create, and one set
// while it is open shows at once.
TEST_F(ProgressTest, TitleSetBeforeCreateBecomesTheWindowTitle)
{
    CDlgProgress dialog(hChild);
    std::vector<const char*> inserts = {"chart", "plant"};
    dialog.SetTitle("Copying %s of %s", &inserts);
    DialogWatcher watcher(qortest::Press({}));
    dialog.Create();
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ("Copying chart of plant", watcher.Seen()[0].caption);

    dialog.SetTitle("Checking", nullptr);
    EXPECT_EQ("Checking", CaptionOf(dialog.m_hWnd));

    // The title stays for the next opening.
    dialog.Close();
    dialog.Create();
    EXPECT_EQ("Checking", CaptionOf(dialog.m_hWnd));
}

// Index 1 is the line with control id 6601 and index 2 the one with 6602. A wrong index raises
// while the dialog is open but is ignored while it is closed, and a refused call leaves both lines
// as they were.
TEST_F(ProgressTest, MessagesGoToTheLinesOfTheOpenDialogOnly)
{
    CDlgProgress dialog(hChild);
    // Closed: nothing happens, whatever the index.
    dialog.SetMessage(1, "Early", nullptr);
    dialog.SetMessage(3, "Early", nullptr);

    dialog.Create();
    EXPECT_EQ("", TextOf(dialog.m_hWnd, 6601));
    std::vector<const char*> inserts = {"7", "12"};
    dialog.SetMessage(1, "Block %s of %s", &inserts);
    dialog.SetMessage(2, "Chart Mixer", nullptr);
    EXPECT_EQ("Block 7 of 12", TextOf(dialog.m_hWnd, 6601));
    EXPECT_EQ("Chart Mixer", TextOf(dialog.m_hWnd, 6602));

    EXPECT_EQ("Invalid argument exception: dwIndex = 3; valid values for dwIndex are 1 and 2.",
              MessageOf([&] { dialog.SetMessage(3, "Lost", nullptr); }));
    EXPECT_EQ("Invalid argument exception: dwIndex = 0; valid values for dwIndex are 1 and 2.",
              MessageOf([&] { dialog.SetMessage(0, "Lost", nullptr); }));
    EXPECT_EQ("Block 7 of 12", TextOf(dialog.m_hWnd, 6601));
    EXPECT_EQ("Chart Mixer", TextOf(dialog.m_hWnd, 6602));

    // Opened again, the lines start empty.
    dialog.Close();
    dialog.Create();
    EXPECT_EQ("", TextOf(dialog.m_hWnd, 6601));
    EXPECT_EQ("", TextOf(dialog.m_hWnd, 6602));
}

TEST_F(ProgressTest, StringIdFormsTakeTheModulesStringsAndRefuseTheRest)
{
    CDlgProgress dialog(hChild);
    // The instance of the test program itself: a valid module handle, but not null, which is
    // enough for the string id forms to refuse it.
    HINSTANCE hOther = GetModuleHandleA(nullptr);
    struct Case
    {
        const char* what;
        // Stored as a callable, because every refusal is tried twice, first with the dialog closed
        // and then with it open.
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"title from another module", [&] { dialog.SetTitle(510, nullptr, hOther); },
         "Invalid argument exception: <hInstance> != NULL not yet supported."},
        {"missing title string", [&] { dialog.SetTitle(4711, nullptr, nullptr); },
         "Invalid argument exception: <nIdTitle> has no valid ID."},
        {"null title", [&] { dialog.SetTitle(nullptr, nullptr); }, "Invalid argument exception: <lpszTitle> = NULL."},
        {"message from another module", [&] { dialog.SetMessage(1, 510, nullptr, hOther); },
         "Invalid argument exception: <hInstance> != NULL not yet supported."},
        {"missing message string", [&] { dialog.SetMessage(2, 4711, nullptr, nullptr); },
         "Invalid argument exception: <nIdMsg> has no valid ID."},
        {"null message", [&] { dialog.SetMessage(1, nullptr, nullptr); },
         "Invalid argument exception: <lpszMsg> = NULL."},
    };
    // Refused alike whether the dialog is closed or open.
    for (bool open : {false, true}) {
        if (open)
            dialog.Create();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (open ? ", open" : ", closed"));
            EXPECT_EQ(c.message, MessageOf(c.call));
        }
    }
    // None of the refused titles has replaced the default one.
    EXPECT_EQ("Progress", CaptionOf(dialog.m_hWnd));

    // With a null instance the ids are looked up in the module's own strings: 510 gives "QOR
    // Charts" and 513 gives "Cancel".
    dialog.SetTitle(510, nullptr, nullptr);
    dialog.SetMessage(2, 513, nullptr, nullptr);
    EXPECT_EQ("QOR Charts", CaptionOf(dialog.m_hWnd));
    EXPECT_EQ("Cancel", TextOf(dialog.m_hWnd, 6602));
}

// Each step adds 10, the default step of the Windows progress bar, so two steps give 20. The step
// made before Create leaves no trace: the bar opens at 0.
TEST_F(ProgressTest, StepItAdvancesTheBarOfTheOpenDialog)
{
    CDlgProgress dialog(hChild);
    dialog.StepIt();   // closed: nothing
    dialog.Create();
    HWND hBar = GetDlgItem(dialog.m_hWnd, 6600);
    EXPECT_EQ(0, SendMessageA(hBar, PBM_GETPOS, 0, 0));
    dialog.StepIt();
    dialog.StepIt();
    EXPECT_EQ(20, SendMessageA(hBar, PBM_GETPOS, 0, 0));
}

// The Cancel button and the Escape key must act alike. Cancelling is a request that the caller
// reads through IsCancelled: the window stays, the owner stays disabled, and the button goes grey
// so that it cannot be pressed twice.
TEST_F(ProgressTest, CancelLeavesTheDialogOpenDisablesTheButtonAndIsReported)
{
    for (int press : {static_cast<int>(IDCANCEL), qortest::kEscapeKey}) {
        SCOPED_TRACE(press);
        DialogWatcher watcher(qortest::Press({press}));
        CDlgProgress dialog(hChild);
        dialog.Create();
        EXPECT_TRUE(dialog.IsCancelled());
        EXPECT_TRUE(IsWindow(dialog.m_hWnd));
        EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
        EXPECT_FALSE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
        EXPECT_FALSE(IsWindowEnabled(hTop));
        // Asking does not use the answer up; a second call still reports the cancel.
        EXPECT_TRUE(dialog.IsCancelled());
        EXPECT_TRUE(watcher.Problems().empty());
    }
}

TEST_F(ProgressTest, OpeningAgainForgetsTheCancel)
{
    CDlgProgress dialog(hChild);
    {
        DialogWatcher watcher(qortest::Press({IDCANCEL}));
        dialog.Create();
        EXPECT_TRUE(dialog.IsCancelled());
    }
    dialog.Close();
    dialog.Create();
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_TRUE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
}

// The setting made through EnableCancel outlives Close and Create, in contrast to the disabling
// that follows a cancel, which the next opening undoes. It can be made before the window exists.
TEST_F(ProgressTest, EnableCancelSwitchesTheButtonNowAndForTheNextOpening)
{
    CDlgProgress dialog(hChild);
    dialog.EnableCancel(false);
    dialog.Create();
    EXPECT_FALSE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
    dialog.EnableCancel(true);
    EXPECT_TRUE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
    dialog.EnableCancel(false);
    dialog.Close();
    dialog.Create();
    EXPECT_FALSE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
}

TEST_F(ProgressTest, KeysNeitherCancelNorHideTheDialogWhileCancelIsDisabled)
{
    // Without a usable Cancel the dialog has no button for Enter to press, and
    // Escape finds its Cancel disabled.
    for (UINT key : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)}) {
        const std::string name = "key " + qortest::KeyName(key, 0);
        SCOPED_TRACE(name);
        DialogWatcher watcher(qortest::Do({qortest::Key(key)}));
        CDlgProgress dialog(hChild);
        dialog.EnableCancel(false);
        dialog.Create();
        EXPECT_FALSE(dialog.IsCancelled());   // its pump runs the key
        // Fatal, because the next line reads the first record.
        ASSERT_EQ(1u, watcher.Driver().Records().size());
        // Shows that the key was really delivered, so the dialog staying open is its answer to the
        // key and not the result of a missing one.
        EXPECT_EQ(std::vector<std::string>{name}, watcher.Driver().Records()[0].done);
        EXPECT_TRUE(watcher.Problems().empty());
        EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
        EXPECT_FALSE(IsWindowEnabled(hTop));
    }
}

TEST_F(ProgressTest, EscapeCancelsOnceCancelIsEnabledAgain)
{
    DialogWatcher watcher(qortest::Press({}));
    CDlgProgress dialog(hChild);
    dialog.EnableCancel(false);
    dialog.Create();
    // The same key is sent twice to the open dialog, and EnableCancel(true) is the one thing that
    // changes between. The first Escape must not be remembered and take effect later.
    watcher.Run(dialog.m_hWnd, {qortest::Key(VK_ESCAPE)});
    EXPECT_FALSE(dialog.IsCancelled());
    dialog.EnableCancel(true);
    watcher.Run(dialog.m_hWnd, {qortest::Key(VK_ESCAPE)});
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_FALSE(ButtonEnabled(dialog.m_hWnd, IDCANCEL));
    EXPECT_TRUE(watcher.Problems().empty());
}

// Counts the messages that reach its window.
int g_nDispatched = 0;
// Counts WM_APP alone, so the messages Windows sends while the window is created or destroyed do
// not disturb the number.
LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        ++g_nDispatched;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(ProgressTest, PumpDispatchesEveryWaitingMessageThenRunsTheIdleProcessing)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ProgressTestCounter";
    ASSERT_NE(0, RegisterClassA(&wc));
    // A message-only window: it is not visible and gets no paint or input messages, but posted
    // messages reach it through the thread's queue.
    HWND hCounter = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                    nullptr);
    ASSERT_NE(nullptr, hCounter);
    // Posted and not sent, so all three wait in the queue until the pump fetches them.
    for (int i = 0; i < 3; ++i)
        PostMessageA(hCounter, WM_APP, 0, 0);

    app.idleRounds = 2;
    CDlgProgress::PumpMessages();
    EXPECT_EQ(3, g_nDispatched);
    // Idle processing goes on for as long as OnIdle asks for more: counts 0 and 1 ask again with
    // idleRounds = 2, and count 2 ends it.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), app.idleCounts);
    MSG msg;
    // PM_NOREMOVE looks without taking anything out; the pump must return with the queue empty.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(hCounter);
}

// IsCancelled runs the pump, which meets the quit message and raises instead of answering. No idle
// round may follow, and the quit message must be waiting again with its exit code.
TEST_F(ProgressTest, PumpReportsTheEndOfTheApplicationAndLeavesItsQuitPosted)
{
    CDlgProgress dialog(hChild);
    dialog.Create();
    PostQuitMessage(3);
    EXPECT_EQ("Unexpected exception: AfxGetApp()->PumpMessage returned false.",
              MessageOf([&] { dialog.IsCancelled(); }));
    EXPECT_TRUE(app.idleCounts.empty());

    // The thread's own loop still learns that the application ends.
    MSG msg = {};
    // Finding the message proves that it was posted again. PM_REMOVE also takes it out of the
    // queue, so it does not end the pump of a later test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

// Uses no fixture, because ProgressTest would create an application object. The assertion first
// makes sure that no earlier test has left one behind.
TEST(ProgressWithoutApplication, PumpingRaises)
{
    ASSERT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ("Illegal state exception: AfxGetApp() returned NULL.",
              MessageOf([] { CDlgProgress::PumpMessages(); }));
}

} // namespace
