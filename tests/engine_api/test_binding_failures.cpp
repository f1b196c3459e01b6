// The binding without an engine library beside the module, and with the tiny engine
// that lacks most functions: results, trace lines and the installation-error box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineBinding.h"
#include "EngineTestSupport.h"
#include "kvlog_control.h"

namespace {

// Formats for withName, whose name fills the one %s. This line goes with sub-code 20: the library
// was not found.
const char kDllMissingLine[] =
    "#####Error: WRAP_PRIV_DLL_NOT_AVAIL: fktName=%s, wrap_DllName=Q9DATMOD.DLL, wrapperVersion=V6.2";
// This line goes with sub-code 10: the library is there but lacks the function.
const char kFunctionMissingLine[] =
    "#####Error: WRAP_PRIV_FUNC_NOT_AVAIL: fktName=%s, wrap_DllName=Q9DATMOD.DLL, wrapperVersion=V6.2";

std::string withName(const char* format, const char* name)
{
    // snprintf stops at 299 characters plus the NUL, so an overlong name shortens the expected
    // line instead of overrunning the buffer.
    char line[300];
    std::snprintf(line, sizeof(line), format, name);
    return line;
}

const std::string kLibraryBoxText =
    "The application cannot load the DLL Q9DATMOD.DLL.\n"
    "Please check your installation and reinstall if necessary !\n"
    "VEK version V6.2 or newer should be installed.";

// name is the name that was looked up in the library; for gl_CpuIdGet that is the decorated one.
std::string functionBoxText(const char* name)
{
    return std::string("The function ") + name +
        " is not yet available in the installed VEK (Q9DATMOD.DLL).\n"
        "If possible, please install version V6.2 or newer.";
}

// A test starts without the tiny engine's folder in the DLL search and calls engineAppears at the
// point where the library may be found. GoogleTest builds a new fixture for each test, so the box
// count starts at zero; resetLog inside a test clears lines, not boxes.
class BindingFailureTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    // Null restores the default DLL search order. It does not unload a DLL that the process
    // already holds.
    void TearDown() override { SetDllDirectoryA(nullptr); }

    static void engineAppears()
    {
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(SetDllDirectoryA(folderBesideExecutable(TINY_ENGINE_DIR).c_str()));
    }

    static bool engineLoaded() { return GetModuleHandleA("Q9DATMOD.DLL") != nullptr; }

    // DB lines without the channel's banner.
    static std::vector<std::string> dbLines()
    {
        // The banner is dropped only as the first line. In a second round after resetLog the
        // channel may write none, so a list without it is accepted as it is.
        std::vector<std::string> lines = loggedTexts("DB");
        if (!lines.empty() && lines[0].rfind("[BEGIN KvLogClient", 0) == 0)
            lines.erase(lines.begin());
        return lines;
    }

    // Members are built before SetUp runs, so the call log is already recording when resetLog
    // clears it.
    qortest::CallLog m_log;
    ScratchMachineKey m_registry;  // no language value: English
    MessageBoxWatcher m_boxes;
};

// Takes a result apart. Number 0x201EA and module number 0x315E0 are the same for both binding
// failures checked here; the sub-code tells the missing library (20) from the missing function
// (10).
void expectBindingFailure(EngineErrorId rc, std::uint32_t subCode)
{
    EXPECT_EQ(0x201EAu, errorIdNumber(rc));
    EXPECT_EQ(subCode, ErrorIdSubCode(rc));
    EXPECT_EQ(0x315E0u, ErrorIdModuleNumber(rc));
}

}  // namespace

