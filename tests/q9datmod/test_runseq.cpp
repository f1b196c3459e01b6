// The run sequence: installations, predecessors, chart pointers and moves of elements.
#include "EngineTest.h"

namespace {

// Lists the elements directly under a task or a group, in run order. Any parent that is not a task
// is walked as a group, so pass only these two kinds; the elements of a group inside a task are
// not listed with the task.
std::vector<ObjectId> RunSeqOf(ObjectId parent)
{
    return Elements(Walk(q9sim_Kind(parent) == IEC_OBJ_TASK ? TaskElementsOf(parent) : GroupBlocksOf(parent)));
}

// A chart's place in the run sequence: the task, the direct parent, which is that task or a group
// in it, and the element it stands behind. A pred of 0 means the start of the parent, and a chart
// without a pointer has 0 in all three.
struct Pointer
{
    ObjectId asTask = 0, parent = 0, pred = 0;
};

Pointer PointerOf(ObjectId chart)
{
    Pointer p;
    // An ASSERT cannot stand in a function that returns a value. After a failure the test goes on
    // with whatever the pointer holds, by default zeros.
    EXPECT_EQ(0u, Number(gl_LocalRunSeqPtrGet(chart, &p.asTask, &p.parent, &p.pred, kNoTransaction)));
    return p;
}

} // namespace

