// The edit, extras and chart menus: item descriptions, context checks,
// commands, refused null pointers and the test-mode gating.
#include "ModuleFixture.h"

#include <cstring>

#include "DialogWatcher.h"
#include "TraceLines.h"
#include "classlib/cstring.h"
#include "k4chrtfn_control.h"
#include "k4livfns_control.h"
#include "q9sim.h"

namespace {

using qortest::CallLog;
using qortest::DialogWatcher;
using qortest::LoggedCall;

// Passed to the exports as the host's transaction id. The data-version test compares it as the
// literal text "77", so both must change together.
const unsigned short TRANS_ID = 77;
const size_t GUARD = 60;   // bytes the test owns behind the host's 50-byte text buffer

class MenuTest : public qortest::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since Initialize and the id look-ups work on what it
        // prepares.
        ModuleTest::SetUp();
        Initialize();
        m_blockId = Id("CPU1/Line/Sum");
        m_chartId = Id("CPU1/Line");
    }

    // Calls of the online-function library, by function name in order.
    static std::vector<std::string> OnlineCalls() { return CallLog::FunctionsOf("k4livfns"); }
    static size_t OnlineCalls(const char* function) { return CallLog::Count(function, "k4livfns"); }

    ObjectId m_blockId = 0;
    ObjectId m_chartId = 0;
};

// ---- Item getters ----

struct ItemCase
{
    const char* name;
    const char* exportName;
    unsigned short index;
    UINT32 available;
    UINT32 id;
    UINT32 flag;   // 99: the getter has no flag
    const char* text;
};

// Runs one set of expectations over three getters with different signatures. Get hides the
// difference by choosing the export from the case's name.
class ItemGetterTest : public MenuTest, public ::testing::WithParamInterface<ItemCase>
{
protected:
    int Get(const ItemCase& c, char* text, UINT32& available, UINT32& id, UINT32& flag)
    {
        // The extras getter takes no flag argument, so flag keeps the 99 the caller put there,
        // which is what the extras cases expect.
        if (std::strcmp(c.exportName, "UVX_ExtrasMenuItemGetV6_1") == 0)
            return QOR_EXPORT(UVX_ExtrasMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, c.index, &available, text, &id);
        if (std::strcmp(c.exportName, "UVX_ChartMenuItemGet") == 0)
            return QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 3, c.index, &available, text, &id, &flag);
        // Any name not matched above ends up here, so a misspelt export name in a case would
        // quietly test the edit getter.
        return QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, c.index, &available, text, &id, &flag);
    }
};

TEST_P(ItemGetterTest, DescribesTheItem)
{
    const ItemCase& c = GetParam();
    char buffer[50 + GUARD];
    // Filling all 110 bytes with a non-zero value makes both kinds of error visible: bytes the
    // getter failed to clear and bytes it wrote past the 50 it may use.
    std::memset(buffer, 'x', sizeof buffer);
    // The starting values differ from the results expected of a getter that writes them, so an
    // output left alone fails the comparison. An unavailable item must therefore set id to 0 and
    // not just skip it.
    UINT32 available = 55, id = 55, flag = 99;
    ASSERT_EQ(0, Get(c, buffer, available, id, flag));
    EXPECT_EQ(c.available, available);
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(c.flag, flag);
    EXPECT_STREQ(c.text, buffer);
    // The whole rest of the 50 bytes must be zero, not just the terminator. For "Upload values",
    // 13 characters long, that is bytes 13 to 49; for an item without text it is all 50.
    for (size_t i = std::strlen(c.text); i < 50; ++i)
        ASSERT_EQ('\0', buffer[i]) << "byte " << i << " cleared";
    for (size_t i = 50; i < sizeof buffer; ++i)
        ASSERT_EQ('x', buffer[i]) << "byte " << i << " lies behind the buffer";
}

