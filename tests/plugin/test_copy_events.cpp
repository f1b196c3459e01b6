// Copy events through the module's exports, with the host's copies made in the
// simulated engine between them: tasks and block types for the destination CPU,
// the identity and comment of copied processing groups, the refusals.
#include "ModuleFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BlobProcessingGroup.h"
#include "classlib/cstring.h"
#include "EngineState.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4livfns_control.h"
#include "q9sim.h"

namespace {

using qortest::AddFault;
using qortest::CallLog;
using qortest::ChildNames;
using qortest::CommentOf;
using qortest::EngineCalls;
using qortest::HexText;
using qortest::IdText;
using qortest::LoggedCall;
using qortest::ObjectJson;
using qortest::RecordOf;

// Runs the module's copy-pre and copy-post exports against a project held in the simulated engine.
// In a full sequence copy-pre prepares the destination CPU, HostCopy takes the host's part, and
// copy-post carries the identities and comments of the processing groups over to the copy. Results
// are judged from the logged calls, the trace lines and the objects left in the engine. The call
// log is shared, so Forget stands between the steps wherever a count must cover only the later
// one. Injected engine answers drive the repeat and failure paths.
const unsigned short TRANS_ID = 0x0815;
// Engine answer that the module meets with one repeat when it writes a task, reads a group
// record's length or, outside the chart branch of copy-pre, looks up a CPU. Two in a row count as
// a failure.
const unsigned long long TRANSIENT = 0x20125;
// Engine answer that stands for a lasting failure, in contrast to TRANSIENT: a record write that
// gets it is not tried again.
const unsigned long long BAD_ARGUMENT = 0x20103;

// CPU1 runs the chart Line (with its sub-chart Detail) in three processing
// groups of two tasks; CPU2 has one task and no block types. The task Slow
// carries engine bytes behind its name.
const char PROJECT[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {
    "name": "Plant", "path": "C:\\Projects\\Plant", "file": "Plant.prj",
    "children": [
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "functionBlockType", "name": "ADD", "children": [
          {"kind": "inVarType", "name": "IN1", "dataType": "INT"},
          {"kind": "outVarType", "name": "OUT", "dataType": "INT"}]},
        {"kind": "functionBlockType", "name": "PID", "children": [
          {"kind": "inVarType", "name": "PV", "dataType": "REAL"}]},
        {"kind": "functionBlockType", "name": "UNUSED"},
        {"kind": "chart", "name": "Line", "children": [
          {"kind": "functionBlock", "name": "Sum", "type": "ADD"},
          {"kind": "functionBlock", "name": "Ctrl", "type": "PID"},
          {"kind": "functionBlock", "name": "Sum2", "type": "ADD"},
          {"kind": "functionBlock", "name": "Spare", "type": "ADD"},
          {"kind": "chart", "name": "Detail", "children": [
            {"kind": "functionBlock", "name": "Inner", "type": "ADD"}]}]},
        {"kind": "chart", "name": "Other"},
        {"kind": "task", "name": "Fast", "children": [
          {"kind": "processingGroup", "name": "Line", "chart": "CPU1/Line", "comment": "the line",
           "runSeq": ["CPU1/Line/Sum"]},
          {"kind": "processingGroup", "name": "Control", "chart": "CPU1/Line", "comment": "control loop",
           "runSeq": ["CPU1/Line/Ctrl"]}]},
        {"kind": "task", "name": "Slow",
         "record": "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000a0b0c0d",
         "children": [
          {"kind": "processingGroup", "name": "Detail", "chart": "CPU1/Line", "comment": "details",
           "runSeq": ["CPU1/Line/Detail/Inner", "CPU1/Line/Sum2"]}]},
        {"kind": "task", "name": "Idle"}]},
      {"kind": "resource", "name": "CPU2", "children": [
        {"kind": "chart", "name": "Plan"},
        {"kind": "task", "name": "Fast"}]}]
  }
})";

// The identities stored with the groups of Line.
const LONG XMLID_LINE = 101;
// The three values differ so that a group that received the identity of another group cannot pass
// for a correct one.
const LONG XMLID_CONTROL = 102;
const LONG XMLID_DETAIL = 103;

// Each test starts with the project loaded, an identity stored with each of the three groups of
// Line, the module initialized and the call log empty. Tests that loop over cases load the project
// again, because tasks and copies made in one round would change the next.
class CopyEventsTest : public qortest::ModuleTest
{
protected:
    // The project must be loaded before paths can be turned into ids, and the groups must exist
    // before their records are stored. Forget comes last, so that the blob writes made here and
    // the calls of the initialization do not count in a test.
    void SetUp() override
    {
        ModuleTest::SetUp();
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        m_cpu1 = Id("CPU1");
        m_cpu2 = Id("CPU2");
        m_line = Id("CPU1/Line");
        StoreXMLid("CPU1/Fast/Line", XMLID_LINE);
        StoreXMLid("CPU1/Fast/Control", XMLID_CONTROL);
        StoreXMLid("CPU1/Slow/Detail", XMLID_DETAIL);
        Initialize();
        Forget();
    }

