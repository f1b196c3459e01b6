// Object creation (the input count of extensible blocks), the block dialog,
// the chart help and the delete event, through the exports.
#include "EventsFixture.h"

#include "Trace.h"

#include <cstring>

namespace {

using namespace eventstest;
using blobtest::Hex;
using blobtest::RecordBlob;

const char OBJECT_CREATE[] = "UVX_ObjectCreate";

// A block type record with this input count.
Bytes InputCountBlob(DWORD version, ObjectId typeId, BYTE count)
{
    // Both values are little-endian 32-bit numbers: count 5 becomes 03 00 00 00 05 00 00 00.
    return RecordBlob(version, typeId, {{"inputCount", Bytes{0x03, 0, 0, 0, count, 0, 0, 0}}});  // tag 3, i32
}

// The block's number of inputs as its engine record holds it.
unsigned NumberInVars(ObjectId blockId)
{
    // The count is a 16-bit value at byte 110 of the 116-byte record; memcpy takes it out without
    // an alignment or aliasing assumption.
    BYTE record[116] = {};
    unsigned actual = 0;
    EXPECT_EQ(0, q9sim_RecordGet(blockId, record, sizeof record, &actual));
    std::uint16_t n = 0;
    std::memcpy(&n, record + 110, sizeof n);
    return n;
}

class ObjectCreateTest : public EventsTest
{
protected:
    // Sends the event for an object that exists already. It hides the static EventsTest::Create,
    // so a test that needs a new simulator object has to name that one in full.
    int Create(ObjectId parentId, ObjectId objectId)
    {
        return QOR_EXPORT(UVX_ObjectCreate)(m_hWindow, m_cpuId, parentId, objectId, TRANS_ID);
    }
    int CreateBlock() { return Create(m_chartId, m_blockId); }
    int ErrorLines(const std::string& text) { return Lines(YAV::TRACE_LEVEL_ERROR, OBJECT_CREATE, text); }
};

struct InputCountCase
{
    const char* name;
    std::function<void(ObjectId typeId)> prepare;
    unsigned inputs;    // afterwards
    const char* trace;  // the level-4 line, if any
};

void PrintTo(const InputCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputCount : public ObjectCreateTest, public ::testing::WithParamInterface<InputCountCase>
{
};

} // namespace

TEST_P(InputCount, FromTheBlockTypeRecord)
{
    const InputCountCase& c = GetParam();
    // Two inputs, IN1 and IN2, are the starting point; a result of 2 below means the block was
    // left alone.
    ASSERT_EQ(2u, NumberInVars(m_blockId));
    c.prepare(m_blockTypeId);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(c.inputs, NumberInVars(m_blockId));
    EXPECT_EQ(c.inputs != 2 ? 1u : 0u, Calls("iec_FunctionBlockUpdate"));
    if (c.trace) {
        EXPECT_EQ(1, ErrorLines(c.trace));
    }
    if (c.inputs > 2) {
        // The new inputs have to exist as objects too: a count of 5 needs CPU1/Line/Wide/IN5.
        EXPECT_NE(0u, q9sim_Id(("CPU1/Line/Wide/IN" + std::to_string(c.inputs)).c_str()));
    }
}

// Only a count above 2 in a readable record of version 11 changes the block. A type without a
// record and one whose engine stays busy both read as count 2, hence the same trace as for a
// stored 2. Another version, a failing read and a damaged record have traces of their own. The
// event answers 0 in all these cases, so the creation itself stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputCount,
    ::testing::Values(
        InputCountCase{"CountFive", [](ObjectId id) { EventsTest::StoreBlob(id, InputCountBlob(11, id, 5)); }, 5,
                       nullptr},
        InputCountCase{"CountThree", [](ObjectId id) { EventsTest::StoreBlob(id, InputCountBlob(11, id, 3)); }, 3,
                       nullptr},
        InputCountCase{"CountTwo", [](ObjectId id) { EventsTest::StoreBlob(id, InputCountBlob(11, id, 2)); }, 2,
                       " illegal value in inputCount: 2"},
        InputCountCase{"CountZero", [](ObjectId id) { EventsTest::StoreBlob(id, InputCountBlob(11, id, 0)); }, 2,
                       " illegal value in inputCount: 0"},
        InputCountCase{"NoBlob", [](ObjectId) {}, 2, " illegal value in inputCount: 2"},
        InputCountCase{"WrongVersion", [](ObjectId id) { EventsTest::StoreBlob(id, InputCountBlob(10, id, 5)); },
                       2, "BlobBlockType Version missmatch"},
        InputCountCase{"BusyEngine",
                       [](ObjectId id) {
                           EventsTest::StoreBlob(id, InputCountBlob(11, id, 5));
                           // Busy for the first attempt and the retry, and limited to the block
                           // type's record by the id.
                           EventsTest::AddFault("iec_BlobLengthGet", BUSY, 1, id);
                           EventsTest::AddFault("iec_BlobLengthGet", BUSY, 2, id);
                       },
                       2, " illegal value in inputCount: 2"},
        InputCountCase{"EngineFailureOnTheBlob",
                       [](ObjectId id) {
                           EventsTest::StoreBlob(id, InputCountBlob(11, id, 5));
                           EventsTest::AddFault("iec_BlobRead", 0x10001, 1, id);
                       },
                       2, "MODELA exception: iec_BlobRead failed"},
        InputCountCase{"DamagedVariant",
                       [](ObjectId id) {
                           // The count itself is whole and says 5, but damage in another field
                           // discards the complete record.
                           EventsTest::StoreBlob(id, RecordBlob(11, id, {{"inputCount", Hex("03 00 00 00  05 00 00 00")},
                                                               {"major", Hex("0a 00 00 00  03 00  01 00")}}));  // cut
                       },
                       2, "BlobBlockType could not be read"}),
    [](const ::testing::TestParamInfo<InputCountCase>& info) { return info.param.name; });

TEST_F(ObjectCreateTest, TheParameterTraceAndTheVersionOfTheRootChart)
{
    // Makes the library name Line as the root chart, the id the version check has to receive
    // below. An object placed in an existing chart has that chart's version checked, and no new
    // version is set.
    K4CF_Control()->answers.rootChartId = m_chartId;
    EXPECT_EQ(0, CreateBlock());
    const std::string expected = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                 ", cpuId = " + std::to_string(m_cpuId) + ", parentId = " +
                                 qortest::HexText(m_chartId) + ",  new objectId " + qortest::HexText(m_blockId);
    EXPECT_EQ(1, Lines(YAV::TRACE_LEVEL_INFO, OBJECT_CREATE, expected));
    ASSERT_EQ(1u, ChartCalls("K4QOR_RootPlanFromVarOrBlock").size());
    const std::vector<qortest::LoggedCall> checks = ChartCalls("K4QOR_CheckQORVersion");
    ASSERT_EQ(1u, checks.size());
    EXPECT_EQ(m_chartId, checks[0].IdIn("chartId"));
    EXPECT_TRUE(ChartCalls("K4QOR_SetQORVersion").empty());
}

// Sum's type has a fixed number of inputs, so the work ends once the type has been read; neither
// the block nor the type's record is touched.
TEST_F(ObjectCreateTest, AFixedBlockTypeReadsNoRecord)
{
    EXPECT_EQ(0, Create(m_chartId, m_fixedBlockId));
    EXPECT_EQ(1u, Calls("iec_FunctionBlockTypeRead"));
    EXPECT_EQ(0u, Calls("iec_FunctionBlockRead"));
    EXPECT_EQ(0u, Calls("iec_BlobLengthGet"));
}

TEST_F(ObjectCreateTest, ANewChartUnderTheCpuIsStampedEvenWhenRefused)
{
    const ObjectId chart = EventsTest::Create("CPU1", R"({"kind": "chart", "name": "New"})");
    ForgetCalls();
    // The parent is the CPU itself, so no root chart is looked up. The single type query shows a
    // chart, and the block steps are skipped.
    EXPECT_EQ(0, Create(m_cpuId, chart));
    EXPECT_EQ(1u, ChartCalls("K4QOR_SetQORVersion").size());
    EXPECT_TRUE(ChartCalls("K4QOR_RootPlanFromVarOrBlock").empty());
    EXPECT_EQ(1u, Calls("iec_ObjectTypeGet"));
    EXPECT_EQ(0u, Calls("iec_BlockTypeGet"));

    // The version is set before it is checked: the refused call still adds its own
    // K4QOR_SetQORVersion, making 2 over both calls.
    K4CF_Control()->answers.checkQORVersion = false;
    EXPECT_EQ(1, Create(m_cpuId, chart));
    EXPECT_EQ(2u, ChartCalls("K4QOR_SetQORVersion").size());
}

