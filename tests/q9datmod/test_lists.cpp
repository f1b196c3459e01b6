// The list protocol: 0 an element and more follow, 166 the last element, 36 none;
// positions kept per list and thread, or carried by the caller in iter.
#include <memory>
#include <thread>

#include "EngineTest.h"

// Walks the lists of the engine and checks the elements, their order and the number each step
// answers. A table of cases covers the regular course; the tests after it cover separate
// positions, wrong modes, removal during a walk, connections and refused filters. Walk runs a list
// call from M_FIRST to its end and records the steps, from which Elements takes the ids. Calls
// without an iter parameter rely on a position kept by the engine, so M_FIRST must come before
// M_NEXT on the same thread.
TEST_F(EngineTest, ListsEndWithTheirLastElementOrAnswerNoneWhenEmpty)
{
    struct Case
    {
        const char* what;
        // Parent and filter are already bound into the call, so only the mode and the id remain
        // and all lists can be walked alike.
        ListCall call;
        std::vector<ObjectId> expected;
    };
    const ObjectId tank = Id("CPU1/Tank");
    const Case cases[] = {
        {"tasks of CPU1", TasksOf(Id("CPU1")), Ids({"CPU1/OB1", "CPU1/OB35"})},
        {"tasks of CPU2", TasksOf(Id("CPU2")), Ids({"CPU2/OB1"})},
        {"global variables", [&](MODE mode, ObjectId& id) {
             return iec_GlobalVarsGet(mode, Id("CPU1"), &id, kNoTransaction);
         }, Ids({"CPU1/Level", "CPU1/Pump"})},
        {"charts", [&](MODE mode, ObjectId& id) {
             // The call needs somewhere to put the kind. It is dropped here; the next test looks
             // at kinds.
             IEC_OBJECT_TYPE kind;
             return iec_ChartsGet(mode, IEC_SELECT_IS_VEK, Id("CPU1"), &id, &kind, kNoTransaction);
         }, Ids({"CPU1/Tank", "CPU1/Empty"})},
        {"no charts in CPU2", [&](MODE mode, ObjectId& id) {
             IEC_OBJECT_TYPE kind;
             return iec_ChartsGet(mode, IEC_SELECT_IS_VEK, Id("CPU2"), &id, &kind, kNoTransaction);
         }, {}},
        {"nested charts", ChildBlocks(tank, IEC_SELECT_IS_VEK), Ids({"CPU1/Tank/Sub"})},
        {"function blocks", ChildBlocks(tank, IEC_SELECT_IS_FUNCTION_BLOCK), Ids({"CPU1/Tank/Sum", "CPU1/Tank/Ctrl"})},
        {"functions", ChildBlocks(tank, IEC_SELECT_IS_FUNCTION), {}},
        {"all of a chart", ChildBlocks(tank, IEC_SELECT_ALL),
         Ids({"CPU1/Tank/Sub", "CPU1/Tank/Sum", "CPU1/Tank/Ctrl"})},
        {"chart inputs", VarsOf(tank, IEC_SELECT_IS_IN_VAR), Ids({"CPU1/Tank/Setpoint"})},
        {"chart in-outs", VarsOf(tank, IEC_SELECT_IS_IN_OUT_VAR), {}},
        {"block outputs", VarsOf(Id("CPU1/Tank/Ctrl"), IEC_SELECT_IS_OUT_VAR), Ids({"CPU1/Tank/Ctrl/LMN"})},
        {"type elements", ElementsOf(Id("CPU1/PID/PAR")), Ids({"CPU1/PID/PAR/GAIN", "CPU1/PID/PAR/TI"})},
        {"variable elements", ElementsOf(Id("CPU1/Tank/Ctrl/PAR")),
         Ids({"CPU1/Tank/Ctrl/PAR/GAIN", "CPU1/Tank/Ctrl/PAR/TI"})},
        {"no elements", ElementsOf(Id("CPU1/Level")), {}},
        {"task elements", TaskElementsOf(Id("CPU1/OB1")), Ids({"CPU1/OB1/Tank", "CPU1/Tank/Sub/Inner"})},
        {"group blocks", GroupBlocksOf(Id("CPU1/OB1/Tank")), Ids({"CPU1/Tank/Sum", "CPU1/Tank/Ctrl"})},
    };
    for (const Case& c : cases) {
        // An empty list still takes one step, the one that answers 36, so steps is not empty and
        // back() below is valid.
        const std::vector<Step> steps = Walk(c.call);
        EXPECT_EQ(c.expected, Elements(steps)) << c.what;
        // 0 for every element but the last, 166 for the last, 36 alone for an empty list.
        ASSERT_EQ(c.expected.empty() ? 1u : c.expected.size(), steps.size()) << c.what;
        // Writing i + 1 < size avoids the unsigned wrap of size - 1. With a single element the
        // loop does not run, and only the 166 is checked.
        for (std::size_t i = 0; i + 1 < steps.size(); ++i)
            EXPECT_EQ(0u, steps[i].number) << c.what;
        EXPECT_EQ(c.expected.empty() ? 36u : 166u, steps.back().number) << c.what;
        // A further step after the end answers 36.
        ObjectId none = 0;
        // The position stays at the end, so a caller that asks once too often neither starts over
        // nor gets a failure.
        EXPECT_EQ(36u, Number(c.call(M_NEXT, none))) << c.what;
    }
}

