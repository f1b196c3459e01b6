#pragma once
// ATL: the base of the module's COM objects. A class derives from
// CComObjectRootEx<threading model> and its interfaces and lists them in a
// COM map; the object made is CComObject<class>, which counts references,
// answers QueryInterface from the map and holds a lock on the module for its
// lifetime. No exception leaves CreateInstance or the class factory.
//
//     class CThing : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IThing
//     {
//     public:
//         BEGIN_COM_MAP(CThing)
//             COM_INTERFACE_ENTRY(IThing)
//         END_COM_MAP()
//     };
//     ATL::CComObject<CThing>* p = nullptr;
//     ATL::CComObject<CThing>::CreateInstance(&p);

#include <windows.h>
#include <unknwn.h>

#include <climits>
#include <new>

namespace ATL {

// The lock count of the binary this library is linked into: live objects and
// LockServer calls.
class CAtlModule
{
public:
    LONG Lock() { return ::InterlockedIncrement(&m_nLockCnt); }
    LONG Unlock() { return ::InterlockedDecrement(&m_nLockCnt); }
    LONG GetLockCount() const { return m_nLockCnt; }

private:
    volatile LONG m_nLockCnt = 0;
};

// The module of this binary (each binary links its own).
extern CAtlModule* const _pAtlModule;

// Releases an interface pointer and sets it to null first (the release may
// call back into its holder).
template <class T>
void AtlRelease(T*& p)
{
    if (p) {
        T* q = p;
        p = nullptr;
        q->Release();
    }
}

// Objects used on one thread (apartment) only.
class CComSingleThreadModel
{
public:
    static ULONG Increment(LONG* p) { return static_cast<ULONG>(++*p); }
    static ULONG Decrement(LONG* p) { return static_cast<ULONG>(--*p); }
};

// Objects used from several threads.
class CComMultiThreadModel
{
public:
    static ULONG Increment(LONG* p) { return static_cast<ULONG>(::InterlockedIncrement(p)); }
    static ULONG Decrement(LONG* p) { return static_cast<ULONG>(::InterlockedDecrement(p)); }
};

// One interface of a COM map: its IID and the offset of its base in the class.
struct _ATL_INTMAP_ENTRY
{
    const IID* piid;
    DWORD_PTR dw;
};

// QueryInterface from a COM map; IUnknown is the first entry's interface.
HRESULT AtlInternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid, void** ppvObject);

template <class ThreadModel>
class CComObjectRootEx
{
public:
    CComObjectRootEx() = default;
    CComObjectRootEx(const CComObjectRootEx&) = delete;
    CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
    static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                          void** ppvObject)
    {
        return AtlInternalQueryInterface(pThis, pEntries, iid, ppvObject);
    }

    // Run after construction (a failure destroys the object) and before destruction.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

protected:
    LONG m_dwRef = 0;
};

} // namespace ATL

// Offset of a base class inside a class.
#define ATL_OFFSETOFCLASS(base, derived)                                                              \
    (reinterpret_cast<DWORD_PTR>(static_cast<base*>(reinterpret_cast<derived*>(8))) - 8)

#define BEGIN_COM_MAP(x)                                                                              \
public:                                                                                               \
    typedef x _ComMapClass;                                                                           \
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject)                                     \
    {                                                                                                 \
        return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject);                     \
    }                                                                                                 \
    static const ATL::_ATL_INTMAP_ENTRY* _GetEntries()                                                \
    {                                                                                                 \
        static const ATL::_ATL_INTMAP_ENTRY _entries[] = {

#define COM_INTERFACE_ENTRY(x) {&__uuidof(x), ATL_OFFSETOFCLASS(x, _ComMapClass)},
#define COM_INTERFACE_ENTRY_IID(iid, x) {&(iid), ATL_OFFSETOFCLASS(x, _ComMapClass)},
// Interface x reached through the base x2 (for interfaces that several bases derive from).
#define COM_INTERFACE_ENTRY2(x, x2)                                                                   \
    {&__uuidof(x), reinterpret_cast<DWORD_PTR>(static_cast<x*>(static_cast<x2*>(                      \
                       reinterpret_cast<_ComMapClass*>(8)))) - 8},

// The class stays abstract: CComObject gives it IUnknown.
#define END_COM_MAP()                                                                                 \
        {nullptr, 0}};                                                                                \
        return _entries;                                                                              \
    }                                                                                                 \
    STDMETHOD_(ULONG, AddRef)() override = 0;                                                         \
    STDMETHOD_(ULONG, Release)() override = 0;                                                        \
    STDMETHOD(QueryInterface)(REFIID, void**) override = 0;

namespace ATL {

// The object of a class with a COM map; locks the module while it lives (Lock
// true) and deletes itself on its last Release.
template <class Base, bool Lock>
class CComObjectT final : public Base
{
public:
    CComObjectT()
    {
        if (Lock)
            _pAtlModule->Lock();
    }
    ~CComObjectT()
    {
        this->m_dwRef = -(LONG_MAX / 2);
        this->FinalRelease();
        if (Lock)
            _pAtlModule->Unlock();
    }

    STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG l = this->InternalRelease();
        if (l == 0)
            delete this;
        return l;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override
    {
        return this->_InternalQueryInterface(iid, ppvObject);
    }

    // A new object with no reference yet (the caller takes the first one).
    static HRESULT CreateInstance(CComObjectT** pp)
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        CComObjectT* p = nullptr;
        try {
            p = new (std::nothrow) CComObjectT;
        } catch (...) {
            return E_FAIL;
        }
        if (!p)
            return E_OUTOFMEMORY;
        HRESULT hr = E_FAIL;
        // A reference of its own during FinalConstruct, so that it can hand itself out.
        p->InternalAddRef();
        try {
            hr = p->FinalConstruct();
        } catch (...) {
            hr = E_FAIL;
        }
        p->InternalRelease();
        if (FAILED(hr)) {
            delete p;
            return hr;
        }
        *pp = p;
        return hr;
    }
};

template <class Base>
using CComObject = CComObjectT<Base, true>;
// Objects that do not keep the module loaded (class factories, sites).
template <class Base>
using CComObjectNoLock = CComObjectT<Base, false>;

// The class factory of CComObject<T>.
template <class T>
class CComClassFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory
{
public:
    BEGIN_COM_MAP(CComClassFactory)
        COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        CComObject<T>* p = nullptr;
        HRESULT hr = CComObject<T>::CreateInstance(&p);
        if (FAILED(hr))
            return hr;
        p->AddRef();
        hr = p->QueryInterface(riid, ppvObject);
        p->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL fLock) override
    {
        if (fLock)
            _pAtlModule->Lock();
        else
            _pAtlModule->Unlock();
        return S_OK;
    }

    // The factory as an interface riid (for DllGetClassObject).
    static HRESULT Get(REFIID riid, void** ppv)
    {
        CComObjectNoLock<CComClassFactory>* pFactory = nullptr;
        HRESULT hr = CComObjectNoLock<CComClassFactory>::CreateInstance(&pFactory);
        if (FAILED(hr))
            return hr;
        pFactory->AddRef();
        hr = pFactory->QueryInterface(riid, ppv);
        pFactory->Release();
        return hr;
    }
};

} // namespace ATL