TEST_F(BindingFailureTest, MissingLibraryFailsEachCallUntilItAppears)
{
    // Two rounds show that a failed load is not kept as the final answer: the second call tries
    // again and reports again, with the same lines and a further box.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        resetLog();
        // An id is printed as its top 16 bits, the next 16, one hex digit and the last seven, so
        // 0x0000000100000002 reads 0000:0001:0:0000002. 0xFFFF is the 65535 of the transaction
        // lines.
        expectBindingFailure(gl_ObjectCheck(0x0000000100000002ull, 0xFFFF), 20);
        const std::vector<std::string> db = {"BEGIN gl_ObjectCheck", withName(kDllMissingLine, "gl_ObjectCheck"),
                                             "END gl_ObjectCheck #####ERROR_ID=0x201EA"};
        EXPECT_EQ(db, dbLines());
        const std::vector<std::string> params = {
            "  IN: objectId = 0000:0001:0:0000002", "  IN: prevTransactionId  = 65535",
            "  OUT: objectId = 0000:0001:0:0000002", "  OUT: prevTransactionId  = 65535"};
        EXPECT_EQ(params, loggedTexts("DB_PARATRACE"));
        // The watcher keeps its boxes across resetLog, so the count equals the round: 1, then 2.
        ASSERT_EQ(static_cast<std::size_t>(attempt), m_boxes.boxes().size());
        EXPECT_EQ(kLibraryBoxText, m_boxes.boxes().back().text);
        EXPECT_EQ("Installation error", m_boxes.boxes().back().caption);
    }
    EXPECT_FALSE(engineLoaded());

    engineAppears();
    resetLog();
    EXPECT_EQ(0u, gl_ObjectCheck(0x0000000100000002ull, 0xFFFF));
    EXPECT_EQ((std::vector<std::string>{"BEGIN gl_ObjectCheck", "END gl_ObjectCheck"}), dbLines());
    // Still the two boxes of the failed rounds: the call that found the library added none.
    EXPECT_EQ(2u, m_boxes.boxes().size());
    EXPECT_EQ(0x10003u, gl_ErrorIdGet(gl_ObjectCheck(0, 0xFFFF)));
}

TEST_F(BindingFailureTest, MissingFunctionFailsEachCallAndNamesTheFunction)
{
    engineAppears();
    char comment[32] = "preset";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        resetLog();
        expectBindingFailure(gl_ObjectCommentGet(7, comment, 3), 10);
        const std::vector<std::string> db = {"BEGIN gl_ObjectCommentGet",
                                             withName(kFunctionMissingLine, "gl_ObjectCommentGet"),
                                             "END gl_ObjectCommentGet #####ERROR_ID=0x201EA"};
        EXPECT_EQ(db, dbLines());
        ASSERT_EQ(static_cast<std::size_t>(attempt), m_boxes.boxes().size());
        EXPECT_EQ(functionBoxText("gl_ObjectCommentGet"), m_boxes.boxes().back().text);
    }
    EXPECT_STREQ("", comment) << "a failed call leaves an empty text";

    // Other functions of the same library bind.
    char name[32] = {};
    EXPECT_EQ(0u, gl_ObjectNameGet(7, name, 3));
    EXPECT_STREQ("Tiny", name);
    EXPECT_EQ(2u, m_boxes.boxes().size());
}

TEST_F(BindingFailureTest, DecoratedFunctionIsLookedUpByItsDecoratedName)
{
    engineAppears();
    // Unlike a text buffer, this output is not cleared by a failing call: the preset 0x55 survives
    // and shows up in the OUT line.
    ObjectId cpuId = 0x55;
    OutCpu outCpu = {};
    expectBindingFailure(gl_CpuIdGet(9, cpuId, outCpu, 1), 10);
    EXPECT_EQ(0x55u, cpuId);
    // BEGIN and END carry the plain name; the failure line and the box carry the name used for the
    // lookup.
    const std::vector<std::string> db = {"BEGIN gl_CpuIdGet", withName(kFunctionMissingLine, kGlCpuIdGetExportName),
                                         "END gl_CpuIdGet #####ERROR_ID=0x201EA"};
    EXPECT_EQ(db, dbLines());
    const std::vector<std::string> params = {"  IN: objectId = 0000:0000:0:0000009",
                                             "  OUT: cpuId = 0000:0000:0:0000055"};
    EXPECT_EQ(params, loggedTexts("DB_PARATRACE"));
    ASSERT_EQ(1u, m_boxes.boxes().size());
    EXPECT_EQ(functionBoxText(kGlCpuIdGetExportName), m_boxes.boxes()[0].text);
}

