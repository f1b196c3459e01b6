#pragma once
// Allocation failures part-way through an operation. A program that compiles
// AllocationSweep.cpp among its own sources replaces the global allocation
// functions: it counts its allocations that are still alive (allocations of the
// runtime's DLLs are not counted; freeing one of them is ignored), and the nth
// allocation from a chosen moment on can be made to fail.

#include <functional>

namespace qortest {

struct SAllocationOperation
{
    const char* what;
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void()> cleanUp;
};

// The allocations of this program that are alive.
long LiveAllocations();

// Runs the operation once through (for the allocations that stay: the thread's
// manager, first uses), then again with its 1st, 2nd, ... allocation failing
// until it runs through. A run may end in a YAV::CException or std::bad_alloc.
// After each run and its clean-up as many allocations are alive as before, and
// check (when given) holds; it is told which allocation failed.
void SweepAllocations(const SAllocationOperation& op, const std::function<void(long nth)>& check = nullptr);

} // namespace qortest
