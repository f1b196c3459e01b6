// The class-library layer: module state guard, dialogs and their dispatcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "classlib/ddx.h"
#include "classlib/dialog.h"
#include "classlib/module.h"

namespace {

// Dialog on template 100 whose button handler throws. A nonzero constructor argument adds the
// exchange of a control that the template lacks, which makes UpdateData fail.
class ProbeDialog : public CDialog
{
public:
    explicit ProbeDialog(int nMissingControl = 0) : CDialog(100), m_nMissingControl(nMissingControl) {}

    int throws = 0;
    // Result of the UpdateData(FALSE) in OnInitDialog, kept for the test to read after the dialog
    // has closed.
    BOOL initData = TRUE;
    CWnd edit;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override
    {
        // UpdateData calls DoDataExchange. A failure is only noted here, so the dialog opens all
        // the same and the script can go on.
        initData = UpdateData(FALSE);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1002, edit);
        // Comes after the good control, so that edit is bound before the exchange fails.
        if (m_nMissingControl)
            DDX_Control(pDX, m_nMissingControl, m_missing);
    }
    void OnThrow()
    {
        // Counted before the throw, since nothing after it would run.
        ++throws;
        throw std::runtime_error("handler failed");
    }

private:
    int m_nMissingControl;
    CWnd m_missing;
};

// Sends the command of button 1001 to OnThrow, so the exception leaves a handler that the
// dispatcher called.
BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
    ON_COMMAND(1001, OnThrow)
END_MESSAGE_MAP()

TEST(ModuleState, GuardSwitchesTheThreadStateForItsLifetime)
{
    AFX_MODULE_STATE other;
    // A made-up handle that is only compared and not used to load anything.
    other.m_hCurrentResourceHandle = reinterpret_cast<HINSTANCE>(0x1000);
    // Read before the guard switches the state, as the value that the inner block has to get back.
    HINSTANCE hOwn = AfxGetResourceHandle();
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetModuleState());
    {
        // The macro declares a local object whose destructor puts the previous state back. The
        // braces therefore set how long the switch lasts.
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(&other, AfxGetModuleState());
        EXPECT_EQ(reinterpret_cast<HINSTANCE>(0x1000), AfxGetResourceHandle());
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(hOwn, AfxGetResourceHandle());
        }
        // The inner guard returns to the state it found, which is other, and not to the module's
        // own state.
        EXPECT_EQ(&other, AfxGetModuleState());
    }
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetModuleState());
    EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetInstanceHandle());
}

TEST(Dialog, ExceptionsStopInTheDispatcherAndTheDialogGoesOn)
{
    ProbeDialog dialog;
    // The watcher has to exist before DoModal, which doesn't return until the dialog is closed.
    // The second press of 1001 gets through only if the first exception left the modal loop
    // running.
    qortest::DialogWatcher watcher(qortest::Press({1001, 1001, IDOK}));
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(2, dialog.throws);
    EXPECT_TRUE(dialog.initData);
    EXPECT_EQ(nullptr, dialog.edit.m_hWnd) << "bound controls are let go with the dialog";
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST(Dialog, DataExchangeWithAMissingControlFails)
{
    ProbeDialog dialog(4711);
    // OK runs UpdateData(TRUE), which fails as well: only Escape ends the dialog.
    qortest::DialogWatcher watcher(qortest::Press({IDOK, qortest::kEscapeKey}));
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_FALSE(dialog.initData);
    EXPECT_TRUE(watcher.Problems().empty());
}

// Template 101: a radio group, an edit, an icon button; resizable.
class SizesDialog : public CDialog
{
public:
    SizesDialog() : CDialog(101) {}

    // Index of the checked radio button, counted from 0; -1 means that none is checked.
    int choice = 2;
    int keysTaken = 0;
    // Smallest window size to ask for; a zero width leaves the system's limit alone.
    SIZE minTrack = {};
    std::vector<SIZE> sizes;   // client sizes that OnSize saw
    CButton iconButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Takes the id of the group's first button. Index 2 thus stands for 1103.
        DDX_Radio(pDX, 1101, choice);
        DDX_Control(pDX, 1105, iconButton);
    }
    // F3 anywhere and Enter in the edit are the dialog's own keys.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN &&
            (pMsg->wParam == VK_F3 || (pMsg->wParam == VK_RETURN && pMsg->hwnd == GetDlgItem(m_hWnd, 1104)))) {
            // TRUE marks the message as handled, so it is neither translated nor dispatched. That
            // is why Enter in the edit doesn't press the default button.
            ++keysTaken;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    void OnSize(UINT, int cx, int cy) override { sizes.push_back(SIZE{cx, cy}); }
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override
    {
        if (minTrack.cx > 0)
            pInfo->ptMinTrackSize = POINT{minTrack.cx, minTrack.cy};
    }
};

