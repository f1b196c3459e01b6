// The dialog driver of the tests and the scripted host: what a user does
// reaches the dialogs as a user's input would, one action after the other.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DialogWatcher.h"

using qortest::Actions;
using qortest::DialogView;
using qortest::DialogWatcher;

namespace {

// What the probe window (control 1010) received.
struct ProbeMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Whether Ctrl was down when the message was handled.
    bool ctrlDown;
    // The client area at that moment, from which the tests work out the control's centre after the
    // window is gone.
    RECT client;
    POINT wheelAt;   // the wheel's point, in the client area
};
// In the order of arrival. It is global because the window procedure has no access to the fixture;
// SetUp empties it.
std::vector<ProbeMessage> g_probe;

// Records the mouse and key messages that the tests compare, then lets DefWindowProcA handle them
// as usual.
LRESULT CALLBACK ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
        // GetKeyState sets the high bit of its short result for a key that is down, hence the test
        // for a negative value. The two empty members are filled just below.
        g_probe.push_back(ProbeMessage{message, wParam, lParam, GetKeyState(VK_CONTROL) < 0, {}, {}});
        GetClientRect(hWnd, &g_probe.back().client);
        if (message == WM_MOUSEWHEEL) {
            // A wheel message carries screen coordinates, unlike the button messages, so the point
            // is converted. The macros keep the sign, which matters on a monitor left of or above
            // the primary one.
            g_probe.back().wheelAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hWnd, &g_probe.back().wheelAt);
        }
        // DefWindowProcA doesn't move the focus on a click. Without this call the keys that follow
        // would go to another control.
        if (message == WM_LBUTTONDOWN)
            SetFocus(hWnd);
        break;
    case WM_GETDLGCODE:
        // Keeps the dialog's keyboard handling from taking Enter, Tab and Escape, so that these
        // reach the probe as ordinary keys.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// What the probe dialog (template 200) gave back.
struct Outcome
{
    // This text and the next are read when OK is pressed, and stay empty after a cancel.
    std::string text1002;
    std::string text1003;
    int question = 0;   // the answer of the message box that button 1004 asks
    // Makes the dialog ignore IDCANCEL, for the test in which a cancel isn't enough.
    bool refuseCancel = false;
};

// Gives an empty string if the control doesn't exist, and at most 255 characters otherwise.
std::string ItemText(HWND hDialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(hDialog, id, text, sizeof text);
    return text;
}

// Fills the controls at the start and writes what happened to the Outcome whose address came with
// the dialog's creation.
INT_PTR CALLBACK ProbeDialogProc(HWND hDialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that come before WM_INITDIALOG, and throughout if the dialog was created
    // with a zero parameter. The uses below check for that.
    Outcome* outcome = reinterpret_cast<Outcome*>(GetWindowLongPtrA(hDialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        // Keeps the address of the Outcome with the window, since later messages don't carry it.
        SetWindowLongPtrA(hDialog, DWLP_USER, lParam);
        // Text for the typing tests to replace; if typing only added to it, "old" would show up in
        // the result.
        SetDlgItemTextA(hDialog, 1002, "old");
        // LoadIconA returns a shared icon, so nobody has to destroy it.
        HICON blue = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301));
        SendDlgItemMessageA(hDialog, 1011, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(blue));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The texts are fetched now because the controls are gone by the time Show returns.
            if (outcome) {
                outcome->text1002 = ItemText(hDialog, 1002);
                outcome->text1003 = ItemText(hDialog, 1003);
            }
            EndDialog(hDialog, IDOK);
            return TRUE;
        case IDCANCEL:
            // With refuseCancel the command still counts as handled, but the dialog stays open.
            if (!outcome || !outcome->refuseCancel)
                EndDialog(hDialog, IDCANCEL);
            return TRUE;
        case 1004:
            // The message box runs a loop of its own, so this handler doesn't return until the box
            // is answered.
            if (outcome)
                outcome->question = MessageBoxA(hDialog, "Go on?", "Question", MB_YESNO);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

class DialogDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class has to be registered before a dialog with such a control is created. From the
        // second test on the call fails because the class exists already, and the first
        // registration goes on serving.
        WNDCLASSA wc = {};
        // Without this style the second press of a double click would arrive as another
        // WM_LBUTTONDOWN.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DriverProbe";
        RegisterClassA(&wc);
        g_probe.clear();
    }

    // Runs the probe dialog modally; its end code.
    INT_PTR Show(int templateId = 200)
    {
        // The address of outcome reaches ProbeDialogProc as the lParam of WM_INITDIALOG. The call
        // blocks until the dialog ends, so a test sets up its DialogWatcher first.
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr, ProbeDialogProc,
                               reinterpret_cast<LPARAM>(&outcome));
    }

    // The message numbers alone, so that a test can compare the whole sequence at once.
    std::vector<UINT> ProbeMessages() const
    {
        std::vector<UINT> messages;
        for (const ProbeMessage& m : g_probe)
            messages.push_back(m.message);
        return messages;
    }

    // Belongs to the fixture and so outlives the dialog that writes to it.
    Outcome outcome;
};

