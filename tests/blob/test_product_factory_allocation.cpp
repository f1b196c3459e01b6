// The product factory when an allocation fails part-way: the record's memory
// exception with its text and line, and nothing left behind, neither the new
// object nor its record.
#include <string>

#include "AllocationSweep.h"
#include "MemoryException.h"
#include "ProductProject.h"

using namespace blobtest;

namespace {

class ProductFactoryAllocation : public ProductProject
{
};

} // namespace

// For each path the request is repeated with its allocations failing in turn. One of those
// failures must hit the record itself and come back as the factory's memory exception; the others
// may hit anything else on the way.
TEST_F(ProductFactoryAllocation, ARecordThatCannotBeMadeTakesItsObjectAlong)
{
    struct Case
    {
        const char* path;
        const char* message;  // of the record that cannot be made
        // Compared with the line the exception carries, so adding or removing lines above a
        // record's creation in the factory changes it. It also separates rows with the same
        // message: CBlobBlockType gives 128 for CPU1/PID and 152 for CPU1/MUL.
        int line;
    };
    const Case cases[] = {
        {"CPU1/PID", "Memory exception: Cannot create CBlobBlockType object.", 128},
        {"CPU1/MUL", "Memory exception: Cannot create CBlobBlockType object.", 152},
        {"CPU1/PID/SP", "Memory exception: Cannot create CBlobVarType object.", 175},
        {"CPU1/PID/LMN", "Memory exception: Cannot create CBlobVarType object.", 198},
        {"CPU1/PID/PAR", "Memory exception: Cannot create CBlobVarType object.", 222},
        {"CPU1/PID/PAR/GAIN", "Memory exception: Cannot create CBlobVarTypeElement object.", 458},
        {"CPU1/Flags", "Memory exception: Cannot create CBlobGlobalVar object.", 500},
        {"CPU1/Flags/Run", "Memory exception: Cannot create CBlobVarElement object.", 480},
        {"CPU1/OB1", "Memory exception: Cannot create CBlobTask object.", 244},
        {"CPU1/OB1/Tank", "Memory exception: Cannot create CBlobProcessingGroup object.", 270},
        {"CPU1/Tank", "Memory exception: Cannot create CBlobTopLevelVek object.", 298},
        // The nested chart has no record; the top-level chart made on the way has.
        {"CPU1/Tank/Sub/Deep", "Memory exception: Cannot create CBlobTopLevelVek object.", 298},
        {"CPU1/Tank/Setpoint", "Memory exception: Cannot create CBlobVekVar object.", 389},
        {"CPU1/Tank/Out", "Memory exception: Cannot create CBlobVekVar object.", 412},
        {"CPU1/Tank/Mode", "Memory exception: Cannot create CBlobVekVar object.", 435},
        {"CPU1/Tank/Ctrl", "Memory exception: Cannot create CBlobBlock object.", 520},
        {"CPU1/Tank/Ctrl/SP", "Memory exception: Cannot create CBlobVar object.", 321},
        {"CPU1/Tank/Ctrl/LMN", "Memory exception: Cannot create CBlobVar object.", 343},
        {"CPU1/Tank/Ctrl/PAR", "Memory exception: Cannot create CBlobVar object.", 366},
    };
    for (const Case& c : cases) {
        // Looked up outside the sweep, so that its own allocations are not among those made to
        // fail.
        const ObjectId id = Id(c.path);
        // Room for what the factory raised, made before the allocations are counted.
        int raised = 0;
        std::string message;
        message.reserve(200);
        int line = 0;
        qortest::SweepAllocations({c.path, [] {},
                                   [&] {
                                       try {
                                           // Passing IEC_OBJ_NULL instead of the object's kind
                                           // lets one call serve each row.
                                           Manager()->FindIecObject(Modela::COid(id, false), IEC_OBJ_NULL);
                                       } catch (const YAV::CMemoryException& e) {
                                           // Other allocations can raise the same exception type
                                           // from other places; the file name keeps them out of
                                           // the count.
                                           if (std::string("YavIecObjFactory") == e.GetFile()) {
                                               ++raised;
                                               // The text fits the reserved capacity, so assign
                                               // needs no new memory inside the handler.
                                               message.assign(e.GetMessage());
                                               line = e.GetLine();
                                           }
                                           // Passed on so that the sweep sees the request fail.
                                           throw;
                                       }
                                   },
                                   [] { Manager()->Clear(); }});
        // Summed over all repeats of the request: zero would mean that the record's allocation was
        // never hit, two that a second record was made on the way.
        EXPECT_EQ(1, raised) << c.path;
        EXPECT_EQ(c.message, message) << c.path;
        EXPECT_EQ(c.line, line) << c.path;
    }
}