TEST_F(BindingFailureTest, ErrorIdGetAnswersNotBoundWithoutTheLibrary)
{
    // The result here is a bare error number, so the failure is the return value itself. The END
    // line has no error tail and no parameter lines are written.
    EXPECT_EQ(0x201EAu, gl_ErrorIdGet(0x123));
    EXPECT_EQ((std::vector<std::string>{"BEGIN gl_ErrorIdGet", withName(kDllMissingLine, "gl_ErrorIdGet"),
                                        "END gl_ErrorIdGet"}),
              dbLines());
    EXPECT_EQ(1u, m_boxes.boxes().size());
    EXPECT_TRUE(loggedTexts("DB_PARATRACE").empty());

    // A failed call and the gl_ErrorIdGet that tests it each try the library and report.
    const EngineErrorId rc = gl_ObjectCheck(1, 0);
    // One box from the first call of the test, one from gl_ObjectCheck and one from this call make
    // three.
    EXPECT_EQ(0x201EAu, gl_ErrorIdGet(rc));
    EXPECT_EQ(3u, m_boxes.boxes().size());

    engineAppears();
    // Only the error number is left of the composed result; the digits above it are dropped.
    EXPECT_EQ(0x123u, gl_ErrorIdGet(0x0000ABC000000123ull));
}

TEST_F(BindingFailureTest, ErrorHandlerOfABindingFailureLoadsNothing)
{
    EngineErrorId rc;
    // The result is composed by hand, so no earlier call has tried the library and a box could
    // come only from gl_ErrorHandler.
    composeEngineErrorId(0x201EA, 20, 0x315E0, rc);
    EXPECT_EQ(1u, gl_ErrorHandler(rc));
    EXPECT_EQ((std::vector<std::string>{"BEGIN gl_ErrorHandler", "END gl_ErrorHandler"}), dbLines());
    EXPECT_TRUE(m_boxes.boxes().empty());

    // Any other result is handed to the engine: without it, the box and 1.
    EXPECT_EQ(1u, gl_ErrorHandler(0x20125));
    EXPECT_EQ(1u, m_boxes.boxes().size());

    engineAppears();
    // 7 is the tiny engine's own answer. The composed failure still gets 1 on the next line, so
    // the binding answers it itself even when the engine can be reached.
    EXPECT_EQ(7u, gl_ErrorHandler(0x20125));
    EXPECT_EQ(1u, gl_ErrorHandler(rc));
}

TEST_F(BindingFailureTest, IsSupportedKnowsListedNamesWithoutTheLibrary)
{
    BOOL supported = FALSE;
    const char* const listed[] = {"iec_TaskRead", "gl_ObjectId_2_OD", "gl_CpuIdGet", "iec_BlobDelete",
                                  "gl_ErrorIdGet", "typ_MemberUpdate"};
    for (const char* name : listed) {
        // Set back for each name, so that a TRUE must come from this call and not from the one
        // before.
        supported = FALSE;
        const EngineErrorId rc = gl_isSupported(name, &supported);
        EXPECT_TRUE(supported) << name;
        EXPECT_EQ(0u, errorIdNumber(rc));
        EXPECT_EQ(0u, ErrorIdSubCode(rc));
        EXPECT_EQ(0x315EAu, ErrorIdModuleNumber(rc));
    }
    EXPECT_FALSE(engineLoaded());
    EXPECT_TRUE(m_boxes.boxes().empty());
    const std::vector<std::string> db = dbLines();
    // A BEGIN and an END line for each of the six names, twelve in all.
    ASSERT_EQ(2 * (sizeof(listed) / sizeof(listed[0])), db.size());
    EXPECT_EQ("BEGIN gl_isSupported", db[0]);
    EXPECT_EQ("END gl_isSupported", db[1]);
}

