// The connect and assign checks through the exports: the verdict matrix, the
// symbol path of global variables, the chart function library's verdict and
// message, the warning of an unnamed chart output; and the two notifications.
#include "EventsFixture.h"

#include "DialogWatcher.h"
#include "Trace.h"

namespace {

using namespace eventstest;
using blobtest::RecordBlob;
using blobtest::TextBody;
using qortest::DialogWatcher;

// None of the verdicts expected below (0, 1, 2, 3, 5, 8) is 77, so a value still at 77 shows that
// the export wrote nothing.
const unsigned short UNTOUCHED = 77;

// Gives the global variables their symbol path records and calls the two checks by object path.
// Both helpers return the export's status, while the verdict comes back through the reference:
// status 0 with verdict 8 is a check that ran to its end and found no symbol path.
class ConnectTest : public EventsTest
{
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // Level: connected from a symbol; Alias: chosen as an alias; Bare: no path.
        StoreBlob(Id("CPU1/Level"), RecordBlob(1, Id("CPU1/Level"), {{"fullPath", TextBody("Plant/Tank/Level")}}));
        StoreBlob(Id("CPU1/Alias"), RecordBlob(1, Id("CPU1/Alias"), {{"fullPath", TextBody("*")}}));
        // Cleared again after the records are stored, so that counts such as zero iec_BlobWrite
        // calls cover the check alone.
        ForgetCalls();
    }

    int Connectable(const char* a, const char* b, unsigned short& verdict)
    {
        return QOR_EXPORT(UVX_IsConnectable)(m_hWindow, m_cpuId, Id(a), 11, Id(b), 22, &verdict, TRANS_ID);
    }
    int Assignable(const char* a, const char* b, unsigned short& verdict)
    {
        return QOR_EXPORT(UVX_IsAssignable)(m_hWindow, m_cpuId, Id(a), 11, Id(b), 22, &verdict, TRANS_ID);
    }
};

struct VerdictCase
{
    const char* a;
    const char* b;
    int status;
    unsigned short verdict;
    bool asksLibrary;  // K4QOR_IsCompatible decides
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VerdictCase; without it a failing case would be printed as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.a << " -> " << c.b;
}

class ConnectVerdicts : public ConnectTest, public ::testing::WithParamInterface<VerdictCase>
{
};

} // namespace

// The chart function library answers 5 where it is asked.
TEST_P(ConnectVerdicts, OfEachPair)
{
    const VerdictCase& c = GetParam();
    // The module itself answers 0 or 8 for global variables, so a 5 can only be the library's
    // answer, handed on unchanged.
    K4CF_Control()->answers.compatibleVerdict = 5;
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(c.status, Connectable(c.a, c.b, verdict));
    EXPECT_EQ(c.verdict, verdict);
    const std::vector<qortest::LoggedCall> calls = ChartCalls("K4QOR_IsCompatible");
    ASSERT_EQ(c.asksLibrary ? 1u : 0u, calls.size());
    if (c.asksLibrary) {
        EXPECT_EQ(m_cpuId, calls[0].IdIn("cpuId"));
        EXPECT_EQ(Id(c.a), calls[0].IdIn("idA"));
        EXPECT_EQ(Id(c.b), calls[0].IdIn("idB"));
        EXPECT_EQ(TRANS_ID, calls[0].In("transId"));
    }
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
}

// A global variable at either end settles the pair without the library: Level and Alias have a
// path and give 0, Bare has no record and gives 8. Between block pins and chart variables the
// library decides. With two globals the order counts: Level to Bare gives 0, Bare to Level 8.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConnectVerdicts,
    ::testing::Values(VerdictCase{"CPU1/Level", "CPU1/Line/Sum/IN1", 0, 0, false},
                      VerdictCase{"CPU1/Alias", "CPU1/Line/Sum/IN1", 0, 0, false},
                      VerdictCase{"CPU1/Bare", "CPU1/Line/Sum/IN1", 0, 8, false},
                      VerdictCase{"CPU1/Line/Sum/OUT", "CPU1/Level", 0, 0, false},
                      VerdictCase{"CPU1/Line/Sum/OUT", "CPU1/Bare", 0, 8, false},
                      // Both ends global: only the first one's record decides.
                      VerdictCase{"CPU1/Level", "CPU1/Bare", 0, 0, false},
                      VerdictCase{"CPU1/Bare", "CPU1/Level", 0, 8, false},
                      VerdictCase{"CPU1/Line/Sum/OUT", "CPU1/Line/Wide/IN1", 0, 5, true},
                      VerdictCase{"CPU1/Line/Detail/CI", "CPU1/Line/Sum/IN1", 0, 5, true},
                      VerdictCase{"CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CO", 0, 5, true}));

// With CheckOperands at 0 the check answers 0 before it reads a path or asks the library, so even
// Bare, which gives 8 otherwise, is allowed.
TEST_F(ConnectTest, CheckOperandsOffAllowsEveryPair)
{
    SetQorDword("CheckOperands", 0);
    for (const char* b : {"CPU1/Bare", "CPU1/Line/Wide/IN1", "CPU1/Line/Detail/CIO"}) {
        unsigned short verdict = UNTOUCHED;
        EXPECT_EQ(0, Connectable("CPU1/Line/Sum/OUT", b, verdict));
        EXPECT_EQ(0, verdict);
    }
    EXPECT_TRUE(ChartCalls("K4QOR_IsCompatible").empty());
    EXPECT_EQ(0u, Calls("iec_BlobLengthGet"));
    // Takes effect without another Initialize. The zero counts above have to be taken before this,
    // as the next check reads Bare's path.
    SetQorDword("CheckOperands", 1);
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(0, Connectable("CPU1/Line/Sum/OUT", "CPU1/Bare", verdict));
    EXPECT_EQ(8, verdict);
}

// A status of 1 means the check did not finish, and the verdict then keeps the caller's value.
TEST_F(ConnectTest, FailuresAnswerOneAndLeaveTheVerdict)
{
    unsigned short verdict = UNTOUCHED;
    AddFault("iec_ObjectTypeGet", 0x10004, 2);
    EXPECT_EQ(1, Connectable("CPU1/Level", "CPU1/Line/Sum/IN1", verdict));
    EXPECT_EQ(UNTOUCHED, verdict);
    AddFault("iec_BlobLengthGet", 0x10004, 1);
    EXPECT_EQ(1, Connectable("CPU1/Level", "CPU1/Line/Sum/IN1", verdict));
    EXPECT_EQ(UNTOUCHED, verdict);
    K4CF_Control()->answers.checkDataVersion = false;
    EXPECT_EQ(1, Connectable("CPU1/Level", "CPU1/Line/Sum/IN1", verdict));
    // Put back so that the next 1 comes from checkVersion alone.
    K4CF_Control()->answers.checkDataVersion = true;
    K4CF_Control()->answers.checkVersion = false;
    EXPECT_EQ(1, Connectable("CPU1/Level", "CPU1/Line/Sum/IN1", verdict));
    EXPECT_EQ(UNTOUCHED, verdict);
    EXPECT_EQ(1, QOR_EXPORT(UVX_IsConnectable)(m_hWindow, m_cpuId, Id("CPU1/Level"), 0, Id("CPU1/Bare"), 0, nullptr,
                                               TRANS_ID));
}

TEST_F(ConnectTest, ABusyEngineReadsNoSymbolPath)
{
    // Both the first attempt and its retry find the engine busy. Level then counts as having no
    // path, which gives status 0 and verdict 8, where another error code on the same call gives
    // status 1.
    AddFault("iec_BlobLengthGet", BUSY, 1);
    AddFault("iec_BlobLengthGet", BUSY, 2);
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(0, Connectable("CPU1/Level", "CPU1/Line/Sum/IN1", verdict));
    EXPECT_EQ(8, verdict);
}

TEST_F(ConnectTest, TheLibrarysMessageIsShown)
{
    K4CF_Control()->answers.compatibleVerdict = 3;
    K4CF_Control()->answers.compatibleMessageId = 1019;
    // The watcher has to exist before the check, because it presses OK in the dialog that opens
    // during the call.
    DialogWatcher watcher(qortest::Press({IDOK}));
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(0, Connectable("CPU1/Line/Sum/OUT", "CPU1/Line/Wide/IN1", verdict));
    EXPECT_EQ(3, verdict);
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(m_hWindow, watcher.Seen()[0].owner);
    EXPECT_EQ("The chart variable cannot be assigned to this variable.", watcher.Seen()[0].Control(6601).text);
}

// Nothing is set in the library's answers here, so verdict 1 is its default. A verdict other than
// 0 does not open a dialog by itself; a message id is needed.
TEST_F(ConnectTest, NoMessageWithoutAMessageId)
{
    DialogWatcher watcher(qortest::Press({IDOK}));
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(0, Connectable("CPU1/Line/Sum/OUT", "CPU1/Line/Wide/IN1", verdict));
    EXPECT_EQ(1, verdict);
    EXPECT_TRUE(watcher.Seen().empty());
}

// An input whose comment names a chart output ('@') warns when that output has no name.
class UnnamedOutputTest : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        ASSERT_EQ(0, q9sim_Update(Id("CPU1/Line/Sum/IN1"), R"({"comment": "@Total"})")) << q9sim_LastError();
        m_output = Id("CPU1/Line/Detail/CO");
    }
    // Packs two results into one number: the status plus 10 for each dialog the watcher has seen.
    // So 10 is status 0 with one dialog, and 1 is status 1 with none. With one watcher for several
    // checks, an early dialog also shows in the later results.
    int Check(DialogWatcher& watcher)
    {
        unsigned short verdict = UNTOUCHED;
        const int status = Connectable("CPU1/Line/Sum/IN1", "CPU1/Line/Detail/CO", verdict);
        EXPECT_EQ(1, verdict) << "the library decides after the warning";
        return status + static_cast<int>(watcher.Seen().size()) * 10;
    }

    ObjectId m_output = 0;
};

TEST_F(UnnamedOutputTest, WarnsWithNameAndComment)
{
    // The output's name cannot be read: it counts as empty.
    AddFault("gl_ObjectNameGet", 0x10010, 0, m_output);
    DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_EQ(10, Check(watcher));
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ("The input IN1 takes its value from the chart output named in its comment '@Total', but the output has "
              "no name.",
              watcher.Seen()[0].Control(6601).text);
    EXPECT_EQ("Name the chart output after the comment '@Total'.", watcher.Seen()[0].Control(6602).text);
    ASSERT_EQ(1u, ChartCalls("K4QOR_IsRootPlan").size());
    EXPECT_EQ(Id("CPU1/Line/Detail"), ChartCalls("K4QOR_IsRootPlan")[0].IdIn("chartId"));
    EXPECT_EQ(1u, ChartCalls("K4QOR_IsCompatible").size());
}

// Each check lacks one of the three conditions of the warning: an output without a name, a chart
// that is not a root chart, and a comment with '@'.
TEST_F(UnnamedOutputTest, NoWarning)
{
    DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_EQ(0, Check(watcher)) << "the output has a name";
    AddFault("gl_ObjectNameGet", 0x10010, 0, m_output);
    K4CF_Control()->answers.isRootPlan = true;
    EXPECT_EQ(0, Check(watcher)) << "the output belongs to a root chart";
    K4CF_Control()->answers.isRootPlan = false;
    ASSERT_EQ(0, q9sim_Update(Id("CPU1/Line/Sum/IN1"), R"({"comment": "Total"})"));
    EXPECT_EQ(0, Check(watcher)) << "the comment names no output";
}

// The assign check: by the kinds of both ends.

struct AssignCase
{
    const char* a;
    const char* b;
    int status;
    unsigned short verdict;
    int messages;          // message 1019
    bool exchanged;        // the connect check runs with b first
    bool connectCheck;     // the connect check runs
};

void PrintTo(const AssignCase& c, std::ostream* os)
{
    *os << c.a << " -> " << c.b;
}

class AssignVerdicts : public ConnectTest, public ::testing::WithParamInterface<AssignCase>
{
};

TEST_P(AssignVerdicts, OfEachPair)
{
    const AssignCase& c = GetParam();
    // With the library agreeing, verdicts 1 and 2 and the dialogs can only come from the assign
    // check itself.
    K4CF_Control()->answers.compatibleVerdict = 0;
    DialogWatcher watcher(qortest::Press({IDOK}));
    unsigned short verdict = UNTOUCHED;
    EXPECT_EQ(c.status, Assignable(c.a, c.b, verdict));
    EXPECT_EQ(c.verdict, verdict);
    EXPECT_EQ(static_cast<size_t>(c.messages), watcher.Seen().size());
    if (c.messages) {
        EXPECT_EQ("The chart variable cannot be assigned to this variable.", watcher.Seen()[0].Control(6601).text);
    }
    const std::vector<qortest::LoggedCall> calls = ChartCalls("K4QOR_IsCompatible");
    ASSERT_EQ(c.connectCheck ? 1u : 0u, calls.size());
    if (c.connectCheck) {
        // For a chart input the pair is handed over turned round: IN1 assigned to CI is checked as
        // CI to IN1, the same direction as in the connect cases.
        EXPECT_EQ(Id(c.exchanged ? c.b : c.a), calls[0].IdIn("idA"));
        EXPECT_EQ(Id(c.exchanged ? c.a : c.b), calls[0].IdIn("idB"));
    }
}

