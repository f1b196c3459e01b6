// Engine records: read, written and updated byte for byte; objects made from records.
#include <cstring>

#include "EngineTest.h"

namespace {

// Byte i gets seed + i * 7 modulo 256, so seed 3 gives 3, 10, 17 and so on. Since 7 is odd, the
// pattern repeats only after 256 bytes, and a byte that is lost, zeroed or shifted shows up in a
// memcmp. Padding is filled as well. Record must be a plain structure for which any bytes will do.
template <class Record>
Record Filled(unsigned char seed)
{
    Record record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
    return record;
}

} // namespace

TEST_F(EngineTest, UpdatedRecordsComeBackByteForByte)
{
    // Every byte but the name, which must end inside its field, is the caller's to choose.
    Iec_GlobalVar var = Filled<Iec_GlobalVar>(3);
    // Must follow the fill, which would otherwise overwrite the name. The name stays "Level" so
    // that the update changes the bytes without renaming the object.
    SetRecordText(var.name, "Level");
    ASSERT_EQ(0u, Number(iec_GlobalVarUpdate(Id("CPU1/Level"), &var, kNoTransaction)));
    Iec_GlobalVar varBack{};
    ASSERT_EQ(0u, Number(iec_GlobalVarRead(Id("CPU1/Level"), &varBack, kNoTransaction)));
    EXPECT_EQ(0, std::memcmp(&var, &varBack, sizeof var));

    Iec_InVar in = Filled<Iec_InVar>(5);
    // The value is text too, so it is set after the fill like the name above.
    SetRecordText(in.value, "12.5");
    ASSERT_EQ(0u, Number(iec_InVarUpdate(Id("CPU1/Tank/Ctrl/SP"), &in, kNoTransaction)));
    Iec_InVar inBack{};
    Iec_VarIdent ident{};
    ASSERT_EQ(0u, Number(iec_InVarRead(Id("CPU1/Tank/Ctrl/SP"), &inBack, &ident, kNoTransaction)));
    EXPECT_EQ(0, std::memcmp(&in, &inBack, sizeof in));

    Iec_VekInVar chartIn{};
    ASSERT_EQ(0u, Number(iec_VekInVarRead(Id("CPU1/Tank/Setpoint"), &chartIn, kNoTransaction)));
    EXPECT_EQ("50.0", RecordText(chartIn.value));
    EXPECT_EQ(IEC_REAL, chartIn.dataType);
    SetRecordText(chartIn.value, "60.0");
    // A byte in an engine field changes along with the value, so the comparison below covers more
    // than the text.
    chartIn.engine3[10] = 0x77;
    ASSERT_EQ(0u, Number(iec_VekInVarUpdate(Id("CPU1/Tank/Setpoint"), &chartIn, kNoTransaction)));
    Iec_VekInVar chartBack{};
    ASSERT_EQ(0u, Number(iec_VekInVarRead(Id("CPU1/Tank/Setpoint"), &chartBack, kNoTransaction)));
    EXPECT_EQ(0, std::memcmp(&chartIn, &chartBack, sizeof chartIn));
}

TEST_F(EngineTest, ARecordReadOfAnotherKindIsRefused)
{
    Iec_Task task{};
    // The chart is no task. The mask keeps only bits 16 to 23 of the number, so the test does not
    // depend on the low 16 bits.
    EXPECT_EQ(0x20000u, Number(iec_TaskRead(Id("CPU1/Tank"), &task, kNoTransaction)) & 0xFF0000);
    Iec_Vek chart{};
    EXPECT_EQ(0u, Number(iec_VekRead(Id("CPU1/Tank"), &chart, kNoTransaction)));
    EXPECT_EQ("Tank", RecordText(chart.name));
    // Built like an id of resource 1 but belonging to no object; it is refused with the same upper
    // part as an object of the wrong kind.
    EXPECT_EQ(0x20000u, Number(iec_VekRead(0x0001000a1fffffffull, &chart, kNoTransaction)) & 0xFF0000);
}

TEST_F(EngineTest, ANameChangedInARecordRenamesTheObject)
{
    const ObjectId level = Id("CPU1/Level");
    Iec_GlobalVar var{};
    ASSERT_EQ(0u, Number(iec_GlobalVarRead(level, &var, kNoTransaction)));
    SetRecordText(var.name, "Height");
    ASSERT_EQ(0u, Number(iec_GlobalVarUpdate(level, &var, kNoTransaction)));
    // The id outlives the rename: the new path leads to the same object, so ids that callers hold
    // stay usable.
    EXPECT_EQ(level, Id("CPU1/Height"));
    EXPECT_EQ("Height", Name(level));
    // Names of siblings and names without their end stay refused; the record is left as it was.
    SetRecordText(var.name, "Pump");
    // "Pump" is taken by a sibling, which gives 0x10003, the number that also answers a write of a
    // variable that exists.
    EXPECT_EQ(0x10003u, Number(iec_GlobalVarUpdate(level, &var, kNoTransaction)));
    // Fills the whole field and leaves no terminating zero, so the name has no end inside the
    // record.
    std::memset(var.name, 'x', sizeof var.name);
    EXPECT_EQ(0x1000Bu, Number(iec_GlobalVarUpdate(level, &var, kNoTransaction)));
    EXPECT_EQ("Height", Name(level));
}

TEST_F(EngineTest, GlobalVariablesAndTasksAreMadeFromTheirRecords)
{
    const ObjectId cpu = Id("CPU1");
    struct Case
    {
        const char* name;
        std::uint32_t number;
        const char* existing;
    };
    // What a taken name gives depends on the kind of its owner: a variable gives 0x10003 and its
    // id, a task gives 0x1000B. The slash is refused because it separates the names in a path.
    const Case cases[] = {
        {"Flow", 0, nullptr},
        {"Level", 0x10003, "CPU1/Level"},  // the variable exists: its id comes back
        {"OB1", 0x1000B, nullptr},         // a task has the name
        {"", 0x1000B, nullptr},
        {"a/b", 0x1000B, nullptr},
    };
    for (const Case& c : cases) {
        Iec_GlobalVar var{};
        SetRecordText(var.name, c.name);
        var.dataType = IEC_WORD;
        // Reset for each row, so an id from the row before cannot pass as the answer of this one.
        ObjectId id = 0;
        EXPECT_EQ(c.number, Number(iec_GlobalVarWrite(cpu, &var, &id, kNoTransaction))) << c.name;
        if (c.existing) {
            EXPECT_EQ(Id(c.existing), id) << c.name;
        }
        if (c.number == 0) {
            EXPECT_EQ(Id("CPU1/Flow"), id);
            Iec_GlobalVar back{};
            ASSERT_EQ(0u, Number(iec_GlobalVarRead(id, &back, kNoTransaction)));
            EXPECT_EQ(0, std::memcmp(&var, &back, sizeof var));
        }
    }

    // A task record read from one CPU is written unchanged into another.
    Iec_Task task = Filled<Iec_Task>(9);
    SetRecordText(task.name, "OB35");
    ASSERT_EQ(0u, Number(iec_TaskRead(Id("CPU1/OB35"), &task, kNoTransaction)));
    // Changed after the read, so the comparison below shows that CPU2 took the caller's bytes and
    // not those of the task in CPU1.
    task.engine1[0] = 0x42;
    ObjectId taskId = 0;
    ASSERT_EQ(0u, Number(iec_TaskWrite(Id("CPU2"), &task, &taskId, kNoTransaction)));
    EXPECT_EQ(Id("CPU2/OB35"), taskId);
    Iec_Task back{};
    ASSERT_EQ(0u, Number(iec_TaskRead(taskId, &back, kNoTransaction)));
    EXPECT_EQ(0, std::memcmp(&task, &back, sizeof task));
    ObjectId again = 0;
    // Writing the same task again makes no second one: the number says that it exists, and the
    // output is the id of the first.
    EXPECT_EQ(0x10003u, Number(iec_TaskWrite(Id("CPU2"), &task, &again, kNoTransaction)));
    EXPECT_EQ(taskId, again);
}

TEST_F(EngineTest, TheInputCountOfAVariableBlockFollowsItsRecord)
{
    const ObjectId sum = Id("CPU1/Tank/Sum");
    Iec_FunctionBlock block{};
    Iec_BlockInfo info{};
    ASSERT_EQ(0u, Number(iec_FunctionBlockRead(sum, &block, &info, kNoTransaction)));
    // Kept to show that the update changes the count and nothing else.
    const Iec_FunctionBlock before = block;
    block.numberInVars = 4;
    ASSERT_EQ(0u, Number(iec_FunctionBlockUpdate(sum, &block, kNoTransaction)));
    Iec_FunctionBlock after{};
    ASSERT_EQ(0u, Number(iec_FunctionBlockRead(sum, &after, &info, kNoTransaction)));
    EXPECT_EQ(4, after.numberInVars);
    // With the count set back from 4 to 2, the two records must agree in every byte.
    after.numberInVars = before.numberInVars;
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof after));
    const auto inputs = Elements(Walk(VarsOf(sum, IEC_SELECT_IS_IN_VAR)));
    EXPECT_EQ(Ids({"CPU1/Tank/Sum/IN1", "CPU1/Tank/Sum/IN2", "CPU1/Tank/Sum/IN3", "CPU1/Tank/Sum/IN4"}), inputs);
    ObjectId varType = 0;
    EXPECT_EQ(0u, Number(iec_VarTypeGet(Id("CPU1/Tank/Sum/IN4"), &varType, kNoTransaction)));
    // The type has only IN1 and IN2. An input added beyond them has the type's last input, IN2, as
    // its variable type.
    EXPECT_EQ(Id("CPU1/ADD/IN2"), varType);

    // Fewer inputs than the type has, and any change for a type with a fixed count, are refused.
    block.numberInVars = 1;
    // The type has two inputs, so a count of 1 would take away one that the type demands.
    EXPECT_NE(0u, Number(iec_FunctionBlockUpdate(sum, &block, kNoTransaction)));
    ASSERT_EQ(0u, Number(iec_FunctionBlockRead(Id("CPU1/Tank/Ctrl"), &block, &info, kNoTransaction)));
    block.numberInVars = 5;
    EXPECT_NE(0u, Number(iec_FunctionBlockUpdate(Id("CPU1/Tank/Ctrl"), &block, kNoTransaction)));
}

TEST_F(EngineTest, TextOutputsStayInsideTheirBuffers)
{
    // A name of the longest length, a comment of the longest length.
    const std::string longName(51, 'N');
    const std::string longComment(256, 'c');
    const ObjectId chart = q9sim_Create(Id("CPU1"), (R"({"kind": "chart", "name": ")" + longName +
                                                     R"(", "comment": ")" + longComment + R"("})")
                                                        .c_str());
    ASSERT_NE(0u, chart) << q9sim_LastError();
    char name[80];
    std::memset(name, 0x5A, sizeof name);
    ASSERT_EQ(0u, Number(gl_ObjectNameGet(chart, name, kNoTransaction)));
    EXPECT_EQ(longName, name);
    EXPECT_EQ(0x5A, name[52]);
    char comment[300];
    std::memset(comment, 0x5A, sizeof comment);
    ASSERT_EQ(0u, Number(gl_ObjectCommentGet(chart, comment, kNoTransaction)));
    EXPECT_EQ(longComment, comment);
    // The comment takes the indexes 0 to 255 and its zero index 256, so 257 is the first byte
    // outside.
    EXPECT_EQ(0x5A, comment[257]);
    GlProperties properties;
    ASSERT_EQ(0u, Number(gl_ObjectPropertiesGet(chart, &properties, kNoTransaction)));
    EXPECT_EQ(longName, RecordText(properties.name));
    EXPECT_EQ(longComment, RecordText(properties.secondText));

    // Names and comments beyond these lengths are refused.
    EXPECT_EQ(0u, q9sim_Create(Id("CPU1"), (R"({"kind": "chart", "name": ")" + longName + "N\"}").c_str()));
    // With 257 characters the comment is one over the limit.
    EXPECT_NE(0u, Number(gl_ObjectCommentSet(chart, (longComment + "c").c_str(), kNoTransaction)));
    EXPECT_EQ(0u, Number(gl_ObjectCommentSet(chart, "short", kNoTransaction)));
    ASSERT_EQ(0u, Number(gl_ObjectCommentGet(chart, comment, kNoTransaction)));
    // The buffer still held the 256 letters of the earlier read, so this match needs the zero
    // written behind "short".
    EXPECT_STREQ("short", comment);
}

TEST_F(EngineTest, ControlRecordsAndBlobsAreTheEnginesBytes)
{
    const ObjectId group = Id("CPU1/OB1/Tank");
    Iec_ProcessingGroup record{};
    unsigned actual = 0;
    // The host's call takes a plain buffer with its size and reports the size of the record, which
    // must be that of the structure.
    ASSERT_EQ(0, q9sim_RecordGet(group, &record, sizeof record, &actual)) << q9sim_LastError();
    EXPECT_EQ(sizeof record, actual);
    EXPECT_EQ("Tank", RecordText(record.name));
    EXPECT_EQ("runs the tank", RecordText(record.secondText));
    // A negative number, so a loss of the sign on the way through the host's call and the engine's
    // read would show.
    record.groupNumber2 = -4;
    ASSERT_EQ(0, q9sim_RecordSet(group, &record, sizeof record)) << q9sim_LastError();
    Iec_ProcessingGroup back{};
    ASSERT_EQ(0u, Number(iec_ProcessingGroupRead(group, &back, kNoTransaction)));
    EXPECT_EQ(-4, back.groupNumber2);
    // One byte less than the record is refused, not taken as a partial update.
    EXPECT_EQ(-1, q9sim_RecordSet(group, &record, sizeof record - 1));
}