TEST_F(DialogDriverTest, TypedTextReplacesAnEditsTextAndEnterPressesTheDefaultButton)
{
    DialogWatcher watcher(qortest::Do({qortest::Type(1002, "Pump*"), qortest::Type(1003, "x y"),
                                       qortest::Key(VK_RETURN)}));
    EXPECT_EQ(IDOK, Show());
    EXPECT_EQ("Pump*", outcome.text1002);
    EXPECT_EQ("x y", outcome.text1003);
    // The text after << is evaluated only if the expectation fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    ASSERT_EQ(1u, watcher.Driver().Records().size());
    // Actions are recorded by what they did: typed text in quotes, and the key by its name instead
    // of its code.
    EXPECT_EQ((std::vector<std::string>{"type 1002 \"Pump*\"", "type 1003 \"x y\"", "key Enter"}),
              watcher.Driver().Records()[0].done);
}

TEST_F(DialogDriverTest, TabAndShiftTabMoveTheFocusAndEscapeCancels)
{
    // Makes a check to put between the other actions. The id is captured by value, because the
    // check runs long after this lambda has returned.
    auto focusIn = [](int id) {
        return qortest::Check("focus in " + std::to_string(id),
                              [id](const DialogView& view) { EXPECT_TRUE(view.Control(id).focused) << id; });
    };
    // From 1002 Tab leads to 1003, and Shift+Tab leads back. The checks between the keys catch a
    // step that goes wrong even if the later ones make up for it.
    DialogWatcher watcher(qortest::Do({qortest::Focus(1002), focusIn(1002), qortest::Key(VK_TAB), focusIn(1003),
                                       qortest::Key(VK_TAB, qortest::kShift), focusIn(1002),
                                       qortest::Key(VK_ESCAPE)}));
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
}

TEST_F(DialogDriverTest, ClicksAndKeysReachTheWindowAUserWouldReach)
{
    DialogWatcher watcher(qortest::Do({qortest::Click(1010), qortest::Key(VK_F3), qortest::Key(VK_DELETE),
                                       qortest::Type("a"), qortest::Key(VK_RETURN), qortest::Click(IDCANCEL)}));
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    // The click activates the window under the point, which takes the focus;
    // keys then reach it, and the message loop makes characters of them.
    EXPECT_EQ((std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYDOWN, WM_CHAR,
                                 WM_KEYDOWN, WM_CHAR}),
              ProbeMessages());
    // The lines below index up to 7, so the test has to stop here if messages are missing.
    ASSERT_EQ(8u, g_probe.size());
    // Entries 0 to 2 belong to the click. F3 and Delete make no character; the typed "a" and Enter
    // each bring a WM_KEYDOWN followed by a WM_CHAR.
    EXPECT_EQ(VK_F3, g_probe[3].wParam);
    EXPECT_EQ(VK_DELETE, g_probe[4].wParam);
    EXPECT_EQ(static_cast<WPARAM>('a'), g_probe[5].wParam);
    EXPECT_EQ(VK_RETURN, g_probe[6].wParam);
    EXPECT_EQ(static_cast<WPARAM>('\r'), g_probe[7].wParam);
    // At the centre of the control's client area.
    const RECT& client = g_probe[1].client;
    // A button message packs the client coordinates into lParam, x in the low word and y in the
    // high word. The halves are rounded down.
    EXPECT_EQ(MAKELPARAM(client.right / 2, client.bottom / 2), g_probe[1].lParam);
    EXPECT_EQ(g_probe[1].lParam, g_probe[2].lParam);
}

