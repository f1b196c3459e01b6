// Every engine function through the binding against the simulated engine: results,
// the engine reached once, BEGIN and END lines, parameter lines; exact lines for a
// table of representative functions; the list walker; records that travel unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CallLog.h"
#include "EngineBinding.h"
#include "EngineList.h"
#include "EngineProject.h"
#include "EngineTestSupport.h"

namespace {

// The transaction id handed to the calls. It comes back as the 7 in the prevTransactionId lines,
// so a change here must be made in those expected texts too.
const unsigned short kTid = 7;

class EngineFunctionsTest : public ::testing::Test {
protected:
    // The project is loaded anew for each test, because many calls here change it.
    void SetUp() override { reload(); }

    // Puts the engine back to the known project and looks up every id by its path. The table tests
    // call it again before each case, so a case finds neither the objects nor the changes of the
    // case before it. A failed ASSERT returns from reload only; inside a test's loop the case
    // would still run.
    void reload()
    {
        ASSERT_EQ("", loadEngineProject());
        cpu = sim::id("CPU1");
        fbt = sim::id("CPU1/FBT1");
        inVarType = sim::id("CPU1/FBT1/IN1");
        outVarType = sim::id("CPU1/FBT1/OUT1");
        inOutVarType = sim::id("CPU1/FBT1/IO1");
        element1 = sim::id("CPU1/FBT1/IO1/E1");
        ft = sim::id("CPU1/FT1");
        g1 = sim::id("CPU1/G1");
        ge1 = sim::id("CPU1/G1/GE1");
        chart = sim::id("CPU1/Chart1");
        cin = sim::id("CPU1/Chart1/CIN1");
        cout = sim::id("CPU1/Chart1/COUT1");
        cio = sim::id("CPU1/Chart1/CIO1");
        fb = sim::id("CPU1/Chart1/FB1");
        in1 = sim::id("CPU1/Chart1/FB1/IN1");
        out1 = sim::id("CPU1/Chart1/FB1/OUT1");
        io1 = sim::id("CPU1/Chart1/FB1/IO1");
        f1 = sim::id("CPU1/Chart1/F1");
        task = sim::id("CPU1/Task1");
        group = sim::id("CPU1/Task1/PG1");
        units = sim::id("Global declarations/Units");
        ASSERT_NE(0u, units);
        // Cleared last, after the load and the lookups, so that the lines and calls a test counts
        // are its own.
        resetLog();
        qortest::CallLog::Clear();
    }

    // The engine calls in the call log, one a line.
    static std::string engineCalls()
    {
        // Serves as the message of a failed expectation: it shows which engine calls were really
        // made, each as one line of JSON.
        std::string text;
        for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("engine"))
            text += call.Entry().dump() + "\n";
        return text;
    }

    // Built before SetUp and kept for the whole test: loggedTexts and the engine call counts read
    // what this log records.
    qortest::CallLog m_log;

    // The engine's record of an object, to hand back in an update.
    template <class Record>
    Record engineRecord(ObjectId id)
    {
        // The bytes are preset to 0xCC, so a record that the engine did not fill is easy to
        // recognise. recordGet fails when the object has no record of exactly this size, as when
        // Record does not fit the kind of object. That is reported, but the preset record is still
        // returned.
        Record record;
        std::memset(&record, 0xCC, sizeof(record));
        EXPECT_TRUE(sim::recordGet(id, &record, sizeof(record)));
        return record;
    }

    // Members and not locals: the lambdas of the case tables reach them through the fixture and so
    // read the ids of the latest reload.
    ObjectId cpu, fbt, inVarType, outVarType, inOutVarType, element1, ft, g1, ge1, chart, cin, cout, cio, fb,
        in1, out1, io1, f1, task, group, units;
};

// Returns the DB channel's lines without the banner. The search with rfind at position 0 is a
// prefix test, and only the first line is tried, so a list without a banner is returned whole.
std::vector<std::string> dbLinesWithoutBanner()
{
    std::vector<std::string> lines = loggedTexts("DB");
    if (!lines.empty() && lines[0].rfind("[BEGIN KvLogClient", 0) == 0)
        lines.erase(lines.begin());
    return lines;
}

// The name in a parameter line "  IN: name = value".
std::string paramName(const std::string& line, const char* direction)
{
    // With "IN:" the head is six characters long. In "  IN: mode = M_FIRST" the separator is found
    // at 10, and 10 - 6 = 4 characters give "mode". A line of the other direction yields a text
    // that names the wanted direction, so two such texts never compare equal.
    const std::string head = std::string("  ") + direction + " ";
    if (line.compare(0, head.size(), head) != 0)
        return "<not " + std::string(direction) + ": " + line + ">";
    return line.substr(head.size(), line.find(" = ") - head.size());
}

