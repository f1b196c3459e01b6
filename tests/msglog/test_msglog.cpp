// The wrapper of the host's message log, against the slot-exact test double.
#include <gtest/gtest.h>
#include <windows.h>

#include "Exceptions.h"
#include "MsgLogDouble.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4tracer_control.h"
#include "VekMsgLog.h"

using qortest::MsgLogDouble;

namespace {

// Each test wraps the double in a local CVekMsgLog. That wrapper must be destroyed by the end of
// the test body, because TearDown counts the references still held on the double.
class MsgLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        k4tracer_Reset();
        YAV::SetTrace(&trace);
        // The test program stands in as the language library, so string ids such as 9101 are
        // looked up in its own resources.
        YAV::SetResourceHandle(GetModuleHandleA(nullptr));
    }
    void TearDown() override
    {
        // SetTrace was given the address of a fixture member, so the trace is detached here while
        // that member still exists.
        YAV::ClearTrace();
        EXPECT_EQ(0, host.otherSlotCalls);
        // The one remaining reference is the double's own. A living wrapper makes it 2, as the
        // first test checks.
        EXPECT_EQ(1, host.refs) << "references left";
        YAV::SetResourceHandle(nullptr);
    }

    qortest::CallLog m_calls;
    MsgLogDouble host;
    YAV::CTrace trace{22, 6, nullptr};
};

TEST_F(MsgLogTest, LogsTextsWithIndentAndInserts)
{
    struct Case { const char* text; std::vector<const char*> inserts; unsigned indent; const wchar_t* sent; };
    // Each indent step puts four spaces before the text, and just the low word of the indent
    // counts: 0x10001 has the low word 1 and gives one step, not 65537.
    const Case cases[] = {
        {"plain", {}, 0, L"plain"},
        {"indented", {}, 1, L"    indented"},
        {"twice", {}, 2, L"        twice"},
        {"low word counts", {}, 0x10001, L"    low word counts"},
        {"%s and %s", {"one", "two"}, 0, L"one and two"},
        {"\xe4nderung", {}, 0, L"\x00e4nderung"},
    };
    CVekMsgLog log(host.Interface());
    EXPECT_EQ(2, host.refs);
    for (const Case& c : cases)
        log.LogMsg(c.text, 2, c.inserts.empty() ? nullptr : &c.inserts, 0x1122334455667788ull, c.indent);
    // This has to stop the test on a mismatch, since the loop below uses the index of a received
    // line to read the cases array.
    ASSERT_EQ(std::size(cases), host.lines.size());
    for (size_t i = 0; i < host.lines.size(); ++i) {
        EXPECT_EQ(cases[i].sent, host.lines[i].text);
        EXPECT_EQ(2, host.lines[i].msgType);
        EXPECT_EQ(0x1122334455667788ull, host.lines[i].objectId);
    }
}

TEST_F(MsgLogTest, LogsLanguageStringsAndSkipsMissingOnes)
{
    CVekMsgLog log(host.Interface());
    std::vector<const char*> inserts = {"x", "y"};
    log.LogMsg(9101, 0, &inserts, 7, 1);
    // Id 4242 has no string, so this call must send nothing, not even an empty line. The single
    // line expected below comes from id 9101.
    log.LogMsg(4242, 0, nullptr, 7, 0);
    ASSERT_EQ(1u, host.lines.size());
    EXPECT_EQ(L"    Value x of y", host.lines[0].text);
    EXPECT_EQ(0, host.lines[0].msgType);
}