    // Forgets the calls so far in the call log (the engine's and the trace lines too).
    static void Forget()
    {
        CallLog::Clear();
    }

    // Writes with the module's own record class, so the blob has the layout that copy-post reads.
    // The record is built for object 0 and gets its group only in Write.
    static void StoreXMLid(const char* groupPath, LONG xmlId)
    {
        CBlobProcessingGroup record(0, TRANS_ID);
        record.SetXMLid(xmlId);
        record.Write(Id(groupPath), TRANS_ID);
    }
    // Reads what is stored at the moment of the call, through a new record object each time. A
    // group with no record of its own yields kDefaultXMLid, which the tests use as the sign that
    // nothing was carried over.
    static CBlobProcessingGroup GroupRecord(const std::string& groupPath)
    {
        return CBlobProcessingGroup(Id(groupPath.c_str()), TRANS_ID);
    }

    // Status 0 lets the copy go on, 1 reports test mode or a failure, and 2 a refused data
    // version. For a chart that becomes top-level, newParentId is the CPU itself, otherwise the
    // chart that receives the object.
    int CopyPre(ObjectId cpuId, ObjectId newParentId, ObjectId objectId)
    {
        return QOR_EXPORT(UVX_ObjectCopyPre)(m_hWindow, cpuId, newParentId, objectId, TRANS_ID);
    }
    // The CPU is the destination, while the parent and the first object belong to the original.
    // The caller must have made the copy already, since its id is the last argument.
    int CopyPost(ObjectId cpuId, ObjectId oldParentId, ObjectId oldObjectId, ObjectId newObjectId)
    {
        return QOR_EXPORT(UVX_ObjectCopyPost)(m_hWindow, cpuId, oldParentId, oldObjectId, newObjectId, TRANS_ID);
    }

    // The host's copy, installed where the originals run.
    static ObjectId HostCopy(ObjectId objectId, ObjectId newParentId)
    {
        // With no name given the simulator picks one: the copy of Line stays "Line" in CPU2 but
        // becomes "Line(1)" in CPU1, where the name is taken. The paths in the tests depend on
        // this.
        const ObjectId copy = q9sim_Copy(objectId, newParentId, nullptr, Q9SIM_COPY_BLOBS | Q9SIM_COPY_RUNSEQ);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void. A failed copy therefore hands 0 on to the caller.
        EXPECT_NE(0u, copy) << q9sim_LastError();
        return copy;
    }

    // The resources the module wrote tasks into, one entry per write.
    static std::vector<ObjectId> TaskWriteTargets()
    {
        // Lists attempts in call order, refused ones included. Three entries can thus go with only
        // two new tasks, so tests that need to know what was created compare the task names as
        // well.
        std::vector<ObjectId> targets;
        for (const LoggedCall& call : EngineCalls("iec_TaskWrite"))
            targets.push_back(call.IdIn("resourceId"));
        return targets;
    }

    // The names keep the order of the children, so a comparison also proves the order in which new
    // tasks were added behind the existing ones.
    static std::vector<std::string> Tasks(const char* cpu) { return ChildNames(cpu, "task"); }

    ObjectId m_cpu1 = 0;
    ObjectId m_cpu2 = 0;
    ObjectId m_line = 0;
};

// Follows one chart through all three steps: copy-pre, the host's copy, copy-post. Later tests
// vary a single step of this sequence.
TEST_F(CopyEventsTest, ChartCopiedToAnotherCpuGetsItsBlockTypesTasksAndGroups)
{
    EXPECT_EQ(0, CopyPre(m_cpu2, m_cpu2, m_line));

    // The block types that the chart's blocks use, also in its sub-chart, and no other.
    const std::vector<LoggedCall> imports = CallLog::Of("K4QOR_CopyBlockTypeImport");
    ASSERT_EQ(1u, imports.size());
    EXPECT_EQ(m_line, imports[0].IdIn("chartId"));
    EXPECT_EQ(m_cpu2, imports[0].IdIn("destinationCpuId"));
    EXPECT_EQ(m_cpu1, imports[0].IdIn("sourceCpuId"));
    EXPECT_EQ(TRANS_ID, imports[0].In("transId"));
    // ADD is used by four blocks, one of them only in Detail, and still arrives once. UNUSED stays
    // behind because no block of the chart has that type.
    EXPECT_EQ((std::vector<std::string>{"ADD", "PID"}), ChildNames("CPU2", "functionBlockType"));
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_ObjectCopyPre", "silent copy or silent import"));

    // Every task of the source: the existing one refused without harm, the others created
    // from their records byte for byte.
    EXPECT_EQ((std::vector<ObjectId>(3, m_cpu2)), TaskWriteTargets());
    EXPECT_EQ((std::vector<std::string>{"Fast", "Slow", "Idle"}), Tasks("CPU2"));
    // Slow is the telling task here: its record ends in non-zero bytes, which a record rebuilt
    // from the name alone would lose.
    EXPECT_EQ(RecordOf(Id("CPU1/Slow")), RecordOf(Id("CPU2/Slow")));

    // The host copies; the groups of the copy are named like the originals.
    const ObjectId copy = HostCopy(m_line, m_cpu2);
    // Clears the log of copy-pre, so that the version checks counted at the end are those of
    // copy-post alone.
    Forget();
    EXPECT_EQ(0, CopyPost(m_cpu2, m_cpu1, m_line, copy));
    struct
    {
        const char* original;
        const char* copy;
        LONG xmlId;
    } const groups[] = {{"CPU1/Fast/Line", "CPU2/Fast/Line", XMLID_LINE},
                        {"CPU1/Fast/Control", "CPU2/Fast/Control", XMLID_CONTROL},
                        {"CPU1/Slow/Detail", "CPU2/Slow/Detail", XMLID_DETAIL}};
    for (const auto& group : groups) {
        SCOPED_TRACE(group.copy);
        CBlobProcessingGroup record = GroupRecord(group.copy);
        EXPECT_EQ(group.xmlId, record.GetXMLid());
        // The identity is taken over unchanged but the owner is not: the record must name the
        // copied group, or it would still point to the original.
        EXPECT_EQ(Id(group.copy), record.GetOwnerId());
        EXPECT_EQ(CommentOf(group.original), CommentOf(group.copy));
        EXPECT_EQ(group.xmlId, GroupRecord(group.original).GetXMLid()) << "the original keeps its record";
    }
    // The top-level copy is checked as a chart of its own.
    const std::vector<LoggedCall> checks = CallLog::Of("K4QOR_CheckQORVersion");
    ASSERT_EQ(1u, checks.size());
    // For a chart directly below its CPU the check is given 0 as chart id, not the id of the copy.
    EXPECT_EQ(0u, checks[0].IdIn("chartId"));
}