TEST_F(DialogDriverTest, DoubleClicksAndModifierKeysAreSeenAsAUserMakesThem)
{
    DialogWatcher watcher(qortest::Do({qortest::DoubleClick(1010), qortest::Click(1010, POINT{2, 3}, qortest::kCtrl),
                                       qortest::Key('A', qortest::kCtrl), qortest::Key('B'),
                                       qortest::Click(IDCANCEL)}));
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    // Sorts the log into presses and keys, so that the other mouse messages in between don't
    // matter.
    std::vector<ProbeMessage> downs, keys;
    for (const ProbeMessage& m : g_probe) {
        if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)
            downs.push_back(m);
        // Ctrl sends a WM_KEYDOWN of its own when it is pressed, which would otherwise count as a
        // key.
        if (m.message == WM_KEYDOWN && m.wParam != VK_CONTROL)
            keys.push_back(m);
    }
    // The double click gives WM_LBUTTONDOWN and then WM_LBUTTONDBLCLK; the click with Ctrl is the
    // third press.
    ASSERT_EQ(3u, downs.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), downs[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDBLCLK), downs[1].message);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), downs[1].wParam);
    // Ctrl has to show both in the message's own flags and in the keyboard state, since a window
    // may ask for either.
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL), downs[2].wParam);
    EXPECT_EQ(MAKELPARAM(2, 3), downs[2].lParam);
    EXPECT_TRUE(downs[2].ctrlDown);
    ASSERT_EQ(2u, keys.size());
    EXPECT_TRUE(keys[0].ctrlDown) << "Ctrl is down during Ctrl+A";
    EXPECT_FALSE(keys[1].ctrlDown) << "and up again afterwards";
}

TEST_F(DialogDriverTest, TheWheelTurnsOverTheWindowWithoutActivatingIt)
{
    DialogWatcher watcher(qortest::Do({qortest::Wheel(1010, -2), qortest::Wheel(1010, 1, POINT{4, 5}, qortest::kCtrl),
                                       qortest::Click(IDCANCEL)}));
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    // No WM_MOUSEACTIVATE and no button message may appear. The click on Cancel goes to another
    // window and leaves no trace here.
    EXPECT_EQ((std::vector<UINT>{WM_MOUSEWHEEL, WM_MOUSEWHEEL}), ProbeMessages());
    ASSERT_EQ(2u, g_probe.size());
    // One notch is WHEEL_DELTA, which is 120, so two notches towards the user arrive as -240.
    EXPECT_EQ(-2 * WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(g_probe[0].wParam)) << "towards the user";
    EXPECT_EQ(0, GET_KEYSTATE_WPARAM(g_probe[0].wParam));
    EXPECT_FALSE(g_probe[0].ctrlDown);
    const RECT& client = g_probe[0].client;
    EXPECT_EQ(client.right / 2, g_probe[0].wheelAt.x) << "at the centre, in screen coordinates";
    EXPECT_EQ(client.bottom / 2, g_probe[0].wheelAt.y);
    // One notch away from the user is positive. The low word of the same wParam holds the modifier
    // keys.
    EXPECT_EQ(WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(g_probe[1].wParam));
    EXPECT_EQ(MK_CONTROL, GET_KEYSTATE_WPARAM(g_probe[1].wParam));
    EXPECT_TRUE(g_probe[1].ctrlDown);
    // The script gives the point in client coordinates. It travels as a screen point, and
    // ProbeProc turns it back into 4,5.
    EXPECT_EQ(4, g_probe[1].wheelAt.x);
    EXPECT_EQ(5, g_probe[1].wheelAt.y);
    // A point is named only where the script gave one, and modifiers stand in front of the action.
    EXPECT_EQ((std::vector<std::string>{"wheel 1010 by -2", "Ctrl+wheel 1010 at 4,5 by 1", "click Cancel"}),
              watcher.Driver().Records()[0].done);
}

