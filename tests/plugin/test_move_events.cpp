// Move events through the module's exports, with the host's moves made in the
// simulated engine between them: the run-sequence pointer of the chart a block
// leaves, and the run sequence of moved blocks and charts.
#include "ModuleFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "EngineState.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "q9sim.h"

#include "classlib/cstring.h"

namespace {

using qortest::AddFault;
using qortest::CallLog;
using qortest::EngineCalls;
using qortest::IdText;
using qortest::LoggedCall;
using qortest::ObjectJson;
using qortest::RunSeqOf;

// Both export wrappers below pass this value as their last argument, so the pre and post events of
// one move carry the same number.
const unsigned short TRANS_ID = 0x0a0b;
// Injected through AddFault as a real engine failure. In the two failure tables each row that uses
// it expects the export to answer 1 and to leave pointers and run sequences alone.
const unsigned long long BAD_ARGUMENT = 0x20103;
// The one engine number here that the module tolerates: with it injected, MovePost still answers 0
// and goes on as if the block had no group chart.
const unsigned long long NOT_INSTALLED = 169;

// Source, Target, Mover (with its sub-chart Sub) and Single run in groups of
// the task Fast; S3 runs directly in the task Slow; E1 runs nowhere. The
// pointers of Source and Target stand behind S2 and T1 (set after loading).
const char PROJECT[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {
    "name": "Plant",
    "children": [
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "functionBlockType", "name": "ADD"},
        {"kind": "chart", "name": "Source", "children": [
          {"kind": "functionBlock", "name": "S1", "type": "ADD"},
          {"kind": "functionBlock", "name": "S2", "type": "ADD"},
          {"kind": "functionBlock", "name": "S3", "type": "ADD"},
          {"kind": "chart", "name": "Part"}]},
        {"kind": "chart", "name": "Target", "children": [{"kind": "functionBlock", "name": "T1", "type": "ADD"}]},
        {"kind": "chart", "name": "Mover", "children": [
          {"kind": "functionBlock", "name": "M1", "type": "ADD"},
          {"kind": "functionBlock", "name": "M2", "type": "ADD"},
          {"kind": "functionBlock", "name": "M3", "type": "ADD"},
          {"kind": "functionBlock", "name": "M4", "type": "ADD"},
          {"kind": "chart", "name": "Sub", "children": [{"kind": "functionBlock", "name": "M5", "type": "ADD"}]}]},
        {"kind": "chart", "name": "Single", "children": [{"kind": "functionBlock", "name": "N1", "type": "ADD"}]},
        {"kind": "chart", "name": "Idle", "children": [{"kind": "functionBlock", "name": "E1", "type": "ADD"}]},
        {"kind": "task", "name": "Fast", "children": [
          {"kind": "processingGroup", "name": "Source", "chart": "CPU1/Source",
           "runSeq": ["CPU1/Source/S1", "CPU1/Source/S2"]},
          {"kind": "processingGroup", "name": "Target", "chart": "CPU1/Target", "runSeq": ["CPU1/Target/T1"]},
          {"kind": "processingGroup", "name": "Gb", "chart": "CPU1/Mover", "runSeq": ["CPU1/Mover/M1"]},
          {"kind": "processingGroup", "name": "Ga", "chart": "CPU1/Mover",
           "runSeq": ["CPU1/Mover/M2", "CPU1/Mover/M4"]},
          {"kind": "processingGroup", "name": "Gc", "chart": "CPU1/Mover",
           "runSeq": ["CPU1/Mover/M3", "CPU1/Mover/Sub/M5"]},
          {"kind": "processingGroup", "name": "Gs", "chart": "CPU1/Single", "runSeq": ["CPU1/Single/N1"]}]},
        {"kind": "task", "name": "Slow", "runSeq": ["CPU1/Source/S3"]}]}]
  }
})";

// A refusal or engine failure: what the case arranges, and the object moved.
struct FailureCase
{
    const char* name;
    // A path and not an id, because each row loads the project anew and looks the id up
    // afterwards.
    const char* object;
    // A plain function pointer, so the lambdas in the tables cannot capture anything. It runs
    // after the state has been recorded and directly before the export is called.
    void (*arrange)();
};

