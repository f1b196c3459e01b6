// The class library's base of COM objects: the interface map, reference
// counting, the module's lock count and the class factory.
#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>

#include "classlib/atlcom.h"

namespace {

// Two interfaces of the test's own, both derived from IPersist, so that
// IPersist is reached through one of them.
struct IFirst : public IPersist
{
    virtual HRESULT STDMETHODCALLTYPE First() = 0;
};
struct ISecond : public IPersist
{
    virtual HRESULT STDMETHODCALLTYPE Second() = 0;
};

} // namespace

__CRT_UUID_DECL(IFirst, 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01)
__CRT_UUID_DECL(ISecond, 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02)

namespace {

// Counts the FinalRelease calls, so that a test can see an object's end without touching the freed
// object.
int g_destroyed = 0;
// What the next FinalConstruct returns. A test that wants a failure sets it before it creates the
// object.
HRESULT g_construct = S_OK;

class Thing : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IFirst, public ISecond
{
public:
    // Thing has two IPersist bases, so a plain conversion to IPersist would be ambiguous; the last
    // entry names the ISecond branch. The order counts too: IUnknown is answered from the first
    // entry.
    BEGIN_COM_MAP(Thing)
        COM_INTERFACE_ENTRY(IFirst)
        COM_INTERFACE_ENTRY(ISecond)
        COM_INTERFACE_ENTRY2(IPersist, ISecond)
    END_COM_MAP()

    HRESULT FinalConstruct() { return g_construct; }
    void FinalRelease() { ++g_destroyed; }

    // This one override fills the slot in both IPersist bases.
    STDMETHOD(GetClassID)(CLSID* pClassID) override
    {
        *pClassID = CLSID_NULL;
        return S_OK;
    }
    // First and Second return different success codes, which shows whose vtable a call went
    // through.
    STDMETHOD(First)() override { return 1; }
    STDMETHOD(Second)() override { return 2; }
};

class AtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_destroyed = 0;
        g_construct = S_OK;
        // The module is shared by the whole process, so the tests measure its locks against this
        // starting value.
        m_start = ATL::_pAtlModule->GetLockCount();
    }
    LONG Locks() const { return ATL::_pAtlModule->GetLockCount() - m_start; }

    LONG m_start = 0;
};

TEST_F(AtlTest, InterfacesComeFromTheMapWithOneIdentity)
{
    ATL::CComObject<Thing>* pThing = nullptr;
    ASSERT_EQ(S_OK, ATL::CComObject<Thing>::CreateInstance(&pThing));
    // CreateInstance hands the object out with a count of zero. This reference keeps it alive
    // through the queries below.
    pThing->AddRef();
    IFirst* pFirst = nullptr;
    ISecond* pSecond = nullptr;
    IPersist* pPersist = nullptr;
    IUnknown* pUnknown = nullptr;
    // Starts as a junk value, so that null afterwards proves that the failed query cleared it.
    IUnknown* pOther = reinterpret_cast<IUnknown*>(0x1);
    ASSERT_EQ(S_OK, pThing->QueryInterface(__uuidof(IFirst), reinterpret_cast<void**>(&pFirst)));
    ASSERT_EQ(S_OK, pFirst->QueryInterface(__uuidof(ISecond), reinterpret_cast<void**>(&pSecond)));
    ASSERT_EQ(S_OK, pSecond->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&pPersist)));
    ASSERT_EQ(S_OK, pSecond->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)));
    EXPECT_EQ(E_NOINTERFACE, pFirst->QueryInterface(IID_IStream, reinterpret_cast<void**>(&pOther)));
    EXPECT_EQ(nullptr, pOther);
    EXPECT_EQ(1, pFirst->First());
    EXPECT_EQ(2, pSecond->Second());
    // The two IPersist bases lie at different addresses. A cast through IFirst would give another
    // pointer than the map does.
    EXPECT_EQ(static_cast<IPersist*>(static_cast<ISecond*>(pThing)), pPersist);
    EXPECT_EQ(static_cast<IUnknown*>(pFirst), pUnknown) << "IUnknown is the first interface";
    // One reference from the start and four from the successful queries make five; this one is the
    // sixth.
    EXPECT_EQ(6u, pThing->AddRef());
    // Gives back five references: the four queried ones and, through pFirst a second time, the one
    // just added. 6 - 5 leaves the one from the start.
    for (IUnknown* p : {static_cast<IUnknown*>(pFirst), static_cast<IUnknown*>(pSecond),
                        static_cast<IUnknown*>(pPersist), pUnknown, static_cast<IUnknown*>(pFirst)})
        p->Release();
    EXPECT_EQ(0, g_destroyed);
    EXPECT_EQ(1, Locks());
    // The last reference goes here, so from now on only the counter and the lock count are looked
    // at, not pThing.
    EXPECT_EQ(0u, pThing->Release());
    EXPECT_EQ(1, g_destroyed);
    EXPECT_EQ(0, Locks());
}

TEST_F(AtlTest, AFailedFinalConstructLeavesNoObject)
{
    g_construct = E_OUTOFMEMORY;
    ATL::CComObject<Thing>* pThing = reinterpret_cast<ATL::CComObject<Thing>*>(0x1);
    EXPECT_EQ(E_OUTOFMEMORY, ATL::CComObject<Thing>::CreateInstance(&pThing));
    EXPECT_EQ(nullptr, pThing);
    // FinalRelease runs even though FinalConstruct failed, so cleanup there has to cope with a
    // half-built object.
    EXPECT_EQ(1, g_destroyed);
    EXPECT_EQ(0, Locks());
}

TEST_F(AtlTest, TheClassFactoryMakesObjectsAndLocksTheServer)
{
    IClassFactory* pFactory = nullptr;
    ASSERT_EQ(S_OK, ATL::CComClassFactory<Thing>::Get(IID_IClassFactory, reinterpret_cast<void**>(&pFactory)));
    EXPECT_EQ(0, Locks()) << "a factory holds no lock";
    IFirst* pFirst = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateInstance(nullptr, __uuidof(IFirst), reinterpret_cast<void**>(&pFirst)));
    EXPECT_EQ(1, Locks());
    IUnknown* pAggregate = reinterpret_cast<IUnknown*>(0x1);
    // A non-null outer object asks for aggregation. The interface asked for is IUnknown, so a
    // missing interface can't be the cause of the refusal.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, pFactory->CreateInstance(pFirst, IID_IUnknown,
                                                              reinterpret_cast<void**>(&pAggregate)));
    EXPECT_EQ(nullptr, pAggregate);
    EXPECT_EQ(E_NOINTERFACE, pFactory->CreateInstance(nullptr, IID_IStream, reinterpret_cast<void**>(&pAggregate)));
    // The count is 1 while pFirst still lives: the object that was made for the IStream request
    // was destroyed when its query failed.
    EXPECT_EQ(1, g_destroyed) << "the object without the interface is gone again";
    EXPECT_EQ(S_OK, pFactory->LockServer(TRUE));
    // One lock belongs to the living Thing, the other to LockServer(TRUE).
    EXPECT_EQ(2, Locks());
    EXPECT_EQ(S_OK, pFactory->LockServer(FALSE));
    pFirst->Release();
    pFactory->Release();
    EXPECT_EQ(0, Locks());
}

} // namespace
