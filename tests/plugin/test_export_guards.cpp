// The exports' exception guards: the barrier of the exports without a handler
// of their own and the four handlers of the menu exports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CallLog.h"
#include "ExportGuards.h"
#include "Exceptions.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4tracer_control.h"

namespace {

// Feeds the two export guards with bodies that return or throw, and checks the status they answer
// and what they report. RunExportBarrier turns whatever escapes into 1 and traces a line under the
// export's name. RunWithErrorHandler picks the status by the kind of exception and reports through
// the command context. The tests read both effects from the call log.
const char EXPORT[] = "UVX_Something";

// A class-library exception that tells when it was deleted.
class CountedException : public ::CException
{
public:
    // Keeps a reference, so the counter must outlive the exception.
    explicit CountedException(int& deletions) : m_deletions(deletions) {}
    ~CountedException() override { ++m_deletions; }
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const override
    {
        return CopyErrorMessage("disk full", lpszError, nMaxError, pnHelpContext);
    }

private:
    int& m_deletions;
};

class GuardTest : public ::testing::Test
{
protected:
    // The fakes are reset before the trace is installed, so that no state of an earlier test
    // reaches the new trace object.
    void SetUp() override
    {
        k4tracer_Reset();
        K4CF_Reset();
        YAV::SetTrace(&m_trace);
    }
    // The installed trace is a member of this object, so the pointer must be withdrawn before the
    // member is destroyed.
    void TearDown() override { YAV::ClearTrace(); }

    // The texts of the lines traced under the export's name.
    static std::vector<std::string> ExportLines()
    {
        std::vector<std::string> texts;
        for (const qortest::TraceLine& line : qortest::TraceLines())
            if (line.function == EXPORT) {
                // Checked here so that every test using this helper also proves the level.
                EXPECT_EQ(4, line.level) << line.text;
                texts.push_back(line.text);
            }
        return texts;
    }

    // Declared before m_trace, so the log exists when the trace object is built and outlives it.
    qortest::CallLog m_calls;
    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

TEST_F(GuardTest, BarrierPassesTheBodysStatus)
{
    EXPECT_EQ(2, RunExportBarrier(EXPORT, [] { return 2; }));
    EXPECT_TRUE(ExportLines().empty());
}

TEST_F(GuardTest, BarrierTracesWhatEscapesAndAnswersOne)
{
    // Two lines result: one under the throwing source's name with the real text, and one general
    // line under the export's name.
    EXPECT_EQ(1, RunExportBarrier(EXPORT, []() -> int {
                  throw YAV::CInvalidArgException("<p> == NULL", "Body.cpp", 12);
              }));
    EXPECT_EQ(1, qortest::CountTraceLines(4, "Body.cpp", "Invalid argument exception: <p> == NULL"));
    EXPECT_EQ((std::vector<std::string>{"Unexpected exception occured."}), ExportLines());

    qortest::ForgetTraceCalls();
    int deletions = 0;
    // Class-library exceptions are thrown by pointer, so the guard has to delete them; exactly one
    // deletion is expected.
    EXPECT_EQ(1, RunExportBarrier(EXPORT, [&]() -> int { throw new CountedException(deletions); }));
    EXPECT_EQ(1, deletions);
    // The percent signs must come out unchanged, which shows that the text is not used as a format
    // string.
    EXPECT_EQ(1, RunExportBarrier(EXPORT, []() -> int { throw std::runtime_error("boom %s%n"); }));
    EXPECT_EQ(1, RunExportBarrier(EXPORT, []() -> int { throw 7; }));
    EXPECT_EQ((std::vector<std::string>{"disk full", "boom %s%n", "Unexpected exception occured."}), ExportLines());
}

TEST_F(GuardTest, HandlersReportEveryExceptionAndChooseTheStatus)
{
    struct Case
    {
        const char* name;
        int (*body)();
        int status;
    };
    // Only the code part of the number counts: 0x80041001 ends in 0x1001 and gives 2, while
    // 0x80004005 gives 1 like everything else.
    const Case cases[] = {
        {"interface code 0x1001", []() -> int { throw YAV::CException("busy", 0x80041001, "Body.cpp", 1); }, 2},
        {"other code", []() -> int { throw YAV::CException("failed", 0x80004005, "Body.cpp", 2); }, 1},
        {"invalid argument", []() -> int { throw YAV::CInvalidArgException("<text> == NULL", "Body.cpp", 3); }, 1},
        {"standard", []() -> int { throw std::logic_error("broken"); }, 1},
        {"anything", []() -> int { throw 3.5; }, 1},
    };
    for (const Case& c : cases) {
        m_calls.Clear();
        CQORCmdContext ctx(EXPORT, nullptr, true, false);
        EXPECT_EQ(c.status, RunWithErrorHandler(ctx, c.body)) << c.name;
        EXPECT_EQ(1u, m_calls.Count("K4QOR_LogSummary")) << c.name << " is reported";
    }

    int deletions = 0;
    CQORCmdContext ctx(EXPORT, nullptr, false, false);
    EXPECT_EQ(1, RunWithErrorHandler(ctx, [&]() -> int { throw new CountedException(deletions); }));
    EXPECT_EQ(1, deletions);
    // The context that has just handled an exception still passes a body's status through.
    EXPECT_EQ(0, RunWithErrorHandler(ctx, [] { return 0; }));
}

} // namespace
