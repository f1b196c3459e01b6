// The record pattern: construction for an id, flags, defaults, loading through
// the owning model object, dumps, and the refusal to write over a blob that
// could not be read.
#include <gtest/gtest.h>

#include "BlobBlock.h"
#include "BlobBlockType.h"
#include "BlobGlobalVar.h"
#include "BlobProcessingGroup.h"
#include "BlobResource.h"
#include "BlobTask.h"
#include "BlobTopLevelVek.h"
#include "BlobVar.h"
#include "BlobVarType.h"
#include "IecObjManager.h"
#include "IecObject.h"
#include "ModelaException.h"
#include "RecordBytes.h"
#include "SimEngine.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4tracer_control.h"

#include <functional>
#include <memory>

using namespace blobtest;

namespace {

const unsigned short kTransId = 0x0042;

// Hides the concrete class behind one signature, so a single test body can run over record classes
// that share only the CBlobObject base.
typedef std::function<std::unique_ptr<CBlobObject>(ObjectId, unsigned short)> MakeFor;

// The two-argument constructor does the whole read, so the record handed back has already settled
// its loaded, empty and valid flags.
template <class R>
MakeFor ConstructFor()
{
    return [](ObjectId id, unsigned short transId) { return std::unique_ptr<CBlobObject>(new R(id, transId)); };
}

// One row per record class. The tests derive their expectations from version and stores alone, so
// a new class is covered by adding a row.
struct ClassCase
{
    // Serves as the test name suffix and, put between "CBlob" and "::Write", as the function name
    // expected in the trace. It must therefore be the class name without its prefix, and unique in
    // the table.
    const char* name;
    MakeFor make;
    // The one version the class accepts. Tests store version + 1 to get a blob it must reject, for
    // example 12 for BlockType.
    DWORD version;
    bool stores;  // Write reaches the engine
};

// GoogleTest finds this by argument-dependent lookup and prints the name in reports; without it
// the parameter would appear as raw bytes.
void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.name;
}

const ClassCase kClasses[] = {
    {"BlockType", ConstructFor<CBlobBlockType>(), 11, true},
    {"VarType", ConstructFor<CBlobVarType>(), 9, true},
    {"TopLevelVek", ConstructFor<CBlobTopLevelVek>(), 3, true},
    {"Block", ConstructFor<CBlobBlock>(), 1, true},
    {"ProcessingGroup", ConstructFor<CBlobProcessingGroup>(), 5, true},
    {"Task", ConstructFor<CBlobTask>(), 4, true},
    {"GlobalVar", ConstructFor<CBlobGlobalVar>(), 1, true},
    {"Var", ConstructFor<CBlobVar>(), 5, false},
    {"VekVar", ConstructFor<CBlobVekVar>(), 4, true},
    {"VarElement", ConstructFor<CBlobVarElement>(), 4, false},
    {"Resource", ConstructFor<CBlobResource>(), 2, true},
};

// Adds a trace channel to the engine fixture, so tests can check what a record traces as well as
// what it stores. Both the channel and the dump switch are process-wide, hence the cleanup in
// TearDown.
class TracedEngineTest : public SimEngineTest
{
protected:
    void SetUp() override
    {
        SimEngineTest::SetUp();
        // Drops lines left by earlier tests; the line counts in the tests below are exact and
        // would otherwise include them.
        k4tracer_Reset();
        // Registers the address of a fixture member, which must be unregistered before the fixture
        // is destroyed. TearDown does that.
        YAV::SetTrace(&m_trace);
    }
    void TearDown() override
    {
        // The switch is static. Left on by a dump test, it would add lines to later tests that
        // count every trace line.
        CBlobObject::SetDumpEnabled(false);
        YAV::ClearTrace();
    }

    // The bytes a record of defaults writes.
    Bytes DefaultBytes(const ClassCase& c, ObjectId id)
    {
        // Id 0 yields pure defaults without a read, and the write then goes to the real id,
        // because the id is part of the stored bytes.
        c.make(0, kTransId)->Write(id, kTransId);
        Bytes bytes = StoredBlob(id);
        // Leaves the object without a blob. Callers must therefore take the default bytes before
        // they store a blob of their own, or it would be lost here.
        q9sim_BlobSet(id, nullptr, 0);
        return bytes;
    }

    qortest::CallLog m_calls;
    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
    qortest::CallLog m_log;
};

// Runs every test below once per row of kClasses: five tests over eleven classes.
class RecordPattern : public TracedEngineTest, public ::testing::WithParamInterface<ClassCase>
{
};

// A blob of the class's version with one key that no record knows.
Bytes ForeignKeyBlob(DWORD version, ObjectId id)
{
    return RecordBlob(version, id, {{"zzz", Hex("00 00 00 00  01 00 00 00")}});
}

} // namespace

TEST_P(RecordPattern, IdZeroIsLoadedWithoutAnEngineCall)
{
    std::unique_ptr<CBlobObject> record = GetParam().make(0, kTransId);
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_TRUE(record->IsEmpty());
    EXPECT_TRUE(record->IsValid());
    // The flags match those of an object without a blob, so only the call count shows that the
    // engine was not asked.
    EXPECT_EQ(0u, Calls("iec_BlobLengthGet"));
}

TEST_P(RecordPattern, NoStoredBlobIsEmptyAndValid)
{
    const ClassCase& c = GetParam();
    std::unique_ptr<CBlobObject> record = c.make(m_cpu, kTransId);
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_TRUE(record->IsEmpty());
    EXPECT_TRUE(record->IsValid());
    // The length query alone settles that nothing is stored, and this answer is not retried.
    EXPECT_EQ(1u, Calls("iec_BlobLengthGet"));
}

TEST_P(RecordPattern, AnotherVersionIsInvalidWithDefaultsAndStays)
{
    const ClassCase& c = GetParam();
    // Has to come before StoreBlob, since DefaultBytes clears the object's blob.
    const Bytes defaults = c.stores ? DefaultBytes(c, m_cpu) : Bytes();
    const Bytes stored = ForeignKeyBlob(c.version + 1, m_cpu);
    StoreBlob(m_cpu, stored);
    std::unique_ptr<CBlobObject> record = c.make(m_cpu, kTransId);
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_FALSE(record->IsEmpty());
    EXPECT_FALSE(record->IsValid());
    // A record constructed for an id only rejects the blob and leaves it in place. A record
    // attached to a model object deletes it instead, as AnotherVersionIsDeletedOnFirstAccess
    // shows.
    EXPECT_EQ(ToHex(stored), ToHex(StoredBlob(m_cpu)));
    EXPECT_EQ(0u, Calls("iec_BlobDelete"));
    // A blob of another version is replaced when the record is written.
    record->Write(m_cpu, kTransId);
    if (c.stores) {
        EXPECT_EQ(ToHex(defaults), ToHex(StoredBlob(m_cpu)));
    }
}

TEST_P(RecordPattern, OwnVersionWithUnknownKeysKeepsDefaults)
{
    const ClassCase& c = GetParam();
    const Bytes stored = ForeignKeyBlob(c.version, m_cpu);
    // For a class that stores nothing the expected bytes are the stored ones, so the final
    // comparison then proves that Write did not touch the blob.
    const Bytes defaults = c.stores ? DefaultBytes(c, m_cpu) : stored;
    StoreBlob(m_cpu, stored);
    std::unique_ptr<CBlobObject> record = c.make(m_cpu, kTransId);
    EXPECT_TRUE(record->IsValid());
    EXPECT_FALSE(record->IsEmpty());
    record->Write(m_cpu, kTransId);
    // Keys the record does not know are not carried over; a record that stores
    // nothing leaves the blob as it was.
    EXPECT_EQ(ToHex(defaults), ToHex(StoredBlob(m_cpu)));
}

