// Every storing record class: its bytes against blobs written by hand and its
// round trip through the engine.
#include <gtest/gtest.h>

#include "BlobBlockType.h"
#include "BlobVarType.h"
#include "RecordCases.h"
#include "SimEngine.h"

#include <cstring>

using namespace blobtest;

namespace {

const unsigned short kTransId = 0x0042;

class BlobRecords : public SimEngineTest, public ::testing::WithParamInterface<RecordCase>
{
};

} // namespace

TEST_P(BlobRecords, WritesTheBlobWrittenByHand)
{
    const RecordCase& c = GetParam();
    c.make()->Write(m_cpu, kTransId);
    EXPECT_EQ(ToHex(c.blob(m_cpu)), ToHex(StoredBlob(m_cpu)));
}

TEST_P(BlobRecords, ReadsTheBlobWrittenByHand)
{
    const RecordCase& c = GetParam();
    StoreBlob(m_cpu, c.blob(m_cpu));
    std::unique_ptr<CBlobObject> record = c.read(m_cpu, kTransId);
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_TRUE(record->IsValid());
    EXPECT_FALSE(record->IsEmpty());
    c.check(*record);
}

TEST_P(BlobRecords, ReadsBackByteIdenticalWhatItWrote)
{
    const RecordCase& c = GetParam();
    c.make()->Write(m_cpu, kTransId);
    const Bytes written = StoredBlob(m_cpu);
    std::unique_ptr<CBlobObject> record = c.read(m_cpu, kTransId);
    c.check(*record);
    record->Write(m_cpu, kTransId);
    EXPECT_EQ(ToHex(written), ToHex(StoredBlob(m_cpu)));
}

INSTANTIATE_TEST_SUITE_P(Classes, BlobRecords, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

namespace {

const RecordCase& CaseNamed(const char* name)
{
    for (const RecordCase& c : RecordCases())
        if (std::strcmp(c.name, name) == 0)
            return c;
    throw std::out_of_range(name);
}

// Assigns the case's record to one that read a blob of another version: the
// target then holds every field that the case sets, and keeps its own flags.
template <class R>
void ExpectAssignmentCopiesTheFieldsOnly(const RecordCase& c, ObjectId id)
{
    StoreBlob(id, RecordBlob(R::kVersion + 1, id, {}));
    R target(id, kTransId);
    ASSERT_FALSE(target.IsValid());
    std::unique_ptr<CBlobObject> source = c.make();
    target = dynamic_cast<R&>(*source);
    EXPECT_FALSE(target.IsValid());
    EXPECT_FALSE(target.IsEmpty());
    EXPECT_TRUE(target.IsLoaded());
    c.check(target);
}

class RecordAssignment : public SimEngineTest
{
};

} // namespace

TEST_F(RecordAssignment, CopiesEveryKeyedFieldAndNoFlag)
{
    ExpectAssignmentCopiesTheFieldsOnly<CBlobBlockType>(CaseNamed("BlockType"), m_cpu);
    ExpectAssignmentCopiesTheFieldsOnly<CBlobVarType>(CaseNamed("VarType"), m_cpu);
}