// Index 0 is the single available item of the edit and chart menus, and the extras menu has none.
// The chart getter reports flag 1 even for an index without an item, while the edit getter reports
// 0 in both cases.
INSTANTIATE_TEST_SUITE_P(
    Menus, ItemGetterTest,
    ::testing::Values(ItemCase{"Edit0", "UVX_EditMenuItemGetV6_1", 0, 1, 1211, 0, "Rename block online..."},
                      ItemCase{"Edit1", "UVX_EditMenuItemGetV6_1", 1, 0, 0, 0, ""},
                      ItemCase{"Extras0", "UVX_ExtrasMenuItemGetV6_1", 0, 0, 0, 99, ""},
                      ItemCase{"Extras1", "UVX_ExtrasMenuItemGetV6_1", 1, 0, 0, 99, ""},
                      ItemCase{"Chart0", "UVX_ChartMenuItemGet", 0, 1, 6415, 1, "Upload values"},
                      ItemCase{"Chart1", "UVX_ChartMenuItemGet", 1, 0, 0, 1, ""},
                      ItemCase{"Chart7", "UVX_ChartMenuItemGet", 7, 0, 0, 1, ""}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// ---- Null out pointers ----

class NullPointerTest;

// One refused call. The fixture is declared ahead of this struct because the call takes a
// reference to it, while the fixture in turn needs the complete case type as its parameter.
struct NullCase
{
    const char* name;
    const char* text;    // of the refusal
    bool summary;        // the command exports enter it in the host's log
    // A plain function pointer, so the lambdas in the table must not capture anything. They get
    // the window, the CPU id and the exports through t.
    int (*call)(NullPointerTest& t);
};

// The accessors are public because the lambdas in the case table are not members and could not
// reach the protected parts of the base fixture.
class NullPointerTest : public MenuTest, public ::testing::WithParamInterface<NullCase>
{
public:
    template <class F>
    F* Get(const char* name) { return Export<F>(name); }
    HWND Window() const { return m_hWindow; }
    ObjectId Cpu() const { return m_cpuId; }
};

// Takes the function type from the header's declaration and the export name from the same token,
// so the two cannot drift apart. It expects a fixture reference named t in the calling scope.
#define MENU_EXPORT(name) t.Get<decltype(name)>(#name)

TEST_P(NullPointerTest, IsReportedAndAnsweredWithOne)
{
    const NullCase& c = GetParam();
    k4livfns_SetTestMode(m_cpuId, 1);
    DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_EQ(1, c.call(*this));
    EXPECT_TRUE(watcher.Problems().empty());
    ASSERT_EQ(1u, watcher.Seen().size());
    const qortest::DialogView& box = watcher.Seen()[0];
    EXPECT_EQ(m_hWindow, box.owner);
    EXPECT_EQ(0u, box.caption.find("QOR Charts")) << box.caption;
    EXPECT_EQ("An internal error occurred while the command was carried out.", box.Control(6601).text);
    EXPECT_NE(std::string::npos, box.Control(6602).text.find(std::string("Invalid argument exception: ") + c.text))
        << box.Control(6602).text;
    // The detail ends with the throw's file as the checkout names it, wherever the module was built.
    const std::string detail = box.Control(6602).text;
    const std::string file = "\nplugin/MenuCommands.cpp(";
    const size_t at = detail.rfind(file);
    ASSERT_NE(std::string::npos, at) << detail;
    EXPECT_EQ(std::string("Error: Invalid argument exception: ") + c.text, detail.substr(0, at));
    const std::string line = detail.substr(at + file.size());
    EXPECT_TRUE(line.size() > 1 && line.back() == ')' &&
                line.find_first_not_of("0123456789") == line.size() - 1)
        << detail;
        EXPECT_EQ(c.summary ? 1u : 0u, CallLog::Count("K4QOR_LogSummary"));
    EXPECT_TRUE(OnlineCalls().empty() || OnlineCalls() == std::vector<std::string>{"IsInTestMode"});
}

// Each case passes exactly one null pointer, so the message can be tied to that argument. The
// remaining outputs stay uninitialized because just the refusal is examined, not their contents.
INSTANTIATE_TEST_SUITE_P(
    Menus, NullPointerTest,
    ::testing::Values(
        NullCase{"EditAvailable", "<available> == NULL", false,
                 [](NullPointerTest& t) {
                     char text[50];
                     UINT32 id, flag;
                     return MENU_EXPORT(UVX_EditMenuItemGetV6_1)(t.Window(), t.Cpu(), 0, 0, nullptr, text, &id,
                                                                    &flag);
                 }},
        NullCase{"EditText", "<text> == NULL", false,
                 [](NullPointerTest& t) {
                     UINT32 available, id, flag;
                     return MENU_EXPORT(UVX_EditMenuItemGetV6_1)(t.Window(), t.Cpu(), 0, 0, &available, nullptr,
                                                                    &id, &flag);
                 }},
        NullCase{"ExtrasAvailable", "<available> == NULL", false,
                 [](NullPointerTest& t) {
                     char text[50];
                     UINT32 id;
                     return MENU_EXPORT(UVX_ExtrasMenuItemGetV6_1)(t.Window(), t.Cpu(), 0, 0, nullptr, text, &id);
                 }},
        NullCase{"ChartText", "<text> == NULL", false,
                 [](NullPointerTest& t) {
                     UINT32 available, id, flag;
                     return MENU_EXPORT(UVX_ChartMenuItemGet)(t.Window(), t.Cpu(), 0, 0, &available, nullptr, &id,
                                                                 &flag);
                 }},
        NullCase{"EditId", "<id> == NULL", false,
                 [](NullPointerTest& t) {
                     char text[50];
                     UINT32 available, flag;
                     return MENU_EXPORT(UVX_EditMenuItemGetV6_1)(t.Window(), t.Cpu(), 0, 0, &available, text,
                                                                    nullptr, &flag);
                 }},
        NullCase{"ExtrasId", "<id> == NULL", false,
                 [](NullPointerTest& t) {
                     char text[50];
                     UINT32 available;
                     return MENU_EXPORT(UVX_ExtrasMenuItemGetV6_1)(t.Window(), t.Cpu(), 0, 0, &available, text,
                                                                      nullptr);
                 }},
        NullCase{"ChartId", "<id> == NULL", false,
                 [](NullPointerTest& t) {
                     char text[50];
                     UINT32 available, flag;
                     return MENU_EXPORT(UVX_ChartMenuItemGet)(t.Window(), t.Cpu(), 0, 0, &available, text, nullptr,
                                                                 &flag);
                 }},
        NullCase{"EditActive", "<active> == NULL", false,
                 [](NullPointerTest& t) {
                     return MENU_EXPORT(UVX_EditMenuItemContextCheck)(t.Window(), t.Cpu(), 0, 0, t.Cpu(), nullptr,
                                                                         TRANS_ID);
                 }},
        NullCase{"ChartActive", "<active> == NULL", false,
                 [](NullPointerTest& t) {
                     return MENU_EXPORT(UVX_ChartMenuItemContextCheck)(t.Window(), t.Cpu(), 0, 0, t.Cpu(), 1,
                                                                          nullptr, TRANS_ID);
                 }},
        NullCase{"EditUpdate", "<update> == NULL", true,
                 [](NullPointerTest& t) {
                     return MENU_EXPORT(UVX_OnEditMenuItem)(t.Window(), t.Cpu(), 0, 0, t.Cpu(), nullptr, TRANS_ID);
                 }},
        NullCase{"ExtrasUpdate", "<update> == NULL", true,
                 [](NullPointerTest& t) {
                     return MENU_EXPORT(UVX_OnExtrasMenuItem)(t.Window(), t.Cpu(), 0, 0, nullptr, TRANS_ID);
                 }},
        NullCase{"ChartUpdate", "<update> == NULL", true,
                 [](NullPointerTest& t) {
                     return MENU_EXPORT(UVX_OnChartMenuItem)(t.Window(), t.Cpu(), 0, 0, t.Cpu(), 1, nullptr,
                                                                TRANS_ID);
                 }}),
    [](const ::testing::TestParamInfo<NullCase>& info) { return std::string(info.param.name); });

// A getter refuses a null id before it writes anything.
TEST_F(MenuTest, ANullIdLeavesTheOtherOutputs)
{
    // One watcher covers all three calls, so the count of three boxes below shows that each getter
    // reported its own refusal.
    DialogWatcher watcher(qortest::Press({IDOK}));
    char text[50];
    std::memset(text, 'x', sizeof text);
    UINT32 available = 55, flag = 55;
    // Index 0 is the available item for the edit and chart getters, so without the null id these
    // calls would have filled in the text and the other outputs.
    EXPECT_EQ(1, QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, nullptr, &flag));
    EXPECT_EQ(1, QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 3, 0, &available, text, nullptr, &flag));
    EXPECT_EQ(1, QOR_EXPORT(UVX_ExtrasMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, nullptr));
    EXPECT_EQ(3u, watcher.Seen().size());
    EXPECT_EQ(55u, available);
    EXPECT_EQ(55u, flag);
    // Compared by length, since a buffer still full of 'x' has no terminator and could not be read
    // as a C string.
    EXPECT_EQ(std::string(sizeof text, 'x'), std::string(text, sizeof text));
}

