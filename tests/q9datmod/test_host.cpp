// What the host does through the control interface: create, patch, copy, move and remove.
#include <cstring>

#include "EngineTest.h"

namespace {

// Changes the project through the q9sim_ control calls and checks the result mostly through the
// engine's own calls. What matters is that everything tied to an object follows a change: run
// order, connections, types and ids. SourcesOf reads the connections of a sink from its JSON dump;
// a missing "sources" key means none and gives an empty vector, so results can be compared
// directly. Control calls report failure by id 0 or by -1, and q9sim_LastError holds the reason,
// which is why the asserts print it.
std::vector<Json> SourcesOf(ObjectId sink)
{
    const Json object = Json::parse(q9sim_DumpObject(sink));
    return object.contains("sources") ? object["sources"].get<std::vector<Json>>() : std::vector<Json>();
}

} // namespace

TEST_F(EngineTest, ACopiedChartGetsNewGroupsConnectionsAndPointer)
{
    const ObjectId original = Id("CPU1/Tank");
    const char blob[] = "xml-id";
    // sizeof counts the closing NUL, so the blob is 7 bytes long.
    ASSERT_EQ(0u, Number(iec_BlobWrite(original, sizeof blob, blob, kNoTransaction)));
    // Without a name the copy takes the next free one: Tank is in use, so it becomes Tank(1). The
    // flags ask for blobs and run order to be copied too.
    const ObjectId copy = q9sim_Copy(original, Id("CPU1"), nullptr, Q9SIM_COPY_BLOBS | Q9SIM_COPY_RUNSEQ);
    ASSERT_NE(0u, copy) << q9sim_LastError();
    EXPECT_EQ(copy, Id("CPU1/Tank(1)"));
    EXPECT_EQ(std::string("tank control"), Json::parse(q9sim_DumpObject(copy))["comment"]);
    long length = 0;
    EXPECT_EQ(0u, Number(iec_BlobLengthGet(copy, &length, kNoTransaction)));
    EXPECT_EQ(static_cast<long>(sizeof blob), length);

    // The copied blocks run in a new group of the same task, right behind the original group.
    const ObjectId group = Id("CPU1/OB1/Tank(1)");
    // Inner runs directly in the task and not in a group, so its copy is placed directly in the
    // task as well, right behind Inner.
    EXPECT_EQ(Ids({"CPU1/OB1/Tank", "CPU1/OB1/Tank(1)", "CPU1/Tank/Sub/Inner", "CPU1/Tank(1)/Sub/Inner"}),
              Elements(Walk(TaskElementsOf(Id("CPU1/OB1")))));
    EXPECT_EQ(Ids({"CPU1/Tank(1)/Sum", "CPU1/Tank(1)/Ctrl"}), Elements(Walk(GroupBlocksOf(group))));
    Iec_ProcessingGroup record{};
    ASSERT_EQ(0u, Number(iec_ProcessingGroupRead(group, &record, kNoTransaction)));
    EXPECT_EQ("Tank(1)", RecordText(record.name));
    // The second text is taken over from the original group, while the name follows the new chart.
    EXPECT_EQ("runs the tank", RecordText(record.secondText));
    ObjectId asTask = 0, parent = 0, pred = 0;
    // The pointer of the copy must lead into its own group, behind the last block there. Left at
    // the old values, it would put new blocks among those of the original.
    ASSERT_EQ(0u, Number(gl_LocalRunSeqPtrGet(copy, &asTask, &parent, &pred, kNoTransaction)));
    EXPECT_EQ(group, parent);
    EXPECT_EQ(Id("CPU1/Tank(1)/Ctrl"), pred);

    // Connections inside the copy follow it; those from outside keep their source.
    EXPECT_EQ(std::vector<Json>{"CPU1/Tank(1)/Ctrl/LMN"}, SourcesOf(Id("CPU1/Tank(1)/Out")));
    EXPECT_EQ(std::vector<Json>{"CPU1/Tank(1)/Setpoint"}, SourcesOf(Id("CPU1/Tank(1)/Ctrl/SP")));
    EXPECT_EQ(std::vector<Json>{"CPU1/Level"}, SourcesOf(Id("CPU1/Tank(1)/Ctrl/PV")));
    ObjectId type = 0;
    EXPECT_EQ(0u, Number(iec_BlockTypeGet(Id("CPU1/Tank(1)/Sum"), &type, kNoTransaction)));
    // Inside one resource the copy shares the type of the original.
    EXPECT_EQ(Id("CPU1/ADD"), type);
}

TEST_F(EngineTest, ACopyIntoAnotherResourceTakesItsTypesAndRefersToOutsideSourcesByText)
{
    const ObjectId copy = q9sim_Copy(Id("CPU1/Tank"), Id("CPU2"), "Tank", Q9SIM_COPY_RUNSEQ);
    ASSERT_NE(0u, copy) << q9sim_LastError();
    // Bits 28 to 31 of an id hold the number of the resource, here 2 for CPU2.
    EXPECT_EQ(2u, (copy >> 28) & 0xF);
    // A block refers to a type of its own resource, so CPU2 has to hold PID once the copy is made.
    EXPECT_EQ(IEC_OBJ_FUNCTION_BLOCK_TYPE, q9sim_Kind(Id("CPU2/PID")));
    ObjectId type = 0;
    EXPECT_EQ(0u, Number(iec_BlockTypeGet(Id("CPU2/Tank/Ctrl"), &type, kNoTransaction)));
    EXPECT_EQ(Id("CPU2/PID"), type);
    // Level stays behind in CPU1, so the connection turns into a reference by text. SP is fed from
    // inside the chart and keeps a real connection.
    EXPECT_EQ((std::vector<Json>{Json{{"text", "Level"}}}), SourcesOf(Id("CPU2/Tank/Ctrl/PV")));
    EXPECT_EQ(std::vector<Json>{"CPU2/Tank/Setpoint"}, SourcesOf(Id("CPU2/Tank/Ctrl/SP")));
    // The run order lands in the task of the same name in the target resource.
    EXPECT_EQ(Ids({"CPU2/OB1/Tank", "CPU2/Tank/Sub/Inner"}), Elements(Walk(TaskElementsOf(Id("CPU2/OB1")))));
}

