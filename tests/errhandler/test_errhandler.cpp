// The command context and the error handler: what each kind of failure shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "CallLog.h"
#include "DialogWatcher.h"
#include "Exceptions.h"
#include "MsgLogDouble.h"
#include "QORCmdContext.h"
#include "QORErrHandler.h"
#include "StringEx.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4tracer_control.h"
#include "Variants.h"
#include "classlib/exception.h"
#include "classlib/module.h"
#include "k4chrtfn_control.h"

using qortest::DialogView;
using qortest::DialogWatcher;

namespace {

// Compared letter by letter with the text in the box, so a change of wording or spelling has to be
// made on both sides.
const char kInternalError[] = "An internal error occured.";
// The system's text of the out-of-memory code 0x8007000E.
const char kOutOfMemoryText[] = "Out of memory.";
// The system has no text of the unexpected-failure code 0x8000FFFF: string 8501 takes its place.
const char kUnexpectedFailureText[] = "An internal error occurred while the command was carried out.";

// The language library made the resource handle of module, strings and exceptions.
class ErrHandlerTest : public ::testing::Test
{
protected:
    // Calls and trace lines recorded by an earlier test are dropped first, because the tests count
    // them. The trace is set before the language library is loaded.
    void SetUp() override
    {
        K4CF_Reset();
        k4tracer_Reset();
        YAV::SetTrace(&trace);
        UseLanguage(LoadLibraryA("k4plugrs.dll"));
    }
    // The trace and the resource handles are taken back before the library is freed, so that none
    // of them refers to an unloaded module or to the trace object of a finished test.
    void TearDown() override
    {
        YAV::ClearTrace();
        YAV::SetResourceHandle(nullptr);
        YAV::SetExceptionResourceHandle(nullptr);
        AfxSetResourceHandle(AfxGetInstanceHandle());
        if (hLanguage)
            FreeLibrary(hLanguage);
    }

    // Takes over the reference to h: it is released by the next call or by TearDown. All three
    // resource handles have to change together, since the module, its strings and its exceptions
    // each look up texts through their own. A null h fails the test and leaves the former library
    // in place.
    void UseLanguage(HMODULE h)
    {
        ASSERT_NE(nullptr, h);
        if (hLanguage)
            FreeLibrary(hLanguage);
        hLanguage = h;
        AfxSetResourceHandle(h);
        YAV::SetResourceHandle(h);
        YAV::SetExceptionResourceHandle(h);
    }

    // Expected texts are loaded from the string table while the test runs, so a changed wording in
    // the language library needs no change here.
    static std::string Text(UINT nId)
    {
        CString s;
        s.LoadString(nId);
        return s.str();
    }

    // Runs fn and returns the boxes it showed (each closed with OK).
    std::vector<DialogView> Boxes(const std::function<void()>& fn)
    {
        // The watcher has to exist before fn runs, because a modal box blocks its caller until
        // something closes it. What the watcher could not handle becomes a test failure here.
        DialogWatcher watcher(qortest::Press({IDOK}));
        fn();
        for (const std::string& p : watcher.Problems())
            ADD_FAILURE() << p;
        return watcher.Seen();
    }

    // A context as the exports build it: default text 8500, title 510.
    static void Prepare(CQORCmdContext& ctx)
    {
        ctx.SetDefErrDesc(8500, nullptr);
        ctx.SetTitleId(510);
    }