// The END line of a call that answered the number, for the numbers that the cases give.
std::string endLine(const char* function, std::uint32_t number)
{
    // The tail holds the number in five hex digits: 36 is 0x00024 and 166 is 0x000A6. The run of #
    // signs differs with the number, one for these two and two for 0x10003, so the tails are
    // written out and not computed. A case with another number needs a row here, otherwise the
    // lookup adds a failure and returns an empty text.
    const struct {
        std::uint32_t number;
        const char* tail;
    } tails[] = {{0, ""},
                 {36, " #ERROR_ID=0x00024"},
                 {166, " #ERROR_ID=0x000A6"},
                 {0x10003, " ##ERROR_ID=0x10003"}};
    for (const auto& t : tails)
        if (t.number == number)
            return std::string("END ") + function + t.tail;
    ADD_FAILURE() << "no END line is written out for number " << number;
    return std::string();
}

}  // namespace

// Runs one call of each function against a fresh project and checks what holds for them all: the
// result's number, a single call in the engine, the BEGIN and END lines and the pairing of the
// parameter lines. Exact parameter texts are left to the next test.
TEST_F(EngineFunctionsTest, EveryFunctionReachesTheEngineOnceAndIsTraced)
{
    // Buffers and records of the calls, preset as callers preset them.
    ObjectId a = 0, b = 0, c = 0;
    // The locals are shared by all cases and are not reset by reload, which restores only the
    // project and its ids. A case that depends on the content of a record must therefore set it in
    // its own lambda.
    unsigned long long iter = 0, extra = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    BOOL isConnection = TRUE;
    std::int32_t connectionFlag = 1;
    std::uint32_t connectionType = 0;
    long length = 0, selector = 1;
    char text1[260] = {}, text2[260] = {}, text3[260] = {};
    char separator[2] = ".";
    char blob[8] = {};
    OutCpu outCpu = {};
    OutAsTask outAsTask = {};
    GlProperties properties = {};
    IEC_DateAndTime stamp = {};
    // In a SYSTEMTIME the day of the week comes before the day: 3, 5, 1 is month 3, a Friday, day
    // 1.
    SYSTEMTIME systemTime = {2024, 3, 5, 1, 10, 20, 30, 400};
    GlUda uda = {};
    tagTOD od = {};
    Iec_TextualRef textualRef = {1, {}};
    Iec_Resource resource;
    Iec_FunctionBlockType blockType;
    Iec_FunctionType functionType;
    Iec_InVarType inType;
    Iec_OutVarType outType;
    Iec_InOutVarType inOutType;
    Iec_VarTypeElement typeElement;
    Iec_GlobalVar globalVar = {};
    Iec_Task taskRecord = {};
    Iec_ProcessingGroup groupRecord;
    Iec_Vek vek;
    Iec_VekInVar vekIn;
    Iec_VekOutVar vekOut;
    Iec_VekInOutVar vekInOut;
    Iec_FunctionBlock block;
    Iec_BlockInfo blockInfo;
    Iec_InVar inVar;
    Iec_OutVar outVar;
    Iec_InOutVar inOutVar;
    Iec_VarIdent ident;
    Iec_VarElement varElement;

    // number is the error number expected from the call. A call may carry a nonzero one and still
    // have delivered its output, as the list functions do with 166.
    struct Case {
        const char* function;
        std::function<EngineErrorId()> call;
        std::uint32_t number;
    };
    // The lambdas capture by reference and run only in the loop below, after its reload. In the
    // list rows 0 means that more elements follow, as for the global variables G1 and G2 of the
    // CPU, and 166 that the first answer was already the last element.
    const Case cases[] = {
        {"gl_CpuIdGet", [&] { return gl_CpuIdGet(fb, a, outCpu, kTid); }, 0},
        {"gl_ProjectPathGet", [&] { return gl_ProjectPathGet(fb, text1, text2, kTid); }, 0},
        {"gl_ProcSeqElemPredGet", [&] { return gl_ProcSeqElemPredGet(task, f1, &a, &extra, kTid); }, 0},
        {"gl_LocalRunSeqPtrSet", [&] { return gl_LocalRunSeqPtrSet(chart, group, fb, kTid); }, 0},
        {"gl_LocalRunSeqPtrGet", [&] { return gl_LocalRunSeqPtrGet(chart, &a, &b, &c, kTid); }, 0},
        {"gl_ObjectAsTasksGet", [&] { return gl_ObjectAsTasksGet(M_FIRST, fb, &a, &b, &outAsTask, kTid); }, 0},
        {"gl_RunSeqElemsMove",
         [&] {
             // A list of one element that points at the fixture's own f1, so it holds the id from
             // the reload just before the call.
             const GlElemList list = {&f1, 1};
             return gl_RunSeqElemsMove(&list, group, group, 0, kTid);
         },
         0},
        {"gl_LogicalPathGetV6_0",
         [&] { return gl_LogicalPathGetV6_0(chart, &selector, text1, text2, text3, separator, TRUE, kTid); }, 0},
        {"gl_ObjectPropertiesGet", [&] { return gl_ObjectPropertiesGet(g1, &properties, kTid); }, 0},
        {"gl_ObjectCommentGet", [&] { return gl_ObjectCommentGet(g1, text1, kTid); }, 0},
        {"gl_ObjectCommentSet", [&] { return gl_ObjectCommentSet(g1, "new comment", kTid); }, 0},
        {"gl_ObjectNameGet", [&] { return gl_ObjectNameGet(g1, text1, kTid); }, 0},
        {"gl_ObjectCheck", [&] { return gl_ObjectCheck(g1, kTid); }, 0},
        {"gl_ObjectIdToSurrogate", [&] { return gl_ObjectIdToSurrogate(g1, &extra, kTid); }, 0},
        {"gl_TimeStampGet", [&] { return gl_TimeStampGet(g1, &stamp, kTid); }, 0},
        {"gl_TimeStampAlterationGet", [&] { return gl_TimeStampAlterationGet(cpu, &stamp, kTid); }, 0},
        {"gl_TimeStampAsStructureAlterationGet",
         [&] { return gl_TimeStampAsStructureAlterationGet(cpu, &stamp, kTid); }, 0},
        {"gl_TimestampSYStoIEC", [&] { return gl_TimestampSYStoIEC(systemTime, &stamp); }, 0},
        {"gl_TimestampIECtoSYS", [&] { return gl_TimestampIECtoSYS(&stamp, &systemTime); }, 0},
        {"gl_UdaUpdate",
         [&] {
             // Key and value of a new entry. The cases for gl_UdaGet and gl_UdaRemove set the key
             // again, because this record still holds what the calls before them left in it.
             SetRecordText(uda.key, "Size");
             SetRecordText(uda.value, "4");
             return gl_UdaUpdate(g1, TRUE, &uda, kTid);
         },
         0},
        {"gl_UdasGet", [&] { return gl_UdasGet(M_FIRST, g1, &iter, &uda, kTid); }, 0},
        {"gl_UdaGet",
         [&] {
             // The key is the input and the value the output: the entry "Color" belongs to the
             // loaded project.
             SetRecordText(uda.key, "Color");
             return gl_UdaGet(g1, &uda, kTid);
         },
         0},
        {"gl_UdaRemove",
         [&] {
             // Removes the entry only from the project of this case; the reload before the next
             // case brings it back.
             SetRecordText(uda.key, "Color");
             return gl_UdaRemove(g1, &uda, kTid);
         },
         0},
        {"gl_GlobalDeclCreate", [&] { return gl_GlobalDeclCreate("C:\\Projects\\Proj", &a, &b, &c, kTid); },
         0x10003},
        {"gl_UnitCreate", [&] { return gl_UnitCreate(units, "ms", &a, kTid); }, 0},
        {"gl_ObjectId_2_OD", [&] { return gl_ObjectId_2_OD(g1, &od, kTid); }, 0},
        {"iec_GlobalVarsGet", [&] { return iec_GlobalVarsGet(M_FIRST, cpu, &a, kTid); }, 0},
        {"iec_TasksGet", [&] { return iec_TasksGet(M_FIRST, cpu, &a, kTid); }, 166},
        {"iec_TaskElementsGet", [&] { return iec_TaskElementsGet(M_FIRST, IEC_SELECT_ALL, task, &a, &kind, kTid); },
         166},
        {"iec_ProcessingGroupBlocksGet",
         [&] { return iec_ProcessingGroupBlocksGet(M_FIRST, IEC_SELECT_ALL, group, &a, &kind, kTid); }, 0},
        {"iec_ChartsGet", [&] { return iec_ChartsGet(M_FIRST, IEC_SELECT_IS_VEK, cpu, &a, &kind, kTid); }, 166},
        {"iec_VekBlocksGet",
         [&] { return iec_VekBlocksGet(M_FIRST, IEC_SELECT_IS_FUNCTION_BLOCK, chart, &iter, &a, &kind, kTid); },
         166},
        {"iec_VarsGet", [&] { return iec_VarsGet(M_FIRST, IEC_SELECT_IS_IN_VAR, fb, &a, &kind, kTid); }, 166},
        {"iec_StructureElementsGet", [&] { return iec_StructureElementsGet(M_FIRST, inOutVarType, &iter, &a, kTid); },
         0},
        {"iec_SinksGet",
         [&] { return iec_SinksGet(M_FIRST, g1, &a, &kind, &isConnection, &connectionFlag, kTid); }, 166},
        {"iec_SourcesGetV6_0",
         [&] { return iec_SourcesGetV6_0(M_FIRST, in1, &a, &kind, &connectionType, &textualRef, kTid); }, 166},
        {"iec_BlockTypeGet", [&] { return iec_BlockTypeGet(fb, &a, kTid); }, 0},
        {"iec_VarTypeGet", [&] { return iec_VarTypeGet(in1, &a, kTid); }, 0},
        {"iec_ProcessingGroupTaskGet", [&] { return iec_ProcessingGroupTaskGet(group, &a, kTid); }, 0},
        {"iec_BlockVekGet", [&] { return iec_BlockVekGet(fb, &a, kTid); }, 0},
        {"iec_VarBlockGet", [&] { return iec_VarBlockGet(in1, &a, kTid); }, 0},
        {"iec_VarElementVarGet", [&] { return iec_VarElementVarGet(ge1, &a, &kind, kTid); }, 0},
        {"iec_ObjectTypeGet", [&] { return iec_ObjectTypeGet(fb, &kind, kTid); }, 0},
        {"iec_ResourceRead", [&] { return iec_ResourceRead(cpu, &resource, kTid); }, 0},
        {"iec_FunctionBlockTypeRead", [&] { return iec_FunctionBlockTypeRead(fbt, &blockType, kTid); }, 0},
        {"iec_FunctionTypeRead", [&] { return iec_FunctionTypeRead(ft, &functionType, kTid); }, 0},
        {"iec_InVarTypeRead", [&] { return iec_InVarTypeRead(inVarType, &inType, kTid); }, 0},
        {"iec_OutVarTypeRead", [&] { return iec_OutVarTypeRead(outVarType, &outType, kTid); }, 0},
        {"iec_InOutVarTypeRead", [&] { return iec_InOutVarTypeRead(inOutVarType, &inOutType, kTid); }, 0},
        {"iec_VarTypeElementRead", [&] { return iec_VarTypeElementRead(element1, &typeElement, kTid); }, 0},
        {"iec_GlobalVarRead", [&] { return iec_GlobalVarRead(g1, &globalVar, kTid); }, 0},
        {"iec_TaskRead", [&] { return iec_TaskRead(task, &taskRecord, kTid); }, 0},
        {"iec_ProcessingGroupRead", [&] { return iec_ProcessingGroupRead(group, &groupRecord, kTid); }, 0},
        {"iec_VekRead", [&] { return iec_VekRead(chart, &vek, kTid); }, 0},
        {"iec_VekInVarRead", [&] { return iec_VekInVarRead(cin, &vekIn, kTid); }, 0},
        {"iec_VekOutVarRead", [&] { return iec_VekOutVarRead(cout, &vekOut, kTid); }, 0},
        {"iec_VekInOutVarRead", [&] { return iec_VekInOutVarRead(cio, &vekInOut, kTid); }, 0},
        {"iec_FunctionBlockRead", [&] { return iec_FunctionBlockRead(fb, &block, &blockInfo, kTid); }, 0},
        {"iec_InVarRead", [&] { return iec_InVarRead(in1, &inVar, &ident, kTid); }, 0},
        {"iec_OutVarRead", [&] { return iec_OutVarRead(out1, &outVar, &ident, kTid); }, 0},
        {"iec_InOutVarRead", [&] { return iec_InOutVarRead(io1, &inOutVar, &ident, kTid); }, 0},
        {"iec_VarElementRead", [&] { return iec_VarElementRead(ge1, &varElement, kTid); }, 0},
        {"iec_GlobalVarWrite",
         [&] {
             // Emptied first, since iec_GlobalVarRead filled the same record in an earlier case.
             // Without this the new variable would take over G1's other fields.
             globalVar = {};
             SetRecordText(globalVar.name, "G3");
             globalVar.dataType = IEC_INT;
             return iec_GlobalVarWrite(cpu, &globalVar, &a, kTid);
         },
         0},
        {"iec_GlobalVarUpdate",
         [&] {
             // An update hands over the whole record. It starts from the engine's current one, so
             // that only the field set on the next line differs.
             globalVar = engineRecord<Iec_GlobalVar>(g1);
             SetRecordText(globalVar.secondText, "symbol path");
             return iec_GlobalVarUpdate(g1, &globalVar, kTid);
         },
         0},
        {"iec_TaskWrite",
         [&] {
             // Starts from an empty record, because the earlier iec_TaskRead left Task1's data in
             // it.
             taskRecord = {};
             SetRecordText(taskRecord.name, "Task2");
             return iec_TaskWrite(cpu, &taskRecord, &a, kTid);
         },
         0},
        {"iec_VekInVarUpdate",
         [&] {
             // The same pattern as for the global variable, and for the four updates after it:
             // fetch the engine's record, change one field, hand the whole back.
             vekIn = engineRecord<Iec_VekInVar>(cin);
             SetRecordText(vekIn.value, "8");
             return iec_VekInVarUpdate(cin, &vekIn, kTid);
         },
         0},
        {"iec_FunctionBlockUpdate",
         [&] {
             block = engineRecord<Iec_FunctionBlock>(fb);
             block.numberInVars = 4;
             return iec_FunctionBlockUpdate(fb, &block, kTid);
         },
         0},
        {"iec_InVarUpdate",
         [&] {
             inVar = engineRecord<Iec_InVar>(in1);
             SetRecordText(inVar.value, "2");
             return iec_InVarUpdate(in1, &inVar, kTid);
         },
         0},
        {"iec_OutVarUpdate",
         [&] {
             outVar = engineRecord<Iec_OutVar>(out1);
             SetRecordText(outVar.value, "TRUE");
             return iec_OutVarUpdate(out1, &outVar, kTid);
         },
         0},
        {"iec_BlobLengthGet", [&] { return iec_BlobLengthGet(g1, &length, kTid); }, 0},
        {"iec_BlobRead", [&] { return iec_BlobRead(g1, sizeof(blob), &length, blob, kTid); }, 0},
        {"iec_BlobWrite", [&] { return iec_BlobWrite(g1, 3, "xyz", kTid); }, 0},
        {"iec_BlobDelete", [&] { return iec_BlobDelete(g1, kTid); }, 0},
    };
    // Guards the table against lost or added rows. A new engine function needs a row above and a
    // higher count here.
    ASSERT_EQ(73u, sizeof(cases) / sizeof(cases[0])) << "every engine function once";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Must come before the call: it undoes the changes of the previous case, renews the ids
        // that the lambda reads and empties the log that is examined below.
        reload();
        const EngineErrorId rc = c.call();
        EXPECT_EQ(c.number, errorIdNumber(rc)) << engineCalls();
        // Goes through the binding as well, and so adds a BEGIN and an END line of its own after
        // those of the tested call.
        EXPECT_EQ(c.number, gl_ErrorIdGet(rc));
        const std::string function = c.function;
        // Counted by name, so the extra gl_ErrorIdGet does not disturb it. It also catches a
        // binding that answers by itself without calling the engine.
        EXPECT_EQ(1u, qortest::CallLog::Count(c.function, "engine"));

        const std::vector<std::string> db = dbLinesWithoutBanner();
        // At least two and not exactly two, because of the lines from gl_ErrorIdGet. The tested
        // call ran first, so its own lines are db[0] and db[1].
        ASSERT_LE(2u, db.size());
        EXPECT_EQ("BEGIN " + function, db[0]);
        EXPECT_EQ(endLine(c.function, c.number), db[1]);

        // As many "OUT:" lines as "IN:" lines, for the same parameters in the same
        // order, the transaction id last (except where only one side is traced).
        const std::vector<std::string> params = loggedTexts("DB_PARATRACE");
        const std::size_t half = params.size() / 2;
        ASSERT_EQ(half * 2, params.size());
        // The two timestamp conversions take no transaction id. gl_CpuIdGet takes one but traces
        // only its object id going in and its CPU id coming out, so neither the last line nor the
        // names would match.
        const bool withTid = function != "gl_TimestampSYStoIEC" && function != "gl_TimestampIECtoSYS" &&
            function != "gl_CpuIdGet";
        if (withTid) {
            // Stops before params[half - 1] and params.back() are read from an empty list.
            ASSERT_LE(2u, params.size());
            EXPECT_EQ("  IN: prevTransactionId  = 7", params[half - 1]);
            EXPECT_EQ("  OUT: prevTransactionId  = 7", params.back());
            for (std::size_t i = 0; i < half; ++i)
                EXPECT_EQ(paramName(params[i], "IN:"), paramName(params[half + i], "OUT:"));
        }
    }
}

