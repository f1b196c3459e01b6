/*
 * Prepares one simulated project for the event tests and gives them short calls to change it.
 * Set-up starts the module, then creates the type ADDN before its instance Wide, which names it,
 * and clears the call log last, so that counts in a test start at zero. The helpers report a
 * failed simulator call with the simulator's own error text.
 */
#include "EventsFixture.h"

namespace eventstest {

void EventsTest::SetUp()
{
    ModuleTest::SetUp();
    Initialize();
    m_blockTypeId = Create("CPU1", R"({"kind": "functionBlockType", "name": "ADDN", "hasVariableInputCount": 1,
        "children": [{"kind": "inVarType", "name": "IN1", "dataType": "INT"},
                     {"kind": "inVarType", "name": "IN2", "dataType": "INT"},
                     {"kind": "outVarType", "name": "OUT", "dataType": "INT"}]})");
    m_blockId = Create("CPU1/Line", R"({"kind": "functionBlock", "name": "Wide", "type": "ADDN"})");
    m_fixedBlockId = Id("CPU1/Line/Sum");
    m_chartId = Id("CPU1/Line");
    Create("CPU1", R"({"kind": "globalVar", "name": "Level", "dataType": "INT"})");
    Create("CPU1", R"({"kind": "globalVar", "name": "Alias", "dataType": "INT"})");
    Create("CPU1", R"({"kind": "globalVar", "name": "Bare", "dataType": "INT"})");
    Create("CPU1/Line/Detail", R"({"kind": "chartInVar", "name": "CI", "dataType": "INT"})");
    Create("CPU1/Line/Detail", R"({"kind": "chartOutVar", "name": "CO", "dataType": "INT"})");
    Create("CPU1/Line/Detail", R"({"kind": "chartInOutVar", "name": "CIO", "dataType": "INT"})");
    ForgetCalls();
}

ObjectId EventsTest::Create(const char* parentPath, const std::string& spec)
{
    const ObjectId id = q9sim_Create(Id(parentPath), spec.c_str());
    EXPECT_NE(0u, id) << q9sim_LastError();
    return id;
}

void EventsTest::StoreBlob(ObjectId id, const Bytes& bytes)
{
    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(0, q9sim_BlobSet(id, bytes.data(), static_cast<unsigned>(bytes.size()))) << q9sim_LastError();
}

Bytes EventsTest::StoredBlob(ObjectId id)
{
    // Asks for the length first, then reads into a buffer of that size; a length of 0 gives an
    // empty result without a second call.
    unsigned actual = 0;
    q9sim_BlobGet(id, nullptr, 0, &actual);
    Bytes bytes(actual);
    if (actual)
        q9sim_BlobGet(id, bytes.data(), actual, &actual);
    return bytes;
}

void EventsTest::AddFault(const char* function, std::uint64_t result, unsigned nth, ObjectId id)
{
    ASSERT_EQ(0, q9sim_FaultAdd(function, result, nth, id, 0)) << q9sim_LastError();
}

void EventsTest::ForgetCalls()
{
    qortest::CallLog::Clear();
}

} // namespace eventstest