TEST_F(CopyEventsTest, TaskWriteMeetingTheTransientNumberIsRepeatedOnce)
{
    // With one transient answer the writes are Fast, Slow, Slow again, Idle: 4 calls, status 0,
    // and Slow exists. With two the same 4 calls are made, but the repeat fails too, so Slow is
    // absent and the status is 1.
    struct
    {
        int transientAnswers;   // of the first write, in a row
        int status;
        size_t writes;
        bool slowCreated;
    } const cases[] = {{1, 0, 4, true}, {2, 1, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transientAnswers);
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        Forget();
        // The second task of the walk (Slow) is the one that meets the transient answers.
        for (int i = 0; i < c.transientAnswers; ++i)
            AddFault("iec_TaskWrite", TRANSIENT, 2 + i);
        EXPECT_EQ(c.status, CopyPre(Id("CPU2"), Id("CPU2"), Id("CPU1/Line")));
        const std::vector<LoggedCall> writes = EngineCalls("iec_TaskWrite");
        ASSERT_EQ(c.writes, writes.size()) << "the walk goes on after a failed repeat";
        // Entry 0 is Fast, so entries 1 and 2 are the first try for Slow and its repeat.
        EXPECT_EQ(writes[1].In("record"), writes[2].In("record")) << "the same write once more";
        const std::vector<std::string> tasks = Tasks("CPU2");
        EXPECT_EQ(c.slowCreated, std::find(tasks.begin(), tasks.end(), "Slow") != tasks.end());
        // Idle comes after Slow in the walk, so its presence shows that the failure was remembered
        // for the status without stopping the loop.
        EXPECT_NE(tasks.end(), std::find(tasks.begin(), tasks.end(), "Idle"));
    }
}

// Guards against a write that uses an empty record, or one left over from the task before, when
// the read of the current task fails.
TEST_F(CopyEventsTest, TaskWhoseReadFailedIsNotWritten)
{
    for (const char* failing : {"CPU1/Fast", "CPU1/Slow", "CPU1/Idle"}) {
        SCOPED_TRACE(failing);
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        Forget();
        // The fault is tied to the id of one task, so the reads of the other two succeed wherever
        // that task stands in the walk.
        AddFault("iec_TaskRead", BAD_ARGUMENT, 0, Id(failing));
        // A failed read only skips its task. Unlike a failed write it does not change the status,
        // so 0 is expected.
        EXPECT_EQ(0, CopyPre(Id("CPU2"), Id("CPU2"), Id("CPU1/Line")));
        EXPECT_EQ(2u, EngineCalls("iec_TaskWrite").size());
        for (const LoggedCall& write : EngineCalls("iec_TaskWrite")) {
            // Each record written is the record of a task that was read.
            const std::string record = write.In("record").get<std::string>();
            // A record begins with the task's name, and rfind with position 0 is a test for a
            // prefix.
            EXPECT_TRUE(record.rfind(HexText("Fast"), 0) == 0 || record.rfind(HexText("Slow"), 0) == 0 ||
                        record.rfind(HexText("Idle"), 0) == 0)
                << record;
        }
        std::vector<std::string> expected;
        // Fast is expected even when its read failed, because CPU2 has a task of that name from
        // the start. With CPU1/Slow failing the list is Fast, Idle; with CPU1/Fast failing it is
        // all three.
        for (const char* task : {"Fast", "Slow", "Idle"})
            if (std::string("CPU1/") + task != failing || std::strcmp(task, "Fast") == 0)
                expected.push_back(task);
        EXPECT_EQ(expected, Tasks("CPU2"));
    }
}