TEST_P(RecordPattern, ABusyEngineLeavesDefaultsAndTheBlobUnwritten)
{
    const ClassCase& c = GetParam();
    const Bytes stored = ForeignKeyBlob(c.version, m_cpu);
    StoreBlob(m_cpu, stored);
    // Two busy answers, so that one repeated query is not enough to rescue the read. A read that
    // went on to a third try would succeed and break the expectations below.
    AddFault("iec_BlobLengthGet", kBusy, 1);
    AddFault("iec_BlobLengthGet", kBusy, 2);
    std::unique_ptr<CBlobObject> record = c.make(m_cpu, kTransId);
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_TRUE(record->IsEmpty());
    EXPECT_TRUE(record->IsValid());
    // The other three flags look just as they do for an object without a blob. This one alone
    // tells them apart, and it is what keeps Write from replacing unread data with defaults.
    EXPECT_TRUE(record->IsReadFailed());
    // A record that stores raises the refusal to its caller; one that stores nothing has nothing to refuse.
    if (c.stores)
        EXPECT_THROW(record->Write(m_cpu, kTransId), Modela::CModelaException);
    else
        EXPECT_NO_THROW(record->Write(m_cpu, kTransId));
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
    EXPECT_EQ(ToHex(stored), ToHex(StoredBlob(m_cpu)));
    if (c.stores) {
        // Gives, for example, "CBlobTask::Write" for the Task row.
        const std::string function = std::string("CBlob") + c.name + "::Write";
        EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, function,
                                              "Blob not written: the stored blob could not be read."));
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, RecordPattern, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

// Records attached to a model object load through it.

class AttachedRecord : public TracedEngineTest
{
protected:
    // The task must exist in the engine before the manager can find it. A failed assertion here
    // keeps the test body from running with a null m_pTask.
    void SetUp() override
    {
        TracedEngineTest::SetUp();
        m_task = CreateObject(m_cpu, R"({"kind":"task","name":"Task1"})");
        m_pTask = Modela::CIecObjManager::GetInstance()->FindIecObject(Modela::COid(m_task, false), IEC_OBJ_TASK);
        ASSERT_NE(nullptr, m_pTask);
    }
    void TearDown() override
    {
        // Drops the manager singleton while the trace is still registered, so the next test looks
        // its task up anew. m_pTask is dangling from here on.
        Modela::CIecObjManager::DeleteInstance();
        TracedEngineTest::TearDown();
    }

    // Uses the default constructor, so the record knows no id and reads nothing yet; its owner
    // supplies the id at the first access. The pointer returned is for access only, and no test
    // deletes it.
    template <class R>
    R* Attach()
    {
        R* pRecord = new R;
        m_pTask->AddExtension(1, pRecord);
        return pRecord;
    }

    ObjectId m_task = 0;
    Modela::CIecObject* m_pTask = nullptr;
};

TEST_F(AttachedRecord, AnotherVersionIsDeletedOnFirstAccess)
{
    // Version 3 where CBlobTask accepts 4. The name "old" must not show up in the getter below.
    StoreBlob(m_task, RecordBlob(3, m_task, {{"name", TextBody("old")}}));
    CBlobTask* pRecord = Attach<CBlobTask>();
    EXPECT_FALSE(pRecord->IsLoaded());
    // Attaching alone asks the engine nothing; GetName in the next step triggers the read.
    EXPECT_EQ(0u, Calls("iec_BlobLengthGet"));
    EXPECT_STREQ("", pRecord->GetName());
    EXPECT_TRUE(pRecord->IsLoaded());
    EXPECT_FALSE(pRecord->IsValid());
    // Rejecting the version during the load through the owner also removed the blob, with the one
    // warning counted below.
    EXPECT_TRUE(StoredBlob(m_task).empty());
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "CBlobObject::Read_i",
                                          "Blob version incompatibility error occured. (Blob deleted"));
}

