// Lengths from the engine that cannot be meant are refused before anything is
// allocated or read beyond the buffer.
#include <gtest/gtest.h>

#include "BlobMap.h"
#include "ModelaException.h"

#include <string>

namespace {

// Drives CBlobMap::Read with lengths chosen per test case and checks what it raises, how many
// reads the engine saw and what state is left. The fixture fetches two control functions from the
// engine DLL. The test sets the announced and delivered lengths through one before it calls Read,
// and asks the other for the read count afterwards.
typedef void(__cdecl* SetLengths_t)(long, long);
typedef int(__cdecl* Reads_t)();

struct LengthCase
{
    const char* name;
    long announced;
    long delivered;
    const char* raised;  // null: read as an empty map
    int reads;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlobLengths : public ::testing::TestWithParam<LengthCase>
{
protected:
    void SetUp() override
    {
        m_engine = LoadLibraryA("Q9DATMOD.DLL");
        ASSERT_NE(nullptr, m_engine);
        m_setLengths = reinterpret_cast<SetLengths_t>(reinterpret_cast<void*>(GetProcAddress(m_engine, "odd_SetLengths")));
        m_reads = reinterpret_cast<Reads_t>(reinterpret_cast<void*>(GetProcAddress(m_engine, "odd_Reads")));
        // A fatal assertion in SetUp keeps the test body from running, so it never calls through a
        // null pointer.
        ASSERT_TRUE(m_setLengths && m_reads);
    }

    HMODULE m_engine = nullptr;
    SetLengths_t m_setLengths = nullptr;
    Reads_t m_reads = nullptr;
};

} // namespace

TEST_P(BlobLengths, Refused)
{
    const LengthCase& c = GetParam();
    m_setLengths(c.announced, c.delivered);
    CBlobMap map;
    // Starts as false, so the check for true below proves that Read set the flag even when it left
    // by an exception.
    bool empty = false;
    std::string raised;
    try {
        EXPECT_TRUE(map.Read(5, &empty, 0xFFFF));
    } catch (const Modela::CModelaException& e) {
        raised = e.GetMessage();
    }
    EXPECT_EQ(c.raised ? std::string("MODELA exception: ") + c.raised : std::string(), raised);
    // Zero reads shows that the announced length was refused before the engine was asked for data.
    EXPECT_EQ(c.reads, m_reads());
    EXPECT_TRUE(empty);
    EXPECT_EQ(0, map.GetCount());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, BlobLengths,
    ::testing::Values(LengthCase{"NegativeLength", -1, 0, "iec_BlobLengthGet failed", 0},
                      LengthCase{"OversizedLength", CBlobMap::kMaxBlobLength + 1, 0, "iec_BlobLengthGet failed", 0},
                      LengthCase{"DeliveredMoreThanTheBuffer", 16, 17, "iec_BlobRead failed", 1},
                      LengthCase{"DeliveredANegativeLength", 16, -5, "iec_BlobRead failed", 1},
                      LengthCase{"DeliveredNothing", 16, 0, nullptr, 1}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });
