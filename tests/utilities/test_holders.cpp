// The lock guard and the COM holders.
#include <gtest/gtest.h>

#include "ComHolder.h"
#include "CriticalSection.h"

#include <thread>

namespace {

bool TryFromOtherThread(YAV::CCriticalSection& cs)
{
    bool entered = false;
    std::thread([&] {
        CRITICAL_SECTION* raw = reinterpret_cast<CRITICAL_SECTION*>(&cs);
        entered = TryEnterCriticalSection(raw) != FALSE;
        if (entered)
            LeaveCriticalSection(raw);
    }).join();
    return entered;
}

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

} // namespace

TEST(CriticalSectionLock, HoldsTheSectionForItsScope)
{
    static_assert(sizeof(YAV::CCriticalSection) == sizeof(CRITICAL_SECTION), "one critical section");
    YAV::CCriticalSection cs;
    {
        YAV::CCriticalSectionLock lock(cs);
        EXPECT_FALSE(TryFromOtherThread(cs));
        YAV::CCriticalSectionLock again(cs);  // the owner may enter again
    }
    EXPECT_TRUE(TryFromOtherThread(cs));
}

TEST(InterfacePtr, ReleasesWhatItHolds)
{
    CountedUnknown object;
    {
        YAV::CInterfacePtr<IUnknown> taken(&object);  // takes over the caller's reference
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
    YAV::CBstrHolder text;
    *text.Receive() = SysAllocString(L"first");
    *text.Receive() = SysAllocString(L"second");
    EXPECT_STREQ(L"second", text.Get());
    BSTR kept = text.Detach();
    EXPECT_EQ(nullptr, text.Get());
    SysFreeString(kept);
}
