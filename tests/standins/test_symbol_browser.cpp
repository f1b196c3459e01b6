// The symbol browser control stand-in (k4symbrw.dll), created by class id in
// a window and driven through the module's wrapper, reporting to a recording
// dialog side through the module's callback object.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ComTest.h"
#include "QOR_SymbolHelpWrapper.h"
#include "SymbolHelpSide.h"
#include "k4symbrw_control.h"

#include "classlib/occ.h"
#include "classlib/olevariant.h"

namespace {

using Json = nlohmann::json;

// Bits 0 to 26. The mask 0x03FFFFFF used further down leaves out only bit 26, 0x04000000, the one
// that admits Plant.Tank.Mode.
const long TYPE_MASK = 0x07FFFFFF;

// Every test starts with a loaded symbol table and an initialised control whose tree is still
// empty, since SetUp does not call ShowSymbols. Calls go out through m_wrapper, reports come back
// through m_callback into m_side, and the k4symbrw_ functions look at the control from outside the
// wrapper.
class SymbolBrowserTest : public qortest::ComTest
{
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        // The table is loaded before the control is created. A failed assertion here ends SetUp,
        // and gtest then skips the test body but still runs TearDown.
        ASSERT_EQ(0, k4symbrw_LoadSymbolsText(qortest::SYMBOL_TABLE)) << k4symbrw_LastError();
        m_window = std::make_unique<qortest::HostWindow>();
        // parent only borrows the handle that m_window owns. It is attached for the Create call
        // and detached again, so that its destruction at the end of SetUp has no window to act on.
        CWnd parent;
        parent.Attach(m_window->Get());
        // The rectangle gives corners, not a size: 305 - 5 = 300 wide and 205 - 5 = 200 high. The
        // first test reads these numbers, the id and the tab stop style back from the window.
        ASSERT_TRUE(m_wrapper.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{5, 5, 305, 205}, &parent,
                                     6678));
        parent.Detach();
        m_callback = qortest::NewCallback(&m_side);
        m_wrapper.Init("Tank", "Plant", "{00000001-0002-0003-0405-060708090A0B}", nullptr, nullptr,
                       m_callback.Get());
    }
    void TearDown() override
    {
        // The control goes first, while its callback and its host window still exist.
        // ComTest::TearDown comes last, after the fixture has given up its own reference and
        // window.
        m_wrapper.DestroyWindow();
        // Assigning an empty pointer gives up the fixture's reference now instead of in its
        // destructor, which would run after ComTest::TearDown.
        m_callback = YAV::CInterfacePtr<IYAVQORSymbolHelpCallback>();
        m_window.reset();
        ComTest::TearDown();
    }

    // With an access filter of 0, the full type mask and the type "ANY", every symbol of the table
    // passes. If m_side.symbolText names a symbol, this call also selects and reports it.
    void ShowAll() { m_wrapper.ShowSymbols("ANY", 4, 0, TYPE_MASK, 0, 0, 0); }

    // The paths in the tree as the control lists them, folders included, each folder ahead of what
    // it contains. An empty tree gives an empty vector.
    static std::vector<std::string> Shown() { return Json::parse(k4symbrw_Shown()).get<std::vector<std::string>>(); }

    std::unique_ptr<qortest::HostWindow> m_window;
    QOR_SymbolHelpWrapper m_wrapper;
    // Declared ahead of m_callback, so it is destroyed after it: the callback object was given
    // this member's address.
    qortest::RecordingDialogSide m_side;
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> m_callback;
};