// Each test starts with the project loaded, the module initialized and an empty call log. The
// helpers resolve paths to ids at the moment of the call, which matters because a move changes the
// path of a block but keeps its id inside a resource.
class MoveEventsTest : public qortest::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        LoadProject();
        Initialize();
        // Comes last, so that the calls made by loading and initializing do not show up in the
        // counts of the tests.
        Forget();
    }

    // Also called inside the table loops, since a row may change pointers or move objects and the
    // next row needs the starting state. It reads m_cpuId again after each load, and the exports
    // get that id on every call.
    void LoadProject()
    {
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        m_cpuId = Id("CPU1");
        // The project text holds no pointers, so they are set here by path. Source then stands
        // behind S2, the last element of its group, and Target behind T1.
        SetPointer("CPU1/Source", "CPU1/Fast/Source", "CPU1/Source/S2");
        SetPointer("CPU1/Target", "CPU1/Fast/Target", "CPU1/Target/T1");
    }

    static void Forget()
    {
        CallLog::Clear();
    }

    // Announces a move that has not happened yet, so objectId must still sit in its old chart. The
    // answer is the export's status: 0 when the move may go on, 1 when it is refused or a step
    // fails.
    int MovePre(ObjectId newParentId, ObjectId objectId)
    {
        return QOR_EXPORT(UVX_ObjectMovePre)(m_hWindow, m_cpuId, newParentId, objectId, TRANS_ID);
    }
    // Reports a move the engine has already made. Old and new object id are separate arguments,
    // although they are equal for the moves made here. An oldParentId of 0 makes the export return
    // early with 0.
    int MovePost(ObjectId oldParentId, ObjectId oldObjectId, ObjectId newObjectId)
    {
        return QOR_EXPORT(UVX_ObjectMovePost)(m_hWindow, m_cpuId, oldParentId, oldObjectId, newObjectId, TRANS_ID);
    }

    // The host's move: the module's events around the engine's move. Answers MovePost's
    // status; the calls recorded are those of MovePost.
    int HostMove(const char* objectPath, const char* newParentPath)
    {
        const ObjectId objectId = Id(objectPath);
        const ObjectId newParentId = Id(newParentPath);
        // Has to be read before the move, while objectPath still names the object. For
        // "CPU1/Source/S2" the parent path is "CPU1/Source".
        const ObjectId oldParentId = q9sim_Id(ParentPath(objectPath).c_str());
        // EXPECT and not ASSERT, because the fatal googletest macros return without a value and so
        // cannot stand in a function that answers int.
        EXPECT_EQ(0, MovePre(newParentId, objectId));
        // The engine's move belongs between the two events: MovePre steps the old chart's pointer
        // off the block while the block is still there, and MovePost then works out the run
        // sequence from the new place.
        const ObjectId moved = q9sim_Move(objectId, newParentId);
        EXPECT_NE(0u, moved) << q9sim_LastError();
        Forget();
        return MovePost(oldParentId, objectId, moved);
    }

    // Cuts at the last slash, so "CPU1/Mover/Sub/M5" gives "CPU1/Mover/Sub". A path without a
    // slash comes back whole, because rfind then answers npos.
    static std::string ParentPath(const std::string& path) { return path.substr(0, path.rfind('/')); }

    // The chart's run-sequence pointer as the engine dumps it.
    static nlohmann::json PointerOf(const char* chartPath)
    {
        // A chart without the key yields a JSON null instead of an exception, so two snapshots can
        // be compared whether or not a pointer is set.
        return ObjectJson(chartPath).value("runSeqPtr", nlohmann::json());
    }
    // With a null predPath the "pred" key is left out altogether. That is the same form the
    // pointer takes after the first block of a sequence has left.
    static void SetPointer(const char* chartPath, const char* parentPath, const char* predPath)
    {
        nlohmann::json pointer{{"parent", parentPath}};
        if (predPath)
            pointer["pred"] = predPath;
        ASSERT_EQ(0, q9sim_Update(Id(chartPath), nlohmann::json{{"runSeqPtr", pointer}}.dump().c_str()))
            << q9sim_LastError();
    }

    // A run sequence as ids, which a move inside a resource keeps.
    static std::vector<ObjectId> RunSeqIds(const char* path)
    {
        std::vector<ObjectId> ids;
        // Ids are compared because paths do not survive a move: M5 is listed as CPU1/Mover/Sub/M5
        // before it goes to Mover and as CPU1/Mover/M5 afterwards.
        for (const std::string& element : RunSeqOf(path))
            ids.push_back(q9sim_Id(element.c_str()));
        return ids;
    }

    // Gives a braced list of literals the type that RunSeqOf answers, so that EXPECT_EQ can
    // compare and print the two.
    static std::vector<std::string> Paths(std::initializer_list<const char*> paths)
    {
        return std::vector<std::string>(paths.begin(), paths.end());
    }

    // What a refusal leaves: the run sequences and pointers as they were, and
    // no trace of an exception that reached the export's barrier (level 4).
    struct Untouched
    {
        // The member initializers read the engine, so declaring an Untouched takes the snapshot.
        // Where the declaration stands in a test therefore decides which state counts as "before".
        nlohmann::json sourcePointer = PointerOf("CPU1/Source");
        nlohmann::json targetPointer = PointerOf("CPU1/Target");
        std::vector<std::string> source = RunSeqOf("CPU1/Fast/Source");
        std::vector<std::string> target = RunSeqOf("CPU1/Fast/Target");
        std::vector<std::string> slow = RunSeqOf("CPU1/Slow");
    };
    static void ExpectUntouched(const Untouched& before)
    {
        EXPECT_EQ(before.sourcePointer, PointerOf("CPU1/Source"));
        EXPECT_EQ(before.targetPointer, PointerOf("CPU1/Target"));
        EXPECT_EQ(before.source, RunSeqOf("CPU1/Fast/Source"));
        EXPECT_EQ(before.target, RunSeqOf("CPU1/Fast/Target"));
        EXPECT_EQ(before.slow, RunSeqOf("CPU1/Slow"));
        // Positioning belongs to moved charts, and the failure tables move blocks, so a call here
        // would mean that the export went on along the wrong path.
        EXPECT_EQ(0u, CallLog::Count("K4QOR_GetGroupPos"));
        for (const qortest::TraceLine& line : qortest::TraceLines())
            EXPECT_NE(4, line.level) << line.function << ": " << line.text;
    }
    // The parameter lines of the export, at level 2.
    static int ParameterLines(const char* lpszExport, const std::string& text)
    {
        return qortest::CountTraceLines(2, lpszExport, text);
    }
};

