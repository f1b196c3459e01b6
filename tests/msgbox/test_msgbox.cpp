// The module's message box, driven headless by the dialog watcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CallLog.h"
#include "DialogHost.h"
#include "DialogWatcher.h"
#include "Variants.h"
#include "DlgDebug.h"
#include "DlgVekMessageBox.h"
#include "Exceptions.h"
#include "classlib/module.h"
#include "k4chrtfn_control.h"

using qortest::DialogView;
using qortest::DialogWatcher;

namespace {

// What area 1 shows when the message brings no text of its own.
const char kTemplateText1[] = "No further information available.";

// The language library without the message box template.
HMODULE LoadBareLanguageLibrary()
{
    return qortest::LoadVariant("k4plugrs_bare", "k4plugrs.dll");
}

// Resources of the test exe: the language library's plus the texts of the cases.
class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        K4CF_Reset();
        // Set anew for each test, because some tests below switch the resource handle to the bare
        // library and would leave it there if an assertion ended them early.
        AfxSetResourceHandle(GetModuleHandleA(nullptr));
    }

    // Runs fn while the watcher reads the box and presses the buttons.
    int Run(const std::function<int()>& fn, std::vector<int> presses)
    {
        // Has to exist before fn runs: a modal box does not return until it is closed, and the
        // watcher is what closes it.
        DialogWatcher watcher(qortest::Press(std::move(presses)));
        int result = fn();
        // Replaces the views of the run before, so references taken from Box() do not outlive the
        // next Run.
        seen = watcher.Seen();
        // Whatever the watcher could not do as planned fails the test, even if the box returned
        // the expected code.
        for (const std::string& p : watcher.Problems())
            ADD_FAILURE() << p;
        return result;
    }

    // Gives the view of the only dialog of the last run. None or more than one is a failure; the
    // caller then gets an empty static view, so the returned reference stays valid and the test
    // can go on.
    const DialogView& Box()
    {
        if (seen.size() != 1) {
            ADD_FAILURE() << seen.size() << " dialogs seen";
            static const DialogView none;
            return none;
        }
        return seen.front();
    }

    // Snapshots taken while the boxes were open. They can be read after the boxes have closed, but
    // their window handles then no longer name a window.
    std::vector<DialogView> seen;
};

// One message id and what the box must show after its string has been split into caption, text 1
// and text 2.
struct SplitCase
{
    UINT id;
    const char* caption;
    const char* text1;     // nullptr: the template's text
    const char* text2;     // nullptr: area 2 hidden
};

TEST_F(MessageBoxTest, MessageTextIsSplitAtCarriageReturns)
{
    // A string may lack its texts: 9002 has a caption only and keeps the template's text. 9007 and
    // 4242 show the same caption and texts, yet each caption ends with the id that was asked for.
    const SplitCase cases[] = {
        {9001, "The caption (jres:9001)", "First text", "Second text"},
        {9002, "Only a caption (jres:9002)", nullptr, nullptr},
        {9003, "The caption (jres:9003)", "First text", nullptr},
        {9004, "The caption (jres:9004)", "First text", nullptr},
        {9005, "The caption (jres:9005)", "First text", "Second text"},
        {9006, "The caption (jres:9006)", "First text", nullptr},
        {9007, "Fatal Error (jres:9007)", "No Resources available", "Please restart"},
        {4242, "Fatal Error (jres:4242)", "No Resources available", "Please restart"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IDOK, Run([&] { return DoVekMsgBox(nullptr, c.id, MB_ICONHAND, 0); }, {IDOK}));
        const DialogView& box = Box();
        EXPECT_EQ(c.caption, box.caption);
        EXPECT_EQ(c.text1 ? c.text1 : kTemplateText1, box.Control(6601).text);
        // The text of area 2 is compared only when the area is expected to be visible.
        EXPECT_EQ(c.text2 != nullptr, box.Control(6602).visible);
        if (c.text2) {
            EXPECT_EQ(c.text2, box.Control(6602).text);
        }
    }
}