TEST(Dialog, RadioGroupsExchangeTheIndexOfTheCheckedButton)
{
    struct Case
    {
        int shown;                 // the member before the dialog opens
        std::vector<int> checked;  // what the buttons show then
        int clicked;               // the button the user clicks
        int saved;                 // the member after OK
    };
    // In the first row the member 2 shows 1103 checked, and a click on 1101 saves 0. In the last
    // row nothing is checked or clicked, and -1 survives OK.
    const Case cases[] = {
        {2, {0, 0, 1}, 1101, 0},
        {0, {1, 0, 0}, 1102, 1},
        {-1, {0, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SizesDialog dialog;
        dialog.choice = c.shown;
        qortest::Actions actions;
        // A zero means that the user clicks no radio button and goes straight to OK.
        if (c.clicked)
            actions.push_back(qortest::Click(c.clicked));
        actions.push_back(qortest::Click(IDOK));
        qortest::DialogWatcher watcher(qortest::Do(actions));
        EXPECT_EQ(IDOK, dialog.DoModal());
        // Stops the test if no dialog was seen, because the loop below indexes the first one.
        ASSERT_EQ(1u, watcher.Seen().size());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.checked[i], watcher.Seen()[0].Control(1101 + i).checked) << 1101 + i;
        EXPECT_EQ(c.saved, dialog.choice);
        EXPECT_TRUE(watcher.Problems().empty());
    }
}

TEST(Dialog, TheModalLoopOffersEachMessageToPreTranslateMessageFirst)
{
    SizesDialog dialog;
    // Filled by the check while the dialog is open. It is declared before the watcher, whose
    // script holds a reference to it, and so outlives it.
    std::string typed;
    qortest::DialogWatcher watcher(qortest::Do({
        qortest::Type(1104, "ab"),
        qortest::Key(VK_RETURN),   // taken: the default button stays unpressed
        qortest::Key(VK_F3),
        qortest::Check("typed", [&](const qortest::DialogView& view) { typed = view.Control(1104).text; }),
        qortest::Key(VK_ESCAPE),   // not taken: the dialog's keyboard cancels
    }));
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Enter in the edit and F3 are counted; the letters and Escape go on to CDialog.
    EXPECT_EQ(2, dialog.keysTaken);
    EXPECT_EQ("ab", typed) << "the characters went on to the edit";
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST(Dialog, SizesAndTrackingLimitsReachTheDialog)
{
    SizesDialog dialog;
    dialog.minTrack = SIZE{400, 300};
    // Both rectangles are taken inside the check, as the window no longer exists once DoModal has
    // returned.
    RECT window = {};
    RECT client = {};
    // A stock icon is shared by the system, so it isn't destroyed here.
    HICON hIcon = LoadIconA(nullptr, IDI_HAND);
    HICON hShown = nullptr;
    // Not null at the start, so that null afterwards shows that SetIcon reported no earlier icon.
    HICON hBefore = reinterpret_cast<HICON>(1);
    qortest::DialogWatcher watcher(qortest::Do({
        qortest::Check("resize", [&](const qortest::DialogView& view) {
            // Smaller than the minimum: the system keeps the minimum.
            SetWindowPos(view.hwnd, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            GetWindowRect(view.hwnd, &window);
            GetClientRect(view.hwnd, &client);
            hBefore = dialog.iconButton.SetIcon(hIcon);
            hShown = dialog.iconButton.GetIcon();
        }),
        qortest::Click(IDOK),
    }));
    EXPECT_EQ(IDOK, dialog.DoModal());
    // The script asks for 200 x 100 and the limit is 400 x 300. It counts for the whole window,
    // frame included.
    EXPECT_EQ(400, window.right - window.left);
    EXPECT_EQ(300, window.bottom - window.top);
    ASSERT_FALSE(dialog.sizes.empty());
    // OnSize gets the client size, so its last entry is compared with the client rectangle and not
    // with the window's.
    EXPECT_EQ(client.right, dialog.sizes.back().cx);
    EXPECT_EQ(client.bottom, dialog.sizes.back().cy);
    EXPECT_EQ(nullptr, hBefore);
    EXPECT_EQ(hIcon, hShown);
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    CDialog dialog(4242);
    // -1 can't be mistaken for a button's id such as IDOK or IDCANCEL.
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_FALSE(dialog.Create(4242, nullptr));
}

} // namespace