// The run sequence is S1, S2. If S2 leaves with the pointer behind it, the pointer steps back to
// S1. If S1 leaves with the pointer behind it, there is no predecessor and "pred" disappears. If
// S1 leaves while the pointer stands behind S2, nothing is written, hence zero sets.
TEST_F(MoveEventsTest, PointerStandingBehindTheLeavingBlockStepsOffIt)
{
    struct
    {
        const char* block;
        const char* pointerPred;   // before the move
        nlohmann::json pointerAfter;
        size_t sets;
    } const cases[] = {
        {"CPU1/Source/S2", "CPU1/Source/S2", {{"parent", "CPU1/Fast/Source"}, {"pred", "CPU1/Source/S1"}}, 1},
        {"CPU1/Source/S1", "CPU1/Source/S1", {{"parent", "CPU1/Fast/Source"}}, 1},
        {"CPU1/Source/S1", "CPU1/Source/S2", {{"parent", "CPU1/Fast/Source"}, {"pred", "CPU1/Source/S2"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " with the pointer behind " + c.pointerPred);
        // The previous row has changed the pointer, so each row starts from a fresh project and
        // then places the pointer itself.
        LoadProject();
        SetPointer("CPU1/Source", "CPU1/Fast/Source", c.pointerPred);
        // Must follow SetPointer, so that the count of gl_LocalRunSeqPtrSet below covers MovePre
        // alone.
        Forget();
        EXPECT_EQ(0, MovePre(Id("CPU1/Target"), Id(c.block)));
        EXPECT_EQ(c.pointerAfter, PointerOf("CPU1/Source"));
        EXPECT_EQ(c.sets, EngineCalls("gl_LocalRunSeqPtrSet").size());
        // The ids can still be looked up by their old paths here, because MovePre does not move
        // the block and this test makes no engine move.
        const std::string text = "cpuId = " + qortest::HexText(m_cpuId) + ", new parentId = " +
                                 qortest::HexText(Id("CPU1/Target")) + ", old objectId " +
                                 qortest::HexText(Id(c.block));
        EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_ObjectMovePre", text));
    }
}

TEST_F(MoveEventsTest, MovePreOfAChartChangesNothing)
{
    // A top-level chart is its own root: no further check.
    EXPECT_EQ(0, MovePre(Id("CPU1/Target"), Id("CPU1/Mover")));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_CheckQORVersion"));
    // A sub-chart: its root is checked, then nothing for a chart.
    Forget();
    EXPECT_EQ(0, MovePre(Id("CPU1/Target"), Id("CPU1/Mover/Sub")));
    const std::vector<LoggedCall> checks = CallLog::Of("K4QOR_CheckQORVersion");
    ASSERT_EQ(1u, checks.size());
    // The chart checked is Mover, the root above Sub, and not the sub-chart that was passed in.
    EXPECT_EQ(Id("CPU1/Mover"), checks[0].IdIn("chartId"));
    EXPECT_TRUE(EngineCalls("gl_ObjectAsTasksGet").empty());
    EXPECT_TRUE(EngineCalls("gl_LocalRunSeqPtrSet").empty());
}

// Each row breaks one step of MovePre: the first three switch off an answer of the control
// library, the others make one engine call fail. All must end in status 1 with the run sequences
// and pointers as they were, even when the last step, writing the pointer, is the one that fails.
TEST_F(MoveEventsTest, MovePreRefusesAndFails)
{
    const FailureCase cases[] = {
        {"data version", "CPU1/Source/S2", [] { K4CF_Control()->answers.checkDataVersion = false; }},
        {"root chart", "CPU1/Source/S2", [] { K4CF_Control()->answers.rootPlan = false; }},
        {"chart version", "CPU1/Source/S2", [] { K4CF_Control()->answers.checkQORVersion = false; }},
        {"kind", "CPU1/Source/S2", [] { AddFault("iec_ObjectTypeGet", BAD_ARGUMENT, 1); }},
        {"installation", "CPU1/Source/S2", [] { AddFault("gl_ObjectAsTasksGet", BAD_ARGUMENT, 1); }},
        {"predecessor", "CPU1/Source/S2", [] { AddFault("gl_ProcSeqElemPredGet", BAD_ARGUMENT, 1); }},
        {"pointer", "CPU1/Source/S2", [] { AddFault("gl_LocalRunSeqPtrGet", BAD_ARGUMENT, 1); }},
        {"pointer set", "CPU1/Source/S2", [] { AddFault("gl_LocalRunSeqPtrSet", BAD_ARGUMENT, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadProject();
        // Puts the control library's answers back, so that a refusal arranged by one row does not
        // decide the result of the next.
        K4CF_Reset();
        Forget();
        // Declared after loading and before arrange, so it records the state without the failure.
        const Untouched before;
        c.arrange();
        EXPECT_EQ(1, MovePre(Id("CPU1/Target"), Id(c.object)));
        ExpectUntouched(before);
        const int lines = ParameterLines("UVX_ObjectMovePre", "cpuId = " + qortest::HexText(m_cpuId) +
                                                                 ", new parentId = " +
                                                                 qortest::HexText(Id("CPU1/Target")) +
                                                                 ", old objectId " + qortest::HexText(Id(c.object)));
        // The seven rows after the first get as far as the parameter trace and must write it
        // exactly once.
        EXPECT_EQ(std::string(c.name) == "data version" ? 0 : 1, lines);
    }
    // The data-version refusal comes before the parameter trace.
    K4CF_Reset();
    K4CF_Control()->answers.checkDataVersion = false;
    Forget();
    EXPECT_EQ(1, MovePre(Id("CPU1/Target"), Id("CPU1/Source/S2")));
    EXPECT_TRUE(qortest::TraceLines().empty());
}

TEST_F(MoveEventsTest, MovePostWithoutOldParentAnswersAfterItsTrace)
{
    // Nothing has moved here, so the same id serves as old and new object. An old parent of 0 ends
    // the event successfully after a single trace line.
    EXPECT_EQ(0, MovePost(0, Id("CPU1/Source/S2"), Id("CPU1/Source/S2")));
    using qortest::HexText;
    const std::string s2 = HexText(Id("CPU1/Source/S2"));
    const std::string text = "cpuId = " + HexText(m_cpuId) + ", old parentId = 0, old objectId " + s2 +
                             ", new objectId " + s2;
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_ObjectMovePost", text));
    EXPECT_TRUE(CallLog::OfLibrary("k4chrtfn").empty()) << "no command context, no check";
    EXPECT_EQ(0u, CallLog::Count("gl_LocalRunSeqPtrGet", "engine"));

    // With an old parent the text is traced again under the command context.
    const ObjectId s1 = Id("CPU1/Source/S1");
    EXPECT_EQ(0, HostMove("CPU1/Source/S1", "CPU1/Source/Part"));
    EXPECT_EQ(1u, CallLog::Count("K4QOR_GetTime"));
    EXPECT_EQ(2, qortest::CountTraceLines(2, "UVX_ObjectMovePost",
                                          "cpuId = " + HexText(m_cpuId) + ", old parentId = " +
                                              HexText(Id("CPU1/Source")) + ", old objectId " + HexText(s1) +
                                              ", new objectId " + HexText(s1)));
}

// Leaving Source for its sub-chart Part, or Sub for its parent Mover, does not change the root
// chart, so the block keeps its place in the run sequence. The version check is expected once
// where the old parent is the sub-chart Sub, and not at all where it is the top-level Source.
TEST_F(MoveEventsTest, BlockMovedInsideItsRootChartChangesNothing)
{
    struct
    {
        const char* block;
        const char* newParent;
        size_t versionChecks;
    } const cases[] = {{"CPU1/Source/S1", "CPU1/Source/Part", 0}, {"CPU1/Mover/Sub/M5", "CPU1/Mover", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        LoadProject();
        Forget();
        const std::vector<ObjectId> before = RunSeqIds("CPU1/Fast/Gc");
        EXPECT_EQ(0, HostMove(c.block, c.newParent));
        EXPECT_EQ(c.versionChecks, CallLog::Count("K4QOR_CheckQORVersion"));
        EXPECT_TRUE(EngineCalls("gl_RunSeqElemsMove").empty());
        EXPECT_EQ(before, RunSeqIds("CPU1/Fast/Gc"));
    }
}

// MovePre first steps the pointer of Source from S2 back to S1. MovePost finds that S2 runs in a
// group made for Source, reads that pointer and moves S2 behind S1 within the same group. The
// order stays S1, S2, although S2 now lives in Target.
TEST_F(MoveEventsTest, BlockOfAGroupKeepsItsPlaceAtItsGroupChartsPointer)
{
    EXPECT_EQ(0, HostMove("CPU1/Source/S2", "CPU1/Target"));
    // The group was made for Source: the block goes back behind the pointer of Source.
    const std::vector<LoggedCall> lookups = CallLog::Of("K4QOR_GetChart");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("Source", lookups[0].In("name"));
    const std::vector<LoggedCall> moves = EngineCalls("gl_RunSeqElemsMove");
    ASSERT_EQ(1u, moves.size());
    // The element is S2 under its new path, since the engine's move came first; source and
    // destination parent are both the group of Source.
    EXPECT_EQ(nlohmann::json::array({IdText(Id("CPU1/Target/S2"))}), moves[0].In("elements"));
    EXPECT_EQ(Id("CPU1/Fast/Source"), moves[0].IdIn("sourceParentId"));
    EXPECT_EQ(Id("CPU1/Fast/Source"), moves[0].IdIn("destParentId"));
    EXPECT_EQ(Id("CPU1/Source/S1"), moves[0].IdIn("destPredId"));
    EXPECT_EQ(Paths({"CPU1/Source/S1", "CPU1/Target/S2"}), RunSeqOf("CPU1/Fast/Source"));
    EXPECT_EQ(Paths({"CPU1/Target/T1"}), RunSeqOf("CPU1/Fast/Target"));
}

// S3 runs directly in the task Slow, so there is no group and no chart to look up by name. The
// pointer of the new root chart decides: S3 lands behind T1 in the group Target, and Slow is left
// empty.
TEST_F(MoveEventsTest, BlockOfATaskGoesBehindThePointerOfItsNewRootChart)
{
    EXPECT_EQ(0, HostMove("CPU1/Source/S3", "CPU1/Target"));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_GetChart"));
    EXPECT_EQ(Paths({"CPU1/Target/T1", "CPU1/Target/S3"}), RunSeqOf("CPU1/Fast/Target"));
    EXPECT_TRUE(RunSeqOf("CPU1/Slow").empty());
}

// E1 has no place in any run sequence before the move, yet it takes the same way as a block of a
// task: no group chart is looked up, and it is put behind T1, where the pointer of Target stands.
TEST_F(MoveEventsTest, BlockInNoTaskMovesAndJoinsTheRunSequenceAtItsNewRootChartsPointer)
{
    EXPECT_EQ(0, HostMove("CPU1/Idle/E1", "CPU1/Target"));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_GetChart"));
    EXPECT_EQ(Paths({"CPU1/Target/T1", "CPU1/Target/E1"}), RunSeqOf("CPU1/Fast/Target"));
}

TEST_F(MoveEventsTest, InstallationAnswerThatTheEngineLeftUnfilledNamesNoChart)
{
    // Called for its effect on the pointer of Source. HostMove cannot be used here, as it leaves
    // no gap between the move and MovePost in which to inject the engine's answer, and MovePre
    // makes the same engine call itself.
    MovePre(Id("CPU1/Target"), Id("CPU1/Source/S2"));
    const ObjectId moved = q9sim_Move(Id("CPU1/Source/S2"), Id("CPU1/Target"));
    Forget();
    // The engine answers its tolerated number without filling the outputs.
    AddFault("gl_ObjectAsTasksGet", NOT_INSTALLED, 1, moved, 0);
    EXPECT_EQ(0, MovePost(Id("CPU1/Source"), moved, moved));
    // S2 does run in the group of Source, but the unfilled outputs must not be taken for a group.
    // It is therefore treated like a block without one and goes behind T1, unlike in the group
    // test above.
    EXPECT_EQ(0u, CallLog::Count("K4QOR_GetChart"));
    EXPECT_EQ(Paths({"CPU1/Target/T1", "CPU1/Target/S2"}), RunSeqOf("CPU1/Fast/Target"));
    EXPECT_EQ(Paths({"CPU1/Source/S1"}), RunSeqOf("CPU1/Fast/Source"));
}

// The project lists the groups of Mover as Gb, Ga, Gc, but they are handled as Ga, Gb, Gc. Behind
// T1 this gives M2 and M4, then M1, then M3 and M5; M5 comes along although it sits in the
// sub-chart. Single has one group and so needs one positioning call.
TEST_F(MoveEventsTest, MovedChartIsRepositionedGroupByGroupInNameOrder)
{
    struct
    {
        const char* chart;
        std::vector<std::vector<std::string>> groups;   // block names given to each K4QOR_GetGroupPos
        // Runs parallel to groups: entry i is the name that every block record of call i must
        // carry.
        std::vector<std::string> tpNames;
        std::vector<std::string> targetRunSeq;
    } const cases[] = {
        {"CPU1/Mover",
         {{"M2", "M4"}, {"M1"}, {"M3", "M5"}},
         {"Ga", "Gb", "Gc"},
         {"CPU1/Target/T1", "CPU1/Target/Mover/M2", "CPU1/Target/Mover/M4", "CPU1/Target/Mover/M1",
          "CPU1/Target/Mover/M3", "CPU1/Target/Mover/Sub/M5"}},
        {"CPU1/Single", {{"N1"}}, {"Gs"}, {"CPU1/Target/T1", "CPU1/Target/Single/N1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        LoadProject();
        Forget();
        EXPECT_EQ(0, HostMove(c.chart, "CPU1/Target"));
        EXPECT_EQ(1u, CallLog::Count("K4QOR_SearchMoveBlocks"));
        EXPECT_EQ(1u, CallLog::Count("K4QOR_SortTpName"));
        // The records each K4QOR_GetGroupPos was given.
        const std::vector<LoggedCall> calls = CallLog::Of("K4QOR_GetGroupPos");
        // Fatal on a mismatch, because the loop uses the call number as an index into groups and
        // tpNames.
        ASSERT_EQ(c.groups.size(), calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(Id("CPU1/Fast/Target"), calls[i].IdIn("parentId"));
            std::vector<std::string> names;
            for (const nlohmann::json& block : calls[i].In("blocks")) {
                EXPECT_EQ(c.tpNames[i], block["tpName"]);
                // The record holds the block as an id, so its name is read from the engine's dump
                // of that object.
                names.push_back(ObjectJson(LoggedCall::Id(block["block"]))["name"]);
            }
            EXPECT_EQ(c.groups[i], names);
        }
        EXPECT_EQ(c.targetRunSeq, RunSeqOf("CPU1/Fast/Target"));
    }
}

// E1 of Idle runs in no group. The search for blocks is still made once, but with nothing found
// both the sorting and the positioning are left out.
TEST_F(MoveEventsTest, MovedChartWithoutGroupedBlocksNeedsNoPositioning)
{
    EXPECT_EQ(0, HostMove("CPU1/Idle", "CPU1/Target"));
    EXPECT_EQ(1u, CallLog::Count("K4QOR_SearchMoveBlocks"));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_SortTpName"));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_GetGroupPos"));
}

// Most rows move S3, which runs directly in a task and so needs the pointer of the new root chart
// alone. The row for the group's chart needs S2, because that second pointer is read just for
// blocks of a group, and it passes 2 to AddFault where the plain pointer row passes 1.
TEST_F(MoveEventsTest, MovePostRefusesAndFails)
{
    const FailureCase cases[] = {
        {"root chart", "CPU1/Source/S3", [] { K4CF_Control()->answers.rootPlan = false; }},
        {"chart version", "CPU1/Source/S3", [] { K4CF_Control()->answers.checkQORVersion = false; }},
        {"pointer", "CPU1/Source/S3", [] { AddFault("gl_LocalRunSeqPtrGet", BAD_ARGUMENT, 1); }},
        {"kind", "CPU1/Source/S3", [] { AddFault("iec_ObjectTypeGet", BAD_ARGUMENT, 1); }},
        {"installation", "CPU1/Source/S3", [] { AddFault("gl_ObjectAsTasksGet", BAD_ARGUMENT, 1); }},
        {"pointer of the group's chart", "CPU1/Source/S2", [] { AddFault("gl_LocalRunSeqPtrGet", BAD_ARGUMENT, 2); }},
        {"run-sequence move", "CPU1/Source/S3", [] { AddFault("gl_RunSeqElemsMove", BAD_ARGUMENT, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadProject();
        K4CF_Reset();
        const ObjectId objectId = Id(c.object);
        const ObjectId moved = q9sim_Move(objectId, Id("CPU1/Target"));
        // The trace text and the expected result rest on the id staying the same across the move,
        // so a change ends the test here.
        ASSERT_EQ(objectId, moved);
        Forget();
        // Taken after the engine's move, since that already changes what the run sequences show:
        // S3 is listed in Slow as CPU1/Target/S3 from then on. What is compared is the effect of
        // MovePost alone.
        const Untouched before;
        c.arrange();
        EXPECT_EQ(1, MovePost(Id("CPU1/Source"), objectId, moved));
        ExpectUntouched(before);
        // Traced before and again under the command context.
        EXPECT_EQ(2, ParameterLines("UVX_ObjectMovePost", "cpuId = " + qortest::HexText(m_cpuId) +
                                                              ", old parentId = " +
                                                              qortest::HexText(Id("CPU1/Source")) +
                                                              ", old objectId " + qortest::HexText(objectId) +
                                                              ", new objectId " + qortest::HexText(moved)));
    }
}

TEST_F(MoveEventsTest, MovePreRunsWithoutVersionCheckAndMovePostRefusesWithout)
{
    // Unloading and loading again without Initialize gives a module that has not been initialized.
    // The simulated engine keeps its project meanwhile, so m_cpuId and the paths remain usable.
    ASSERT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    Unload();
    Load();
    Forget();
    EXPECT_EQ(0, MovePre(Id("CPU1/Target"), Id("CPU1/Source/S2")));
    // MovePre does its whole work in this state: the pointer of Source stood behind S2 and is
    // stepped off it once.
    EXPECT_EQ(1u, EngineCalls("gl_LocalRunSeqPtrSet").size());
    const ObjectId moved = q9sim_Move(Id("CPU1/Source/S2"), Id("CPU1/Target"));
    Forget();
    EXPECT_EQ(1, MovePost(Id("CPU1/Source"), moved, moved));
    // MovePost gives up before it looks for the root chart, and so before any run sequence could
    // change.
    EXPECT_EQ(0u, CallLog::Count("K4QOR_RootPlanFromVarOrBlock"));
    EXPECT_TRUE(EngineCalls("gl_RunSeqElemsMove").empty());
}

} // namespace