TEST_F(MessageBoxTest, InsertsFillThePlaceHoldersInOrder)
{
    // One list serves both texts: text 1 uses up x and y, and text 2 goes on with z instead of
    // starting at x again.
    std::vector<const char*> inserts = {"x", "y", "z"};
    Run([&] { return DoVekMsgBox(nullptr, 9008, &inserts, MB_ICONHAND, 0); }, {IDOK});
    EXPECT_EQ("Value x of y", Box().Control(6601).text);
    EXPECT_EQ("Second z", Box().Control(6602).text);
    EXPECT_EQ("The caption (jres:9008)", Box().caption);
}

TEST_F(MessageBoxTest, TextOverloadsShowTitleStringAndTexts)
{
    // Here the id names only the title string; both texts come from the caller.
    Run([] { return DoVekMsgBox(nullptr, 510, "Message", "Detail", MB_ICONHAND, 0); }, {IDOK});
    EXPECT_EQ("QOR Charts (jres:510)", Box().caption);
    EXPECT_EQ("Message", Box().Control(6601).text);
    EXPECT_EQ("Detail", Box().Control(6602).text);
    EXPECT_TRUE(Box().Control(6602).visible);

    seen.clear();
    // The cast selects the overload that takes a text, since a plain nullptr would also fit the
    // one that takes a list of inserts. A null text leaves the template's text in area 1 and hides
    // area 2.
    Run([] { return DoVekMsgBox(nullptr, 4711, static_cast<const char*>(nullptr), MB_ICONHAND, 0); }, {IDOK});
    EXPECT_EQ("no Resource (jres:4711)", Box().caption);
    EXPECT_EQ(kTemplateText1, Box().Control(6601).text);
    EXPECT_FALSE(Box().Control(6602).visible);
}

