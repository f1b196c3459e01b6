// The lock guard and the COM holders.
#include <gtest/gtest.h>

#include "ComHolder.h"
#include "CriticalSection.h"

#include <set>
#include <thread>

namespace {

// Tests the YAV lock guard, interface pointer and string holder by their outside effects. The lock
// is probed by trying to enter from a second thread, since the owning thread could enter again
// anyway. The interface pointer is followed through a plain reference counter, and the string
// holder through a spy on the COM task allocator that counts freed blocks.
bool TryFromOtherThread(YAV::CCriticalSection& cs)
{
    bool entered = false;
    std::thread([&] {
        // The cast relies on the holder being nothing but a CRITICAL_SECTION, whose size the lock
        // test asserts.
        CRITICAL_SECTION* raw = reinterpret_cast<CRITICAL_SECTION*>(&cs);
        entered = TryEnterCriticalSection(raw) != FALSE;
        // A section must be left by the thread that entered it, so the release happens here,
        // inside the probe.
        if (entered)
            LeaveCriticalSection(raw);
    }).join();
    return entered;
}

// Starts with the creator's one reference and does not delete itself at zero, so it can live on
// the stack and its count stays readable.
class CountedUnknown : public IUnknown
{
public:
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

// Watches the task allocator, which holds the strings' memory: which blocks
// were allocated while it watched and which of those were freed. The strings'
// cache is switched off, so that a freed string goes back to the allocator.
class AllocatorWatch : public IMallocSpy
{
public:
    AllocatorWatch()
    {
        typedef void(WINAPI * NoCache)();
        if (NoCache noCache = reinterpret_cast<NoCache>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("oleaut32.dll"), "SetOaNoCache"))))
            noCache();
        // Remembered because the destructor may revoke only a registration that succeeded.
        registered = SUCCEEDED(CoRegisterMallocSpy(this));
    }
    virtual ~AllocatorWatch()
    {
        if (registered)
            CoRevokeMallocSpy();
    }

    bool registered = false;
    std::set<void*> allocated;
    int freed = 0;   // of the blocks allocated while it watched

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override
    {
        *ppv = iid == IID_IUnknown || iid == IID_IMallocSpy ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Fixed results: the object's lifetime is its scope in the test, not a count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T cbRequest) override { return cbRequest; }
    void* STDMETHODCALLTYPE PostAlloc(void* pActual) override
    {
        allocated.insert(pActual);
        return pActual;
    }
    void* STDMETHODCALLTYPE PreFree(void* pRequest, BOOL) override
    {
        // Only blocks seen by PostAlloc are counted; erasing the entry lets the same address be
        // counted again after reuse.
        if (allocated.erase(pRequest))
            ++freed;
        return pRequest;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* pRequest, SIZE_T cbRequest, void** ppNewRequest, BOOL) override
    {
        *ppNewRequest = pRequest;
        return cbRequest;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* pActual, BOOL) override { return pActual; }
    void* STDMETHODCALLTYPE PreGetSize(void* pRequest, BOOL) override { return pRequest; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T cbActual, BOOL) override { return cbActual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* pRequest, BOOL) override { return pRequest; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int fActual) override { return fActual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

} // namespace

TEST(CriticalSectionLock, HoldsTheSectionForItsScope)
{
    static_assert(sizeof(YAV::CCriticalSection) == sizeof(CRITICAL_SECTION), "one critical section");
    YAV::CCriticalSection cs;
    {
        YAV::CCriticalSectionLock lock(cs);
        EXPECT_FALSE(TryFromOtherThread(cs));
        // Two entries need two leaves, so the section is free only after both guards are gone.
        YAV::CCriticalSectionLock again(cs);  // the owner may enter again
    }
    EXPECT_TRUE(TryFromOtherThread(cs));
}

TEST(InterfacePtr, ReleasesWhatItHolds)
{
    CountedUnknown object;
    {
        YAV::CInterfacePtr<IUnknown> taken(&object);  // takes over the caller's reference
        // Adds a reference that no holder owns. The count then runs 2, 3, 4, 3, 4, and the three
        // holders each give one back at the end of the block, leaving 1.
        object.AddRef();
        EXPECT_EQ(2u, object.refs);
        YAV::CInterfacePtr<IUnknown> copy(taken);
        EXPECT_EQ(3u, object.refs);
        YAV::CInterfacePtr<IUnknown> set;
        set.Set(&object);
        EXPECT_EQ(4u, object.refs);
        set.Set(nullptr);
        EXPECT_EQ(3u, object.refs);
        set = copy;
        EXPECT_EQ(4u, object.refs);
    }
    EXPECT_EQ(1u, object.refs);
}

TEST(BstrHolder, GivesAndFreesItsString)
{
    AllocatorWatch watch;
    ASSERT_TRUE(watch.registered);
    {
        YAV::CBstrHolder text;
        *text.Receive() = SysAllocString(L"first");
        // One block seen shows that the spy really watches string memory; the later counts rest on
        // that.
        ASSERT_EQ(1u, watch.allocated.size());
        *text.Receive() = SysAllocString(L"second");
        EXPECT_EQ(1, watch.freed) << "receiving again frees the first string";
        EXPECT_STREQ(L"second", text.Get());
    }
    EXPECT_EQ(2, watch.freed) << "the holder frees its string";

    YAV::CBstrHolder text(SysAllocString(L"third"));
    BSTR kept = text.Detach();
    EXPECT_EQ(nullptr, text.Get());
    EXPECT_EQ(2, watch.freed) << "a detached string is the caller's";
    SysFreeString(kept);
    EXPECT_EQ(3, watch.freed);
}