// Compares the complete lines for functions picked for their different parameters: texts, records,
// lists, blobs and plain ids. Several parameters are deliberately absent from the expected lines,
// among them selectors and object kinds, since the binding does not trace them.
TEST_F(EngineFunctionsTest, RepresentativeFunctionsTraceTheirParameters)
{
    // Taken once, before the loop reloads the project. The expectations therefore rely on each
    // load giving the objects the same ids.
    const std::string fbText = sim::idText(fb), g1Text = sim::idText(g1), chartText = sim::idText(chart),
                      in1Text = sim::idText(in1), cpuText = sim::idText(cpu), zero = "0000:0000:0:0000000";
    // Two blanks stand before the equals sign here, as in the line for useFullTHPath; the other
    // parameters have one.
    const std::string tidIn = "  IN: prevTransactionId  = 7", tidOut = "  OUT: prevTransactionId  = 7";

    ObjectId a = 0, b = 0, c = 0;
    unsigned long long iter = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    BOOL isConnection = TRUE;
    std::int32_t connectionFlag = 1;
    long length = 0, selector = 1;
    char projectName[26] = {}, logicalPath[257] = {}, objectName[52] = {};
    char separator[2] = ".";
    // Exactly as long as the blob in the project and without a NUL. The traced "xxx" and "abc"
    // thus depend on the length passed along and not on a terminator.
    char blob[3];
    std::memset(blob, 'x', sizeof(blob));
    OutCpu outCpu = {};
    GlUda uda = {};
    tagTOD od = {};
    IEC_DateAndTime stamp = {};
    Iec_GlobalVar globalVar = {};

    struct Case {
        const char* function;
        std::function<EngineErrorId()> call;
        // A function and not a finished list, because some expected texts exist only after the
        // call: iter is filled by it, and the path CPU1/G3 leads to an object only once the
        // variable has been written.
        std::function<std::vector<std::string>()> expected;  // after the call
        std::uint32_t number;
    };
    const Case cases[] = {
        {"gl_CpuIdGet", [&] { return gl_CpuIdGet(fb, a, outCpu, kTid); },
         [&] { return std::vector<std::string>{"  IN: objectId = " + fbText, "  OUT: cpuId = " + cpuText}; }, 0},
        {"gl_LogicalPathGetV6_0",
         [&] { return gl_LogicalPathGetV6_0(chart, &selector, projectName, logicalPath, objectName, separator, TRUE,
                                            kTid); },
         [&] {
             // Seven parameters are traced of the eight passed: the selector has no line. The
             // separator is printed bare, the other texts in quotes after (char *), and the name
             // buffers are empty going in.
             return std::vector<std::string>{
                 "  IN: objectId = " + chartText, "  IN: projectName = (char *)\"\"",
                 "  IN: logicalPath = (char *)\"\"", "  IN: objectName = (char *)\"\"", "  IN: separator = .",
                 "  IN: useFullTHPath  = TRUE", tidIn, "  OUT: objectId = " + chartText,
                 "  OUT: projectName = (char *)\"Proj\"", "  OUT: logicalPath = (char *)\"Plant.Area1.Chart1\"",
                 "  OUT: objectName = (char *)\"Chart1\"", "  OUT: separator = .", "  OUT: useFullTHPath  = TRUE",
                 tidOut};
         }, 0},
        {"gl_ObjectId_2_OD", [&] { return gl_ObjectId_2_OD(g1, &od, kTid); },
         [&] {
             // The descriptor of CPU1/G1 (0001:0007:1:000000d), its words 4, 5, 2, 3, 0 and 1 in that order.
             return std::vector<std::string>{"  IN: objectId = " + g1Text, "  IN: OD = OD#000000:0:000000:0:000000:0",
                                             tidIn, "  OUT: objectId = " + g1Text,
                                             "  OUT: OD = OD#000001:0:000007:0:00000d:1", tidOut};
         }, 0},
        {"gl_UdaGet",
         [&] {
             // The key is set before the call, so it already appears in the IN line; the value is
             // still empty there and is "red" coming out.
             SetRecordText(uda.key, "Color");
             return gl_UdaGet(g1, &uda, kTid);
         },
         [&] {
             return std::vector<std::string>{"  IN: objectId = " + g1Text, "  IN: uda = {key=\"Color\", value=\"\"}",
                                             tidIn, "  OUT: objectId = " + g1Text,
                                             "  OUT: uda = {key=\"Color\", value=\"red\"}", tidOut};
         }, 0},
        {"gl_GlobalDeclCreate", [&] { return gl_GlobalDeclCreate("C:\\Projects\\Proj", &a, &b, &c, kTid); },
         [&] {
             // Although the call answers 0x10003, the three ids come back filled. The last one
             // equals units, which reload looked up before the call, so they are those of the
             // declarations the project already has.
             return std::vector<std::string>{
                 "  IN: projectPath = (char *)\"C:\\Projects\\Proj\"", "  IN: globalDeclId = " + zero,
                 "  IN: enumTypesId = " + zero, "  IN: unitsId = " + zero, tidIn,
                 "  OUT: projectPath = (char *)\"C:\\Projects\\Proj\"",
                 "  OUT: globalDeclId = " + sim::idText(sim::id("Global declarations")),
                 "  OUT: enumTypesId = " + sim::idText(sim::id("Global declarations/Enumerations")),
                 "  OUT: unitsId = " + sim::idText(units), tidOut};
         }, 0x10003},
        {"gl_TimestampSYStoIEC",
         [&] {
             // The call is traced by its BEGIN and END lines alone; the list of parameter lines is
             // empty.
             const SYSTEMTIME st = {2024, 3, 5, 1, 10, 20, 30, 400};
             return gl_TimestampSYStoIEC(st, &stamp);
         },
         [] { return std::vector<std::string>{}; }, 0},
        {"iec_VekBlocksGet",
         [&] { return iec_VekBlocksGet(M_FIRST, IEC_SELECT_IS_FUNCTION_BLOCK, chart, &iter, &a, &kind, kTid); },
         [&] {
             // Neither the selection nor the kind has a line. The iterator is written in the form
             // of an id, which is why idText is applied to iter after the call.
             return std::vector<std::string>{"  IN: mode = M_FIRST", "  IN: chartId = " + chartText, "  IN: iter = " + zero,
                                             "  IN: blockId = " + zero, tidIn, "  OUT: mode = M_FIRST",
                                             "  OUT: chartId = " + chartText, "  OUT: iter = " + sim::idText(iter),
                                             "  OUT: blockId = " + fbText, tidOut};
         }, 166},
        {"iec_SinksGet",
         [&] { return iec_SinksGet(M_FIRST, g1, &a, &kind, &isConnection, &connectionFlag, kTid); },
         [&] {
             // G1 has a single sink, the input IN1 of the block, so the first answer is 166
             // already. The kind and the connection flag are filled but not traced.
             return std::vector<std::string>{"  IN: mode = M_FIRST", "  IN: sourceId = " + g1Text, "  IN: sinkId = " + zero,
                                             "  IN: isConnection = TRUE", tidIn, "  OUT: mode = M_FIRST",
                                             "  OUT: sourceId = " + g1Text, "  OUT: sinkId = " + in1Text,
                                             "  OUT: isConnection = TRUE", tidOut};
         }, 166},
        {"iec_BlobRead", [&] { return iec_BlobRead(g1, sizeof(blob), &length, blob, kTid); },
         [&] {
             // blobLen is the size of the caller's buffer and stays 3. blobLenAct is the length
             // reported by the engine, 0 before the call and 3 after it.
             return std::vector<std::string>{"  IN: objectId = " + g1Text, "  IN: blobLen = 3", "  IN: blobLenAct = 0",
                                             "  IN: largeObject = (char *)\"xxx\"", tidIn,
                                             "  OUT: objectId = " + g1Text, "  OUT: blobLen = 3",
                                             "  OUT: blobLenAct = 3", "  OUT: largeObject = (char *)\"abc\"", tidOut};
         }, 0},
        {"iec_ObjectTypeGet", [&] { return iec_ObjectTypeGet(fb, &kind, kTid); },
         [&] {
             // The kind is this call's only output, and it has no line of its own: both halves
             // look the same.
             return std::vector<std::string>{"  IN: objectId = " + fbText, tidIn, "  OUT: objectId = " + fbText,
                                             tidOut};
         }, 0},
        {"iec_GlobalVarWrite",
         [&] {
             SetRecordText(globalVar.name, "G3");
             globalVar.dataType = IEC_INT;
             return iec_GlobalVarWrite(cpu, &globalVar, &a, kTid);
         },
         [&] {
             // The record is not traced, just the resource and the id. sim::id runs after the call
             // and finds the new variable under the name given in the record.
             return std::vector<std::string>{"  IN: resourceId = " + cpuText, "  IN: globalVarId = " + zero, tidIn,
                                             "  OUT: resourceId = " + cpuText,
                                             "  OUT: globalVarId = " + sim::idText(sim::id("CPU1/G3")), tidOut};
         }, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.function);
        reload();
        // The expected IN lines show zero ids, so whatever the previous case wrote must go. The
        // other buffers are not reset: each serves one case only, and a second case using one
        // would find the first one's data.
        a = b = c = 0;
        iter = 0;
        kind = kObjectTypePreset;
        isConnection = TRUE;
        const EngineErrorId rc = entry.call();
        EXPECT_EQ(entry.number, errorIdNumber(rc)) << engineCalls();
        // expected() is evaluated here, after entry.call() above, so it sees the ids and the
        // iterator that the call has written.
        EXPECT_EQ(entry.expected(), loggedTexts("DB_PARATRACE"));
        // Exactly two lines, unlike in the test before: here gl_ErrorIdGet is not called and
        // cannot add any.
        const std::vector<std::string> db = {std::string("BEGIN ") + entry.function, endLine(entry.function, entry.number)};
        EXPECT_EQ(db, dbLinesWithoutBanner());
    }
}