TEST_F(MessageBoxTest, IconFollowsTheWholeTypeValue)
{
    struct Case { long nType; LPCSTR icon; };
    // The type is compared as a whole, without masking out the icon bits. MB_ICONHAND |
    // MB_OKCANCEL is 0x11, which equals none of the known values, and so it gets the question mark
    // like 0 does.
    const Case cases[] = {
        {MB_ICONHAND, IDI_HAND},
        {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
        {MB_ICONASTERISK, IDI_ASTERISK},
        {0, IDI_QUESTION},
        {MB_ICONQUESTION, IDI_QUESTION},
        {MB_ICONHAND | MB_OKCANCEL, IDI_QUESTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        seen.clear();
        Run([&] { return DoVekMsgBox(nullptr, 9001, c.nType, 0); }, {IDOK});
        // LoadIcon without a module returns the shared handle of a system icon, so equal handles
        // mean equal icons.
        EXPECT_EQ(LoadIconA(nullptr, c.icon), Box().Control(6625).icon);
    }
}

// Names the four ways to open the box, so that a table of cases can choose one.
enum Overload { ById, ByIdWithInserts, ByText, ByTextAndDetail };

// Opens the box through the chosen overload with the same icon each time, leaving the overload and
// the button value as the only differences between cases.
int ShowBox(Overload overload, long nButtons)
{
    std::vector<const char*> inserts = {"x"};
    switch (overload) {
    case ById: return DoVekMsgBox(nullptr, 9001, MB_ICONHAND, nButtons);
    case ByIdWithInserts: return DoVekMsgBox(nullptr, 9001, &inserts, MB_ICONHAND, nButtons);
    case ByText: return DoVekMsgBox(nullptr, 510, "Message", MB_ICONHAND, nButtons);
    case ByTextAndDetail: return DoVekMsgBox(nullptr, 510, "Message", "Detail", MB_ICONHAND, nButtons);
    }
    // Not reached with the four enumerators; it gives the function a value on every path.
    return 0;
}

// One box to open, how its buttons must look, what the user presses and the code the box must
// return.
struct ButtonCase
{
    Overload overload;
    // The low part picks the layout, and 0x4000 asks for the Help button in addition.
    long nButtons;
    std::set<int> shown;          // of IDOK, IDCANCEL, IDNO, IDHELP
    const char* okText;
    const char* noText;
    // Whether Cancel stands where the template has Help. This is so when Cancel is shown and Help
    // is not.
    bool cancelAtHelpPlace;
    std::vector<int> presses;
    int result;
};

TEST_F(MessageBoxTest, ButtonLayoutsShowTheirButtonsAndEndCodes)
{
    // 2 and 7 give the same buttons as 1. In the Yes/No layouts the OK button is relabelled: it is
    // still pressed as IDOK, but the box returns IDYES. 0x4000 brings up Help only in the
    // overloads that take the message by id; the text overloads ignore it, so Cancel moves into
    // the free place. The close box and Escape both end as Cancel.
    const ButtonCase cases[] = {
        {ById, 0, {IDOK}, "OK", nullptr, false, {IDOK}, IDOK},
        {ById, 1, {IDOK, IDCANCEL}, "OK", nullptr, true, {IDCANCEL}, IDCANCEL},
        {ById, 1, {IDOK, IDCANCEL}, "OK", nullptr, true, {IDOK}, IDOK},
        {ById, 2, {IDOK, IDCANCEL}, "OK", nullptr, true, {IDOK}, IDOK},
        {ById, 7, {IDOK, IDCANCEL}, "OK", nullptr, true, {IDCANCEL}, IDCANCEL},
        {ById, 3, {IDOK, IDNO, IDCANCEL}, "&Yes", "&No", true, {IDOK}, IDYES},
        {ById, 3, {IDOK, IDNO, IDCANCEL}, "&Yes", "&No", true, {IDNO}, IDNO},
        {ById, 3, {IDOK, IDNO, IDCANCEL}, "&Yes", "&No", true, {IDCANCEL}, IDCANCEL},
        {ById, 4, {IDOK, IDNO}, "&Yes", "&No", false, {IDOK}, IDYES},
        {ById, 4, {IDOK, IDNO}, "&Yes", "&No", false, {IDNO}, IDNO},
        {ById, 0x4000 | 1, {IDOK, IDCANCEL, IDHELP}, "OK", nullptr, false, {IDCANCEL}, IDCANCEL},
        {ByIdWithInserts, 0x4000 | 3, {IDOK, IDNO, IDCANCEL, IDHELP}, "&Yes", "&No", false, {IDNO}, IDNO},
        {ByIdWithInserts, 0x4000 | 0, {IDOK, IDHELP}, "OK", nullptr, false, {IDOK}, IDOK},
        {ByText, 0x4000 | 1, {IDOK, IDCANCEL}, "OK", nullptr, true, {IDCANCEL}, IDCANCEL},
        {ByTextAndDetail, 0x4000 | 4, {IDOK, IDNO}, "&Yes", "&No", false, {IDOK}, IDYES},
        {ByTextAndDetail, 1, {IDOK, IDCANCEL}, "OK", nullptr, true, {qortest::kCloseBox}, IDCANCEL},
        {ByText, 3, {IDOK, IDNO, IDCANCEL}, "&Yes", "&No", true, {qortest::kEscapeKey}, IDCANCEL},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "overload " << c.overload << ", nButtons 0x" << std::hex << c.nButtons
                                        << ", press " << std::dec << c.presses.front());
        seen.clear();
        EXPECT_EQ(c.result, Run([&] { return ShowBox(c.overload, c.nButtons); }, c.presses));
        const DialogView& box = Box();
        // Collects the visible buttons of the four, so a button too many fails the comparison just
        // as a missing one does.
        std::set<int> shown;
        for (int id : {IDOK, IDCANCEL, IDNO, IDHELP})
            if (box.Shows(id))
                shown.insert(id);
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.okText, box.Control(IDOK).text);
        if (c.noText) {
            EXPECT_EQ(c.noText, box.Control(IDNO).text);
        }
        if (shown.count(IDCANCEL)) {
            EXPECT_EQ("Cancel", box.Control(IDCANCEL).text);
        }
        // The place is given in the template's dialog units and has to be turned into this box's
        // pixels before it can be compared.
        RECT helpPlace = box.Pixels(RECT{210, 92, 260, 106});
        // Compared even when Cancel is hidden: the button must then have stayed at its own place.
        EXPECT_EQ(c.cancelAtHelpPlace, EqualRect(&helpPlace, &box.Control(IDCANCEL).rect) != FALSE);
    }
}