// The task writes go to the parent passed in, be it the CPU or the chart Other. Source and
// destination CPU are the same, so no block types are imported.
TEST_F(CopyEventsTest, ChartCopiedWithinItsCpuWritesTheTasksIntoTheNewParent)
{
    const ObjectId other = Id("CPU1/Other");
    for (ObjectId newParent : {m_cpu1, other}) {
        SCOPED_TRACE(IdText(newParent));
        Forget();
        EXPECT_EQ(0, CopyPre(m_cpu1, newParent, m_line));
        EXPECT_EQ(0u, CallLog::Count("K4QOR_CopyBlockTypeImport"));
        EXPECT_EQ((std::vector<ObjectId>(3, newParent)), TaskWriteTargets());
        // Three writes were attempted in each round, and yet CPU1 must end with the same three
        // tasks and no duplicates.
        EXPECT_EQ((std::vector<std::string>{"Fast", "Slow", "Idle"}), Tasks("CPU1"));
    }
}

// Inside one CPU the copied groups cannot keep their names, so copy-post has to pair them by the
// part before "(". "Control(1)" is cut to "Control" and receives 102.
TEST_F(CopyEventsTest, GroupsOfACopyWithinItsCpuMatchTheirOriginalsByNameBeforeTheParenthesis)
{
    const ObjectId copy = HostCopy(m_line, m_cpu1);
    // The paths used below are built on this name, so the test stops here if the simulator chose
    // another.
    ASSERT_EQ("Line(1)", ObjectJson(copy)["name"]);
    Forget();
    EXPECT_EQ(0, CopyPost(m_cpu1, m_cpu1, m_line, copy));
    EXPECT_EQ(XMLID_LINE, GroupRecord("CPU1/Fast/Line(1)").GetXMLid());
    EXPECT_EQ(XMLID_CONTROL, GroupRecord("CPU1/Fast/Control(1)").GetXMLid());
    EXPECT_EQ(XMLID_DETAIL, GroupRecord("CPU1/Slow/Detail(1)").GetXMLid());
    EXPECT_EQ(Id("CPU1/Slow/Detail(1)"), GroupRecord("CPU1/Slow/Detail(1)").GetOwnerId());
    EXPECT_EQ("the line", CommentOf("CPU1/Fast/Line(1)"));
    EXPECT_EQ("control loop", CommentOf("CPU1/Fast/Control(1)"));
    EXPECT_EQ("details", CommentOf("CPU1/Slow/Detail(1)"));
    // One comment is set for each of the three groups, under the transaction id that was passed to
    // the export.
    EXPECT_EQ(3u, EngineCalls("gl_ObjectCommentSet").size());
    EXPECT_EQ(TRANS_ID, EngineCalls("gl_ObjectCommentSet")[0].In("prevTransactionId").get<int>());
}

// An original group whose record the engine kept busy gives no identity: the
// copy keeps the one its blob carries (here the original's blob, as a host that
// copies group blobs leaves it), and is named its own owner.
TEST_F(CopyEventsTest, AGroupRecordThatStayedBusyLeavesTheCopyItsIdentity)
{
    const ObjectId copy = HostCopy(m_line, m_cpu1);
    unsigned char blob[256];
    unsigned length = 0;
    ASSERT_EQ(0, q9sim_BlobGet(Id("CPU1/Fast/Line"), blob, sizeof blob, &length)) << q9sim_LastError();
    // Plants the original's blob in the copy, so the copy starts with identity 101 and an owner
    // that is not itself. The checks below can then tell a kept identity from a rewritten owner.
    ASSERT_EQ(0, q9sim_BlobSet(Id("CPU1/Fast/Line(1)"), blob, length)) << q9sim_LastError();
    Forget();
    // Calls 1 and 2 for this group are the first try and its repeat. With only one of them failing
    // the read would recover and the case would not arise.
    AddFault("iec_BlobLengthGet", TRANSIENT, 1, Id("CPU1/Fast/Line"));
    AddFault("iec_BlobLengthGet", TRANSIENT, 2, Id("CPU1/Fast/Line"));
    EXPECT_EQ(0, CopyPost(m_cpu1, m_cpu1, m_line, copy));
    EXPECT_EQ(XMLID_LINE, GroupRecord("CPU1/Fast/Line(1)").GetXMLid());
    EXPECT_EQ(Id("CPU1/Fast/Line(1)"), GroupRecord("CPU1/Fast/Line(1)").GetOwnerId());
    // The comment does not depend on the record, so it is still carried over, and the next check
    // shows that the other groups are served as usual.
    EXPECT_EQ("the line", CommentOf("CPU1/Fast/Line(1)"));
    EXPECT_EQ(XMLID_CONTROL, GroupRecord("CPU1/Fast/Control(1)").GetXMLid());
}