TEST_F(DialogDriverTest, AMessageBoxOpenedByAnActionIsAnsweredBeforeTheDialogGoesOn)
{
    // Called with the view of a dialog to get the actions for it, so one function can serve both
    // windows and tell them apart by the caption.
    DialogWatcher watcher([](const DialogView& view) -> Actions {
        if (view.caption == "Question")
            return {qortest::Click(IDNO)};
        // The click on 1004 opens the message box from inside the dialog's handler. Typing into
        // 1002 has to wait until the box is answered.
        return {qortest::Click(1004), qortest::Type(1002, "after"), qortest::Click(IDOK)};
    });
    EXPECT_EQ(IDOK, Show());
    EXPECT_EQ(IDNO, outcome.question);
    EXPECT_EQ("after", outcome.text1002);
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    // Dialogs are listed in the order in which they opened, the message box after the dialog that
    // asked.
    ASSERT_EQ(2u, watcher.Seen().size());
    EXPECT_EQ("Driver probe", watcher.Seen()[0].caption);
    EXPECT_EQ("Question", watcher.Seen()[1].caption);
    // The owner ties the box to the dialog that opened it, beyond the order in the list.
    EXPECT_EQ(watcher.Seen()[0].hwnd, watcher.Seen()[1].owner);
}

TEST_F(DialogDriverTest, ClickingARadioButtonChecksItAndTheCloseBoxCancels)
{
    DialogWatcher watcher(qortest::Do({qortest::Click(1006), qortest::Check("check radios",
                                                                            [](const DialogView& view) {
                                                                                EXPECT_EQ(BST_CHECKED,
                                                                                          view.Control(1006).checked);
                                                                                // The other button has to be off as well, as the
                                                                                // user sees only one of a group checked.
                                                                                EXPECT_EQ(0, view.Control(1005).checked);
                                                                            }),
                                       qortest::CloseBox()}));
    // The close box reaches the dialog procedure as the IDCANCEL command, so the end code is that
    // of the Cancel button.
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
}

TEST_F(DialogDriverTest, WhatAUserCouldNotDoIsAProblemAndCancelsTheDialog)
{
    // The problem is the text that follows the dialog's caption: the action as it is recorded,
    // then the reason, then what was done about it.
    const struct
    {
        int templateId;
        qortest::Action action;
        const char* problem;
    } cases[] = {
        {200, qortest::Click(1007), "click 1007: the control is disabled; cancelled"},
        {200, qortest::Click(1008), "click 1008: the control is hidden; cancelled"},
        {200, qortest::Type(1008, "x"), "type 1008 \"x\": the control is hidden; cancelled"},
        {200, qortest::Click(4711), "click 4711: the dialog has no such control; cancelled"},
        {200, qortest::Click(1002, POINT{5000, 2}), "click 1002 at 5000,2: the point lies outside the control; "
                                                     "cancelled"},
        {200, qortest::Wheel(1007, 1), "wheel 1007 by 1: the control is disabled; cancelled"},
        {201, qortest::CloseBox(), "close-box: the dialog has no close box; cancelled"},
    };
    // A new watcher for each case keeps the problems of one from showing up in the next.
    for (const auto& c : cases) {
        // The click on OK would end the dialog with IDOK. That Show returns IDCANCEL proves that
        // the refused action stopped the script.
        DialogWatcher watcher(qortest::Do({c.action, qortest::Click(IDOK)}));
        EXPECT_EQ(IDCANCEL, Show(c.templateId)) << c.problem;
        // The caption is taken from what the watcher saw, because the cases use two templates.
        EXPECT_EQ(std::vector<std::string>{"dialog \"" + watcher.Seen()[0].caption + "\": " + c.problem},
                  watcher.Problems());
        EXPECT_TRUE(watcher.Driver().Records()[0].done.empty()) << "nothing after it is done";
    }
}