TEST_F(AttachedRecord, ASetterReadsFirstSoThatAWriteKeepsTheOtherValues)
{
    StoreBlob(m_task, RecordBlob(4, m_task, {{"name", TextBody("T1")}, {"taskId", Hex("01 00 00 00  07 00 00 00")}}));
    CBlobTask* pRecord = Attach<CBlobTask>();
    // The setter loads the record before it changes the field. Without that, a later load could
    // overwrite the 9, or the write would store an empty name in place of "T1".
    pRecord->SetTaskId(9);
    // Setters change only the record in memory; storing takes an explicit Write_i.
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
    pRecord->Write_i();
    EXPECT_EQ(ToHex(RecordBlob(4, m_task, {{"name", TextBody("T1")},                          // kept
                                           {"taskId", Hex("01 00 00 00  09 00 00 00")}})),    // set
              ToHex(StoredBlob(m_task)));
}

TEST_F(AttachedRecord, AnEngineFailureOnFirstAccessRefusesTheWrite)
{
    const Bytes stored = RecordBlob(4, m_task, {{"name", TextBody("T1")}});
    StoreBlob(m_task, stored);
    CBlobTask* pRecord = Attach<CBlobTask>();
    // The length query succeeds and fetching the content fails, a different path from the busy
    // engine above. This one raises an exception from the accessor.
    AddFault("iec_BlobRead", 0x10001, 1);
    // The load inside the setter throws before the name is set.
    EXPECT_THROW(pRecord->SetName("new"), Modela::CModelaException);
    // The failed load still counts as loaded, so the second SetName does not read again and
    // passes. The refusal comes only at Write_i.
    EXPECT_TRUE(pRecord->IsLoaded());
    pRecord->SetName("new");
    EXPECT_THROW(pRecord->Write_i(), Modela::CModelaException);
    EXPECT_EQ(ToHex(stored), ToHex(StoredBlob(m_task)));
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "CBlobTask::Write",
                                          "Blob not written: the stored blob could not be read."));
    // A later successful read lifts the refusal.
    pRecord->Read(m_task, kTransId);
    // The read has put the stored "T1" back into the record, so the name must be set once more.
    pRecord->SetName("new");
    pRecord->Write_i();
    // The stored blob had no taskId key, yet the write adds it with its default 0: a write emits
    // both keys whatever was read.
    EXPECT_EQ(ToHex(RecordBlob(4, m_task, {{"name", TextBody("new")}, {"taskId", Hex("01 00 00 00  00 00 00 00")}})),
              ToHex(StoredBlob(m_task)));
}

TEST(DetachedRecord, WithoutAnOwnerIsLoadedWithDefaults)
{
    CBlobProcessingGroup record;
    // With no id and no owner the record starts unloaded. The first accessor marks it loaded and
    // returns the default, 65535.
    EXPECT_FALSE(record.IsLoaded());
    EXPECT_EQ(65535, record.GetXMLid());
    EXPECT_TRUE(record.IsLoaded());
    record.Write_i();  // no owner: nothing to write to
    CBlobVar var;
    // An explicit Load ends in the same state as an accessor, also without an owner.
    var.Load();
    EXPECT_TRUE(var.IsLoaded());
}

TEST_F(TracedEngineTest, VarAndVarElementWriteNothing)
{
    CBlobVar var(m_cpu, kTransId);
    var.Write(m_cpu, kTransId);
    // The element is default-constructed and the variable was constructed for an id, so neither
    // way of construction leads to a write.
    CBlobVarElement element;
    element.Write(m_cpu, kTransId);
    EXPECT_EQ(0u, Calls("iec_BlobWrite"));
    EXPECT_TRUE(StoredBlob(m_cpu).empty());
}

TEST_F(TracedEngineTest, VarRecordsReadTheirVersionOnly)
{
    // The versions 5 and 4 are each accepted by one class and rejected by the other, so a mix-up
    // of the two would show.
    StoreBlob(m_cpu, RecordBlob(5, m_cpu, {}));
    EXPECT_TRUE(CBlobVar(m_cpu, kTransId).IsValid());
    EXPECT_FALSE(CBlobVarElement(m_cpu, kTransId).IsValid());
    StoreBlob(m_cpu, RecordBlob(4, m_cpu, {}));
    EXPECT_FALSE(CBlobVar(m_cpu, kTransId).IsValid());
    CBlobVarElement element(m_cpu, kTransId);
    EXPECT_TRUE(element.IsValid());
    // Empty means that no blob is stored. A blob of the right version without any keys is
    // therefore not empty.
    EXPECT_FALSE(element.IsEmpty());
}

// Dumps, while the switch is on.

struct DumpCase
{
    const char* name;
    std::function<void(ObjectId)> run;
    int level;
    // Compared as a prefix. "CBlobVarType::" thus takes in the lines of both Write and Read, and a
    // longer prefix can pin part of the location that follows the function name.
    const char* function;
    std::vector<std::string> texts;
};

void PrintTo(const DumpCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordDumps : public TracedEngineTest, public ::testing::WithParamInterface<DumpCase>
{
};

TEST_P(RecordDumps, TraceTheFields)
{
    const DumpCase& c = GetParam();
    // Must precede the run, because the records dump while they write or read.
    CBlobObject::SetDumpEnabled(true);
    c.run(m_cpu);
    std::vector<std::string> texts;
    for (const qortest::TraceLine& line : qortest::TraceLines())
        if (line.level == c.level && line.function.rfind(c.function, 0) == 0)
            texts.push_back(line.text);
    // Comparing whole lists fixes the number and order of the lines as well as their text.
    EXPECT_EQ(c.texts, texts);
}

// The texts must match to the character, punctuation and leading blanks included, so any change to
// a dump's format needs a change here.
const DumpCase kDumpCases[] = {
    {"BlockTypeWithAnUnknownCategory",
     [](ObjectId id) {
         CBlobBlockType record;
         // A category without a name must be dumped as such instead of failing the write.
         record.SetBlockCat(9);
         record.SetLibrary("lib");
         record.Write(id, kTransId);
     },
     6, "CBlobBlockType::Write",
     {"m_enmBlockCat = invalid value', m_strLibrary = 'lib', m_strLibraryPureName = ''.", "    ."}},
    {"VarType",
     [](ObjectId id) {
         CBlobVarType record;
         record.SetStringType(2);
         record.SetTypeName("INT");
         record.Write(id, kTransId);
         // Reads back what was just written, so the two field lines appear a second time, now from
         // the read.
         CBlobVarType read(id, kTransId);
     },
     6, "CBlobVarType::",
     {"    m_enmStringType = STR_TYPE_NAME_ALARM.", "    m_strTypeName = 'INT.",
      "    m_enmStringType = STR_TYPE_NAME_ALARM.", "    m_strTypeName = 'INT."}},
    {"TopLevelVek",
     [](ObjectId id) {
         CBlobTopLevelVek record;
         record.AddChangedPin(5);
         // Is 4294967296 + 7 and must be dumped as 4294967303; cut to 32 bits it would show as 7.
         record.AddChangedPin(0x100000007ull);
         record.SetVersion("1");
         record.SetBuildVersion("2");
         record.Write(id, kTransId);
     },
     6, "CBlobTopLevelVek::Write",
     {"m_pidtCodeGen: m_vectChangedPins = [ 5, 4294967303, ]m_strVersion = '1m_strBuildVersion = '2'."}},
    {"ProcessingGroup",
     [](ObjectId id) {
         CBlobProcessingGroup record;
         record.SetTaskId(77);
         record.Write(id, kTransId);
     },
     6, "CBlobProcessingGroup::Write", {"m_TaskId = 77m_nXMLid = 65535"}},
    {"Block",
     [](ObjectId id) {
         CBlobBlock record;
         // A negative value shows that the field is dumped as signed.
         record.SetXMLid(-3);
         record.SetFullName("B");
         record.Write(id, kTransId);
     },
     6, "CBlobBlock::Write", {"m_XMLid = -3m_strFullName = 'B."}},
    {"Task",
     [](ObjectId id) {
         CBlobTask record;
         record.SetName("T");
         // Lies above 2147483647, so a signed 32-bit dump would turn it negative.
         record.SetTaskId(4000000000u);
         record.Write(id, kTransId);
     },
     6, "CBlobTask::Write", {"m_strName = 'T', m_taskID = 4000000000."}},
    {"GlobalVarWithAFormatInItsPath",
     [](ObjectId id) {
         CBlobGlobalVar record;
         // The path holds conversion specifiers and must come out unchanged. Used as a format
         // string it would make the trace call read or write through arguments that do not exist.
         record.SetFullPath("%s%n");
         record.Write(id, kTransId);
     },
     6, "CBlobGlobalVar::Write", {"m_strFullPath = '%s%n'."}},
    {"VarElementRead",
     [](ObjectId id) {
         // A stored blob is needed even though it has no keys, since a read that finds nothing
         // does not dump.
         StoreBlob(id, RecordBlob(4, id, {}));
         CBlobVarElement record(id, kTransId);
     },
     6, "CBlobVar:Element:Read", {""}},
    {"VekVar",
     [](ObjectId id) {
         CBlobVekVar record;
         record.Write(id, kTransId);
     },
     6, "CBlobVekVar::Write", {""}},
    {"VarAtItsLocation", [](ObjectId id) { CBlobVar(id, kTransId).Write(id, kTransId); }, 2, "CBlobVar::Write [BlobVar (166)",
     {""}},
    {"Resource",
     [](ObjectId id) {
         CBlobResource record;
         record.SetLibElement("L", "1.0", 7, GUID_NULL, GUID_NULL, 1, {});
         record.SetVersion("V");
         record.SetBuildVersion("B");
         record.SetVekOnlineState(true);
         record.Write(id, kTransId);
     },
     3, "CBlobResource::Dump_i [BlobResource (496)",
     {"m_lstLibElements: m_lstLibElements is empty, m_strVersion = 'V, m_strBuildVersion = 'B, "
      "m_bVekOnlineState= '1'.L; 1.0; 7; {00000000-0000-0000-0000-000000000000}; "
      "{00000000-0000-0000-0000-000000000000}; 1; ; "}},
};

INSTANTIATE_TEST_SUITE_P(Records, RecordDumps, ::testing::ValuesIn(kDumpCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) { return info.param.name; });

TEST_F(TracedEngineTest, NoDumpWithoutTheSwitch)
{
    CBlobTask record;
    record.Write(m_cpu, kTransId);
    // The line before stored a blob, so this read succeeds and would dump if the switch were on.
    // Both directions are covered.
    CBlobTask read(m_cpu, kTransId);
    EXPECT_EQ(0, static_cast<int>(qortest::TraceLines().size()));
}

TEST_F(TracedEngineTest, AReadDumpsOnlyWhatItRead)
{
    CBlobObject::SetDumpEnabled(true);
    CBlobTask empty(m_cpu, kTransId);                       // nothing stored: no dump
    StoreBlob(m_cpu, RecordBlob(3, m_cpu, {}));
    CBlobTask other(m_cpu, kTransId);                       // another version: no dump
    // The version 3 blob is still stored, but the read fails at its length, so the version is
    // never looked at.
    AddFault("iec_BlobLengthGet", kBusy, 1);
    AddFault("iec_BlobLengthGet", kBusy, 2);
    CBlobTask busy(m_cpu, kTransId);                        // busy: the defaults are dumped
    EXPECT_EQ(1, qortest::CountTraceLines(6, "CBlobTask::Read", "m_strName = '', m_taskID = 0."));
    // The total of one proves that the first two records traced nothing at any level.
    EXPECT_EQ(1, static_cast<int>(qortest::TraceLines().size()));
}