TEST_F(MessageBoxTest, HelpOpensTheHelpOfTheMessageAndLeavesTheBoxOpen)
{
    qortest::CallLog log;
    // Help is pressed first, then OK. The second press can only succeed if the box is still open
    // after Help.
    EXPECT_EQ(IDOK, Run([] { return DoVekMsgBox(nullptr, 9001, MB_ICONHAND, 0x4000 | 1); }, {IDHELP, IDOK}));
    const std::vector<qortest::LoggedCall> calls = log.Of("K4QOR_ShowHelp");
    ASSERT_EQ(1u, calls.size());
    // The window passed on is the box itself and not its owner. The help context is the message id
    // with 0x30000 added as bits: 9001 is 0x2329, which gives 0x32329.
    const nlohmann::json expected = {{"hWnd", qortest::LoggedPointer(Box().hwnd)},
                                     {"dwReserved", 0},
                                     {"dwHelpContext", 9001ul | 0x30000ul},
                                     {"dwCommand", 1}};
    EXPECT_EQ(expected, calls[0].Ins());
}

TEST_F(MessageBoxTest, TextAreasFitTheirTexts)
{
    // Both texts short: each area centred vertically in its template place.
    Run([] { return DoVekMsgBox(nullptr, 510, "Short.", "Short too.", MB_ICONHAND, 0); }, {IDOK});
    // Both places are 36 units high, from 10 to 46 and from 50 to 86. The fitted area must be
    // lower than its place, with equal space above and below.
    for (auto area : {std::make_pair(6601, RECT{42, 10, 260, 46}), std::make_pair(6602, RECT{42, 50, 260, 86})}) {
        SCOPED_TRACE(area.first);
        RECT place = Box().Pixels(area.second);
        const RECT& r = Box().Control(area.first).rect;
        EXPECT_LT(r.bottom - r.top, place.bottom - place.top);
        // One pixel of tolerance, because an odd remainder cannot be halved: 7 spare pixels become
        // 3 and 4.
        EXPECT_NEAR(r.top - place.top, place.bottom - r.bottom, 1);
        EXPECT_EQ(0u, Box().Control(area.first).style & WS_VSCROLL);
    }

    // One short text: area 1 takes both places, centred in them; area 2 hidden.
    seen.clear();
    Run([] { return DoVekMsgBox(nullptr, 510, "Short.", static_cast<const char*>(nullptr), MB_ICONHAND, 0); }, {IDOK});
    // From the top of area 1 to the bottom of area 2, including the gap of 4 units between them:
    // 76 units.
    RECT both = Box().Pixels(RECT{42, 10, 260, 86});
    const RECT& r = Box().Control(6601).rect;
    EXPECT_NEAR(r.top - both.top, both.bottom - r.bottom, 1);
    EXPECT_FALSE(Box().Control(6602).visible);

    // A text longer than its area keeps the place and scrolls.
    seen.clear();
    CString longText;
    // Without this check an empty string would be shown, and the checks for the scroll bar would
    // fail for a misleading reason.
    ASSERT_TRUE(longText.LoadString(9010));
    Run([&] { return DoVekMsgBox(nullptr, 510, "Short.", longText, MB_ICONHAND, 0); }, {IDOK});
    RECT place2 = Box().Pixels(RECT{42, 50, 260, 86});
    // An exact match this time: the area is neither shrunk nor moved when the text does not fit.
    EXPECT_TRUE(EqualRect(&place2, &Box().Control(6602).rect));
    EXPECT_NE(0u, Box().Control(6602).style & WS_VSCROLL);
}