TEST_F(DialogDriverTest, FailedChecksAreProblemsAndTheDialogGoesOn)
{
    // An exception that leaves a check becomes a problem made of the check's name and the
    // exception's text. Unlike an action that can't be done, it doesn't stop the script, so OK is
    // still clicked.
    DialogWatcher watcher(qortest::Do(
        {qortest::Check("check wrong", [](const DialogView&) { throw std::runtime_error("it is wrong"); }),
         qortest::Check("check missing", [](const DialogView& view) { (void)view.Control(4711); }),
         qortest::Click(IDOK)}));
    EXPECT_EQ(IDOK, Show());
    // The second problem names the dialog twice: once from the driver, and once from the text of
    // the exception that Control throws.
    EXPECT_EQ((std::vector<std::string>{"dialog \"Driver probe\": check wrong: it is wrong",
                                        "dialog \"Driver probe\": check missing: dialog \"Driver probe\" has no "
                                        "control 4711"}),
              watcher.Problems());
}

TEST_F(DialogDriverTest, ActionsLeftWhenTheDialogClosesAreAProblem)
{
    // OK closes the dialog, so the other two actions have no window left. They are reported in
    // script order, joined by a comma.
    DialogWatcher watcher(qortest::Do({qortest::Click(IDOK), qortest::Click(1004), qortest::Key(VK_F3)}));
    EXPECT_EQ(IDOK, Show());
    EXPECT_EQ(std::vector<std::string>{"dialog \"Driver probe\": closed before click 1004, key F3"},
              watcher.Problems());
}

TEST_F(DialogDriverTest, ADialogLeftOpenIsCancelledAfterTheTimeOut)
{
    // The script ends without closing the dialog. The second argument is the time in milliseconds
    // that the dialog may then stay open; without a limit Show would not return.
    DialogWatcher watcher(qortest::Do({qortest::Type(1003, "typed")}), 100);
    EXPECT_EQ(IDCANCEL, Show());
    EXPECT_EQ(std::vector<std::string>{"dialog \"Driver probe\": still open 100 ms after its actions; cancelled"},
              watcher.Problems());
}

TEST_F(DialogDriverTest, ADialogThatRefusesTheCancelIsDestroyedAfterAnotherTimeOut)
{
    // Has to be set before Show, as the dialog procedure reads it when the cancel arrives.
    outcome.refuseCancel = true;
    DialogWatcher watcher(qortest::Press({}), 100);
    // The end code isn't checked, because this dialog is destroyed and doesn't end through
    // EndDialog.
    Show();
    // Each step has its own wait of 100 ms and its own problem: first the cancel, then the
    // destruction.
    EXPECT_EQ((std::vector<std::string>{"dialog \"Driver probe\": still open 100 ms after its actions; cancelled",
                                        "dialog \"Driver probe\": still open 100 ms after it was cancelled; "
                                        "destroyed"}),
              watcher.Problems());
}