    qortest::CallLog m_calls;
    // Owned by the fixture; replaced only through UseLanguage.
    HMODULE hLanguage = nullptr;
    YAV::CTrace trace{22, 6, nullptr};
};

// One row of the table: how the failure is handed to the handler, and what the box must then show.
// The texts are functions, so they are worked out when the row is checked.
struct ShownCase
{
    const char* name;
    std::function<void(CQORCmdContext&)> handle;
    std::function<std::string()> text;
    std::function<std::string()> detail;   // empty: text area 2 hidden
};

TEST_F(ErrHandlerTest, EachKindOfFailureShowsItsTextAndDetail)
{
    // The exceptions live as long as the table, because the lambdas hold them by reference and
    // some rows compare the box with their GetDescription.
    const YAV::CInvalidArgException invalidArg("bad value", "module.cpp", 17);
    // Low word 0x200 is the last value that still gets a box; 0x80040201 is treated as reported
    // already.
    const YAV::CComException com200(static_cast<HRESULT>(0x80040200), "p->Call()", "com.cpp", 3);
    const YAV::CException denied(0x80070005, "access.cpp", 5);
    const YAV::CModuleException module("The module says no.", 0x80004005, "mod.cpp", 9);
    const std::string none;
    // Detail appears just for the invalid argument and the COM failure; the other rows expect text
    // area 2 to be hidden. The text "%s%n" of the runtime_error must not reach the box, which
    // shows string 8501 in its place.
    const ShownCase cases[] = {
        {"invalid argument", [&](CQORCmdContext& c) { CQORErrHandler::HandleError(invalidArg, c); },
         [] { return Text(8501); }, [&] { return invalidArg.GetDescription(); }},
        {"COM, low word 0x200", [&](CQORCmdContext& c) { CQORErrHandler::HandleError(com200, c); },
         [] { return Text(8501); }, [&] { return com200.GetDescription(); }},
        {"access denied", [&](CQORCmdContext& c) { CQORErrHandler::HandleError(denied, c); },
         [] { return Text(2091); }, [&] { return none; }},
        {"memory", [](CQORCmdContext& c) { CQORErrHandler::HandleError(YAV::CMemoryException("full", "m.cpp", 1), c); },
         [] { return std::string(kOutOfMemoryText); }, [&] { return none; }},
        {"unexpected",
         [](CQORCmdContext& c) { CQORErrHandler::HandleError(YAV::CUnexpectedException("odd", "u.cpp", 1), c); },
         [] { return std::string(kUnexpectedFailureText); }, [&] { return none; }},
        {"module", [&](CQORCmdContext& c) { CQORErrHandler::HandleError(module, c); },
         [] { return std::string("The module says no."); }, [&] { return none; }},
        {"class library memory",
         [](CQORCmdContext& c) {
             // Class library exceptions are passed by pointer, and the handler leaves them alive:
             // the caller has to call Delete once it has returned.
             CMemoryException* e = new CMemoryException;
             CQORErrHandler::HandleError(e, c);
             e->Delete();
         },
         [] { return std::string(kOutOfMemoryText); }, [&] { return none; }},
        {"class library other",
         [](CQORCmdContext& c) {
             ::CException* e = new ::CException;
             CQORErrHandler::HandleError(e, c);
             e->Delete();
         },
         [] { return Text(8501); }, [&] { return none; }},
        {"std::bad_alloc", [](CQORCmdContext& c) { CQORErrHandler::HandleError(std::bad_alloc(), c); },
         [] { return std::string(kOutOfMemoryText); }, [&] { return none; }},
        {"std::runtime_error", [](CQORCmdContext& c) { CQORErrHandler::HandleError(std::runtime_error("%s%n"), c); },
         [] { return Text(8501); }, [&] { return none; }},
        {"anything else", [](CQORCmdContext& c) { CQORErrHandler::HandleError(c); }, [] { return Text(8500); },
         [&] { return none; }},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With both flags false, each row ends in one box.
        CQORCmdContext ctx("UVX_OnEditMenuItem", nullptr, false, false);
        Prepare(ctx);
        std::vector<DialogView> boxes = Boxes([&] { c.handle(ctx); });
        // Stops the test before boxes[0] is read from an empty list.
        ASSERT_EQ(1u, boxes.size());
        const DialogView& box = boxes[0];
        // The caption is the title text followed by the id of its string.
        EXPECT_EQ(Text(510) + " (jres:510)", box.caption);
        EXPECT_EQ(c.text(), box.Control(6601).text);
        std::string detail = c.detail();
        // An empty detail must hide the control, not just leave it blank.
        EXPECT_EQ(!detail.empty(), box.Control(6602).visible);
        if (!detail.empty()) {
            // Removing one character at each hit drops the CR and keeps the LF, so "a\r\nb"
            // becomes "a\nb" and can be compared with the description.
            std::string shown = box.Control(6602).text;
            // The edit control shows line breaks as CR LF.
            for (std::string::size_type p = shown.find("\r\n"); p != std::string::npos; p = shown.find("\r\n", p))
                shown.erase(p, 1);
            EXPECT_EQ(detail, shown);
        }
        // System icons are shared, so loading the icon again gives the same handle and the handles
        // can be compared.
        EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), box.Control(6625).icon);
    }
}

