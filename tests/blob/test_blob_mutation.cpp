// Damaged blobs of every record class: valid blobs mutated many thousand times
// with a fixed seed (flipped bytes, cut lengths, grown counts and lengths). A
// read never crashes, hangs or reads past the blob, and each record ends in a
// state that its rules allow.
#include <gtest/gtest.h>

#include "BlobResource.h"
#include "BlobVar.h"
#include "RecordCases.h"
#include "SimEngine.h"
#include "kvlog_control.h"

#include "classlib/archive.h"

#include <cstdio>
#include <random>
#include <stdexcept>

using namespace blobtest;

namespace {

const unsigned short kTransId = 3;
const int kMutationsPerSeed = 5000;
const std::uint32_t kRandomSeed = 0x51ED2026;

struct Seed
{
    std::string name;
    std::function<Bytes(ObjectId)> blob;
    std::function<std::unique_ptr<CBlobObject>(ObjectId, unsigned short)> read;
    bool stores;    // Write reaches the engine
    bool mayRaise;  // it has VARIANT, object-list or string-map keys
};

void PrintTo(const Seed& seed, std::ostream* os)
{
    *os << seed.name;
}

template <class R>
std::function<std::unique_ptr<CBlobObject>(ObjectId, unsigned short)> Construct()
{
    return [](ObjectId id, unsigned short transId) { return std::unique_ptr<CBlobObject>(new R(id, transId)); };
}

std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    for (const RecordCase& c : RecordCases()) {
        const std::string name = c.name;
        const bool mayRaise = name == "BlockType" || name == "VarType" || name == "VarTypeElement" ||
                              name == "TopLevelVek" || name == "VekVar";
        seeds.push_back(Seed{name, c.blob, c.read, true, mayRaise});
    }
    const Bytes foreign = Hex("00 00 00 00  01 00 00 00");
    seeds.push_back(Seed{"Var", [=](ObjectId id) { return RecordBlob(5, id, {{"zzz", foreign}}); },
                         Construct<CBlobVar>(), false, false});
    seeds.push_back(Seed{"VarElement", [=](ObjectId id) { return RecordBlob(4, id, {{"zzz", foreign}}); },
                         Construct<CBlobVarElement>(), false, false});
    seeds.push_back(Seed{"ResourceVersionOne",
                         [](ObjectId id) {
                             return RecordBlob(1, id,
                                               {{"elements", Join({Hex("0c 00 00 00  02 00  ff ff 00 00 0a 00"),
                                                                   Ascii("CTPAttribs"), Hex("01 41 03"), Ascii("1.0"),
                                                                   Hex("07 00 00 00  01 80  01 42 03"), Ascii("2.0"),
                                                                   Hex("09 00 00 00")})},
                                                {"buildVersion", TextBody("b")},
                                                {"version", TextBody("v")}});
                         },
                         Construct<CBlobResource>(), true, true});
    return seeds;
}

// The offsets and widths of the counts and lengths of a valid blob.
struct Field
{
    size_t offset;
    size_t width;
};

std::vector<Field> LengthFields(const Bytes& blob)
{
    std::vector<Field> fields{{12, 2}};  // the attribute count
    size_t pos = 14;
    auto u32 = [&](size_t at) {
        return DWORD(blob[at]) | DWORD(blob[at + 1]) << 8 | DWORD(blob[at + 2]) << 16 | DWORD(blob[at + 3]) << 24;
    };
    while (pos < blob.size()) {
        fields.push_back({pos, 1});  // key length
        pos += 1 + blob[pos];
        pos += (blob[pos] == 0xff && blob[pos + 1] == 0xff) ? 6 + blob[pos + 4] : 2;
        fields.push_back({pos, 4});  // body length
        const DWORD n = u32(pos);
        if (n >= 8)
            fields.push_back({pos + 8, 4});  // the value's count or length, or a VARIANT's type
        pos += 4 + n;
    }
    return fields;
}

