// An allocation that fails part-way through an operation of the model leaks
// nothing.
#include <new>

#include "AllocationSweep.h"
#include "IecFunctionBlock.h"
#include "IecGlobalVar.h"
#include "IecInVar.h"
#include "IecObjExtension.h"
#include "IecResource.h"
#include "IecVarElement.h"
#include "IecVek.h"
#include "MemoryException.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

// Attaches a record to every function block it makes, as the product's factory does.
class CRecordFactory : public CIecObjFactory
{
public:
    // The record goes under key 1, where the test looks for it. If anything here throws, the local
    // owners release both the object and a record not yet handed over.
    TObjectPtr CreateIecFunctionBlock(ObjectId id) override
    {
        TObjectPtr object = CIecObjFactory::CreateIecFunctionBlock(id);
        // The nothrow form answers null instead of throwing std::bad_alloc, so a failed allocation
        // can be reported as the model's own exception. No constructor runs in that case, and the
        // count of living records stays as it was.
        std::unique_ptr<CCountedExtension> record(new (std::nothrow) CCountedExtension);
        if (!record)
            throw YAV::CMemoryException("Cannot create the record.", __FILE__, __LINE__);
        object->AddExtension(1, std::move(record));
        return object;
    }
};

typedef qortest::SAllocationOperation SOperation;

class AllocationTest : public ModelTest
{
protected:
    // Adds a check of its own to the common sweep: no record may be alive when the callback runs.
    // The counter is static and shared by all records, so an operation's last step has to drop
    // every object that carries one.
    static void Sweep(const SOperation& op)
    {
        qortest::SweepAllocations(op, [](long nth) {
            EXPECT_EQ(0, CCountedExtension::Living()) << "allocation " << nth;
        });
    }
};

} // namespace

TEST_F(AllocationTest, MakingAnObjectWithItsRecordLeaksNothing)
{
    CRecordFactory factory;
    // The id is resolved once, ahead of the sweep, so that the lookup of the path is not part of
    // the operation being tested.
    const ObjectId sum = Id("CPU1/Tank/Sum");
    Sweep({"function block with record", [&] { Manager()->SetFactory(&factory); },
           [&] {
               // Finding something under key 1 shows that the manager made the object through the
               // factory set in the step before.
               CIecObject* p = Manager()->FindIecObject(COid(sum, false), IEC_OBJ_FUNCTION_BLOCK);
               EXPECT_NE(nullptr, p->GetExtension(1));
           },
           [] { Manager()->Clear(); }});
}

TEST_F(AllocationTest, MakingTheThreadsManagerLeaksNothing)
{
    // The manager is deleted beforehand as well as afterwards, because GetInstance has something
    // to make only when the thread has no manager yet.
    Sweep({"manager", [] { CIecObjManager::DeleteInstance(); }, [] { CIecObjManager::GetInstance(); },
           [] { CIecObjManager::DeleteInstance(); }});
}

TEST_F(AllocationTest, ReadingRecordsListsAndConnectionsLeaksNothing)
{
    // The two attribute operations need something to read, and "b" is the second entry. The writes
    // are done once, outside the sweep, and the manager is cleared so that the reads do not start
    // from the object that made them.
    Object("CPU1/Tank")->UpdateUda("a", "1", false);
    Object("CPU1/Tank")->UpdateUda("b", "2", false);
    Manager()->Clear();
    const auto clear = [] { Manager()->Clear(); };
    const auto none = [] {};
    // Paths are resolved inside each operation, so making the objects on the way is swept together
    // with the read itself. The value write stores the same "5" every time, which keeps repeated
    // runs alike.
    const SOperation operations[] = {
        {"chart name", none, [] { Object("CPU1/Tank")->GetName(); }, clear},
        {"resource children", none, [] { Get<CIecResource>("CPU1")->GetChildren(nullptr); }, clear},
        {"chart children", none, [] { Get<CIecVek>("CPU1/Tank")->GetChildren(nullptr); }, clear},
        {"group sources", none, [] { Object("CPU1/OB1/Tank")->GetChildren(nullptr); }, clear},
        {"global variable sinks", none, [] { Get<CIecGlobalVar>("CPU1/Level")->GetSinkConnections(); }, clear},
        {"input sources", none, [] { Get<CIecInVar>("CPU1/Tank/Ctrl/PV")->GetSources(); }, clear},
        {"attributes", none, [] { Object("CPU1/Tank")->GetUdas(); }, clear},
        {"attribute", none, [] { Object("CPU1/Tank")->GetUda("b"); }, clear},
        {"logical path", none, [] { Object("CPU1/Tank")->GetLogicalPath(0, true); }, clear},
        {"element name", none, [] { Get<CIecVarElement>("CPU1/Flags/I1I/X")->GetFullName(); }, clear},
        {"value write", none, [] { Get<CIecInVar>("CPU1/Tank/Sum/IN1")->SetValue("5"); }, clear},
        {"top-level chart", none, [] { CIecObjManager::GetTopLevelVek(Object("CPU1/Tank/Sub/Deep/Mul2/A")); },
         clear},
    };
    for (const SOperation& op : operations)
        Sweep(op);
}
