/*
 * The forms of operator new defined here go through Allocate and the forms of delete through Free;
 * the two share a table of live blocks and a countdown. SweepAllocations sets the countdown to 1,
 * 2, 3 and so on, runs the operation, compares the number of live blocks before and after, and
 * stops at the first run that ends before the countdown does. The shared state needs no
 * constructor to run, so it also serves allocations made while other globals are being
 * initialised.
 */
#include "AllocationSweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "Exception.h"

namespace {

// The live allocations by address: open addressing over a table that is
// zero before any allocation of the program.
class CLiveTable
{
public:
    void Add(void* p)
    {
        std::size_t i = Slot(p);
        // The probe ends at an empty or a given-up slot, so fewer than 262144 blocks may be alive
        // at once.
        while (m_slots[i] && m_slots[i] != Gone())
            i = (i + 1) % kSize;
        m_slots[i] = p;
        ++m_live;
    }
    void Remove(void* p)
    {
        for (std::size_t i = Slot(p); m_slots[i]; i = (i + 1) % kSize)
            if (m_slots[i] == p) {
                // A marker, not zero: zero would end the search too early for a block that a
                // collision had pushed past this slot.
                m_slots[i] = Gone();
                --m_live;
                return;
            }
    }
    long Live() const { return m_live; }

private:
    static const std::size_t kSize = 1 << 18;
    static void* Gone() { return reinterpret_cast<void*>(1); }
    static std::size_t Slot(void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 3) % kSize; }
    void* m_slots[kSize];
    long m_live;
};

CLiveTable g_live;
long g_countdown = 0;  // 0: no failure; n: the nth allocation from now fails

void* Allocate(std::size_t size)
{
    // With 3, two allocations pass (leaving 2, then 1) and the third reaches 0 and fails; at 0 the
    // test is off, so later ones pass.
    if (g_countdown > 0 && --g_countdown == 0)
        return nullptr;
    // operator new owes a non-null address for size zero too, which malloc(0) does not promise.
    void* p = std::malloc(size ? size : 1);
    if (p)
        g_live.Add(p);
    return p;
}

void Free(void* p)
{
    if (!p)
        return;
    g_live.Remove(p);
    std::free(p);
}

// Stops the failure that a run did not reach.
struct SCountdownReset
{
    ~SCountdownReset() { g_countdown = 0; }
};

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

namespace qortest {

long LiveAllocations()
{
    return g_live.Live();
}

void SweepAllocations(const SAllocationOperation& op, const std::function<void(long nth)>& check)
{
    SCOPED_TRACE(op.what);
    op.prepare();
    op.run();
    op.cleanUp();
    int failures = 0;
    for (long nth = 1; nth < 5000; ++nth) {
        const long live = LiveAllocations();
        op.prepare();
        bool failed = false;
        bool reached = false;
        {
            SCountdownReset reset;
            g_countdown = nth;
            try {
                op.run();
            } catch (const YAV::CException&) {
                // Some lists raise their illegal-state exception when they cannot be made.
                failed = true;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            // Read inside the block: its end clears the countdown, so that cleanUp cannot meet the
            // failure.
            reached = g_countdown == 0;
        }
        op.cleanUp();
        EXPECT_EQ(live, LiveAllocations()) << "allocation " << nth << (failed ? " failed" : " passed");
        if (check)
            check(nth);
        if (failed)
            ++failures;
        // With 3 allocations in the operation, nth 1 to 3 fail; at 4 the countdown is left at 1
        // and the sweep ends.
        if (!reached) {
            EXPECT_FALSE(failed);
            EXPECT_LT(0, failures) << "no allocation was made to fail";
            return;
        }
    }
    ADD_FAILURE() << "the operation did not run through";
}

} // namespace qortest