// ---- Context checks ----

struct EditCheckCase
{
    const char* name;
    bool testMode;
    const char* object;   // path; "" for an id that names no object
    unsigned short index;
    int enabled;          // the library's answer
    UINT32 active;
    bool asked;           // OnlIsRenameBlockEnabled called
};

// Varies the conditions the edit context check puts before its question to the library: test mode,
// kind of object and item index.
class EditCheckTest : public MenuTest, public ::testing::WithParamInterface<EditCheckCase>
{
};

TEST_P(EditCheckTest, AsksTheLibraryOnlyForABlockInTestMode)
{
    const EditCheckCase& c = GetParam();
    k4livfns_SetTestMode(m_cpuId, c.testMode);
    k4livfns_SetEnabled("OnlIsRenameBlockEnabled", c.enabled);
    ObjectId objectId = *c.object ? Id(c.object) : 0xDEAD;
    UINT32 active = 9;
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 3, c.index, objectId, &active,
                                                          TRANS_ID));
    EXPECT_EQ(c.active, active);
    ASSERT_EQ(c.asked ? 1u : 0u, OnlineCalls("OnlIsRenameBlockEnabled"));
    if (c.asked) {
        const LoggedCall call = CallLog::OfLibrary("k4livfns").at(1);
        EXPECT_EQ("OnlIsRenameBlockEnabled", call.Function());
        EXPECT_EQ(qortest::LoggedPointer(m_hWindow), call.In("hParent"));
        EXPECT_EQ(m_cpuId, call.IdIn("cpuId"));
        EXPECT_EQ(objectId, call.IdIn("objectId"));
        EXPECT_EQ(TRANS_ID, call.In("transId"));
    }
}