TEST_F(BindingFailureTest, IsSupportedProbesOtherNames)
{
    BOOL supported = TRUE;
    EngineErrorId rc = gl_isSupported("tiny_Probe", &supported);
    EXPECT_FALSE(supported);
    EXPECT_EQ(0x201EAu, errorIdNumber(rc));
    EXPECT_EQ(0u, ErrorIdSubCode(rc));
    EXPECT_EQ(0x315EAu, ErrorIdModuleNumber(rc));
    ASSERT_EQ(1u, m_boxes.boxes().size());
    EXPECT_EQ(kLibraryBoxText, m_boxes.boxes()[0].text);
    EXPECT_EQ("END gl_isSupported #####ERROR_ID=0x201EA", dbLines().back());

    engineAppears();
    struct Case {
        const char* name;
        BOOL supported;
    };
    const Case cases[] = {{"tiny_Probe", TRUE}, {"no_SuchFunction", FALSE}, {"ISC_TASKREAD", FALSE}};
    for (const Case& c : cases) {
        // Preset to the opposite of the expected value, so a call that leaves the flag untouched
        // fails the test.
        supported = !c.supported;
        rc = gl_isSupported(c.name, &supported);
        EXPECT_EQ(c.supported, supported) << c.name;
        EXPECT_EQ(0u, errorIdNumber(rc));
        // Sub-code 0xFFF goes with an answer found by probing the library; a listed name and a
        // missing library both give 0.
        EXPECT_EQ(0xFFFu, ErrorIdSubCode(rc));
        EXPECT_EQ(0x315EAu, ErrorIdModuleNumber(rc));
    }
    EXPECT_EQ(1u, m_boxes.boxes().size()) << "a probe reports nothing";
}

TEST_F(BindingFailureTest, ParamLinesShowPresetAndResultAndNullTexts)
{
    engineAppears();
    // A nonzero preset makes the IN line distinguishable from the id that the engine writes for
    // the OUT line.
    ObjectId unitId = 0x0000000000000042ull;
    EXPECT_EQ(0u, gl_UnitCreate(0x10, "ms", &unitId, 4));
    const std::vector<std::string> params = {
        "  IN: unitsId = 0000:0000:0:0000010", "  IN: unitName = (char *)\"ms\"",
        "  IN: unitId = 0000:0000:0:0000042", "  IN: prevTransactionId  = 4",
        "  OUT: unitsId = 0000:0000:0:0000010", "  OUT: unitName = (char *)\"ms\"",
        "  OUT: unitId = 0001:0002:0:0000003", "  OUT: prevTransactionId  = 4"};
    EXPECT_EQ(params, loggedTexts("DB_PARATRACE"));

    resetLog();
    EXPECT_EQ(23u, errorIdNumber(gl_UnitCreate(0x10, nullptr, &unitId, 4)));
    const std::vector<std::string> lines = loggedTexts("DB_PARATRACE");
    // Four parameters, each traced before and after the call. The failing call writes its OUT
    // lines too.
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("  IN: unitName = NULL", lines[1]);
    EXPECT_EQ("END gl_UnitCreate #ERROR_ID=0x00017", loggedTexts("DB").back());
}

TEST_F(BindingFailureTest, SwitchedOffChannelsLeaveTheCallsAlone)
{
    engineAppears();
    kvlogctl_SetAnswer("DB", 1, 0);          // "BEGIN gl_ObjectCheck" after the banner
    kvlogctl_SetAnswer("DB_PARATRACE", 0, 0);
    EXPECT_EQ(0u, gl_ObjectCheck(1, 0));
    EXPECT_FALSE(g_engineTraceDb.IsEnabled());
    EXPECT_FALSE(g_engineTraceParams.IsEnabled());
    EXPECT_EQ(0x10003u, errorIdNumber(gl_ObjectCheck(0, 0)));
    // The banner and the first BEGIN. The second call, made with both channels off, still returns
    // its result but adds no line.
    EXPECT_EQ(2u, loggedTexts("DB").size());
    EXPECT_EQ(1u, loggedTexts("DB_PARATRACE").size());
}