TEST_F(DialogDriverTest, RunDrivesAModelessDialogNow)
{
    // The actions are handed to Run below, so the watcher's own script is empty.
    DialogWatcher watcher(qortest::Press({}));
    HWND hDialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(200), nullptr, ProbeDialogProc,
                                      reinterpret_cast<LPARAM>(&outcome));
    ASSERT_NE(nullptr, hDialog);
    ShowWindow(hDialog, SW_SHOW);
    // CreateDialogParamA returns at once and there is no modal loop here. Run carries out the
    // actions before it returns, so the snapshot below already shows their effect.
    watcher.Run(hDialog, {qortest::Type(1002, "abc"), qortest::Click(1006), qortest::Key(VK_TAB)});
    DialogView view = qortest::Snapshot(hDialog);
    EXPECT_EQ("abc", view.Control(1002).text);
    EXPECT_EQ(BST_CHECKED, view.Control(1006).checked);
    // 1007 is visible but disabled and 1008 is hidden, the two states on which the refused clicks
    // in the cases above depend.
    EXPECT_TRUE(view.Control(1007).visible);
    EXPECT_FALSE(view.Control(1007).enabled);
    EXPECT_FALSE(view.Control(1008).visible);
    EXPECT_EQ(hDialog, qortest::FindDialog("Driver probe"));
    // With no dialog open, at(0) throws, which fails the test instead of reading past the end.
    EXPECT_EQ(hDialog, qortest::OpenDialogs().at(0));
    // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
    DestroyWindow(hDialog);
    EXPECT_EQ(nullptr, qortest::FindDialog("Driver probe"));
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
}

