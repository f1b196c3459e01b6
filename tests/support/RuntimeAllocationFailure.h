#pragma once
// Out of memory without running out of it. While one of these lives, the C++
// runtime DLL refuses every allocation of at least the given size, as a full
// address space would: its malloc import is redirected. The runtime's own
// allocations (the buffers of std::string among them) never reach a program's
// replaced operator new, so this is the way to make them fail.

#include <cstddef>

namespace qortest {

class RuntimeAllocationFailure
{
public:
    explicit RuntimeAllocationFailure(std::size_t minSize);
    RuntimeAllocationFailure(const RuntimeAllocationFailure&) = delete;
    RuntimeAllocationFailure& operator=(const RuntimeAllocationFailure&) = delete;
    ~RuntimeAllocationFailure();

    // Whether the runtime's malloc import was found and redirected.
    bool Installed() const { return m_slot != nullptr; }

private:
    void** m_slot = nullptr;
};

} // namespace qortest