// The kind of b picks the rule. CI accepts inputs and chart inputs, CO accepts outputs and chart
// outputs, and a wrong kind gives verdict 2 with a message. CIO gives 2 without a message. Where b
// is no chart variable (OUT, Level), status and verdict are both 1 and the message appears.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AssignVerdicts,
    ::testing::Values(
        AssignCase{"CPU1/Line/Sum/IN1", "CPU1/Line/Detail/CI", 0, 0, 0, true, true},
        AssignCase{"CPU1/Line/Detail/CI", "CPU1/Line/Detail/CI", 0, 0, 0, true, true},
        AssignCase{"CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CI", 0, 2, 1, false, false},
        AssignCase{"CPU1/Line/Detail/CO", "CPU1/Line/Detail/CI", 0, 2, 1, false, false},
        AssignCase{"CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CO", 0, 0, 0, false, true},
        AssignCase{"CPU1/Line/Detail/CO", "CPU1/Line/Detail/CO", 0, 0, 0, false, true},
        AssignCase{"CPU1/Line/Sum/IN1", "CPU1/Line/Detail/CO", 0, 2, 1, false, false},
        AssignCase{"CPU1/Line/Sum/IN1", "CPU1/Line/Detail/CIO", 0, 2, 0, false, false},
        AssignCase{"CPU1/Line/Sum/IN1", "CPU1/Line/Sum/OUT", 1, 1, 1, false, false},
        AssignCase{"CPU1/Line/Detail/CI", "CPU1/Level", 1, 1, 1, false, false}));

// Connect verdict 0 stays 0 and 8 becomes 2; 1 and 5 both end as 1. The status is 0 for all four.
TEST_F(ConnectTest, AssignMapsTheConnectVerdict)
{
    struct
    {
        unsigned short connect;
        unsigned short assign;
    } const mapping[] = {{0, 0}, {8, 2}, {1, 1}, {5, 1}};
    for (const auto& m : mapping) {
        K4CF_Control()->answers.compatibleVerdict = m.connect;
        unsigned short verdict = UNTOUCHED;
        EXPECT_EQ(0, Assignable("CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CO", verdict));
        EXPECT_EQ(m.assign, verdict) << m.connect;
    }
    // The connect check runs whole, with its own checks.
    EXPECT_EQ(8u, ChartCalls("K4QOR_CheckDataVersion").size());
}

// The two failures differ: an unreadable kind sets verdict 1 and shows the message, while a
// refused data version returns before either happens.
TEST_F(ConnectTest, AssignFailures)
{
    DialogWatcher watcher(qortest::Press({IDOK}));
    unsigned short verdict = UNTOUCHED;
    AddFault("iec_ObjectTypeGet", 0x10004, 1);
    EXPECT_EQ(1, Assignable("CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CO", verdict));
    EXPECT_EQ(1, verdict);
    EXPECT_EQ(1u, watcher.Seen().size());

    verdict = UNTOUCHED;
    K4CF_Control()->answers.checkDataVersion = false;
    EXPECT_EQ(1, Assignable("CPU1/Line/Sum/OUT", "CPU1/Line/Detail/CO", verdict));
    EXPECT_EQ(UNTOUCHED, verdict);
    EXPECT_EQ(1u, watcher.Seen().size());
}

TEST_F(ConnectTest, Notifications)
{
    EXPECT_EQ(0, QOR_EXPORT(UVX_PostConnect)(m_hWindow));
    EXPECT_EQ(0, QOR_EXPORT(UVX_PostAssign)(m_hWindow, m_cpuId, Id("CPU1/Line/Sum/IN1"), Id("CPU1/Line/Detail/CI"),
                                            TRANS_ID));
    const std::string expected = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                 ", cpuId = " + std::to_string(m_cpuId) +
                                 ", varId = " + std::to_string(Id("CPU1/Line/Sum/IN1")) +
                                 ", vekVarId = " + std::to_string(Id("CPU1/Line/Detail/CI")) +
                                 ", transId = " + std::to_string(TRANS_ID);
    EXPECT_EQ(1, Lines(YAV::TRACE_LEVEL_INFO, "UVX_PostAssign", expected));
    // Neither notification checks the data version; a refused module version does turn both
    // answers from 0 to 1.
    EXPECT_TRUE(ChartCalls("K4QOR_CheckDataVersion").empty());

    K4CF_Control()->answers.checkVersion = false;
    EXPECT_EQ(1, QOR_EXPORT(UVX_PostConnect)(m_hWindow));
    EXPECT_EQ(1, QOR_EXPORT(UVX_PostAssign)(m_hWindow, m_cpuId, 1, 2, TRANS_ID));
}