// The last four rows each break one condition of the first row while the library would still
// answer 1. Their 0 must therefore come from the export itself. The second row shows the library's
// own 0 being passed on.
INSTANTIATE_TEST_SUITE_P(
    Menus, EditCheckTest,
    ::testing::Values(EditCheckCase{"BlockInTestModeEnabled", true, "CPU1/Line/Sum", 0, 1, 1, true},
                      EditCheckCase{"BlockInTestModeDisabled", true, "CPU1/Line/Sum", 0, 0, 0, true},
                      EditCheckCase{"BlockOffline", false, "CPU1/Line/Sum", 0, 1, 0, false},
                      EditCheckCase{"ChartInTestMode", true, "CPU1/Line", 0, 1, 0, false},
                      EditCheckCase{"NoObject", true, "", 0, 1, 0, false},
                      EditCheckCase{"OtherIndex", true, "CPU1/Line/Sum", 1, 1, 0, false}),
    [](const ::testing::TestParamInfo<EditCheckCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ChartCheckAsksTheLibraryWhenThereIsSomethingToActOn)
{
    struct Case
    {
        unsigned short index;
        UINT32 n;
        int enabled;
        UINT32 active;
        size_t asked;
    };
    for (const Case& c : {Case{0, 0, 1, 0, 0}, Case{0, 2, 1, 1, 1}, Case{0, 1, 0, 0, 1}, Case{1, 2, 1, 0, 0}}) {
        k4livfns_Reset();
        CallLog::Clear();
        k4livfns_SetEnabled("OnlIsUploadValuesEnabled", c.enabled);
        UINT32 active = 9;
        EXPECT_EQ(0, QOR_EXPORT(UVX_ChartMenuItemContextCheck)(m_hWindow, m_cpuId, 3, c.index, m_chartId, c.n,
                                                               &active, TRANS_ID));
        EXPECT_EQ(c.active, active) << "index " << c.index << ", n " << c.n;
        EXPECT_EQ(c.asked, OnlineCalls("OnlIsUploadValuesEnabled")) << "index " << c.index << ", n " << c.n;
        EXPECT_EQ(c.asked, OnlineCalls().size()) << "no test-mode question";
    }
}

// ---- Parameter traces ----

// Only the edit context check and the chart item getter trace their
// parameters, at level 2 under their names.
TEST_F(MenuTest, TheEditCheckAndTheChartGetterTraceTheirParameters)
{
    char text[50];
    UINT32 available = 0, id = 0, flag = 0, active = 0, update = 0;
    // Initialization has already written trace lines. Remembering their number lets the comparison
    // start at the first line written by the calls below.
    const size_t before = qortest::TraceLines().size();
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, &id, &flag));
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 3, 1, m_blockId, &active, TRANS_ID));
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 1, m_blockId, &update, TRANS_ID));
    EXPECT_EQ(0, QOR_EXPORT(UVX_ExtrasMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, &id));
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnExtrasMenuItem)(m_hWindow, m_cpuId, 3, 0, &update, TRANS_ID));
    // Application 4 and index 2 differ from the 3 and 0 or 1 used in the other calls, so the
    // expected line can only stem from this one.
    EXPECT_EQ(0, QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 4, 2, &available, text, &id, &flag));
    EXPECT_EQ(0, QOR_EXPORT(UVX_ChartMenuItemContextCheck)(m_hWindow, m_cpuId, 3, 1, m_chartId, 0, &active,
                                                           TRANS_ID));
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 3, 1, m_chartId, 0, &update, TRANS_ID));

    const std::vector<qortest::TraceLine> traced = qortest::TraceLines();
    std::vector<std::string> lines;
    for (size_t i = before; i < traced.size(); ++i)
        lines.push_back(FormatString("%d %s: ", traced[i].level, traced[i].function.c_str()) + traced[i].text);
    // Eight calls must leave exactly these two lines, in call order. The output pointers do not
    // appear in the text, and ids are written in decimal. A new trace in any of the menu exports
    // breaks this comparison.
    EXPECT_EQ((std::vector<std::string>{
                  "2 UVX_EditMenuItemContextCheck: hParentWindow = " + qortest::WindowText(m_hWindow) +
                      ", cpuId = " + std::to_string(m_cpuId) + ", application = 3, index = 1, objectId = " +
                      std::to_string(m_blockId) + ", transId = " + std::to_string(TRANS_ID),
                  "2 UVX_ChartMenuItemGet: hParentWindow = " + qortest::WindowText(m_hWindow) +
                      ", cpuId = " + std::to_string(m_cpuId) + ", application = 4, index = 2"}),
              lines);
}