Bytes Mutate(Bytes blob, const std::vector<Field>& fields, std::mt19937& random)
{
    const int steps = 1 + static_cast<int>(random() % 3);
    for (int step = 0; step < steps && !blob.empty(); ++step) {
        switch (random() % 4) {
        case 0: {  // flip bytes
            const int n = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < n; ++i)
                blob[random() % blob.size()] ^= static_cast<BYTE>(1 + random() % 255);
            break;
        }
        case 1:  // cut
            blob.resize(random() % blob.size());
            break;
        default: {  // grow a count or length
            const Field& field = fields[random() % fields.size()];
            if (field.offset + field.width > blob.size())
                break;
            static const DWORD kHuge[] = {0xFF, 0xFFFF, 0xFFFE, 0x7FFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
            DWORD value = 0;
            for (size_t i = 0; i < field.width; ++i)
                value |= DWORD(blob[field.offset + i]) << (8 * i);
            value = random() % 2 ? value + 1 + random() % 64 : kHuge[random() % (sizeof kHuge / sizeof kHuge[0])];
            for (size_t i = 0; i < field.width; ++i)
                blob[field.offset + i] = static_cast<BYTE>(value >> (8 * i));
            break;
        }
        }
    }
    return blob;
}

class BlobMutation : public SimEngineTest, public ::testing::WithParamInterface<Seed>
{
protected:
    void SetUp() override
    {
        SimEngineTest::SetUp();
        // Thousands of engine calls: the call log stays off, and the trace channels go off at their first line.
        kvlogctl_Reset();
        kvlogctl_SetDefaultAnswer(0);
        m_scratch = CreateObject(m_cpu, R"({"kind":"task","name":"Scratch"})");
    }

    // The bytes the record writes to the scratch object.
    Bytes WrittenBy(CBlobObject& record)
    {
        q9sim_BlobSet(m_scratch, nullptr, 0);
        record.Write(m_scratch, kTransId);
        return StoredBlob(m_scratch);
    }

    ObjectId m_scratch = 0;
};

} // namespace

TEST_P(BlobMutation, ReadsEndInAnAllowedState)
{
    const Seed& seed = GetParam();
    const Bytes valid = seed.blob(m_cpu);
    const std::vector<Field> fields = LengthFields(valid);
    const Bytes defaults = seed.stores ? WrittenBy(*seed.read(0, kTransId)) : Bytes();
    std::mt19937 random(kRandomSeed);

    int failures = 0;
    int raised = 0;
    int empty = 0;
    int invalid = 0;
    for (int i = 0; i < kMutationsPerSeed && failures < 5; ++i) {
        const Bytes mutated = Mutate(valid, fields, random);
        StoreBlob(m_cpu, mutated);
        const std::string where = seed.name + " mutation " + std::to_string(i) + ": " + ToHex(mutated);
        std::unique_ptr<CBlobObject> record;
        try {
            record = seed.read(m_cpu, kTransId);
        } catch (CArchiveException* e) {
            e->Delete();
            ++raised;
            if (!seed.mayRaise) {
                ADD_FAILURE() << "archive error from " << where;
                ++failures;
            }
            continue;
        } catch (...) {
            ADD_FAILURE() << "unexpected exception from " << where;
            ++failures;
            continue;
        }
        bool ok = record->IsLoaded() && !record->IsReadFailed() && (record->IsValid() || !record->IsEmpty());
        empty += record->IsEmpty();
        invalid += !record->IsValid();
        if (ok && seed.stores) {
            // Empty and invalid records hold their defaults. Whatever a record
            // holds it writes as a blob that reads back valid; from then on it
            // is stable (a text read with a NUL inside is written up to its
            // NUL on the next round).
            const Bytes first = WrittenBy(*record);
            std::unique_ptr<CBlobObject> again = seed.read(m_scratch, kTransId);
            const Bytes second = WrittenBy(*again);
            const Bytes third = WrittenBy(*seed.read(m_scratch, kTransId));
            ok = again->IsValid() && !again->IsEmpty() && second == third &&
                 (record->IsValid() && !record->IsEmpty() ? true : first == defaults);
        }
        if (const CBlobResource* pResource = dynamic_cast<const CBlobResource*>(record.get())) {
            // Every column has a value for every row.
            try {
                for (int row = 0; row < pResource->GetRowCount(); ++row)
                    pResource->GetRow(row);
            } catch (const std::out_of_range&) {
                ok = false;
            }
        }
        if (!ok) {
            ADD_FAILURE() << "state not allowed after " << where;
            ++failures;
        }
    }
    EXPECT_EQ(0, failures);
    std::printf("%s: %d mutations, %d raised, %d empty, %d of another version\n", seed.name.c_str(),
                kMutationsPerSeed, raised, empty, invalid);
}

INSTANTIATE_TEST_SUITE_P(Records, BlobMutation, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<Seed>& info) { return info.param.name; });
