#include "ComTest.h"

#include <ole2.h>

#include "DialogDriver.h"
#include "comkit/Registration.h"
#include "k4qwtkw_control.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"

namespace qortest {

void StartComStandIns()
{
    // OLE makes windows of its own on the thread, which can then no longer move
    // to a desktop of its own, where the test's dialogs keep the focus.
    UseOwnDesktop();
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    ASSERT_EQ(S_OK, comkit::RegisterStandIns());
    k4vekacc_Reset();
    k4qwtkw_Reset();
    k4symbrw_Reset();
}

void ComTest::SetUp()
{
    RegistryTest::SetUp();
    StartComStandIns();
    CallLog::Clear();
}

void ComTest::TearDown()
{
    OleUninitialize();
    RegistryTest::TearDown();
}

TaskMemorySpy::TaskMemorySpy()
{
    m_bRegistered = SUCCEEDED(CoRegisterMallocSpy(this));
    EXPECT_TRUE(m_bRegistered) << "CoRegisterMallocSpy";
}

TaskMemorySpy::~TaskMemorySpy()
{
    // COM takes one malloc spy at a time, so revoking after a refused registration could remove
    // somebody else's.
    if (m_bRegistered)
        CoRevokeMallocSpy();
}

size_t TaskMemorySpy::Live() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live.size();
}

STDMETHODIMP TaskMemorySpy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMallocSpy)) {
        *ppv = static_cast<IMallocSpy*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void* TaskMemorySpy::PostAlloc(void* pActual)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pActual)
        m_live.insert(pActual);
    return pActual;
}

void* TaskMemorySpy::PreFree(void* pRequest, BOOL)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erasing an address that is not in the set does nothing, so null and blocks older than the
    // spy do not disturb the count.
    m_live.erase(pRequest);
    return pRequest;
}

SIZE_T TaskMemorySpy::PreRealloc(void* pRequest, SIZE_T cbRequest, void** ppNewRequest, BOOL)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A block may move, so its old address goes here and PostRealloc adds the one it ends up with.
    m_live.erase(pRequest);
    *ppNewRequest = pRequest;
    return cbRequest;
}

void* TaskMemorySpy::PostRealloc(void* pActual, BOOL)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pActual)
        m_live.insert(pActual);
    return pActual;
}

} // namespace qortest