TEST_F(EngineTest, MovesKeepTheIdInsideAResourceAndMakeANewOneAcrossResources)
{
    const ObjectId sum = Id("CPU1/Tank/Sum");
    // Inside a resource only the parent changes, so ids that callers hold stay valid.
    EXPECT_EQ(sum, q9sim_Move(sum, Id("CPU1/Empty")));
    EXPECT_EQ(sum, Id("CPU1/Empty/Sum"));
    ObjectId chart = 0;
    EXPECT_EQ(0u, Number(iec_BlockVekGet(sum, &chart, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/Empty"), chart);
    ObjectId group = 0, task = 0;
    OutAsTask out;
    // The block left its chart but is still installed in the run order.
    EXPECT_EQ(0u, Number(gl_ObjectAsTasksGet(M_FIRST, sum, &group, &task, &out, kNoTransaction)));

    const ObjectId empty = Id("CPU1/Empty");
    // The id contains the resource, so a move to CPU2 cannot keep it. The old id and the old path
    // then lead to nothing.
    const ObjectId moved = q9sim_Move(empty, Id("CPU2"));
    ASSERT_NE(0u, moved) << q9sim_LastError();
    EXPECT_NE(empty, moved);
    EXPECT_EQ(moved, Id("CPU2/Empty"));
    EXPECT_EQ(-1, q9sim_Kind(empty));
    EXPECT_EQ(0u, q9sim_Id("CPU1/Empty"));
}

TEST_F(EngineTest, RemovalTakesConnectionsAndInstallationsAlong)
{
    // A type in use cannot be removed. It works further down, once the chart with the blocks of
    // that type is gone, so the order of these steps matters.
    EXPECT_EQ(-1, q9sim_Remove(Id("CPU1/ADD")));  // blocks are of this type
    EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), "is the type of"));
    ASSERT_EQ(0, q9sim_Remove(Id("CPU1/Tank"))) << q9sim_LastError();
    // Pump was fed by the output of Sum in the removed chart, and the connection went with it.
    EXPECT_TRUE(SourcesOf(Id("CPU1/Pump")).empty());
    // The group itself stays, but without blocks and chart; the dump leaves such keys out and does
    // not show them empty.
    const Json group = Json::parse(q9sim_DumpObject(Id("CPU1/OB1/Tank")));
    EXPECT_FALSE(group.contains("runSeq"));
    EXPECT_FALSE(group.contains("chart"));
    ASSERT_EQ(0, q9sim_Remove(Id("CPU1/ADD"))) << q9sim_LastError();
    EXPECT_EQ(-1, q9sim_Remove(q9sim_Id("")));
}

TEST_F(EngineTest, ObjectsAreCreatedAndPatchedFromSpecs)
{
    // One spec makes the block and its input with a connection. The type is given by its bare
    // name, the source by its full path.
    const ObjectId block = q9sim_Create(Id("CPU1/Empty"), R"({"kind": "functionBlock", "name": "Add2",
        "type": "ADD", "numberInVars": 3, "comment": "three inputs",
        "children": [{"kind": "inVar", "name": "IN3", "sources": ["CPU1/Level"]}]})");
    ASSERT_NE(0u, block) << q9sim_LastError();
    Iec_FunctionBlock record{};
    Iec_BlockInfo info{};
    ASSERT_EQ(0u, Number(iec_FunctionBlockRead(block, &record, &info, kNoTransaction)));
    EXPECT_EQ(3, record.numberInVars);
    EXPECT_EQ(std::vector<Json>{"CPU1/Level"}, SourcesOf(Id("CPU1/Empty/Add2/IN3")));

    // A patch changes only the keys it names: the comment survives, and the block is found under
    // its new name from here on.
    ASSERT_EQ(0, q9sim_Update(block, R"({"name": "Adder", "udas": {"k": "v"}, "blob": "0a0b"})"))
        << q9sim_LastError();
    const Json dump = Json::parse(q9sim_DumpObject(Id("CPU1/Empty/Adder")));
    EXPECT_EQ("three inputs", dump["comment"]);
    EXPECT_EQ("v", dump["udas"]["k"]);
    EXPECT_EQ("0a0b", dump["blob"]);
    EXPECT_EQ(-1, q9sim_Update(block, R"({"kind": "chart"})"));
    // Which keys are allowed depends on the kind of the object. The text of the last error is read
    // right after this call, before another failure can replace it.
    EXPECT_EQ(-1, q9sim_Update(block, R"({"runSeq": []})"));
    EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), "\"runSeq\" is no key of a functionBlock"));
    // The parent limits the kinds it takes: a chart holds no task.
    EXPECT_EQ(0u, q9sim_Create(Id("CPU1/Empty"), R"({"kind": "task", "name": "T"})"));
}