TEST_F(ErrHandlerTest, ModuleOwnFailureShowsItsDetailAndTitle)
{
    CQORCmdContext ctx("UVX_OnExtrasMenuItem", nullptr, false, false);
    Prepare(ctx);
    // Carries its own text 1050, detail 1051 and title 1052. The title must win over the 510 that
    // Prepare gave the context.
    CQORException e(1050, nullptr, 1051, 1052, 0x42, "qor.cpp", 1);
    std::vector<DialogView> boxes = Boxes([&] { CQORErrHandler::HandleError(e, ctx); });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text(1052) + " (jres:1052)", boxes[0].caption);
    EXPECT_EQ(Text(1050), boxes[0].Control(6601).text);
    EXPECT_EQ(Text(1051), boxes[0].Control(6602).text);
}

TEST_F(ErrHandlerTest, InterfaceFailuresAboveLowWord0x200CountAsReported)
{
    CQORCmdContext ctx("UVX_OnEditMenuItem", nullptr, true, false);
    Prepare(ctx);
    YAV::CComException e(static_cast<HRESULT>(0x80040201), "p->Call()", "com.cpp", 3);
    EXPECT_TRUE(Boxes([&] { CQORErrHandler::HandleError(e, ctx); }).empty());
    EXPECT_TRUE(m_calls.Of("K4QOR_LogSummary").empty());
    std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(4, lines[0].level);
    EXPECT_EQ("com.cpp", lines[0].function);
}

TEST_F(ErrHandlerTest, ForeignMessagesAreTracedAsTextUnderTheExportName)
{
    CQORCmdContext ctx("UVX_OnChartMenuItem", nullptr, false, true);
    Prepare(ctx);
    // A message from outside may hold percent signs. It has to be traced as data: used as a
    // format, "%s" and "%n" would read or write through arguments that do not exist. An empty
    // message and a call without an exception each get a fixed text.
    CQORErrHandler::HandleError(std::runtime_error("100%s done %n"), ctx);
    CQORErrHandler::HandleError(std::runtime_error(""), ctx);
    CQORErrHandler::HandleError(ctx);
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_OnChartMenuItem", "100%s done %n"));
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_OnChartMenuItem", "std::exception occured."));
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_OnChartMenuItem", "An unexpected error occured."));
}

TEST_F(ErrHandlerTest, MissingStringsFallBackToTheInternalErrorText)
{
    // Has to come before the contexts are prepared, since SetDefErrDesc loads its text at once and
    // does not wait for the report.
    UseLanguage(qortest::LoadVariant("k4plugrs_few", "k4plugrs.dll"));
    const YAV::CException denied(0x80070005, "access.cpp", 5);
    const YAV::CInvalidArgException invalidArg("bad value", "module.cpp", 17);
    const std::vector<std::function<void(CQORCmdContext&)>> handlers = {
        [&](CQORCmdContext& c) { CQORErrHandler::HandleError(invalidArg, c); },
        [&](CQORCmdContext& c) { CQORErrHandler::HandleError(denied, c); },
        [](CQORCmdContext& c) { CQORErrHandler::HandleError(std::logic_error("no"), c); },
        [](CQORCmdContext& c) { CQORErrHandler::HandleError(c); },
        // A module exception whose string is missing has no message.
        [](CQORCmdContext& c) { CQORErrHandler::HandleError(YAV::CModuleException(8501, nullptr, YAV::CException::kNoCode, "m.cpp", 1), c); },
    };
    for (size_t i = 0; i < handlers.size(); ++i) {
        SCOPED_TRACE(i);
        CQORCmdContext ctx("UVX_OnEditMenuItem", nullptr, false, false);
        Prepare(ctx);
        // The default text is missing too, so the handler has no string left to show and must use
        // its built-in one.
        EXPECT_EQ("", ctx.GetDefErrDesc());
        std::vector<DialogView> boxes = Boxes([&] { handlers[i](ctx); });
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(kInternalError, boxes[0].Control(6601).text);
    }
}