// ---- Commands ----

TEST_F(MenuTest, EditCommandRenamesOnlyInTestModeAndAlwaysAsksForAnUpdate)
{
    for (bool testMode : {true, false}) {
        k4livfns_Reset();
        CallLog::Clear();
        k4livfns_SetTestMode(m_cpuId, testMode);
        UINT32 update = 9;
        EXPECT_EQ(0, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 0, m_blockId, &update, TRANS_ID));
        EXPECT_EQ(1u, update);
        std::vector<std::string> expected{"IsInTestMode"};
        if (testMode)
            expected.push_back("OnlRenameBlock");
        EXPECT_EQ(expected, OnlineCalls());
    }
    k4livfns_Reset();
    CallLog::Clear();
    k4livfns_SetTestMode(m_cpuId, 1);
    UINT32 update = 9;
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 0, m_blockId, &update, TRANS_ID));
    const std::vector<LoggedCall> rename = CallLog::Of("OnlRenameBlock");
    ASSERT_EQ(1u, rename.size());
    EXPECT_EQ(qortest::LoggedPointer(m_hWindow), rename[0].In("hParent"));
    EXPECT_EQ(m_blockId, rename[0].IdIn("objectId"));
    EXPECT_EQ(TRANS_ID, rename[0].In("transId"));

    // Another index: nothing to do, no update.
    k4livfns_Reset();
    CallLog::Clear();
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 1, m_blockId, &update, TRANS_ID));
    EXPECT_EQ(0u, update);
    EXPECT_TRUE(OnlineCalls().empty());
}