TEST_F(EngineFunctionsTest, FailureOfTheEngineComesBackWithItsNumber)
{
    // An id the engine does not know.
    IEC_OBJECT_TYPE kind = IEC_OBJ_NULL;
    // The END line is checked before gl_ErrorIdGet is called on the result, because that call
    // writes further lines to the same channel and back() would return one of them.
    const EngineErrorId rc = iec_ObjectTypeGet(0x0001000010000999ull, &kind, kTid);
    EXPECT_EQ("END iec_ObjectTypeGet #####ERROR_ID=0x20101", dbLinesWithoutBanner().back());
    EXPECT_EQ(0x20101u, gl_ErrorIdGet(rc));
    EXPECT_EQ(IEC_OBJ_NULL, kind);

    // An injected fault passes through whole: sub-code and module number as the engine composed them.
    const EngineErrorId injected = 0x0000ABC123020125ull;
    // Only the next call is hit (1) and the engine does not do the work (0). The same call
    // repeated below therefore succeeds and creates Task9, with no trace of the failed attempt in
    // the way.
    ASSERT_TRUE(sim::faultAdd("iec_TaskWrite", injected, 1, 0, 0));
    Iec_Task record = {};
    SetRecordText(record.name, "Task9");
    ObjectId taskId = 0;
    // Compares the whole 64-bit result and not just its number 0x20125, so a binding that rebuilt
    // the value from the number would fail here.
    EXPECT_EQ(injected, iec_TaskWrite(cpu, &record, &taskId, kTid));
    EXPECT_EQ(0u, iec_TaskWrite(cpu, &record, &taskId, kTid));
    EXPECT_EQ(taskId, sim::id("CPU1/Task9"));
}