// A group of the copy whose own record the engine kept busy must not be
// written: copy-post fails, and the record stored with that group stays.
TEST_F(CopyEventsTest, ACopiedGroupRecordThatStayedBusyFailsCopyPost)
{
    const ObjectId copy = HostCopy(m_line, m_cpu1);
    const ObjectId group = Id("CPU1/Fast/Control(1)");   // the first group of the copy's map
    // 7 is neither the default nor one of the identities of the originals, so any write to this
    // record would show.
    StoreXMLid("CPU1/Fast/Control(1)", 7);
    unsigned char before[256];
    unsigned beforeLength = 0;
    ASSERT_EQ(0, q9sim_BlobGet(group, before, sizeof before, &beforeLength)) << q9sim_LastError();
    Forget();
    // Here the faults hit the group of the copy, not the original as in the test before. That
    // difference turns a tolerated read failure into a failed copy-post.
    AddFault("iec_BlobLengthGet", TRANSIENT, 1, group);
    AddFault("iec_BlobLengthGet", TRANSIENT, 2, group);
    EXPECT_EQ(1, CopyPost(m_cpu1, m_cpu1, m_line, copy));
    unsigned char after[256];
    unsigned afterLength = 0;
    ASSERT_EQ(0, q9sim_BlobGet(group, after, sizeof after, &afterLength)) << q9sim_LastError();
    // The strings are built with explicit lengths, so zero bytes inside the blobs are compared
    // too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(before), beforeLength),
              std::string(reinterpret_cast<char*>(after), afterLength));
    EXPECT_EQ(7, GroupRecord("CPU1/Fast/Control(1)").GetXMLid());
    // The record object remembers that its read failed and refuses to write. The refusal leaves as
    // an exception, which the export traces as unexpected and turns into status 1.
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "CBlobProcessingGroup::Write",
                                          "Blob not written: the stored blob could not be read."));
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_ObjectCopyPost", "Unexpected exception occured."));
}