TEST_F(MsgLogTest, WithoutLanguageResourcesNoStringIsFound)
{
    // The program's own string of that id is not the language library's.
    YAV::SetResourceHandle(nullptr);
    // Win32 resource functions take a null module as the running program, which does hold string
    // 9101. A wrapper that merely passed the null handle on would therefore find a text and log
    // it.
    CVekMsgLog log(host.Interface());
    log.LogMsg(9101, 0, nullptr, 7, 0);
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(MsgLogTest, FailedLoggingAndClosingAreSwallowed)
{
    host.logMsgTextResult = E_FAIL;
    host.closeResult = E_FAIL;
    CVekMsgLog log(host.Interface());
    EXPECT_NO_THROW(log.LogMsg("text", 2, nullptr, 0, 0));
    EXPECT_NO_THROW(log.CloseMsgLog());
    // The double records the line even though it answers E_FAIL, so the count shows that the call
    // was made once and not repeated.
    EXPECT_EQ(1u, host.lines.size());
    EXPECT_EQ(1, host.closes);
    std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    // The two swallowed failures leave one trace line each, in the order of the calls: the text
    // first, then the close.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(3, lines[0].level);
    EXPECT_NE(std::string::npos, lines[0].text.find("; Method Call: m_pIVEKMsgLog->LogMsgText(bstrMsg, msgType, objectId)"));
    EXPECT_EQ(3, lines[1].level);
    EXPECT_NE(std::string::npos, lines[1].text.find("; Method Call: m_pIVEKMsgLog->Close()"));
}

TEST_F(MsgLogTest, ShowProtClosesFirstAndRaisesItsOwnFailure)
{
    // This is no real window; the value is merely compared with what the double receives.
    HWND hParent = reinterpret_cast<HWND>(0x1234);
    {
        CVekMsgLog log(host.Interface());
        host.closeResult = E_FAIL;   // traced only
        log.ShowProt(hParent);
        ASSERT_EQ(1u, host.shows.size());
        EXPECT_EQ(1, host.closes);
        EXPECT_EQ(hParent, host.shows[0].hwndParent);
        EXPECT_EQ(0xFFFF, host.shows[0].nProtocol);

        host.showProtResult = E_ACCESSDENIED;
        // The exception is caught by hand because its code and method text are checked too, which
        // EXPECT_THROW alone cannot do.
        try {
            log.ShowProt(hParent);
            ADD_FAILURE() << "no exception";
        } catch (const YAV::CComException& e) {
            EXPECT_EQ(static_cast<DWORD>(E_ACCESSDENIED), e.GetCode());
            EXPECT_EQ("m_pIVEKMsgLog->ShowProt(hwndParent)", e.GetMethod());
        }
    }
}

TEST_F(MsgLogTest, ErrorCountsComeFromTheHost)
{
    // Two different counts are used so that swapped output arguments would show.
    host.numErrors = 3;
    host.numWarnings = 4;
    CVekMsgLog log(host.Interface());
    long errors = 0, warnings = 0;
    log.GetErrorCounts(errors, warnings);
    EXPECT_EQ(3, errors);
    EXPECT_EQ(4, warnings);
    host.getErrorCountsResult = E_FAIL;
    try {
        log.GetErrorCounts(errors, warnings);
        ADD_FAILURE() << "no exception";
    } catch (const YAV::CComException& e) {
        EXPECT_EQ("m_pIVEKMsgLog->GetErrorCounts(&rnNumErrors, &rnNumWarnings)", e.GetMethod());
    }
}

TEST_F(MsgLogTest, EveryOperationWithoutALogRaisesIllegalState)
{
    // Construction accepts a null log, and the exception comes with the first operation. The
    // double is never handed over here, so its count stays at 1 for TearDown.
    CVekMsgLog log(nullptr);
    long n = 0;
    EXPECT_THROW(log.CloseMsgLog(), YAV::CIllegalStateException);
    EXPECT_THROW(log.LogMsg("text", 2, nullptr, 0, 0), YAV::CIllegalStateException);
    EXPECT_THROW(log.LogMsg(9101, 2, nullptr, 0, 0), YAV::CIllegalStateException);
    EXPECT_THROW(log.ShowProt(nullptr), YAV::CIllegalStateException);
    EXPECT_THROW(log.GetErrorCounts(n, n), YAV::CIllegalStateException);
}

} // namespace
