// CBlobMap's engine input and output against the simulated engine.
#include <gtest/gtest.h>

#include "BlobMap.h"
#include "ModelaException.h"
#include "SimEngine.h"

using namespace blobtest;

namespace {

// Checks how CBlobMap writes itself to an object's stored blob and reads it back, and how it
// reacts when engine calls are busy or fail. The fixture gives each test a fresh engine with one
// CPU object; tests store hand-written bytes there or queue faults for the nth call of an engine
// function. The outcome is read from the return value, the empty flag, the map's count, the call
// log and the exception text.
const unsigned short kTransId = 0x1234;

class BlobEngine : public SimEngineTest
{
protected:
    // Builds a blob with one string attribute. The parameters are hex text, and n, the character
    // count, is written before units. The body length is fixed at 12: 4 bytes of tag, 4 of count
    // and 4 for two UTF-16 units, so "ab" fits as "61 00 62 00" with "02 00 00 00".
    Bytes FullPathBlob(const char* units, const char* n)
    {
        return Join({Hex("01 00 00 00"),                  // version 1
                     IdBytes(m_cpu),                      // object id
                     Hex("01 00"),                        // count 1
                     Hex("08"), Ascii("fullPath"),        // key
                     AttributeClassEntry(),
                     Hex("0c 00 00 00"),                  // body length
                     Hex("05 00 00 00"),                  // tag 5
                     Hex(n), Hex(units)});
    }

    // Keeps the call log on for the test; Calls() counts from it.
    qortest::CallLog m_log;
};

// Turns a raised exception into "message / code" for one comparison. Another exception type passes
// through and fails the test.
std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Modela::CModelaException& e) {
        return e.GetMessage() + " / " + std::to_string(e.GetCode());
    }
    return "nothing raised";
}

} // namespace

TEST_F(BlobEngine, WriteStoresTheBytesAndReadTakesThemBack)
{
    CBlobMap map;
    map.SetVersion(1);
    map.SetAttribute<BLOBATTR_STRING>("fullPath", "ab");
    EXPECT_TRUE(map.Write(m_cpu, kTransId));
    EXPECT_EQ(ToHex(FullPathBlob("61 00 62 00", "02 00 00 00")), ToHex(StoredBlob(m_cpu)));

    CBlobMap read;
    // Set to the opposite of the expected value, so that Read has to write it.
    bool empty = true;
    EXPECT_TRUE(read.Read(m_cpu, &empty, kTransId));
    EXPECT_FALSE(empty);
    EXPECT_EQ(1u, read.GetVersion());
    EXPECT_EQ(m_cpu, read.GetObjectId());
    CString path;
    EXPECT_TRUE(read.GetAttribute<BLOBATTR_STRING>("fullPath", &path));
    EXPECT_STREQ("ab", path);
}

TEST_F(BlobEngine, NoStoredBlobLeavesTheMapEmpty)
{
    CBlobMap map;
    bool empty = false;
    EXPECT_TRUE(map.Read(m_cpu, &empty, kTransId));
    EXPECT_TRUE(empty);
    EXPECT_EQ(0, map.GetCount());
    // With a length of zero the read call is skipped altogether, and Read still reports success.
    EXPECT_EQ(0u, Calls("iec_BlobRead"));
}

TEST_F(BlobEngine, AReadOfNoBytesLeavesTheMapEmpty)
{
    // Without stored bytes the announced length would be zero and the faulted read would not be
    // reached.
    StoreBlob(m_cpu, FullPathBlob("61 00 62 00", "02 00 00 00"));
    // The length is announced; the read then delivers nothing.
    ASSERT_EQ(0, q9sim_FaultAdd("iec_BlobRead", 0, 1, m_cpu, 0));
    CBlobMap map;
    bool empty = false;
    EXPECT_TRUE(map.Read(m_cpu, &empty, kTransId));
    EXPECT_TRUE(empty);
    EXPECT_EQ(0, map.GetCount());
}

// The first busyCalls calls of function answer busy; read is the expected return value of Read.
struct BusyCase
{
    const char* function;
    unsigned busyCalls;
    bool read;
};

class BlobEngineBusy : public BlobEngine, public ::testing::WithParamInterface<BusyCase>
{
};

TEST_P(BlobEngineBusy, RepeatedOnceThenGivenUp)
{
    const BusyCase& c = GetParam();
    StoreBlob(m_cpu, FullPathBlob("61 00 62 00", "02 00 00 00"));
    // Faults count calls from 1. With busyCalls 2 both the first attempt and its repetition are
    // busy, so Read gives up: it returns false with an empty map and calls gl_ErrorHandler once
    // instead of raising.
    for (unsigned i = 1; i <= c.busyCalls; ++i)
        AddFault(c.function, kBusy, i);
    CBlobMap map;
    bool empty = false;
    const DWORD started = GetTickCount();
    EXPECT_EQ(c.read, map.Read(m_cpu, &empty, kTransId));
    // The repetition must come after a pause, not at once. The unsigned difference stays right
    // even if the tick counter wraps.
    EXPECT_GE(GetTickCount() - started, 450u);
    EXPECT_EQ(c.read ? 1 : 0, map.GetCount());
    EXPECT_EQ(!c.read, empty);
    EXPECT_EQ(c.read ? 0u : 1u, Calls("gl_ErrorHandler"));
}

INSTANTIATE_TEST_SUITE_P(Calls, BlobEngineBusy,
                         ::testing::Values(BusyCase{"iec_BlobLengthGet", 1, true},
                                           BusyCase{"iec_BlobLengthGet", 2, false},
                                           BusyCase{"iec_BlobRead", 1, true},
                                           BusyCase{"iec_BlobRead", 2, false}),
                         [](const ::testing::TestParamInfo<BusyCase>& info) {
                             // Skips the four characters of "iec_", giving names such as
                             // BlobReadBusy2.
                             return std::string(info.param.function + 4) + "Busy" +
                                    std::to_string(info.param.busyCalls);
                         });

TEST_F(BlobEngine, OtherFailuresRaise)
{
    CBlobMap map;
    bool empty = false;
    // The code in the message lacks the top byte 03: 0x010007 is 65543.
    AddFault("iec_BlobLengthGet", 0x0300000000010007ull, 1);
    EXPECT_EQ("MODELA exception: iec_BlobLengthGet failed / 65543",
              MessageOf([&] { map.Read(m_cpu, &empty, kTransId); }));

    // Busy first, then another failure on the repetition.
    StoreBlob(m_cpu, FullPathBlob("61 00 62 00", "02 00 00 00"));
    // The repetition's own error must be reported, 0x10008 as 65544, and not the busy result
    // before it.
    AddFault("iec_BlobRead", kBusy, 1);
    AddFault("iec_BlobRead", 0x10008, 2);
    EXPECT_EQ("MODELA exception: iec_BlobRead failed / 65544", MessageOf([&] { map.Read(m_cpu, &empty, kTransId); }));
    EXPECT_EQ(0u, Calls("gl_ErrorHandler"));

    AddFault("iec_BlobWrite", 0x10009, 1);
    map.SetVersion(1);
    // The write message ends in a full stop, unlike the two read messages, and the comparison is
    // exact.
    EXPECT_EQ("MODELA exception: iec_BlobWrite failed. / 65545", MessageOf([&] { map.Write(m_cpu, kTransId); }));
}
