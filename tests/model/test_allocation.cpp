// An allocation that fails part-way through an operation of the model leaks
// nothing: every allocation of this program is counted, and one of them, the
// nth, can be made to fail.
#include <cstdlib>
#include <functional>
#include <new>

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

// The allocations of this program that are still alive, by address (allocations
// of the runtime's DLLs are not counted; freeing one of them is ignored).
class CLiveTable
{
public:
    void Add(void* p)
    {
        std::size_t i = Slot(p);
        while (m_slots[i] && m_slots[i] != kGone)
            i = (i + 1) % kSize;
        m_slots[i] = p;
        ++m_live;
    }
    void Remove(void* p)
    {
        for (std::size_t i = Slot(p); m_slots[i]; i = (i + 1) % kSize)
            if (m_slots[i] == p) {
                m_slots[i] = kGone;
                --m_live;
                return;
            }
    }
    long Live() const { return m_live; }

private:
    static const std::size_t kSize = 1 << 18;
    static void* const kGone;
    static std::size_t Slot(void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 3) % kSize; }
    void* m_slots[kSize] = {};
    long m_live = 0;
};
void* const CLiveTable::kGone = reinterpret_cast<void*>(1);

CLiveTable* g_pLive = nullptr;
long g_countdown = 0;  // 0: no failure; n: the nth allocation from now fails

void* Allocate(std::size_t size)
{
    if (g_countdown > 0 && --g_countdown == 0)
        return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (p && g_pLive)
        g_pLive->Add(p);
    return p;
}

void Free(void* p)
{
    if (!p)
        return;
    if (g_pLive)
        g_pLive->Remove(p);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

namespace {

// Attaches a record to every function block it makes, as the product's factory does.
class CRecordFactory : public CIecObjFactory
{
public:
    TObjectPtr CreateIecFunctionBlock(ObjectId id) override
    {
        TObjectPtr object = CIecObjFactory::CreateIecFunctionBlock(id);
        std::unique_ptr<CCountedExtension> record(new (std::nothrow) CCountedExtension);
        if (!record)
            throw YAV::CMemoryException("Cannot create the record.", __FILE__, __LINE__);
        object->AddExtension(1, std::move(record));
        return object;
    }
};

struct SOperation
{
    const char* what;
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void()> cleanUp;
};

class AllocationTest : public ModelTest
{
protected:
    void SetUp() override
    {
        static CLiveTable table;
        g_pLive = &table;
        ModelTest::SetUp();
    }
    void TearDown() override
    {
        g_countdown = 0;
        ModelTest::TearDown();
    }

    // Runs the operation with its 1st, 2nd, ... allocation failing until it runs through.
    static void Sweep(const SOperation& op)
    {
        SCOPED_TRACE(op.what);
        // Once through, for the allocations that stay (the thread's manager, first uses).
        op.prepare();
        op.run();
        op.cleanUp();
        int failures = 0;
        for (long nth = 1; nth < 5000; ++nth) {
            const long live = g_pLive->Live();
            op.prepare();
            bool failed = false;
            g_countdown = nth;
            try {
                op.run();
            } catch (const YAV::CException&) {
                // Some lists raise their illegal-state exception when they cannot be made.
                failed = true;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            const bool reached = g_countdown == 0;
            g_countdown = 0;
            op.cleanUp();
            EXPECT_EQ(live, g_pLive->Live()) << "allocation " << nth << (failed ? " failed" : " passed");
            EXPECT_EQ(0, CCountedExtension::Living()) << "allocation " << nth;
            if (failed)
                ++failures;
            if (!reached) {
                EXPECT_FALSE(failed);
                EXPECT_LT(0, failures) << "no allocation was made to fail";
                return;
            }
        }
        ADD_FAILURE() << "the operation did not run through";
    }
};

} // namespace

TEST_F(AllocationTest, MakingAnObjectWithItsRecordLeaksNothing)
{
    CRecordFactory factory;
    const ObjectId sum = Id("CPU1/Tank/Sum");
    Sweep({"function block with record", [&] { Manager()->SetFactory(&factory); },
           [&] {
               CIecObject* p = Manager()->FindIecObject(COid(sum, false), IEC_OBJ_FUNCTION_BLOCK);
               EXPECT_NE(nullptr, p->GetExtension(1));
           },
           [] { Manager()->Clear(); }});
}

TEST_F(AllocationTest, MakingTheThreadsManagerLeaksNothing)
{
    Sweep({"manager", [] { CIecObjManager::DeleteInstance(); }, [] { CIecObjManager::GetInstance(); },
           [] { CIecObjManager::DeleteInstance(); }});
}

TEST_F(AllocationTest, ReadingRecordsListsAndConnectionsLeaksNothing)
{
    Object("CPU1/Tank")->UpdateUda("a", "1", false);
    Object("CPU1/Tank")->UpdateUda("b", "2", false);
    Manager()->Clear();
    const auto clear = [] { Manager()->Clear(); };
    const auto none = [] {};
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