// Lines of a text area that the user cannot see: the edit's lines beyond
// those its height shows, when it has no scroll bar to reach them.
int HiddenLines(const qortest::ControlView& area)
{
    // With a scroll bar the user can reach each line, so nothing counts as hidden.
    if (area.style & WS_VSCROLL)
        return 0;
    // Asks the live control, which knows where it has wrapped the text. The function therefore has
    // to be called while the box is open.
    const int lines = static_cast<int>(SendMessageA(area.hwnd, EM_GETLINECOUNT, 0, 0));
    RECT format = {};
    // The formatting rectangle is the part of the edit control in which text is drawn; it can be
    // smaller than the window, so the window's height would give too many lines.
    SendMessageA(area.hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    HDC hDC = GetDC(area.hwnd);
    // A fresh device context has a default font selected. Without the control's own font the line
    // height would be that of another font.
    HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessageA(area.hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(hDC, &metrics);
    // The old font goes back before the context is released, so the control's font is no longer
    // selected in it.
    SelectObject(hDC, hOld);
    ReleaseDC(area.hwnd, hDC);
    // The division counts full lines only: 40 pixels at 13 pixels a line show 3, and a line cut
    // off at the bottom counts as hidden. A height of 0 gives 0 shown lines instead of a division
    // by zero.
    const int shown = metrics.tmHeight > 0 ? (format.bottom - format.top) / metrics.tmHeight : 0;
    // Lines scrolled away above, and those below the area.
    const int first = static_cast<int>(SendMessageA(area.hwnd, EM_GETFIRSTVISIBLELINE, 0, 0));
    const int below = lines - first - shown;
    // With 7 lines, the first visible one at index 1 and 4 shown, 1 line is hidden above and 2
    // below, 3 in total. If the area has room to spare, below is negative and counts as 0.
    return first + (below > 0 ? below : 0);
}

// Fitting over every length of a text, cut from a string of the test's: words
// that wrap at many places, and a list of tabbed columns, whose tabs the edit
// control expands.
class TextFittingTest : public MessageBoxTest, public ::testing::WithParamInterface<UINT>
{
};

TEST_P(TextFittingTest, FittedTextAreasShowEveryLineOfTheirText)
{
    CString whole;
    ASSERT_TRUE(whole.LoadString(GetParam()));
    const std::string text = whole.str();
    // Text 1 alone fills both places; with a detail each text has its own.
    struct Layout
    {
        const char* what;
        bool withDetail;
        std::vector<int> areas;
    };
    // With a detail, both areas get the same text and both must pass.
    const Layout layouts[] = {{"text 1 alone", false, {6601}}, {"text 1 and 2", true, {6601, 6602}}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        // Gathers the findings of all lengths, so that one failure message lists every length that
        // goes wrong.
        std::string hidden;   // "area 1 at 69 characters: 1 line; " ...
        // Declared outside the loop because the watcher's callback reads it to say which length it
        // is looking at.
        size_t length = 0;
        bool allScroll = false;
        // The user looks at each box as it opens, then closes it.
        DialogWatcher watcher([&](const DialogView& box) {
            // Starts as true for each box and is kept only if every area of the layout scrolls.
            allScroll = true;
            for (int id : layout.areas) {
                allScroll = allScroll && (box.Control(id).style & WS_VSCROLL);
                if (int n = HiddenLines(box.Control(id)))
                    hidden += "area " + std::to_string(id - 6600) + " at " + std::to_string(length) +
                              " characters: " + std::to_string(n) + " line; ";
            }
            // The click comes after the measuring, since HiddenLines needs the windows of an open
            // box.
            return qortest::Actions{qortest::Click(IDOK)};
        });
        // Once every area scrolls, longer texts scroll too.
        for (length = 1; length <= text.size() && !allScroll; ++length) {
            const std::string shown = text.substr(0, length);
            // Growing by one character each time passes every point at which a word wraps or a
            // line is added, which is where a height wrong by one line would show.
            EXPECT_EQ(IDOK, DoVekMsgBox(nullptr, 510, shown.c_str(), layout.withDetail ? shown.c_str() : nullptr,
                                        MB_ICONHAND, 0));
        }
        // A box the watcher failed to handle would otherwise look like a length without hidden
        // lines.
        for (const std::string& p : watcher.Problems())
            ADD_FAILURE() << p;
        EXPECT_EQ("", hidden) << "lines hidden without a scroll bar";
    }
}

// Runs the test once for each of the two strings.
INSTANTIATE_TEST_SUITE_P(WordsAndTabs, TextFittingTest, ::testing::Values(9010u, 9011u));

TEST_F(MessageBoxTest, BoxIsOwnedByTheTopLevelOwnerWhichItDisables)
{
    qortest::HostWindows host;
    HWND hTop = host.hTop;
    ASSERT_TRUE(hTop && host.hChild);
    bool ownerEnabledWhileOpen = true;
    // The owner's state must be read while the box is open, so it is taken in the callback and
    // checked afterwards.
    DialogWatcher watcher([&](const DialogView&) {
        ownerEnabledWhileOpen = IsWindowEnabled(hTop) != FALSE;
        return std::vector<int>{IDOK};
    });
    // The caller passes a child window, but the box has to be owned by, and disable, the top-level
    // window above it.
    EXPECT_EQ(IDOK, DoVekMsgBox(host.hChild, 9001, MB_ICONHAND, 0));
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(hTop, watcher.Seen()[0].owner);
    EXPECT_FALSE(ownerEnabledWhileOpen);
    // Leaving the owner disabled would lock the user out of the program once the box is gone.
    EXPECT_TRUE(IsWindowEnabled(hTop));
}

TEST_F(MessageBoxTest, DialogThatOpensABoxTakesNoInputUntilTheBoxCloses)
{
    qortest::HostWindows host;
    struct Case
    {
        const char* what;
        bool fromControl;      // the box's parent is a control of the dialog
        bool disabledBefore;   // the dialog was disabled when the box opened
    };
    const Case cases[] = {
        {"from the dialog", false, false},
        {"from a control of the dialog", true, false},
        {"from a dialog disabled already", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set when the dialog is first seen and used again by the callback for the box, which gets
        // a view of the box only.
        HWND hDialog = nullptr;
        int result = 0;
        // Starts as true, as does the flag below, so the checks for false fail if the callback
        // does not run.
        bool dialogEnabledInBox = true;
        bool topEnabledInBox = true;
        bool dialogEnabledAfter = !c.disabledBefore;
        DialogWatcher watcher([&](const DialogView& view) {
            // One watcher serves two nested windows and tells them apart by caption: the "Debug"
            // dialog opens the box, and the callback is then called again for the box.
            if (view.caption == "Debug") {
                hDialog = view.hwnd;
                return qortest::Actions{qortest::Check("open a box", [&](const DialogView&) {
                                            if (c.disabledBefore)
                                                EnableWindow(hDialog, FALSE);
                                            HWND hParent = c.fromControl ? GetDlgItem(hDialog, 6624) : hDialog;
                                            // Returns only after the inner box has closed, so the
                                            // next line sees the state the box left behind.
                                            result = DoVekMsgBox(hParent, 9001, MB_ICONHAND, 0);
                                            dialogEnabledAfter = IsWindowEnabled(hDialog) != FALSE;
                                            EnableWindow(hDialog, TRUE);   // for the user's OK
                                        }),
                                        qortest::Click(IDOK)};
            }
            // This branch handles the message box: it records which windows take input and then
            // closes the box with OK.
            return qortest::Actions{qortest::Check("what takes input", [&](const DialogView&) {
                                        dialogEnabledInBox = IsWindowEnabled(hDialog) != FALSE;
                                        topEnabledInBox = IsWindowEnabled(host.hTop) != FALSE;
                                    }),
                                    qortest::Click(IDOK)};
        });
        CDlgDebug dialog(host.hChild);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(watcher.Problems().empty());
        // The order of the views is the order of opening: the dialog at index 0 and the box at
        // index 1.
        ASSERT_EQ(2u, watcher.Seen().size());
        EXPECT_EQ(host.hTop, watcher.Seen()[1].owner) << "the box keeps the top-level owner";
        EXPECT_EQ(IDOK, result);
        // The dialog is not the box's owner, so Windows does not disable it for a modal box by
        // itself; the box has to see to that.
        EXPECT_FALSE(dialogEnabledInBox);
        EXPECT_FALSE(topEnabledInBox);
        // The box restores the state it found. A dialog that was disabled before must stay
        // disabled, so enabling it without regard to that would be wrong.
        EXPECT_EQ(!c.disabledBefore, dialogEnabledAfter);
        EXPECT_TRUE(IsWindowEnabled(host.hTop));
    }
}

TEST_F(MessageBoxTest, WithoutTemplateTheModalBoxGivesMinusOneAndTheModelessOneRaises)
{
    HMODULE hBare = LoadBareLanguageLibrary();
    ASSERT_NE(nullptr, hBare);
    AfxSetResourceHandle(hBare);
    // No button is listed, because no dialog can appear. The caller sees the failure only as -1, a
    // value that is no button id.
    EXPECT_EQ(-1, Run([] { return DoVekMsgBox(nullptr, 510, MB_ICONHAND, 0); }, {}));
    EXPECT_EQ(-1, Run([] { return DoVekMsgBox(nullptr, 510, "Message", "Detail", MB_ICONHAND, 1); }, {}));
    EXPECT_TRUE(seen.empty());

    // Constructing the box succeeds without the template; the window and the exception come with
    // Create.
    YAV::CDlgVekMessageBox box(nullptr, 510, "Working", nullptr, MB_ICONASTERISK, 1, false);
    EXPECT_THROW(box.Create(), YAV::CUnexpectedException);
    // The handle goes back before the library is freed, so that later resource lookups do not use
    // a module that is gone.
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    FreeLibrary(hBare);
}

TEST_F(MessageBoxTest, ModelessBoxDisablesItsOwnerOnlyWhileItIsShown)
{
    qortest::HostWindows host;
    HWND hTop = host.hTop;
    {
        YAV::CDlgVekMessageBox box(hTop, 510, "Working", nullptr, MB_ICONASTERISK, 1, false);
        box.Create();
        // Remembered because the second Create replaces m_hWnd.
        HWND hFirst = box.m_hWnd;
        box.Create();   // the open window gives way to a new one
        EXPECT_FALSE(IsWindow(hFirst));
        EXPECT_TRUE(IsWindow(box.m_hWnd));
        // Closing the first window must not leave the owner enabled while the second one is open.
        EXPECT_FALSE(IsWindowEnabled(hTop));
        box.Close();
        EXPECT_TRUE(IsWindowEnabled(hTop));
    }

    // A box that cannot be created leaves its owner usable.
    HMODULE hBare = LoadBareLanguageLibrary();
    ASSERT_NE(nullptr, hBare);
    AfxSetResourceHandle(hBare);
    YAV::CDlgVekMessageBox failing(hTop, 510, "Working", nullptr, MB_ICONASTERISK, 1, false);
    EXPECT_THROW(failing.Create(), YAV::CUnexpectedException);
    // A modeless box disables its owner itself. If that happened and the creation then failed,
    // there would be no window whose closing could enable the owner again.
    EXPECT_TRUE(IsWindowEnabled(hTop));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    FreeLibrary(hBare);
}

TEST_F(MessageBoxTest, ModelessBoxIgnoresCancelWhileItIsDisabled)
{
    qortest::HostWindows host;
    // No button presses are planned; the actions are given to Run one at a time further down.
    DialogWatcher watcher(qortest::Press({}));
    // Escape and the close box are separate ways to cancel, and both have to respect the disabled
    // button.
    for (const qortest::Action& cancel : {qortest::Key(VK_ESCAPE), qortest::CloseBox()}) {
        SCOPED_TRACE(cancel.name);
        YAV::CDlgVekMessageBox box(host.hTop, 510, "Working", nullptr, MB_ICONASTERISK, 1, false);
        // Called before there is a window, so the box has to remember the setting and apply it in
        // Create.
        box.EnableCancel(false);
        box.Create();
        watcher.Run(box.m_hWnd, {cancel});
        // An ignored cancel leaves no trace: it is not noted, the window stays and the owner
        // remains disabled.
        EXPECT_FALSE(box.IsCancelPressed());
        EXPECT_TRUE(IsWindowVisible(box.m_hWnd));
        EXPECT_FALSE(IsWindowEnabled(host.hTop));

        box.EnableCancel(true);
        // The same action on the same window now counts, so only the setting made the difference.
        watcher.Run(box.m_hWnd, {cancel});
        EXPECT_TRUE(box.IsCancelPressed());
        // Closing resets the handle, while the note of the press can still be read from the box
        // object.
        EXPECT_EQ(nullptr, box.m_hWnd);
        EXPECT_TRUE(IsWindowEnabled(host.hTop));
    }
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST_F(MessageBoxTest, ModelessBoxShowsClosesAndTakesNewTexts)
{
    qortest::HostWindows host;
    HWND hTop = host.hTop;
    YAV::CDlgVekMessageBox box(hTop, 510, "Working", "Please wait", MB_ICONASTERISK, 1, false);
    box.Create();
    ASSERT_TRUE(IsWindow(box.m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(hTop));

    // The title and the messages are format strings with an insert, and they change the window
    // that is already open.
    box.SetTitle("Step %s", "2");
    box.SetMessage(1, "Copying %s", "chart");
    box.SetMessage(2, "Block %s", "7");
    box.EnableCancel(false);
    // Reads the window directly, as a modeless box returns control at once and needs no watcher to
    // get at it.
    DialogView view = qortest::Snapshot(box.m_hWnd);
    EXPECT_EQ("Step 2", view.caption);
    EXPECT_EQ("Copying chart", view.Control(6601).text);
    EXPECT_EQ("Block 7", view.Control(6602).text);
    EXPECT_FALSE(view.Control(IDCANCEL).enabled);

    try {
        // Only 1 and 2 name a text area. The message is compared as well, since it tells the
        // caller which index was wrong.
        box.SetMessage(3, "text", nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const YAV::CInvalidArgException& e) {
        EXPECT_EQ("Invalid argument exception: dwIndex = 3; valid values for dwIndex are 1 and 2.", e.GetMessage());
    }
    EXPECT_THROW(box.SetTitle(nullptr, nullptr), YAV::CInvalidArgException);
    EXPECT_THROW(box.SetMessage(1, nullptr, nullptr), YAV::CInvalidArgException);
    EXPECT_THROW(box.SetTitle(GetModuleHandleA(nullptr), 510, nullptr), YAV::CInvalidArgException);
    EXPECT_THROW(box.SetTitle(nullptr, 4711, nullptr), YAV::CInvalidArgException);

    // OK in a modeless box notes the press and closes the window.
    SendMessageA(box.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // SendMessage returns after the box has handled the click, so the result can be checked at
    // once.
    EXPECT_TRUE(box.IsOkPressed());
    EXPECT_EQ(nullptr, box.m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(hTop));
}

} // namespace