TEST_F(EngineFunctionsTest, TextOutputsAreEmptiedBeforeTheCall)
{
    // Buffers without a NUL, as a caller may leave them.
    char path[260], file[260];
    // Filled to the last byte, so there is nothing to end the text. The binding has to empty the
    // buffer before it writes the IN lines, or it would trace these bytes and read past the end.
    std::memset(path, 'x', sizeof(path));
    std::memset(file, 'x', sizeof(file));
    ASSERT_EQ(0u, gl_ProjectPathGet(fb, path, file, kTid));
    EXPECT_STREQ("C:\\Projects\\Proj", path);
    const std::vector<std::string> lines = loggedTexts("DB_PARATRACE");
    // Four parameters traced twice: 0 to 3 are the IN lines and 4 to 7 the OUT lines, which puts
    // the returned projectFile at 6.
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("  IN: projectPath = (char *)\"\"", lines[1]);
    EXPECT_EQ("  IN: projectFile = (char *)\"\"", lines[2]);
    EXPECT_EQ("  OUT: projectFile = (char *)\"Proj.prj\"", lines[6]);

    // A call the engine fails without writing leaves empty texts, not the caller's bytes.
    char name[52] = "stale";
    char comment[257] = "stale";
    // With 0 as the count the fault stays for every call, and with run 0 the engine never writes
    // the text. The empty strings checked below can therefore come only from the binding.
    ASSERT_TRUE(sim::faultAdd("gl_ObjectNameGet", 0x20101, 0, 0, 0));
    ASSERT_TRUE(sim::faultAdd("gl_ObjectCommentGet", 0x20101, 0, 0, 0));
    EXPECT_EQ(0x20101u, errorIdNumber(gl_ObjectNameGet(g1, name, kTid)));
    EXPECT_EQ(0x20101u, errorIdNumber(gl_ObjectCommentGet(g1, comment, kTid)));
    EXPECT_STREQ("", name);
    EXPECT_STREQ("", comment);
}