TEST_F(ErrHandlerTest, WithoutLanguageResourcesTheProgramsStringsAreNotUsed)
{
    // The box template still comes from the language library; its strings are gone.
    YAV::SetResourceHandle(nullptr);
    // One context serves the whole test, and the failed load of its default text is traced once,
    // when Prepare runs. The later handlers find the empty text and fall back to the built-in one.
    CQORCmdContext ctx("UVX_OnEditMenuItem", nullptr, false, false);
    Prepare(ctx);
    EXPECT_EQ("", ctx.GetDefErrDesc());
    EXPECT_EQ(1, qortest::CountTraceLines(4, "CQORCmdContext::SetDefErrDesc", "LoadString failed"));
    ctx.SetDefErrDescDetail(8501, nullptr);
    EXPECT_EQ("", ctx.GetDefErrDescDetail());
    EXPECT_EQ(1, qortest::CountTraceLines(4, "CQORCmdContext::SetDefErrDescDetail", "LoadString failed"));

    const YAV::CException denied(0x80070005, "access.cpp", 5);
    const YAV::CInvalidArgException invalidArg("bad value", "module.cpp", 17);
    const std::vector<std::function<void(CQORCmdContext&)>> handlers = {
        [&](CQORCmdContext& c) { CQORErrHandler::HandleError(invalidArg, c); },
        [&](CQORCmdContext& c) { CQORErrHandler::HandleError(denied, c); },
        [](CQORCmdContext& c) { CQORErrHandler::HandleError(c); },
    };
    for (size_t i = 0; i < handlers.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<DialogView> boxes = Boxes([&] { handlers[i](ctx); });
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(kInternalError, boxes[0].Control(6601).text);
    }
}

TEST_F(ErrHandlerTest, SummaryGetsStartAndEndTimeAlsoWhenSilent)
{
    K4CF_Control()->answers.times = {"10:00:00", "10:00:05"};
    CQORCmdContext ctx("UVX_ObjectCreate", nullptr, true, true);
    Prepare(ctx);
    EXPECT_EQ("10:00:00", ctx.GetStartTime());
    EXPECT_TRUE(Boxes([&] { CQORErrHandler::HandleError(ctx); }).empty());
    const std::vector<qortest::LoggedCall> calls = m_calls.Of("K4QOR_LogSummary");
    ASSERT_EQ(1u, calls.size());
    const nlohmann::json expected = {{"pMsgLog", nullptr},
                                     {"hLanguage", qortest::LoggedPointer(hLanguage)},
                                     {"startTime", "10:00:00"},
                                     {"endTime", "10:00:05"}};
    EXPECT_EQ(expected, calls[0].Ins());
}

TEST_F(ErrHandlerTest, ReportWithoutTextShowsTheDefaultTextUnderTheContextTitle)
{
    CQORCmdContext ctx("UVX_EditMenuItemGetV6_1", nullptr, false, false);
    ctx.SetDefErrDesc(1050, nullptr);
    ctx.SetDefErrDescDetail(1051, nullptr);
    ctx.SetTitleId(510);
    // An empty text makes Report use the text and detail of the context; the detail passed along
    // with it is dropped as well.
    std::vector<DialogView> boxes = Boxes([&] { CQORErrHandler::Report(ctx, "", "ignored", 0, 0); });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text(510) + " (jres:510)", boxes[0].caption);
    EXPECT_EQ(Text(1050), boxes[0].Control(6601).text);
    EXPECT_EQ(Text(1051), boxes[0].Control(6602).text);
}

