#pragma once
// Test support for the COM boundary: the COM stand-ins registered as the
// installer registers them, OLE started, every stand-in at its start; calls
// of an interface's slots by position, as the host's objects receive them;
// and a spy on task memory.

#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>

#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "CallLog.h"
#include "RegistrySandbox.h"

namespace qortest {

// Slot n of an interface called by position with the given arguments.
template <class R = HRESULT, class... Args>
R CallSlot(void* pInterface, int nSlot, Args... args)
{
    using Method = R(STDMETHODCALLTYPE*)(void*, Args...);
    void** vtable = *static_cast<void***>(pInterface);
    return reinterpret_cast<Method>(vtable[nSlot])(pInterface, args...);
}

// OLE initialised on the calling thread, the COM stand-ins registered and
// each at its start; undone by OleUninitialize.
void StartComStandIns();

// A test with the COM stand-ins registered and reset, OLE initialised on
// its thread and a registry sandbox; the call log on, from the end of SetUp on.
class ComTest : public RegistryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    CallLog m_calls;
};

// Counts the task-memory blocks (CoTaskMemAlloc) allocated and not freed
// while it lives.
class TaskMemorySpy : public IMallocSpy
{
public:
    TaskMemorySpy();
    virtual ~TaskMemorySpy();
    TaskMemorySpy(const TaskMemorySpy&) = delete;
    TaskMemorySpy& operator=(const TaskMemorySpy&) = delete;

    size_t Live() const;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD_(SIZE_T, PreAlloc)(SIZE_T cbRequest) override { return cbRequest; }
    STDMETHOD_(void*, PostAlloc)(void* pActual) override;
    STDMETHOD_(void*, PreFree)(void* pRequest, BOOL fSpyed) override;
    STDMETHOD_(void, PostFree)(BOOL) override {}
    STDMETHOD_(SIZE_T, PreRealloc)(void* pRequest, SIZE_T cbRequest, void** ppNewRequest, BOOL fSpyed) override;
    STDMETHOD_(void*, PostRealloc)(void* pActual, BOOL fSpyed) override;
    STDMETHOD_(void*, PreGetSize)(void* pRequest, BOOL) override { return pRequest; }
    STDMETHOD_(SIZE_T, PostGetSize)(SIZE_T cbActual, BOOL) override { return cbActual; }
    STDMETHOD_(void*, PreDidAlloc)(void* pRequest, BOOL) override { return pRequest; }
    STDMETHOD_(int, PostDidAlloc)(void*, BOOL, int fActual) override { return fActual; }
    STDMETHOD_(void, PreHeapMinimize)() override {}
    STDMETHOD_(void, PostHeapMinimize)() override {}

private:
    mutable std::mutex m_mutex;
    std::set<void*> m_live;
    bool m_bRegistered = false;
};

} // namespace qortest
