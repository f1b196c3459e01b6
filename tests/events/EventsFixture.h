#pragma once
// ExtFuncs.dll initialised beside the fixture's project, which gains a block
// type with a variable number of inputs, an instance of it, global variables
// and the interface variables of the sub-chart.

#include "ModuleFixture.h"

#include <string>

#include "RecordBytes.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "q9sim.h"

namespace eventstest {

using blobtest::Bytes;

const unsigned short TRANS_ID = 0x2345;
const std::uint64_t BUSY = 0x20125;

class EventsTest : public qortest::ModuleTest
{
public:
    // Creates an object under the parent path.
    static ObjectId Create(const char* parentPath, const std::string& spec);
    static void StoreBlob(ObjectId id, const Bytes& bytes);
    static Bytes StoredBlob(ObjectId id);
    static void AddFault(const char* function, std::uint64_t result, unsigned nth, ObjectId id = 0);
    // Engine calls of one function in the call log.
    static unsigned long long Calls(const char* function) { return qortest::CallLog::Count(function, "engine"); }
    // Forgets the calls so far.
    static void ForgetCalls();
    // Lines of the module's trace object with this level, function and text.
    static int Lines(int level, const char* function, const std::string& text)
    {
        return qortest::CountTraceLines(level, function, text);
    }
    static std::vector<qortest::LoggedCall> ChartCalls(const char* function)
    {
        return qortest::CallLog::Of(function, "k4chrtfn");
    }

protected:
    void SetUp() override;

    ObjectId m_blockTypeId = 0;   // ADDN: variable number of inputs
    ObjectId m_blockId = 0;       // Line/Wide, of type ADDN
    ObjectId m_fixedBlockId = 0;  // Line/Sum, of type ADD
    ObjectId m_chartId = 0;       // Line
};

} // namespace eventstest
