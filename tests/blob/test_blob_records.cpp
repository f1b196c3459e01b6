// Every storing record class: its bytes against blobs written by hand and its
// round trip through the engine.
#include <gtest/gtest.h>

#include "RecordCases.h"
#include "SimEngine.h"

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