TEST_F(MenuTest, ChartCommandUploadsWhenThereIsSomethingToActOn)
{
    struct Case
    {
        unsigned short index;
        UINT32 n;
        UINT32 update;
        size_t uploads;
    };
    for (const Case& c : {Case{0, 3, 1, 1}, Case{0, 0, 1, 0}, Case{2, 3, 0, 0}}) {
        k4livfns_Reset();
        CallLog::Clear();
        UINT32 update = 9;
        EXPECT_EQ(0, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 3, c.index, m_chartId, c.n, &update,
                                                     TRANS_ID));
        EXPECT_EQ(c.update, update) << "index " << c.index << ", n " << c.n;
        EXPECT_EQ(c.uploads, OnlineCalls("OnlUploadValues")) << "index " << c.index << ", n " << c.n;
    }
}

TEST_F(MenuTest, ExtrasCommandOnlyClearsTheUpdate)
{
    UINT32 update = 9;
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnExtrasMenuItem)(m_hWindow, m_cpuId, 3, 0, &update, TRANS_ID));
    EXPECT_EQ(0u, update);
    EXPECT_TRUE(OnlineCalls().empty());
}

TEST_F(MenuTest, CommandsRefuseACpuWhoseDataVersionDoesNotFit)
{
    K4CF_Control()->answers.dataVersionRefused.insert(m_cpuId);
    k4livfns_SetTestMode(m_cpuId, 1);
    UINT32 update = 9;
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 0, m_blockId, &update, TRANS_ID));
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnExtrasMenuItem)(m_hWindow, m_cpuId, 3, 0, &update, TRANS_ID));
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 3, 0, m_chartId, 1, &update, TRANS_ID));
    EXPECT_EQ(9u, update);
    EXPECT_TRUE(OnlineCalls().empty());
    const std::vector<LoggedCall> checks = CallLog::Of("K4QOR_CheckDataVersion");
    ASSERT_EQ(3u, checks.size());
    for (const LoggedCall& check : checks)
        EXPECT_EQ(77, check.In("transId")) << "the host's transaction id";

    // The getters and checks do not ask for the data version.
    UINT32 available = 0, id = 0, flag = 0, active = 0;
    char text[50];
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, &id, &flag));
    EXPECT_EQ(0, QOR_EXPORT(UVX_ChartMenuItemContextCheck)(m_hWindow, m_cpuId, 3, 0, m_chartId, 1, &active, 1));
    EXPECT_EQ(3u, CallLog::Count("K4QOR_CheckDataVersion"));
}

TEST_F(MenuTest, EveryMenuExportRefusesWhenTheEngineVersionDoesNotFit)
{
    K4CF_Control()->answers.checkVersion = false;
    UINT32 available = 9, id = 9, flag = 9, active = 9, update = 9;
    char text[50] = "untouched";
    EXPECT_EQ(1, QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, &id, &flag));
    EXPECT_EQ(1, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 3, 0, m_blockId, &active, 1));
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnEditMenuItem)(m_hWindow, m_cpuId, 3, 0, m_blockId, &update, 1));
    EXPECT_EQ(1, QOR_EXPORT(UVX_ExtrasMenuItemGetV6_1)(m_hWindow, m_cpuId, 3, 0, &available, text, &id));
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnExtrasMenuItem)(m_hWindow, m_cpuId, 3, 0, &update, 1));
    EXPECT_EQ(1, QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 3, 0, &available, text, &id, &flag));
    EXPECT_EQ(1, QOR_EXPORT(UVX_ChartMenuItemContextCheck)(m_hWindow, m_cpuId, 3, 0, m_chartId, 1, &active, 1));
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 3, 0, m_chartId, 1, &update, 1));
    EXPECT_STREQ("untouched", text);
    for (UINT32 value : {available, id, flag, active, update})
        EXPECT_EQ(9u, value);
    EXPECT_TRUE(OnlineCalls().empty());
}

} // namespace