TEST_F(SymbolBrowserTest, IsAControlWithAWindowInPlaceInItsContainer)
{
    const HWND hControl = m_wrapper.m_hWnd;
    ASSERT_NE(nullptr, hControl);
    EXPECT_EQ(hControl, k4symbrw_ControlWindow());
    EXPECT_EQ(m_window->Get(), GetParent(hControl));
    EXPECT_EQ(6678, GetDlgCtrlID(hControl));
    EXPECT_TRUE(GetWindowLongA(hControl, GWL_STYLE) & WS_TABSTOP);
    RECT rect = {};
    GetWindowRect(hControl, &rect);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points makes it
    // relative to the host's client area, where left is the 5 passed to Create.
    MapWindowPoints(nullptr, m_window->Get(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(5, rect.left);
    EXPECT_EQ(300, rect.right - rect.left);
    EXPECT_EQ(200, rect.bottom - rect.top);
    // The inner window takes Enter and Esc.
    const HWND hInner = qortest::InnerWindow(hControl);
    ASSERT_NE(nullptr, hInner);
    EXPECT_EQ(WC_TREEVIEWA, qortest::ClassOf(hInner));
    SendMessageA(hInner, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(hInner, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageA(hInner, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(1, k4symbrw_KeyCount(VK_RETURN));
    EXPECT_EQ(2, k4symbrw_KeyCount(VK_ESCAPE));
    SetFocus(hControl);
    EXPECT_EQ(hInner, GetFocus()) << "the control passes the focus to its tree";
}

TEST_F(SymbolBrowserTest, InitIsRecordedWithItsArguments)
{
    // The single Init is the one SetUp made, so the log must already be on when SetUp calls the
    // wrapper.
    const std::vector<qortest::LoggedCall> inits = qortest::CallLog::Of("Init", "k4symbrw");
    ASSERT_EQ(1u, inits.size());
    // The log shows the interface arguments as flags: the two null pointers read false, the
    // callback true.
    EXPECT_EQ(Json::parse(R"({"chartName": "Tank", "projectName": "Plant",
                              "chartId": "{00000001-0002-0003-0405-060708090A0B}",
                              "reserved": false, "project": false, "callback": true})"),
              inits[0].Ins());
    EXPECT_EQ(true, inits[0]["callbackKept"]);
    EXPECT_EQ(nullptr, k4symbrw_InitProject());
}

TEST_F(SymbolBrowserTest, ShowSymbolsFiltersTheTree)
{
    struct Case
    {
        const char* browseType;
        long accessFilter;
        long typeMask;
        long browseMode;
        std::vector<std::string> shown;
    };
    // Each case replaces the filter of the one before: Plant.Tank.Mode is gone in the second case
    // and back in the fourth. A folder shows only while a symbol below it passes, so "TIME", which
    // no symbol has, leaves nothing at all. The read filter 0x01000000 drops Io.Valve1, the write
    // filter 0x02000000 drops Plant.Tank.Alarm.
    const Case cases[] = {
        {"ANY", 0, TYPE_MASK, 0,
         {"Plant", "Plant.Tank", "Plant.Tank.Level", "Plant.Tank.Alarm", "Plant.Tank.Mode", "Io", "Io.Valve1",
          "Io.Valve2"}},
        // The enumeration bit is outside the mask.
        {"ANY", 0, 0x03FFFFFF, 0,
         {"Plant", "Plant.Tank", "Plant.Tank.Level", "Plant.Tank.Alarm", "Io", "Io.Valve1", "Io.Valve2"}},
        // By type name, in any letter case.
        {"bool", 0, TYPE_MASK, 0, {"Plant", "Plant.Tank", "Plant.Tank.Alarm", "Io", "Io.Valve1"}},
        // An input reads the symbol, an output writes it.
        {"ANY", 0x01000000, TYPE_MASK, 2,
         {"Plant", "Plant.Tank", "Plant.Tank.Level", "Plant.Tank.Alarm", "Plant.Tank.Mode", "Io", "Io.Valve2"}},
        {"ANY", 0x02000000, TYPE_MASK, 1, {"Plant", "Plant.Tank", "Plant.Tank.Level", "Plant.Tank.Mode", "Io",
                                            "Io.Valve1", "Io.Valve2"}},
        {"TIME", 0, TYPE_MASK, 0, {}},
    };
    for (const Case& c : cases) {
        m_wrapper.ShowSymbols(c.browseType, 4, c.accessFilter, c.typeMask, c.browseMode, 0, 0);
        EXPECT_EQ(c.shown, Shown()) << c.browseType << " " << c.accessFilter << " " << c.typeMask;
    }
    const std::vector<qortest::LoggedCall> shows = qortest::CallLog::Of("ShowSymbols", "k4symbrw");
    ASSERT_EQ(6u, shows.size());
    // Entry 4 is the fifth case. JSON has no hex numbers, so 0x02000000 appears as 33554432 and
    // TYPE_MASK as 134217727.
    EXPECT_EQ(Json::parse(R"({"browseType": "ANY", "browse": 4, "accessFilter": 33554432, "typeMask": 134217727,
                              "browseMode": 1, "reserved1": 0, "reserved2": 0})"),
              shows[4].Ins());
}

TEST_F(SymbolBrowserTest, AClickReportsTheSymbol)
{
    ShowAll();
    ASSERT_EQ(0, k4symbrw_ClickSymbol("Plant.Tank.Level"));
    EXPECT_EQ("Plant.Tank.Level", std::string(k4symbrw_Selected()));
    // One report in all: ShowAll made none, because the dialog side had no symbol text to
    // preselect.
    ASSERT_EQ(1u, m_side.reports.size());
    qortest::ExpectTankLevel(m_side.reports[0]);

    // Null texts of the table are null pointers; they read as empty texts.
    ASSERT_EQ(0, k4symbrw_ClickSymbol("Io.Valve2"));
    ASSERT_EQ(2u, m_side.reports.size());
    qortest::ExpectValve2(m_side.reports[1]);

    // A folder is no symbol.
    ASSERT_EQ(0, k4symbrw_ClickSymbol("Plant.Tank"));
    ASSERT_EQ(3u, m_side.reports.size());
    // Clicking a folder succeeds and is reported like a symbol, but with id 0. The comment and the
    // path still come through.
    EXPECT_EQ(0u, m_side.reports[2].symbolId);
    EXPECT_EQ("the tank", m_side.reports[2].comment);
    ASSERT_EQ(0, k4symbrw_ClickSymbol("Plant"));
    EXPECT_TRUE(m_side.reports[3].nullName);
    EXPECT_EQ("Plant", m_side.reports[3].path);

    // An unknown path returns -1 and reports nothing, so the count below stays at the four clicks
    // that succeeded.
    EXPECT_EQ(-1, k4symbrw_ClickSymbol("Plant.Tank.Nothing"));
    EXPECT_EQ(4u, qortest::CallLog::Count("OnSymbolChanged", "k4symbrw"));
}

TEST_F(SymbolBrowserTest, SelectFromTextReadsTheDialogsSymbolText)
{
    struct Case
    {
        const wchar_t* text;
        const char* selected;
    };
    const Case cases[] = {
        {L"_project.Tank.Alarm", "Plant.Tank.Alarm"},  // as the dialog writes a project symbol
        {L"_device\\Valve1", "Io.Valve1"},             // ... and a device symbol
        {L"plant.tank.level", "Plant.Tank.Level"},     // a full path, in any letter case
        {L"_device.Valve1", "Plant.Tank.Level"},       // neither: the device form has a backslash
        {L"", "Plant.Tank.Level"},                     // no text: the selection stays
    };
    ShowAll();
    // The order of the cases matters, as the selection carries over: the last two expect
    // Plant.Tank.Level only because the third case selected it. In the first, "_project" stands
    // for the table's folder Plant; in the second, "_device\" stands for Io.
    for (const Case& c : cases) {
        m_side.symbolText = c.text;
        m_wrapper.SelectFromText();
        EXPECT_EQ(c.selected, std::string(k4symbrw_Selected()));
    }
    const std::vector<qortest::LoggedCall> asked = qortest::CallLog::Of("GetSymbolText", "k4symbrw");
    ASSERT_EQ(6u, asked.size()) << "ShowSymbols asks once, each SelectFromText once";
    // Index 0 is the question from ShowAll and index 1 the first case, so index 2 belongs to the
    // second case.
    EXPECT_EQ("_device\\Valve1", asked[2]["text"]);

    // Selecting the selected symbol again reports it again.
    const size_t before = m_side.reports.size();
    m_side.symbolText = L"Plant.Tank.Level";
    m_wrapper.SelectFromText();
    ASSERT_EQ(before + 1, m_side.reports.size());
    EXPECT_EQ(1u, m_side.reports.back().symbolId);
}

TEST_F(SymbolBrowserTest, ShowSymbolsPreselectsTheDialogsSymbolText)
{
    // The text has to be set before ShowAll, because ShowSymbols asks the dialog for it during the
    // call. The selection is then reported without any click.
    m_side.symbolText = L"_device\\Valve1";
    ShowAll();
    EXPECT_EQ("Io.Valve1", std::string(k4symbrw_Selected()));
    ASSERT_EQ(1u, m_side.reports.size());
    EXPECT_EQ(4u, m_side.reports[0].symbolId);
}

TEST_F(SymbolBrowserTest, FindSearchesByTextAndDirection)
{
    struct Case
    {
        const char* text;
        long direction;
        BOOL found;
        const char* selected;
    };
    const Case cases[] = {
        {"*Valve*", 1, TRUE, "Io.Valve1"},        // forward from no selection: from the first
        {"*valve*", 1, TRUE, "Io.Valve2"},        // by path where the symbol has no name
        {"*Valve*", 1, TRUE, "Io.Valve1"},        // round the end
        {"*Tank.L*", 0, TRUE, "Plant.Tank.Level"}, // by path, backward
        {"Nothing", 1, FALSE, "Plant.Tank.Level"}, // not found: the selection stays
        {"Tank", 1, FALSE, "Plant.Tank.Level"},    // folders are no symbols
        {"*", 0, TRUE, "Io.Valve2"},               // backward round the start
    };
    ShowAll();
    // Each search starts from the selection the previous one left, so the cases cannot be
    // reordered. The symbols run Level, Alarm, Mode, Valve1, Valve2: the third case wraps from
    // Valve2 to Valve1, the last goes back from Level, the first, to Valve2. "Tank" finds nothing
    // although it occurs in several paths, so a pattern without asterisks has to match the whole
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, m_wrapper.Find(c.text, c.direction)) << c.text;
        EXPECT_EQ(c.selected, std::string(k4symbrw_Selected())) << c.text;
    }
}

TEST_F(SymbolBrowserTest, TheUnusedMethodsAreRecorded)
{
    // The string is passed by address and stays the test's own: both calls use the same one, and
    // it is freed once after them.
    BSTR text = SysAllocString(L"abc");
    m_wrapper.Method3(&text, 7);
    m_wrapper.Method4(&text, -1);
    SysFreeString(text);
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("Method4", "k4symbrw");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(Json::parse(R"({"text": "abc", "value": -1})"), calls[0].Ins());
    EXPECT_EQ(1u, qortest::CallLog::Count("Method3", "k4symbrw"));
}

TEST_F(SymbolBrowserTest, TheControlSetsTheDialogsSymbolText)
{
    // The opposite direction to SelectFromText: the control writes through the callback it got
    // from Init, and the text arrives as wide characters.
    EXPECT_EQ(S_OK, k4symbrw_SetSymbolText("_project.Tank.Mode"));
    EXPECT_EQ(L"_project.Tank.Mode", m_side.symbolText);
}

TEST_F(SymbolBrowserTest, FailedCallsThrowFromTheWrapper)
{
    ASSERT_EQ(0, k4symbrw_FailMethod("ShowSymbols", E_OUTOFMEMORY, 0, 1));
    // Starting from S_OK makes the check below fail if ShowAll does not throw.
    SCODE sc = S_OK;
    try {
        ShowAll();
    } catch (COleException* e) {
        sc = e->m_sc;
        // These exceptions are thrown as pointers, so the handler that ends one has to delete it.
        e->Delete();
    }
    EXPECT_EQ(E_OUTOFMEMORY, sc);
    EXPECT_TRUE(Shown().empty()) << "the failed call did nothing";

    // DISP_E_EXCEPTION arrives as a COleDispatchException, which carries a message and its own
    // code. That code is E_FAIL, not the DISP_E_EXCEPTION the method returned.
    ASSERT_EQ(0, k4symbrw_FailMethod("Find", DISP_E_EXCEPTION, 0, 1));
    char message[128] = "";
    try {
        m_wrapper.Find("*", 1);
    } catch (COleDispatchException* e) {
        EXPECT_EQ(E_FAIL, e->m_scError);
        e->GetErrorMessage(message, sizeof message);
        e->Delete();
    }
    EXPECT_STREQ("The symbol browser failed.", message);
}

TEST_F(SymbolBrowserTest, TheControlLetsGoOfItsCallerWhenItCloses)
{
    EXPECT_EQ(1, k4symbrw_LiveObjects());
    // TearDown calls DestroyWindow once more, then on a wrapper whose m_hWnd is already null.
    m_wrapper.DestroyWindow();
    EXPECT_EQ(nullptr, m_wrapper.m_hWnd);
    EXPECT_EQ(nullptr, k4symbrw_ControlWindow());
    EXPECT_EQ(0, k4symbrw_LiveObjects());
    // AddRef returns the count including the reference it just added: the test's own plus this one
    // makes 2. A reference still held by the control would make it 3.
    ULONG references = m_callback->AddRef();
    m_callback->Release();
    EXPECT_EQ(2u, references) << "only the test holds the callback now";
}

TEST(SymbolTable, ATableThatDoesNotLoadNamesThePlace)
{
    struct Case
    {
        const char* json;
        const char* error;
    };
    // Each error starts with the place as a JSON pointer, with array indexes from 0, so
    // "/symbols/1" is the second symbol. "A.B" and "a.b" count as the same path, and the text
    // "256" is refused because a number given as text needs the hex form.
    const Case cases[] = {
        {"[1]", "/: a symbol table is a JSON object"},
        {R"({"format": "other"})", "/format: the format is \"k4symbrw-symbols\""},
        {R"({"symbols": [{"name": "A"}]})", "/symbols/0/path: a symbol has a path"},
        {R"({"symbols": [{"path": "A..B"}]})", "/symbols/0/path: the names of a path are not empty"},
        {R"({"symbols": [{"path": "A.B", "id": 1}, {"path": "a.b", "id": 2}]})",
         "/symbols/1/path: the path is listed twice"},
        {R"({"symbols": [{"path": "A.B", "id": 1}, {"path": "A.C", "id": 1}]})", "/symbols/1/id: the id is listed twice"},
        {R"({"symbols": [{"path": "A", "flags": "256"}]})",
         "/symbols/0/flags: a number from 0 to 4294967295 or a text like \"0x01000000\" is expected"},
        {R"({"symbols": [{"path": "A", "color": 1}]})", "/symbols/0: \"color\" is no key of a symbol"},
    };
    k4symbrw_Reset();
    ASSERT_EQ(0, k4symbrw_LoadSymbolsText(qortest::SYMBOL_TABLE));
    for (const Case& c : cases) {
        EXPECT_EQ(-1, k4symbrw_LoadSymbolsText(c.json)) << c.json;
        EXPECT_STREQ(c.error, k4symbrw_LastError()) << c.json;
    }
}

} // namespace