TEST_F(EngineTest, AnObjectTellsTheTasksAndGroupsItIsInstalledIn)
{
    struct Case
    {
        const char* path;
        std::uint32_t number;
        const char* group;
        const char* task;
        const char* chartName;
    };
    // Ctrl runs in a group, so both group and task are given. Inner and the group itself stand
    // directly in the task, so their group is 0.
    const Case cases[] = {
        {"CPU1/Tank/Ctrl", 0, "CPU1/OB1/Tank", "CPU1/OB1", "Tank"},
        {"CPU1/Tank/Sub/Inner", 0, nullptr, "CPU1/OB1", ""},
        {"CPU1/OB1/Tank", 0, nullptr, "CPU1/OB1", ""},
        {"CPU1/Empty", 169, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ObjectId group = 0, task = 0;
        OutAsTask out;
        EXPECT_EQ(c.number, Number(gl_ObjectAsTasksGet(M_FIRST, Id(c.path), &group, &task, &out, kNoTransaction)))
            << c.path;
        if (c.number == 169) {
            // Installed nowhere: the outputs stay as the caller set them.
            EXPECT_EQ(0u, group) << c.path;
            EXPECT_EQ(0u, task) << c.path;
            // The row has no task path to look up, so the checks below must be skipped.
            continue;
        }
        EXPECT_EQ(c.group ? Id(c.group) : 0, group) << c.path;
        EXPECT_EQ(Id(c.task), task) << c.path;
        // The chart's name may be split over two fields and is whole only when they are joined.
        EXPECT_EQ(c.chartName, RecordText(out.chartNameHead) + RecordText(out.chartNameTail)) << c.path;
    }

    // Installed in a second task: each installation answers 0, then 169 follows.
    ASSERT_EQ(0, q9sim_Update(Id("CPU1/OB35"), R"({"runSeq": ["CPU1/Tank/Sub/Inner"]})")) << q9sim_LastError();
    const auto tasks = Elements(Walk([&](MODE mode, ObjectId& task) {
        ObjectId group = 0;
        OutAsTask out;
        return gl_ObjectAsTasksGet(mode, Id("CPU1/Tank/Sub/Inner"), &group, &task, &out, kNoTransaction);
    }), 0);
    // The first installation comes from the fixture, the second from the update above.
    EXPECT_EQ(Ids({"CPU1/OB1", "CPU1/OB35"}), tasks);
}

TEST_F(EngineTest, PredecessorsAreTheElementsBeforeInTheSameParent)
{
    const ObjectId ob1 = Id("CPU1/OB1");
    ObjectId pred = 0;
    unsigned long long parent = 0;
    EXPECT_EQ(0u, Number(gl_ProcSeqElemPredGet(ob1, Id("CPU1/Tank/Ctrl"), &pred, &parent, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/Tank/Sum"), pred);
    EXPECT_EQ(Id("CPU1/OB1/Tank"), parent);
    // The first element of its parent answers 28 and the output is cleared, although pred still
    // held Sum from the call before.
    EXPECT_EQ(28u, Number(gl_ProcSeqElemPredGet(ob1, Id("CPU1/Tank/Sum"), &pred, &parent, kNoTransaction)));
    EXPECT_EQ(0u, pred);
    EXPECT_EQ(0u, Number(gl_ProcSeqElemPredGet(ob1, Id("CPU1/Tank/Sub/Inner"), &pred, &parent, kNoTransaction)));
    // The element before Inner in the task is the group as a whole, not Ctrl, the last block
    // inside it.
    EXPECT_EQ(Id("CPU1/OB1/Tank"), pred);
    EXPECT_EQ(ob1, parent);
    // Sum runs in OB1, so asking for it under another task is an error.
    EXPECT_NE(0u, Number(gl_ProcSeqElemPredGet(Id("CPU1/OB35"), Id("CPU1/Tank/Sum"), &pred, &parent,
                                               kNoTransaction)));
}

TEST_F(EngineTest, AChartsPointerIsSetBehindAnElementOfATaskOrGroup)
{
    const ObjectId tank = Id("CPU1/Tank"), group = Id("CPU1/OB1/Tank"), ob1 = Id("CPU1/OB1");
    Pointer p = PointerOf(tank);
    EXPECT_EQ(ob1, p.asTask);
    EXPECT_EQ(group, p.parent);
    EXPECT_EQ(Id("CPU1/Tank/Ctrl"), p.pred);

    // Given the task, the pointer goes to the group that holds the predecessor.
    ASSERT_EQ(0u, Number(gl_LocalRunSeqPtrSet(tank, ob1, Id("CPU1/Tank/Sum"), kNoTransaction)));
    p = PointerOf(tank);
    EXPECT_EQ(group, p.parent);
    EXPECT_EQ(Id("CPU1/Tank/Sum"), p.pred);
    ASSERT_EQ(0u, Number(gl_LocalRunSeqPtrSet(tank, ob1, 0, kNoTransaction)));
    p = PointerOf(tank);
    // Without a predecessor there is no group to find, so the pointer goes to the start of the
    // task itself.
    EXPECT_EQ(ob1, p.parent);
    EXPECT_EQ(0u, p.pred);

    // Refused because Sum does not run in OB35; the next call is refused because the task belongs
    // to another CPU than the chart.
    EXPECT_NE(0u, Number(gl_LocalRunSeqPtrSet(tank, Id("CPU1/OB35"), Id("CPU1/Tank/Sum"), kNoTransaction)));
    EXPECT_NE(0u, Number(gl_LocalRunSeqPtrSet(tank, Id("CPU2/OB1"), 0, kNoTransaction)));
    p = PointerOf(Id("CPU1/Empty"));
    EXPECT_EQ(0u, p.asTask + p.parent + p.pred);
}

TEST_F(EngineTest, ElementsMoveUnderANewParentBehindAPredecessor)
{
    const ObjectId group = Id("CPU1/OB1/Tank"), ob1 = Id("CPU1/OB1"), ob35 = Id("CPU1/OB35");
    const ObjectId sum = Id("CPU1/Tank/Sum"), ctrl = Id("CPU1/Tank/Ctrl"), inner = Id("CPU1/Tank/Sub/Inner");

    // Out of its group into another task: the chart pointer behind it steps back to its predecessor.
    GlElemList list{&ctrl, 1};
    ASSERT_EQ(0u, Number(gl_RunSeqElemsMove(&list, group, ob35, 0, kNoTransaction)));
    EXPECT_EQ((std::vector<ObjectId>{sum}), RunSeqOf(group));
    EXPECT_EQ((std::vector<ObjectId>{ctrl}), RunSeqOf(ob35));
    // The chart's pointer stood behind Ctrl, which has left the group; it now stands behind Sum,
    // the block that came before.
    EXPECT_EQ(sum, PointerOf(Id("CPU1/Tank")).pred);

    // From its task into a group of that task, behind a block of the group.
    list = GlElemList{&inner, 1};
    // The source is given as 0 here, and the target as the task although Sum is in its group. As
    // with the chart pointer, the predecessor decides where the element lands.
    ASSERT_EQ(0u, Number(gl_RunSeqElemsMove(&list, 0, ob1, sum, kNoTransaction)));
    EXPECT_EQ((std::vector<ObjectId>{sum, inner}), RunSeqOf(group));
    EXPECT_EQ((std::vector<ObjectId>{group}), RunSeqOf(ob1));

    // Several elements keep their order; an element that is not in the source parent moves nothing.
    const ObjectId both[] = {inner, sum};
    list = GlElemList{both, 2};
    ASSERT_EQ(0u, Number(gl_RunSeqElemsMove(&list, group, ob35, ctrl, kNoTransaction)));
    EXPECT_EQ((std::vector<ObjectId>{ctrl, inner, sum}), RunSeqOf(ob35));
    list = GlElemList{&ctrl, 1};
    // Ctrl was moved to OB35 above and is no longer in the group named as its source.
    EXPECT_NE(0u, Number(gl_RunSeqElemsMove(&list, group, ob1, 0, kNoTransaction)));
    EXPECT_EQ((std::vector<ObjectId>{ctrl, inner, sum}), RunSeqOf(ob35));
}