// Groups are paired only when both charts have the same number of them. With 4 or 2 against 3
// copy-post leaves every group alone, including those whose names would match, and still answers
// 0.
TEST_F(CopyEventsTest, DifferentGroupCountsCarryNothingOver)
{
    struct
    {
        const char* name;
        const char* change;   // of the copy's groups
    } const cases[] = {{"four against three", "add"}, {"two against three", "remove"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        const ObjectId copy = HostCopy(Id("CPU1/Line"), Id("CPU1"));
        // Extra sits in another task and names no chart. Running the block Spare of Line(1) is
        // what makes it a group of the copy and raises the count to four.
        if (std::string(c.change) == "add")
            ASSERT_NE(0u, q9sim_Create(Id("CPU1/Idle"),
                                       R"({"kind": "processingGroup", "name": "Extra", "runSeq": ["CPU1/Line(1)/Spare"]})"))
                << q9sim_LastError();
        else
            ASSERT_EQ(0, q9sim_Remove(Id("CPU1/Slow/Detail(1)"))) << q9sim_LastError();
        Forget();
        EXPECT_EQ(0, CopyPost(Id("CPU1"), Id("CPU1"), Id("CPU1/Line"), copy));
        EXPECT_EQ(LONG(CBlobProcessingGroup::kDefaultXMLid), GroupRecord("CPU1/Fast/Line(1)").GetXMLid());
        EXPECT_EQ("", CommentOf("CPU1/Fast/Line(1)"));
        EXPECT_TRUE(EngineCalls("iec_BlobWrite").empty());
        EXPECT_TRUE(EngineCalls("gl_ObjectCommentSet").empty());
    }
}

TEST_F(CopyEventsTest, FailedWalkOfTheGroupMapIsTracedAndEndsItsList)
{
    // A complete walk asks for the elements of Slow twice. If the second iec_TasksGet fails, the
    // old chart's walk ends before Slow, and only the copy's walk adds its 2. If the first element
    // call fails, only the list of Fast is lost, so both walks reach Slow: 2 + 2 = 4.
    struct
    {
        const char* function;
        unsigned nth;           // the call of the old chart's walk that fails
        const char* text;
        size_t slowElementCalls;   // of both maps
    } const cases[] = {{"iec_TasksGet", 2, "TaskId failed.", 2}, {"iec_TaskElementsGet", 1, "GroupId failed.", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        const ObjectId copy = HostCopy(Id("CPU1/Line"), Id("CPU1"));
        Forget();
        AddFault(c.function, BAD_ARGUMENT, c.nth);
        // The failed walk is only traced. It leaves the old chart with fewer than three groups, so
        // the unequal counts prevent any carrying over, and the status stays 0.
        EXPECT_EQ(0, CopyPost(Id("CPU1"), Id("CPU1"), Id("CPU1/Line"), copy));
        EXPECT_EQ(1, qortest::CountTraceLines(4, "GetGroupIdsOfChart", c.text));
        // A failed task list ends the walk; a failed element list only its task's.
        size_t slowCalls = 0;
        for (const LoggedCall& call : EngineCalls("iec_TaskElementsGet"))
            slowCalls += call.IdIn("taskId") == Id("CPU1/Slow");
        EXPECT_EQ(c.slowElementCalls, slowCalls);
        EXPECT_TRUE(EngineCalls("iec_BlobWrite").empty()) << "the maps differ";
    }
}

// The parent of the original decides: Detail lies in Line and not directly in the CPU, so both
// exports skip the work reserved for top-level charts.
TEST_F(CopyEventsTest, SubChartCopyCarriesNothingOver)
{
    const ObjectId detail = Id("CPU1/Line/Detail");
    // Into another CPU: no block-type import for a chart inside a chart.
    EXPECT_EQ(0, CopyPre(m_cpu2, m_cpu2, detail));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_CopyBlockTypeImport"));
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_ObjectCopyPre", "ist SubPlan"));

    // The target is again a chart, so the copy is a sub-chart as well. Copy-post must answer 0
    // without even starting to list the tasks.
    const ObjectId copy = HostCopy(detail, Id("CPU1/Other"));
    Forget();
    EXPECT_EQ(0, CopyPost(m_cpu1, m_line, detail, copy));
    EXPECT_TRUE(EngineCalls("iec_TasksGet").empty()) << "no group pass";
    EXPECT_TRUE(EngineCalls("iec_BlobWrite").empty());
}

// A single block needs only the task that runs it, so the module looks for that task instead of
// copying all of them as it does for a chart.
TEST_F(CopyEventsTest, BlockCopyCreatesTheTaskThatRunsItFromItsNameAlone)
{
    // Inner runs in a group of Slow, which CPU2 lacks.
    const ObjectId inner = Id("CPU1/Line/Detail/Inner");
    EXPECT_EQ(0, CopyPre(m_cpu2, Id("CPU2/Plan"), inner));
    std::vector<ObjectId> asked;
    for (const LoggedCall& call : CallLog::Of("K4QOR_GetTaskNamebyObjectId"))
        asked.push_back(call.IdIn("taskId"));
    EXPECT_EQ((std::vector<ObjectId>{Id("CPU1/Fast"), Id("CPU1/Slow")}), asked)
        << "the walk ends at the task that holds the block";
    // Idle was neither asked for nor created, and Fast was in CPU2 before.
    EXPECT_EQ((std::vector<std::string>{"Fast", "Slow"}), Tasks("CPU2"));
    // The expected record is "Slow" followed by 100 zero bytes. The non-zero bytes at the end of
    // the source record must not appear, in contrast to a chart copy, which takes them along.
    std::vector<unsigned char> expected(104, 0);
    std::memcpy(expected.data(), "Slow", 4);
    EXPECT_EQ(expected, RecordOf(Id("CPU2/Slow"))) << "a cleared record with the name only";

    // A block that runs in no task writes none.
    Forget();
    EXPECT_EQ(0, CopyPre(m_cpu2, Id("CPU2/Plan"), Id("CPU1/Line/Spare")));
    // Spare is in no run sequence, so all three tasks are asked in vain and the walk ends without
    // a match.
    EXPECT_EQ(3u, CallLog::Count("K4QOR_GetTaskNamebyObjectId"));
    EXPECT_TRUE(EngineCalls("iec_TaskWrite").empty());
}

// Covers both engine calls that a block copy repeats. One transient answer is absorbed; after two
// the status is 1 and Slow is not created.
TEST_F(CopyEventsTest, BlockCopyRepeatsTransientAnswersOnce)
{
    struct
    {
        const char* function;
        int transientAnswers;
        int status;
        bool slowCreated;
    } const cases[] = {{"gl_CpuIdGet", 1, 0, true},
                       {"gl_CpuIdGet", 2, 1, false},
                       {"iec_TaskWrite", 1, 0, true},
                       {"iec_TaskWrite", 2, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.transientAnswers));
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        Forget();
        // The faults hit calls 1 and 2 of the function. For the task write these are the same task
        // twice, since a block copy writes just one.
        for (int i = 0; i < c.transientAnswers; ++i)
            AddFault(c.function, TRANSIENT, 1 + i);
        EXPECT_EQ(c.status, CopyPre(Id("CPU2"), Id("CPU2/Plan"), Id("CPU1/Line/Detail/Inner")));
        const std::vector<std::string> tasks = Tasks("CPU2");
        EXPECT_EQ(c.slowCreated, std::find(tasks.begin(), tasks.end(), "Slow") != tasks.end());
    }
}

// The order of the refusals matters: test mode is looked at first and answers 1 before the data
// version is asked for, which answers 2.
TEST_F(CopyEventsTest, CopyPreRefusesInTestModeAndForAnotherDataVersion)
{
    k4livfns_SetTestMode(m_cpu2, 1);
    EXPECT_EQ(1, CopyPre(m_cpu2, m_cpu2, m_line));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_CheckDataVersion"));
    // Test mode must be off again, or it would hide the refusal for the data version tested next.
    k4livfns_SetTestMode(m_cpu2, 0);

    K4CF_Control()->answers.dataVersionRefused.insert(m_cpu2);
    EXPECT_EQ(2, CopyPre(m_cpu2, m_cpu2, m_line));
    EXPECT_EQ(0u, CallLog::Count("iec_ObjectTypeGet", "engine")) << "nothing read after the refusal";
    EXPECT_EQ((std::vector<std::string>{"Fast"}), Tasks("CPU2"));
}

TEST_F(CopyEventsTest, CopyPreRunsWithoutVersionCheckAndCopyPostRefusesWithout)
{
    // Unloading and loading again gives a module on which UVX_Initialize has not run, while the
    // project and its ids stay in the engine.
    ASSERT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    Unload();
    Load();
    EXPECT_EQ(0, CopyPre(m_cpu2, m_cpu2, m_line)) << "before UVX_Initialize";
    EXPECT_EQ((std::vector<std::string>{"Fast", "Slow", "Idle"}), Tasks("CPU2"));
    const ObjectId copy = HostCopy(m_line, m_cpu2);
    Forget();
    // The refusal comes before the search for the root chart, the first step of copy-post that
    // this test can observe.
    EXPECT_EQ(1, CopyPost(m_cpu2, m_cpu1, m_line, copy));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_RootPlanFromVarOrBlock"));
}

// One copy serves all cases, because a refused copy-post must leave the groups untouched. The
// successful call at the end proves that the copy was fit to be carried over all along.
TEST_F(CopyEventsTest, CopyPostRefusals)
{
    ASSERT_EQ(0, CopyPre(m_cpu2, m_cpu2, m_line));
    const ObjectId copy = HostCopy(m_line, m_cpu2);
    struct
    {
        const char* name;
        void (*arrange)();
    } const cases[] = {
        {"root chart refused", [] { K4CF_Control()->answers.rootPlan = false; }},
        {"chart version refused", [] { K4CF_Control()->answers.checkQORVersion = false; }},
        {"source CPU not found",
         [] { AddFault("gl_CpuIdGet", BAD_ARGUMENT, 1); }},
        {"source CPU busy twice",
         [] {
             AddFault("gl_CpuIdGet", TRANSIENT, 1);
             AddFault("gl_CpuIdGet", TRANSIENT, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers and faults of the case before are removed first, then the case arranges its
        // own, so each refusal has exactly one cause.
        K4CF_Reset();
        q9sim_FaultsClear();
        Forget();
        c.arrange();
        EXPECT_EQ(1, CopyPost(m_cpu2, m_cpu1, m_line, copy));
        EXPECT_TRUE(EngineCalls("iec_TasksGet").empty());
        // The default identity shows that the refusal came before any record was written, not
        // halfway through the groups.
        EXPECT_EQ(LONG(CBlobProcessingGroup::kDefaultXMLid), GroupRecord("CPU2/Fast/Line").GetXMLid());
    }
    // A CPU found at the second try is enough.
    K4CF_Reset();
    Forget();
    AddFault("gl_CpuIdGet", TRANSIENT, 1);
    EXPECT_EQ(0, CopyPost(m_cpu2, m_cpu1, m_line, copy));
    EXPECT_EQ(XMLID_LINE, GroupRecord("CPU2/Fast/Line").GetXMLid());
}

TEST_F(CopyEventsTest, CopyPostTracesItsParametersUnderItsContext)
{
    // Copy-pre is not called first: the trace and status 0 are expected without it.
    const ObjectId copy = HostCopy(m_line, m_cpu2);
    Forget();
    EXPECT_EQ(0, CopyPost(m_cpu2, m_cpu1, m_line, copy));
    using qortest::HexText;
    // The wording is matched literally, with the ids in hexadecimal. The object ids follow their
    // labels without an equals sign.
    const std::string text = "cpuId = " + HexText(m_cpu2) + ", old parentId = " + HexText(m_cpu1) +
                             ", old objectId " + HexText(m_line) + ", new objectId " + HexText(copy);
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_ObjectCopyPost", text));
    EXPECT_EQ(1u, CallLog::Count("K4QOR_GetTime")) << "the command context";
}

TEST_F(CopyEventsTest, BlockTypeAndTaskCopiesOnlyAnswerNothingToDo)
{
    // Both exports are looked up by name and share this signature, so one loop can call them. The
    // type has to match them exactly, as the compiler cannot check it against the module.
    typedef int __cdecl CopyFunction(HWND, unsigned __int64, unsigned __int64, unsigned __int64, unsigned short*,
                                     unsigned short);
    struct
    {
        const char* name;
        const char* object;
        const char* label;
    } const cases[] = {{"UVX_BlockTypeCopy", "CPU1/ADD", "blockTypeId"}, {"UVX_TaskCopy", "CPU1/Slow", "taskId"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyFunction* copy = Export<CopyFunction>(c.name);
        ASSERT_NE(nullptr, copy);
        const ObjectId objectId = Id(c.object);
        Forget();
        // 7 is a marker: on success the export must overwrite it with 0, and on a refusal it must
        // still be there.
        unsigned short result = 7;
        EXPECT_EQ(0, copy(m_hWindow, m_cpu1, m_cpu2, objectId, &result, TRANS_ID));
        EXPECT_EQ(0, result);
        const std::string text = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                 ", cpuId = " + std::to_string(m_cpu1) + ", destinationCpuId = " +
                                 std::to_string(m_cpu2) + ", " + c.label + " = " + std::to_string(objectId) +
                                 ", transId = " + std::to_string(TRANS_ID);
        EXPECT_EQ(1, qortest::CountTraceLines(2, c.name, text));
        EXPECT_EQ(0u, CallLog::Count("iec_TaskWrite", "engine"));

        // The refused CPU is the source, the first id passed. These exports report it with 1,
        // where copy-pre answers 2.
        K4CF_Control()->answers.dataVersionRefused.insert(m_cpu1);
        result = 7;
        EXPECT_EQ(1, copy(m_hWindow, m_cpu1, m_cpu2, objectId, &result, TRANS_ID));
        EXPECT_EQ(7, result);
        // Without this the second export would be refused in its first call.
        K4CF_Control()->answers.dataVersionRefused.clear();
    }
}

// ---- Error paths ----

TEST_F(CopyEventsTest, CopyPreOfAnObjectWhoseKindCannotBeReadDoesNothing)
{
    // An unreadable kind is treated as nothing to do: status 0, no CPU lookup, no import and no
    // tasks.
    AddFault("iec_ObjectTypeGet", BAD_ARGUMENT, 1, m_line);
    EXPECT_EQ(0, CopyPre(m_cpu2, m_cpu2, m_line));
    EXPECT_TRUE(EngineCalls("gl_CpuIdGet").empty());
    EXPECT_TRUE(EngineCalls("iec_TasksGet").empty());
    EXPECT_EQ(0u, CallLog::Count("K4QOR_CopyBlockTypeImport"));
    EXPECT_EQ((std::vector<std::string>{"Fast"}), Tasks("CPU2"));
}

// The transient number is among the answers because elsewhere it leads to a repeat. In this branch
// both answers must give the same result.
TEST_F(CopyEventsTest, ChartWhoseSourceCpuIsUnknownCopiesNoTasks)
{
    // The chart branch asks once, also on the transient number; the source stays 0.
    for (unsigned long long answer : {BAD_ARGUMENT, TRANSIENT}) {
        SCOPED_TRACE(answer);
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        K4CF_Reset();
        Forget();
        AddFault("gl_CpuIdGet", answer, 1);
        EXPECT_EQ(0, CopyPre(m_cpu2, m_cpu2, Id("CPU1/Line")));
        EXPECT_EQ(1u, EngineCalls("gl_CpuIdGet").size());
        // A top-level chart into a CPU that is not its source (0): the block types are imported from 0.
        const std::vector<LoggedCall> imports = CallLog::Of("K4QOR_CopyBlockTypeImport");
        ASSERT_EQ(1u, imports.size());
        EXPECT_EQ(0u, imports[0].IdIn("sourceCpuId"));
        // With source 0 there is no CPU whose tasks could be listed, so neither the walk nor a
        // write takes place, and the status is still 0.
        EXPECT_TRUE(EngineCalls("iec_TasksGet").empty());
        EXPECT_TRUE(EngineCalls("iec_TaskWrite").empty());
        EXPECT_EQ((std::vector<std::string>{"Fast"}), Tasks("CPU2"));
    }
}

// The comment is a step of its own after the record, so its failure costs one group its comment
// and nothing else: 3 groups, 2 comments set, status 0.
TEST_F(CopyEventsTest, GroupWhoseCommentCannotBeReadKeepsItsCopyWithoutOne)
{
    const ObjectId copy = HostCopy(m_line, m_cpu1);
    Forget();
    AddFault("gl_ObjectCommentGet", BAD_ARGUMENT, 0, Id("CPU1/Fast/Line"));
    EXPECT_EQ(0, CopyPost(m_cpu1, m_cpu1, m_line, copy));
    EXPECT_EQ(XMLID_LINE, GroupRecord("CPU1/Fast/Line(1)").GetXMLid()) << "the record is written first";
    EXPECT_EQ("", CommentOf("CPU1/Fast/Line(1)"));
    EXPECT_EQ("control loop", CommentOf("CPU1/Fast/Control(1)"));
    EXPECT_EQ("details", CommentOf("CPU1/Slow/Detail(1)"));
    EXPECT_EQ(2u, EngineCalls("gl_ObjectCommentSet").size());
}

TEST_F(CopyEventsTest, FailedRecordWriteEndsCopyPostAtItsBarrier)
{
    const ObjectId copy = HostCopy(m_line, m_cpu1);
    Forget();
    // The first group of the map (Control(1)) meets it; nothing after it is carried over.
    AddFault("iec_BlobWrite", BAD_ARGUMENT, 1);
    EXPECT_EQ(1, CopyPost(m_cpu1, m_cpu1, m_line, copy));
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_ObjectCopyPost", "Unexpected exception occured."));
    // A single call shows two things: this answer is not repeated, and the exception left the loop
    // before the second group.
    EXPECT_EQ(1u, EngineCalls("iec_BlobWrite").size());
    EXPECT_TRUE(EngineCalls("gl_ObjectCommentSet").empty());
    // Even the group that met the fault has no comment, because its comment would have been set
    // after the record. The other two were never reached.
    for (const char* group : {"CPU1/Fast/Control(1)", "CPU1/Fast/Line(1)", "CPU1/Slow/Detail(1)"}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(LONG(CBlobProcessingGroup::kDefaultXMLid), GroupRecord(group).GetXMLid());
        EXPECT_EQ("", CommentOf(group));
    }
}

} // namespace