// A modeless dialog that its OK destroys.
INT_PTR CALLBACK DestroyedByOkProc(HWND hDialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        DestroyWindow(hDialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST_F(DialogDriverTest, RunSeesADialogOpenedBeforeTheDriverClose)
{
    // The thread moves before its first window, as the driver itself would.
    ASSERT_TRUE(qortest::UseOwnDesktop());
    HWND hDialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(200), nullptr, DestroyedByOkProc, 0);
    ASSERT_NE(nullptr, hDialog);
    ShowWindow(hDialog, SW_SHOW);
    DialogWatcher watcher(qortest::Press({}));
    watcher.Run(hDialog, {qortest::Click(IDOK), qortest::Type(1002, "late")});
    EXPECT_FALSE(IsWindow(hDialog));
    EXPECT_EQ((std::vector<std::string>{"dialog \"Driver probe\": closed before type 1002 \"late\""}),
              watcher.Problems());
}

// A Unicode dialog that names itself with letters no code page holds, and reads
// its caption and the text a user typed as OK is clicked.
INT_PTR CALLBACK UnicodeDialogProc(HWND hDialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hDialog, DWLP_USER, lParam);
        SetWindowTextW(hDialog, L"\x0416\x4E2D");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* texts = reinterpret_cast<std::wstring*>(GetWindowLongPtrW(hDialog, DWLP_USER));
            wchar_t text[64] = L"";
            GetWindowTextW(hDialog, text, 64);
            texts[0] = text;
            GetDlgItemTextW(hDialog, 1002, text, 64);
            texts[1] = text;
            EndDialog(hDialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

TEST_F(DialogDriverTest, AUnicodeDialogGetsItsMessagesUnchanged)
{
    DialogWatcher watcher(qortest::Do({qortest::Type(1002, "Pump"), qortest::Click(IDOK)}));
    std::wstring texts[2];
    EXPECT_EQ(IDOK, DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, UnicodeDialogProc,
                                    reinterpret_cast<LPARAM>(texts)));
    EXPECT_EQ(L"\x0416\x4E2D", texts[0]);
    EXPECT_EQ(L"Pump", texts[1]);
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
}

TEST_F(DialogDriverTest, IconsAreKnownByTheirPixels)
{
    HMODULE hExe = GetModuleHandleA(nullptr);
    // Created with a zero parameter, so the dialog procedure has no Outcome; it sets the icon of
    // 1011 regardless.
    HWND hDialog = CreateDialogParamA(hExe, MAKEINTRESOURCEA(200), nullptr, ProbeDialogProc, 0);
    ASSERT_NE(nullptr, hDialog);
    DialogView view = qortest::Snapshot(hDialog);
    // Both icons have to be there before their pixels are compared.
    ASSERT_NE(nullptr, view.Control(1009).icon);
    ASSERT_NE(nullptr, view.Control(1011).icon);
    // The candidates are listed with the wrong one first, here and in the next line, so that
    // merely taking the first would fail.
    EXPECT_EQ(300, qortest::IconResource(view.Control(1009).icon, hExe, {301, 300}));
    EXPECT_EQ(301, qortest::IconResource(view.Control(1011).icon, hExe, {300, 301}));
    // 0 means that none of the candidates has the same pixels.
    EXPECT_EQ(0, qortest::IconResource(view.Control(1011).icon, hExe, {300}));
    EXPECT_EQ(nullptr, view.Control(IDOK).icon);
    // Loaded without LR_SHARED, this is a separate copy with a handle of its own. SameIcon
    // therefore can't succeed by comparing handles, and the copy has to be destroyed below.
    HICON red = static_cast<HICON>(LoadImageA(hExe, MAKEINTRESOURCEA(300), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EXPECT_TRUE(qortest::SameIcon(red, view.Control(1009).icon));
    EXPECT_FALSE(qortest::SameIcon(red, view.Control(1011).icon));
    EXPECT_FALSE(qortest::SameIcon(red, nullptr));
    DestroyIcon(red);
    DestroyWindow(hDialog);
}

// Elsewhere than on a desktop of its own, another process's dialog takes the
// activation, and with it the focus that keys and typing go to.
TEST(DialogDriverDesktop, TheDriverMovesItsThreadToADesktopOfItsOwnOrRefuses)
{
    struct Case
    {
        const char* name;
        bool windowFirst;
        bool driven;
    } cases[] = {
        {"a thread without windows", false, true},
        {"a thread with a window", true, false},
    };
    for (const Case& c : cases) {
        std::string desktop, error;
        std::thread([&] {
            HWND hWindow = c.windowFirst ? CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                                           nullptr, nullptr)
                                         : nullptr;
            try {
                qortest::DialogDriver driver(nullptr);
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
            char name[256] = "";
            GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, nullptr);
            desktop = name;
            if (hWindow)
                DestroyWindow(hWindow);
        }).join();
        if (c.driven) {
            EXPECT_EQ("", error) << c.name;
            EXPECT_EQ(0u, desktop.find("qor-dialogs-")) << c.name << ": " << desktop;
        } else {
            EXPECT_EQ("Default", desktop) << c.name;
            EXPECT_NE(std::string::npos, error.find("cannot move the thread to a desktop of its own")) << c.name;
        }
    }
}

TEST(DialogDriverKeys, KeysAreNamedAsScriptsWriteThem)
{
    // Names are read in either case and shown in one fixed form: "ctrl+a" comes back as "Ctrl+A",
    // and "Ctrl+Shift+End" as "Shift+Ctrl+End". A modifier without a key, as in "Shift+", is not a
    // key.
    const struct
    {
        const char* name;
        bool known;
        UINT vk;
        UINT modifiers;
        const char* shown;
    } cases[] = {
        {"Enter", true, VK_RETURN, 0, "Enter"},
        {"esc", true, VK_ESCAPE, 0, "Esc"},
        {"F3", true, VK_F3, 0, "F3"},
        {"Delete", true, VK_DELETE, 0, "Delete"},
        {"Shift+Tab", true, VK_TAB, qortest::kShift, "Shift+Tab"},
        {"ctrl+a", true, 'A', qortest::kCtrl, "Ctrl+A"},
        {"Ctrl+Shift+End", true, VK_END, qortest::kShift | qortest::kCtrl, "Shift+Ctrl+End"},
        {"Shift+", false, 0, 0, nullptr},
        {"Bogus", false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        UINT vk = 0, modifiers = 0;
        ASSERT_EQ(c.known, qortest::KeyByName(c.name, vk, modifiers)) << c.name;
        // An unknown name has no code to compare, and its shown text is null.
        if (!c.known)
            continue;
        EXPECT_EQ(c.vk, vk) << c.name;
        EXPECT_EQ(c.modifiers, modifiers) << c.name;
        EXPECT_EQ(c.shown, qortest::KeyName(vk, modifiers)) << c.name;
    }
    EXPECT_EQ(IDNO, qortest::ButtonByName("no"));
    // 0 stands for an unknown button, as no standard button has that id.
    EXPECT_EQ(0, qortest::ButtonByName("Maybe"));
}

} // namespace