TEST_F(ErrHandlerTest, MessageLogTakesTheReportInsteadOfTheBox)
{
    qortest::MsgLogDouble host;
    // Not a real window. The value is only handed through and compared at the end.
    HWND hParent = reinterpret_cast<HWND>(0x4321);
    {
        // The inner block ends the life of the context. SetMsgLog adds a reference, from 1 to 2,
        // and the destructor has to give it back, which is checked after the block.
        CQORCmdContext ctx("UVX_OnEditMenuItem", hParent, false, false);
        Prepare(ctx);
        ctx.SetMsgLog(host.Interface());
        EXPECT_EQ(2, host.refs);
        CQORException e(1050, nullptr, 1051, 510, 0x99, "qor.cpp", 1);
        EXPECT_TRUE(Boxes([&] { CQORErrHandler::HandleError(e, ctx); }).empty());
    }
    EXPECT_EQ(1, host.refs);
    // The text becomes a line of type 2 with the object id 0x99. The detail follows as a second
    // line, indented by four blanks, with type 0 and no object id, and the log is then shown once.
    ASSERT_EQ(2u, host.lines.size());
    EXPECT_EQ(AnsiToWide(Text(1050).c_str()), host.lines[0].text);
    EXPECT_EQ(2, host.lines[0].msgType);
    EXPECT_EQ(0x99u, host.lines[0].objectId);
    EXPECT_EQ(L"    " + AnsiToWide(Text(1051).c_str()), host.lines[1].text);
    EXPECT_EQ(0, host.lines[1].msgType);
    EXPECT_EQ(0u, host.lines[1].objectId);
    ASSERT_EQ(1u, host.shows.size());
    EXPECT_EQ(hParent, host.shows[0].hwndParent);
}

TEST_F(ErrHandlerTest, FailureWhileReportingIsTracedAndGoesNoFurther)
{
    qortest::MsgLogDouble host;
    // Makes the message log fail at the moment it is to be shown, so the failure arises inside the
    // handler itself.
    host.showProtResult = E_FAIL;
    CQORCmdContext ctx("UVX_OnEditMenuItem", nullptr, false, false);
    Prepare(ctx);
    ctx.SetMsgLog(host.Interface());
    const YAV::CInvalidArgException e("bad value", "module.cpp", 17);
    EXPECT_NO_THROW(CQORErrHandler::HandleError(e, ctx));
    EXPECT_NO_THROW(CQORErrHandler::HandleError(std::runtime_error("x"), ctx));
    EXPECT_NO_THROW(CQORErrHandler::HandleError(ctx));
    EXPECT_EQ(3u, host.shows.size());
    // Only the failures inside the handler are counted. HandleError(ctx) traces the same words for
    // the original failure, but under the export name, so the count is 3 and not 4.
    EXPECT_EQ(3, qortest::CountTraceLines(4, "CQORErrHandler::HandleError", "An unexpected error occured."));
}

TEST_F(ErrHandlerTest, ErrorCodeToResultSeparatesTheInterfaceCode0x1001)
{
    struct Case { DWORD code; int result; };
    // Result 2 needs facility 4 and code 0x1001 together; the severity bit does not matter, as
    // 0x00041001 shows. 0x80071001 has the code but facility 7 and gives 1, and so does 0.
    const Case cases[] = {{0x80041001, 2}, {0x00041001, 2}, {0x80004005, 1}, {0x80041002, 1},
                          {0x80071001, 1}, {0xFFFFFFFF, 1}, {0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, ErrorCodeToResult(c.code)) << std::hex << c.code;
}

TEST_F(ErrHandlerTest, ContextKeepsItsSettings)
{
    std::vector<const char*> inserts = {"x", "y"};
    // The constructor accepts a null name and keeps it as an empty one, while SetFuncName rejects
    // both null and empty.
    CQORCmdContext ctx(nullptr, nullptr, false, false);
    EXPECT_EQ("", ctx.GetFuncName());
    EXPECT_THROW(ctx.SetFuncName(nullptr), YAV::CInvalidArgException);
    EXPECT_THROW(ctx.SetFuncName(""), YAV::CInvalidArgException);
    ctx.SetFuncName("UVX_TaskCopy");
    EXPECT_EQ("UVX_TaskCopy", ctx.GetFuncName());
    // An id without a string is still kept as the default id; only the text stays empty, and the
    // failed load is traced.
    ctx.SetDefErrDesc(4242, &inserts);
    EXPECT_EQ(4242u, ctx.GetDefErrId());
    EXPECT_EQ("", ctx.GetDefErrDesc());
    EXPECT_EQ(1, qortest::CountTraceLines(4, "CQORCmdContext::SetDefErrDesc", "LoadString failed"));
    ctx.SetDefErrDesc(8500, &inserts);
    EXPECT_EQ(Text(8500), ctx.GetDefErrDesc());
}

} // namespace