TEST_F(EngineTest, ElementsComeWithTheirKinds)
{
    ObjectId id = 0;
    // The preset makes a kind that was not delivered show up.
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    EXPECT_EQ(0u, Number(iec_TaskElementsGet(M_FIRST, IEC_SELECT_ALL, Id("CPU1/OB1"), &id, &kind, kNoTransaction)));
    EXPECT_EQ(IEC_OBJ_PROCESSING_GROUP, kind);
    // OB1 mixes groups with blocks that run directly in the task, so callers need the kind to tell
    // them apart.
    EXPECT_EQ(166u, Number(iec_TaskElementsGet(M_NEXT, IEC_SELECT_ALL, Id("CPU1/OB1"), &id, &kind, kNoTransaction)));
    EXPECT_EQ(IEC_OBJ_FUNCTION_BLOCK, kind);
}

TEST_F(EngineTest, EachListAndThreadKeepsItsOwnPosition)
{
    const ObjectId cpu1 = Id("CPU1"), cpu2 = Id("CPU2");
    ObjectId a = 0, b = 0;
    // Two lists walked in turns on one thread.
    EXPECT_EQ(0u, Number(iec_TasksGet(M_FIRST, cpu1, &a, kNoTransaction)));
    // Starting the list of CPU2 must not move the position in CPU1, which stands behind OB1. CPU2
    // has one task and so answers 166 at once.
    EXPECT_EQ(166u, Number(iec_TasksGet(M_FIRST, cpu2, &b, kNoTransaction)));
    EXPECT_EQ(166u, Number(iec_TasksGet(M_NEXT, cpu1, &a, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/OB35"), a);
    EXPECT_EQ(Id("CPU2/OB1"), b);

    // The same list on another thread starts and ends on its own.
    EXPECT_EQ(0u, Number(iec_TasksGet(M_FIRST, cpu1, &a, kNoTransaction)));
    std::vector<Step> other;
    // join waits until the other walk has run to its end, so other can be read and the walk here
    // goes on only afterwards.
    std::thread([&] { other = Walk(TasksOf(cpu1)); }).join();
    EXPECT_EQ(Ids({"CPU1/OB1", "CPU1/OB35"}), Elements(other));
    // With a position shared between threads this step would answer 36, because the other thread
    // has already used up the list.
    EXPECT_EQ(166u, Number(iec_TasksGet(M_NEXT, cpu1, &a, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/OB35"), a);
}

TEST_F(EngineTest, NextWithoutFirstAndUnknownModesFail)
{
    ObjectId id = 0;
    // The answer must be a failure and not 36 or 166, which a caller's loop would take for a
    // regular end of the list.
    std::uint32_t number = Number(iec_TasksGet(M_NEXT, Id("CPU1"), &id, kNoTransaction));
    EXPECT_NE(0u, number);
    EXPECT_NE(36u, number);
    EXPECT_NE(166u, number);
    EXPECT_EQ(0x20000u, number & 0xFF0000);
    // M_NDEF and M_LAST fail in the same class; the exact number is left open.
    for (MODE mode : {M_NDEF, M_LAST})
        EXPECT_EQ(number & 0xFF0000, Number(iec_TasksGet(mode, Id("CPU1"), &id, kNoTransaction)) & 0xFF0000);
    // An iter of 0 marks a walk that never began, so M_NEXT is refused here too.
    unsigned long long iter = 0;
    IEC_OBJECT_TYPE kind;
    number = Number(iec_VekBlocksGet(M_NEXT, IEC_SELECT_ALL, Id("CPU1/Tank"), &iter, &id, &kind, kNoTransaction));
    EXPECT_EQ(0x20000u, number & 0xFF0000);
}

TEST_F(EngineTest, AWalkGoesOnAfterItsElementWasRemoved)
{
    const ObjectId tank = Id("CPU1/Tank");
    ObjectId id = 0;
    IEC_OBJECT_TYPE kind;
    ASSERT_EQ(0u, Number(iec_VarsGet(M_FIRST, IEC_SELECT_ALL, Id("CPU1/Tank/Ctrl"), &id, &kind, kNoTransaction)));
    ASSERT_EQ(Id("CPU1/Tank/Ctrl/SP"), id);
    // SP is the element the walk stands on. The engine keeps the place, and the next step gives PV
    // without skipping or repeating one.
    ASSERT_EQ(0, q9sim_Remove(id)) << q9sim_LastError();
    EXPECT_EQ(0u, Number(iec_VarsGet(M_NEXT, IEC_SELECT_ALL, Id("CPU1/Tank/Ctrl"), &id, &kind, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/Tank/Ctrl/PV"), id);

    // A walk carried in iter whose element is gone reports a failure instead of guessing.
    unsigned long long iter = 0;
    ASSERT_EQ(0u, Number(iec_VekBlocksGet(M_FIRST, IEC_SELECT_ALL, tank, &iter, &id, &kind, kNoTransaction)));
    ASSERT_EQ(0, q9sim_Remove(id)) << q9sim_LastError();
    // The caller's iter leads to an element that no longer exists.
    EXPECT_EQ(0x20000u,
              Number(iec_VekBlocksGet(M_NEXT, IEC_SELECT_ALL, tank, &iter, &id, &kind, kNoTransaction)) & 0xFF0000);
}

TEST_F(EngineTest, ConnectionsAreListedFromBothEnds)
{
    // Sources of a chart output, a global variable and a textual reference.
    struct Source
    {
        ObjectId id;
        IEC_OBJECT_TYPE kind;
        std::uint32_t type;
        std::string text;
    };
    auto sourcesOf = [](ObjectId sink) {
        std::vector<Source> found;
        for (MODE mode = M_FIRST;; mode = M_NEXT) {
            Source s{0, kObjectTypePreset, 0, ""};
            // The record is made anew in each step, so the text of one source cannot turn up at
            // the next.
            Iec_TextualRef ref{};
            ref.connectionFlag = 1;
            const std::uint32_t number =
                Number(iec_SourcesGetV6_0(mode, sink, &s.id, &s.kind, &s.type, &ref, kNoTransaction));
            if (number == 36)
                break;
            // The element is stored before the number is tested because 166 delivers one as well.
            // Any number but 0 ends the loop, so a failure cannot keep it running.
            s.text = RecordText(ref.text);
            found.push_back(s);
            if (number != 0)
                break;
        }
        return found;
    };
    std::vector<Source> sources = sourcesOf(Id("CPU1/Tank/Ctrl/PV"));
    ASSERT_EQ(1u, sources.size());
    EXPECT_EQ(Id("CPU1/Level"), sources[0].id);
    EXPECT_EQ(IEC_OBJ_GLOBAL_VAR, sources[0].kind);
    // Type 1 goes with a source that is an object; the textual reference below has type 3.
    EXPECT_EQ(1u, sources[0].type);
    sources = sourcesOf(Id("CPU1/Tank/Sub/Inner/IN2"));
    ASSERT_EQ(1u, sources.size());
    // A textual reference has no object behind it: id and kind are empty, and only the text says
    // where it leads.
    EXPECT_EQ(0u, sources[0].id);
    EXPECT_EQ(IEC_OBJ_NULL, sources[0].kind);
    EXPECT_EQ(3u, sources[0].type);
    EXPECT_EQ("Other\\X.Y", sources[0].text);
    EXPECT_TRUE(sourcesOf(Id("CPU1/Tank/Sum/IN2")).empty());

    ObjectId sink = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    BOOL isConnection = FALSE;
    std::int32_t flag = 0;
    // The same kind of connection seen from its source: the output of Sum has Pump as its one
    // sink, hence 166 on the first step.
    EXPECT_EQ(166u, Number(iec_SinksGet(M_FIRST, Id("CPU1/Tank/Sum/OUT"), &sink, &kind, &isConnection, &flag,
                                        kNoTransaction)));
    EXPECT_EQ(Id("CPU1/Pump"), sink);
    EXPECT_EQ(IEC_OBJ_GLOBAL_VAR, kind);
    EXPECT_TRUE(isConnection);
    EXPECT_EQ(1, flag);
}

TEST_F(EngineTest, FiltersAListDoesNotTakeAreRefused)
{
    ObjectId id = 0;
    IEC_OBJECT_TYPE kind;
    // Each list takes only filters that fit its elements: charts cannot be chosen by a variable
    // filter, nor variables by the chart filter below.
    EXPECT_EQ(0x20000u, Number(iec_ChartsGet(M_FIRST, IEC_SELECT_IS_IN_VAR, Id("CPU1"), &id, &kind,
                                             kNoTransaction)) & 0xFF0000);
    EXPECT_EQ(0x20000u, Number(iec_VarsGet(M_FIRST, IEC_SELECT_IS_VEK, Id("CPU1/Tank"), &id, &kind,
                                           kNoTransaction)) & 0xFF0000);
    // Here the filter fits but the parent does not. A task has no variables, and the answer is a
    // failure, not the 36 of an empty list.
    EXPECT_EQ(0x20000u,
              Number(iec_VarsGet(M_FIRST, IEC_SELECT_ALL, Id("CPU1/OB1"), &id, &kind, kNoTransaction)) & 0xFF0000);
}
