#pragma once
// The simulated engine as the blob tests use it: a fresh project with a few
// objects, their stored blobs, faults and the engine calls in the call log.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "BlobBytes.h"
#include "CallLog.h"
#include "EngineTypes.h"
#include "q9sim.h"

namespace blobtest {

const std::uint64_t kBusy = 0x20125;

// Creates an object under the parent from its JSON form (an object spec of the engine).
inline ObjectId CreateObject(ObjectId parent, const std::string& spec)
{
    const ObjectId id = q9sim_Create(parent, spec.c_str());
    EXPECT_NE(0u, id) << q9sim_LastError();
    return id;
}

inline ObjectId Project()
{
    return q9sim_Id("");
}

inline void StoreBlob(ObjectId id, const Bytes& bytes)
{
    ASSERT_EQ(0, q9sim_BlobSet(id, bytes.data(), static_cast<unsigned>(bytes.size()))) << q9sim_LastError();
}

inline Bytes StoredBlob(ObjectId id)
{
    unsigned actual = 0;
    EXPECT_EQ(0, q9sim_BlobGet(id, nullptr, 0, &actual)) << q9sim_LastError();
    Bytes bytes(actual);
    if (actual) {
        EXPECT_EQ(0, q9sim_BlobGet(id, bytes.data(), actual, &actual));
    }
    return bytes;
}

inline void AddFault(const char* function, std::uint64_t result, unsigned nth, ObjectId id = 0)
{
    ASSERT_EQ(0, q9sim_FaultAdd(function, result, nth, id, 0)) << q9sim_LastError();
}

// Calls of an engine function in the call log (which a qortest::CallLog of the test keeps on).
inline unsigned long long Calls(const char* function)
{
    return qortest::CallLog::Count(function, "engine");
}

// The eight bytes of an object id, little-endian.
inline Bytes IdBytes(ObjectId id)
{
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<BYTE>(id >> (8 * i)));
    return bytes;
}

// A fresh engine with one CPU.
class SimEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, q9sim_Reset()) << q9sim_LastError();
        m_cpu = CreateObject(Project(), R"({"kind":"resource","name":"CPU1"})");
    }

    ObjectId m_cpu = 0;
};

} // namespace blobtest