struct RefusalCase
{
    const char* name;
    std::function<void(ObjectCreateTest&)> prepare;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CreateRefused : public ObjectCreateTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(CreateRefused, AnswersOneAndLeavesTheBlock)
{
    StoreBlob(m_blockTypeId, InputCountBlob(11, m_blockTypeId, 5));
    GetParam().prepare(*this);
    EXPECT_EQ(1, CreateBlock());
    EXPECT_EQ(2u, NumberInVars(m_blockId));
    EXPECT_EQ(0u, Calls("iec_ObjectTypeGet"));
}

// Each case turns off one library answer: the data version, the chart version or the root chart
// lookup. All three are asked before the first engine query, which is why iec_ObjectTypeGet stays
// at zero calls.
INSTANTIATE_TEST_SUITE_P(
    Checks, CreateRefused,
    ::testing::Values(RefusalCase{"DataVersion",
                                  [](ObjectCreateTest&) { K4CF_Control()->answers.checkDataVersion = false; }},
                      RefusalCase{"ChartVersion", [](ObjectCreateTest&) { K4CF_Control()->answers.checkQORVersion = false; }},
                      RefusalCase{"NoRootChart", [](ObjectCreateTest&) { K4CF_Control()->answers.rootPlan = false; }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(ObjectCreateTest, EngineErrorsAreTracedAndAnsweredWithZero)
{
    StoreBlob(m_blockTypeId, InputCountBlob(11, m_blockTypeId, 5));
    // The faults follow the order of the engine calls. Each is used up by the creation after it,
    // so the next creation gets one step further: kind of object, kind of block type, type record,
    // block record, update. The codes differ, so each trace line belongs to one step.
    AddFault("iec_ObjectTypeGet", 0x1002A, 1);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(1, ErrorLines("error 1002a in iec_ObjectTypeGet"));
    AddFault("iec_BlockTypeGet", 0x1002B, 1);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(1, ErrorLines("error 1002b in iec_BlockTypeGet"));
    AddFault("iec_FunctionBlockTypeRead", 0x1002C, 1);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(1, ErrorLines("error 1002c in iec_FunctionBlockTypeRead"));
    AddFault("iec_FunctionBlockRead", 0x1002D, 1);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(1, ErrorLines("error 1002d in iec_FunctionBlockRead"));
    AddFault("iec_FunctionBlockUpdate", 0x1002E, 1);
    EXPECT_EQ(0, CreateBlock());
    EXPECT_EQ(1, ErrorLines("error 1002e in iec_FunctionBlockUpdate, numberInVars: 5"));
    EXPECT_EQ(2u, NumberInVars(m_blockId));
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
}

TEST_F(ObjectCreateTest, RefusedBeforeInitialize)
{
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    Unload();
    Load();
    ForgetCalls();
    // Loaded again but not initialised, the module answers 1 before it gets as far as the data
    // version check.
    EXPECT_EQ(1, CreateBlock());
    EXPECT_EQ(0u, Calls("iec_ObjectTypeGet"));
    EXPECT_TRUE(ChartCalls("K4QOR_CheckDataVersion").empty());
}

// The block dialog clears words 6 to 11 of both records, as far as they reach.

struct DialogCase
{
    unsigned short sizeSelect;
    int firstKept;  // the first word from 6 on that keeps its value
};

class BlockDialog : public EventsTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(BlockDialog, ClearsWordsSixToEleven)
{
    const DialogCase& c = GetParam();
    // Longer than the twelve words the dialog may reach, so writing too far shows up in the array
    // instead of outside it.
    unsigned short offline[16];
    unsigned short online[16];
    for (unsigned short k = 0; k < 16; ++k) {
        // The values differ by word and by record, so a shifted write or swapped records would be
        // noticed.
        offline[k] = static_cast<unsigned short>(100 + k);
        online[k] = static_cast<unsigned short>(200 + k);
    }
    EXPECT_EQ(0, QOR_EXPORT(UVX_BlockDialog)(m_hWindow, m_cpuId, m_blockId, c.sizeSelect, offline, online, TRANS_ID));
    for (unsigned short k = 0; k < 16; ++k) {
        // For size 9, words 6, 7 and 8 are cleared, while 9 to 15 keep 109 to 115 and 209 to 215.
        const bool cleared = k >= 6 && k < c.firstKept;
        EXPECT_EQ(cleared ? 0 : 100 + k, offline[k]) << k;
        EXPECT_EQ(cleared ? 0 : 200 + k, online[k]) << k;
    }
    const std::string expected = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                 ", cpuId = " + std::to_string(m_cpuId) + ", objectId = " +
                                 std::to_string(m_blockId) + ", sizeSelect = " + std::to_string(c.sizeSelect) +
                                 ", *pOffline = 100, *pOnline = 200, transId = " + std::to_string(TRANS_ID);
    EXPECT_EQ(1, Lines(YAV::TRACE_LEVEL_INFO, "UVX_BlockDialog", expected));
}

// Sizes 1 and 6 clear nothing, 7 clears word 6 alone, and 16 stops after word 11 just as 12 does.
INSTANTIATE_TEST_SUITE_P(Sizes, BlockDialog,
                         ::testing::Values(DialogCase{1, 6}, DialogCase{6, 6}, DialogCase{7, 7}, DialogCase{9, 9},
                                           DialogCase{12, 12}, DialogCase{16, 12}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                             return "Size" + std::to_string(info.param.sizeSelect);
                         });

TEST_F(EventsTest, BlockDialogRefusals)
{
    unsigned short offline[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    unsigned short online[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    K4CF_Control()->answers.checkDataVersion = false;
    EXPECT_EQ(1, QOR_EXPORT(UVX_BlockDialog)(m_hWindow, m_cpuId, m_blockId, 12, offline, online, TRANS_ID));
    EXPECT_EQ(1, offline[6]);
    // Without records nothing is read or written.
    K4CF_Control()->answers.checkDataVersion = true;
    EXPECT_EQ(0, QOR_EXPORT(UVX_BlockDialog)(m_hWindow, m_cpuId, m_blockId, 12, nullptr, nullptr, TRANS_ID));
}

TEST_F(EventsTest, ChartHelpIsLeftToTheHost)
{
    // The answer is 2 as long as the module version is accepted and 1 when it is refused; the data
    // version plays no part.
    EXPECT_EQ(2, QOR_EXPORT(UVX_ChartHelp)(m_hWindow, m_cpuId, m_chartId));
    const std::string expected = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                 ", cpuId = " + std::to_string(m_cpuId) + ", chartId = " + std::to_string(m_chartId) +
                                 ", ";
    EXPECT_EQ(1, Lines(YAV::TRACE_LEVEL_INFO, "UVX_ChartHelp", expected));
    EXPECT_TRUE(ChartCalls("K4QOR_CheckDataVersion").empty());
    K4CF_Control()->answers.checkVersion = false;
    EXPECT_EQ(1, QOR_EXPORT(UVX_ChartHelp)(m_hWindow, m_cpuId, m_chartId));
}

// The delete event: the CPU object is protected while its record marks it online.

class ObjectDeleteTest : public EventsTest
{
protected:
    // Answers 0 when the object may go, 1 when the CPU object is kept and 2 when the data version
    // does not fit.
    int Delete(ObjectId objectId) { return QOR_EXPORT(UVX_ObjectDelete)(m_hWindow, m_cpuId, objectId, TRANS_ID); }
    // A resource record of version 2 with the online flag.
    Bytes OnlineBlob(DWORD version, BYTE online)
    {
        return RecordBlob(version, m_cpuId, {{"VekOnlineState", Bytes{0x02, 0, 0, 0, online}}});  // tag 2
    }
};

TEST_F(ObjectDeleteTest, OnlineCpu)
{
    StoreBlob(m_cpuId, OnlineBlob(2, 1));
    EXPECT_EQ(1, Delete(m_cpuId));
    // The flag guards the CPU object alone; a block and a chart in the same online CPU may go.
    EXPECT_EQ(0, Delete(m_blockId));
    EXPECT_EQ(0, Delete(m_chartId));
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
}

TEST_F(ObjectDeleteTest, OfflineCpu)
{
    StoreBlob(m_cpuId, OnlineBlob(2, 0));
    EXPECT_EQ(0, Delete(m_cpuId));
    EXPECT_EQ(0, Delete(m_blockId));
    // Leaves an empty record, which marks nothing, so the CPU may go.
    q9sim_BlobSet(m_cpuId, nullptr, 0);
    EXPECT_EQ(0, Delete(m_cpuId));
}

TEST_F(ObjectDeleteTest, RecordsThatMarkNothing)
{
    // Another version, a version-1 record (no online flag), an engine that stays busy.
    StoreBlob(m_cpuId, OnlineBlob(3, 1));
    EXPECT_EQ(0, Delete(m_cpuId));
    StoreBlob(m_cpuId, OnlineBlob(1, 1));
    EXPECT_EQ(0, Delete(m_cpuId));
    StoreBlob(m_cpuId, OnlineBlob(2, 1));
    // Two faults cover the attempt and its one retry. The pair on iec_BlobRead below does the same
    // one step later, after the length has been read. All four are used up by then, so the last
    // deletion meets the flag again.
    AddFault("iec_BlobLengthGet", BUSY, 1);
    AddFault("iec_BlobLengthGet", BUSY, 2);
    EXPECT_EQ(0, Delete(m_cpuId));
    AddFault("iec_BlobRead", BUSY, 1);
    AddFault("iec_BlobRead", BUSY, 2);
    EXPECT_EQ(0, Delete(m_cpuId));
    // And the online CPU still protected afterwards.
    EXPECT_EQ(1, Delete(m_cpuId));
}

// A record that cannot be read for another reason than a busy engine leaves
// the CPU's state unknown: its object is kept, everything else may go.
struct UnreadableRecordCase
{
    const char* name;
    bool damaged;          // a damaged element list of a version-1 record, else a failing engine call
    const char* function;  // the failing engine call
    const char* trace;
};

void PrintTo(const UnreadableRecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableRecord : public ObjectDeleteTest, public ::testing::WithParamInterface<UnreadableRecordCase>
{
};

TEST_P(UnreadableRecord, KeepsTheCpuObject)
{
    const UnreadableRecordCase& c = GetParam();
    // Both flags have to give the same result, because the flag cannot be read. The damaged record
    // carries no flag and simply runs twice.
    for (BYTE online : {0, 1}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (c.damaged) {
            StoreBlob(m_cpuId, RecordBlob(1, m_cpuId, {{"elements", Hex("0c 00 00 00  05 00")}}));
        } else {
            StoreBlob(m_cpuId, OnlineBlob(2, online));
            // An error other than busy is not retried, so the first fault meets the CPU's deletion
            // and the second the block's.
            AddFault(c.function, 0x10005, 1);
            AddFault(c.function, 0x10005, 2);
        }
        EXPECT_EQ(1, Delete(m_cpuId));
        EXPECT_EQ(0, Delete(m_blockId));
    }
    // Two rounds times two deletions make 4: the block's deletion reads the CPU's record as well
    // and traces the failure, yet still answers 0.
    EXPECT_EQ(4, Lines(YAV::TRACE_LEVEL_ERROR, "UVX_ObjectDelete", c.trace));
    // Readable again: an offline CPU may go.
    StoreBlob(m_cpuId, OnlineBlob(2, 0));
    EXPECT_EQ(0, Delete(m_cpuId));
}

INSTANTIATE_TEST_SUITE_P(
    Delete, UnreadableRecord,
    ::testing::Values(
        UnreadableRecordCase{"LengthFails", false, "iec_BlobLengthGet", "MODELA exception: iec_BlobLengthGet failed"},
        UnreadableRecordCase{"ReadFails", false, "iec_BlobRead", "MODELA exception: iec_BlobRead failed"},
        UnreadableRecordCase{"Damaged", true, "", "BlobResource could not be read"}),
    [](const ::testing::TestParamInfo<UnreadableRecordCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectDeleteTest, AKindThatCannotBeReadAllowsTheDeletion)
{
    StoreBlob(m_cpuId, OnlineBlob(2, 1));
    // Without its kind the object is not taken for the CPU, so the online record is not even read
    // and the deletion is allowed.
    AddFault("iec_ObjectTypeGet", 0x10007, 1);
    EXPECT_EQ(0, Delete(m_cpuId));
    EXPECT_EQ(0u, Calls("iec_BlobLengthGet"));
}

// The 2 is given before the engine is asked, so it also replaces the 1 an online CPU would get.
TEST_F(ObjectDeleteTest, ADataVersionThatDoesNotFitAnswersTwoFirst)
{
    StoreBlob(m_cpuId, OnlineBlob(2, 1));
    K4CF_Control()->answers.checkDataVersion = false;
    EXPECT_EQ(2, Delete(m_cpuId));
    EXPECT_EQ(0u, Calls("iec_ObjectTypeGet"));
}

// Unlike the creation event, the delete event works in a module without Initialize and still
// protects the online CPU.
TEST_F(ObjectDeleteTest, RunsWithoutVersionCheckBeforeInitialize)
{
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    Unload();
    Load();
    StoreBlob(m_cpuId, OnlineBlob(2, 1));
    EXPECT_EQ(1, Delete(m_cpuId));
    EXPECT_EQ(0, Delete(m_blockId));
}