TEST_F(EngineFunctionsTest, ListWalkerFollowsTheListProtocol)
{
    // last is the number that ends the walk: 166 after the last element of a list, 36 when there
    // is no element at all.
    struct Case {
        const char* what;
        ObjectId owner;
        std::vector<ObjectId> expected;
        std::uint32_t last;
    };
    // "several" takes two calls, 0 with G1 and then 166 with G2. "one" ends with its first call,
    // whose element still counts although the number is not 0. "none" asks a function without
    // input variables and must report nothing.
    const Case cases[] = {
        {"several", cpu, {g1, sim::id("CPU1/G2")}, 166},
        {"one", fb, {in1}, 166},
        {"none", f1, {}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ObjectId> found;
        ObjectId id = 0;
        IEC_OBJECT_TYPE kind = kObjectTypePreset;
        // The first lambda makes one engine call in the mode that the walker chooses; the second
        // runs for each element delivered and stores the id the first one left behind.
        const std::uint32_t number = WalkEngineList(
            [&](MODE mode) {
                // Cleared before each call, so that an id from the previous step cannot be stored
                // a second time when a call delivers nothing.
                id = 0;
                kind = kObjectTypePreset;
                return c.owner == cpu ? iec_GlobalVarsGet(mode, c.owner, &id, kTid)
                                      : iec_VarsGet(mode, IEC_SELECT_IS_IN_VAR, c.owner, &id, &kind, kTid);
            },
            [&] { found.push_back(id); });
        EXPECT_EQ(c.last, number);
        // Both end numbers count as complete: an empty list is a result and not a failure.
        EXPECT_TRUE(EngineListComplete(number));
        EXPECT_EQ(c.expected, found);
    }
}

TEST_F(EngineFunctionsTest, ListWalkerStopsAtAFailureWithWhatItHas)
{
    // The first call works normally and the second answers 0x20125, so the walk breaks off after
    // one element.
    ASSERT_TRUE(sim::faultAdd("iec_StructureElementsGet", 0x20125, 2, 0, 0));
    std::vector<ObjectId> found;
    // Lives outside the lambda and is not cleared there, unlike id: the function gets it back with
    // each call of the walk.
    unsigned long long iter = 0;
    ObjectId id = 0;
    const std::uint32_t number = WalkEngineList(
        [&](MODE mode) {
            id = 0;
            return iec_StructureElementsGet(mode, inOutVarType, &iter, &id, kNoTransaction);
        },
        [&] { found.push_back(id); });
    EXPECT_EQ(0x20125u, number);
    // The elements collected so far stay in found. A caller must ask EngineListComplete before it
    // takes them for the whole list.
    EXPECT_FALSE(EngineListComplete(number));
    EXPECT_EQ(std::vector<ObjectId>{element1}, found);
}

TEST_F(EngineFunctionsTest, RecordChangedInOneFieldKeepsEveryOtherByte)
{
    Iec_FunctionBlock read;
    // A byte that the engine does not write stays 0xCC here, while stored below is not preset. The
    // comparison at the end thus also asks that a read fills the whole record.
    std::memset(&read, 0xCC, sizeof(read));
    Iec_BlockInfo info;
    ASSERT_EQ(0u, iec_FunctionBlockRead(fb, &read, &info, kTid));
    Iec_FunctionBlock changed = read;
    changed.numberInVars = 5;
    ASSERT_EQ(0u, iec_FunctionBlockUpdate(fb, &changed, kTid));

    Iec_FunctionBlock stored;
    ASSERT_EQ(0u, iec_FunctionBlockRead(fb, &stored, &info, kTid));
    EXPECT_EQ(5u, stored.numberInVars);
    // The changed field is put back to its old value first, so that memcmp over the full size,
    // padding included, has to find no difference anywhere else.
    stored.numberInVars = read.numberInVars;
    EXPECT_EQ(0, std::memcmp(&read, &stored, sizeof(read)));
}

TEST_F(EngineFunctionsTest, RecordTextsAreReadWithinTheirFields)
{
    Iec_ProcessingGroup record;
    ASSERT_EQ(0u, iec_ProcessingGroupRead(group, &record, kTid));
    EXPECT_EQ("PG1", RecordText(record.name));
    EXPECT_EQ("group text", RecordText(record.secondText));

    // A field without its NUL ends at the field.
    std::memset(record.name, 'n', sizeof(record.name));
    EXPECT_EQ(std::string(23, 'n'), RecordText(record.name));
    SetRecordText(record.name, "a name much longer than the field can hold");
    // 22 characters and the NUL fill the 23 bytes. The check after it shows that the long text did
    // not spill into the other field.
    EXPECT_EQ("a name much longer tha", RecordText(record.name));
    EXPECT_EQ("group text", RecordText(record.secondText));
}
