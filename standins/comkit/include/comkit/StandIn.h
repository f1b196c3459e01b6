#pragma once
// The state behind a COM stand-in's control interface: faults that make a
// method answer a chosen HRESULT and status, and the classes whose creation is
// refused. Methods run through Call, which logs them in the call log of the
// process, fires faults, takes the answers that scripts set (standinkit.h)
// and keeps exceptions inside the method.

#include <windows.h>

#include <nlohmann/json.hpp>

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classlib/atlcom.h"
#include "standinkit.h"
#include "standinkit/Guarded.h"
#include "standinkit/Signature.h"

namespace comkit {

using Json = nlohmann::ordered_json;

// Wide and ANSI texts as UTF-8 for the call log (standinkit/Text.h); null gives JSON null.
Json JsonText(const wchar_t* psz);
Json JsonText(const char* psz);
// An HRESULT as the call log writes it: "0x80004005".
std::string HrText(HRESULT hr);
// A pointer as the call log shows it: "0x..." (null: JSON null); of a pointer
// to a pointer, the pointer it points to.
Json PointerJson(const void* p);
template <class T>
Json PointeeJson(T* const* pp)
{
    return pp ? PointerJson(*pp) : Json();
}

class StandIn
{
public:
    // The methods by their signatures as the call log and scripts know them
    // ("hresult setAlias(text symbolPath, text alias, u32* status)",
    // standinkit/Signature.h); an out parameter "status" is the method's
    // status word. The classes by name.
    StandIn(std::vector<std::string> signatures, std::vector<std::string> classes);

    // Back to the start: no faults, every class served.
    void Reset();

    // method answers hr (and writes status where it has a status word) on its
    // nth call from now (0: every call) without doing its work. False for an
    // unknown method.
    bool AddFault(const char* pszMethod, HRESULT hr, DWORD status, unsigned nth);
    void ClearFaults();

    // Refuses the creation of a class, by name, with hr (a failure), or serves
    // it again (a success).
    bool RefuseClass(const char* pszClass, HRESULT hr);
    // Whether the class is refused, and with what.
    bool IsRefused(const std::string& cls, HRESULT& hr);
    // The class factory of T; while its class is refused, creation answers
    // the refusal's HRESULT (from the factory, so that COM looks for no other
    // server, and CoCreateInstance answers it).
    template <class T>
    HRESULT GetClassObject(const char* pszClass, REFIID riid, void** ppv);

    // One method call: in the call log of the process with its arguments
    // (args() gives them), the values that the caller preset in its out parameters (outs() gives them by name, before and after the
    // work) and in its status word; a fault answers for it; else a scripted
    // answer (its HRESULT and status) with or without the work; otherwise
    // body(entry) does the work, may add to the entry and answers the HRESULT.
    // pStatus, when given, is the method's status word. Nothing leaves it but
    // the HRESULT.
    template <class Args, class Outs, class Body>
    HRESULT Call(const char* pszMethod, Args&& args, Outs&& outs, DWORD* pStatus, Body&& body) noexcept
    {
        try {
            Json entry = {{"method", pszMethod}, {"args", args()}};
            // What the log shows is made only while it is on.
            const long logged =
                standinkit_IsLogging() ? LogBegin(pszMethod, "call", ShownArgs(pszMethod, entry["args"], outs(), pStatus))
                                       : -1;
            HRESULT hr = S_OK;
            DWORD status = 0;
            Scripted scripted;
            if (TakeFault(pszMethod, hr, status)) {
                if (pStatus)
                    *pStatus = status;
                entry["fault"] = true;
            } else if (TakeScripted(pszMethod, scripted) && !scripted.run) {
                hr = Answer(scripted, hr, pStatus, entry);
            } else {
                hr = body(entry);
                if (scripted.given)
                    hr = Answer(scripted, hr, pStatus, entry);
            }
            entry["hr"] = HrText(hr);
            if (pStatus)
                entry["status"] = *pStatus;
            LogEnd(logged, entry, outs());
            return hr;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    // A method without out parameters besides its status word.
    template <class Args, class Body>
    HRESULT Call(const char* pszMethod, Args&& args, DWORD* pStatus, Body&& body) noexcept
    {
        return Call(pszMethod, std::forward<Args>(args), [] { return Json::object(); }, pStatus,
                    std::forward<Body>(body));
    }
    // A call the stand-in makes into its client, logged around it (kind
    // "callback"): body(entry) makes it, may add to the entry and answers the
    // call's HRESULT.
    template <class Body>
    HRESULT CallBack(const char* pszCallback, Body&& body)
    {
        Json entry = {{"callback", pszCallback}};
        const long logged = LogBegin(pszCallback, "callback", Json::array());
        const HRESULT hr = body(entry);
        entry["hr"] = HrText(hr);
        LogEnd(logged, entry, Json::object());
        return hr;
    }

private:
    // An answer that a script set for the method (standinkit_SetOutcome):
    // {"hr": "0x...", "status": "N", "run": "1"}, each member optional.
    struct Scripted
    {
        bool given = false;
        bool run = false;       // the work is done, then the answer given
        bool hasHr = false;
        HRESULT hr = S_OK;
        bool hasStatus = false;
        DWORD status = 0;
    };

    bool TakeFault(const std::string& method, HRESULT& hr, DWORD& status);
    bool TakeScripted(const char* pszMethod, Scripted& scripted);
    // The scripted HRESULT over hr and its status into the status word; the
    // entry notes what the script set and whether the work was done.
    HRESULT Answer(const Scripted& scripted, HRESULT hr, DWORD* pStatus, Json& entry);
    // The arguments as the call log shows them: in args()'s order, then
    // the out parameters and the status word with what the caller preset,
    // each with its type from the method's signature.
    Json ShownArgs(const char* pszMethod, const Json& args, const Json& outs, const DWORD* pStatus) const;
    // The call log's entry of a call (-1 while logging is off) and its end:
    // the HRESULT as the result, the out parameters and the status word as
    // they were left, the other members of the entry beside them.
    long LogBegin(const char* pszFunction, const char* pszKind, const Json& shownArgs);
    void LogEnd(long index, const Json& entry, const Json& outs);

    struct Fault
    {
        HRESULT hr;
        DWORD status;
        unsigned nth;   // 0: every call
        unsigned seen;
    };

    std::recursive_mutex m_mutex;
    std::map<std::string, standinkit::Signature> m_methods;   // by name
    const std::set<std::string> m_classes;
    std::multimap<std::string, Fault> m_faults;
    std::map<std::string, HRESULT> m_refused;
    const std::string m_library;
};

// f's answer, or the fallback when it throws: for the exports of a control
// interface and for COM methods.
using standinkit::Guarded;

// The class factory of a class whose creation a stand-in can refuse.
template <class T>
class RefusableClassFactory : public ATL::CComClassFactory<T>
{
public:
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        HRESULT hrRefused = S_OK;
        if (m_pStandIn && m_pStandIn->IsRefused(m_class, hrRefused))
            return hrRefused;
        return ATL::CComClassFactory<T>::CreateInstance(pUnkOuter, riid, ppvObject);
    }

    StandIn* m_pStandIn = nullptr;
    std::string m_class;
};

template <class T>
HRESULT StandIn::GetClassObject(const char* pszClass, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    using Factory = ATL::CComObjectNoLock<RefusableClassFactory<T>>;
    Factory* pFactory = nullptr;
    HRESULT hr = Factory::CreateInstance(&pFactory);
    if (FAILED(hr))
        return hr;
    pFactory->m_pStandIn = this;
    hr = Guarded(E_OUTOFMEMORY, [&] {
        pFactory->m_class = pszClass;
        return S_OK;
    });
    pFactory->AddRef();
    if (SUCCEEDED(hr))
        hr = pFactory->QueryInterface(riid, ppv);
    pFactory->Release();
    return hr;
}

} // namespace comkit

// The placeholder slots first to end - 1 of an interface (QOR_UNUSED_SLOTS):
// the host answers E_NOTIMPL.
#define COMKIT_UNUSED_SLOT(z, n, data)                                                                 \
    STDMETHOD(Unused##n)() override { return E_NOTIMPL; }
#define COMKIT_UNUSED_SLOTS(first, end) BOOST_PP_REPEAT_FROM_TO(first, end, COMKIT_UNUSED_SLOT, ~)

// The control exports every COM stand-in has, prefix_FailMethod and so on
// (docs/com-standins.md), over the StandIn standIn; and DllCanUnloadNow.
#define COMKIT_CONTROL_EXPORTS(prefix, standIn)                                                         \
    extern "C" __declspec(dllexport) int __cdecl prefix##_FailMethod(const char* method, long hr,      \
                                                                      unsigned long status,             \
                                                                      unsigned nth)                     \
    {                                                                                                   \
        return comkit::Guarded(-1, [&] { return (standIn).AddFault(method, hr, status, nth) ? 0 : -1; }); \
    }                                                                                                   \
    extern "C" __declspec(dllexport) int __cdecl prefix##_FaultsClear(void)                             \
    {                                                                                                   \
        (standIn).ClearFaults();                                                                        \
        return 0;                                                                                       \
    }                                                                                                   \
    extern "C" __declspec(dllexport) int __cdecl prefix##_RefuseClass(const char* name, int refuse)     \
    {                                                                                                   \
        return comkit::Guarded(-1, [&] {                                                                \
            return (standIn).RefuseClass(name, refuse ? REGDB_E_CLASSNOTREG : S_OK) ? 0 : -1;           \
        });                                                                                             \
    }                                                                                                   \
    extern "C" __declspec(dllexport) int __cdecl prefix##_RefuseClassWith(const char* name, long hr)    \
    {                                                                                                   \
        return comkit::Guarded(-1, [&] { return (standIn).RefuseClass(name, hr) ? 0 : -1; });           \
    }                                                                                                   \
    extern "C" __declspec(dllexport) long __cdecl prefix##_LiveObjects(void)                            \
    {                                                                                                   \
        return ATL::_pAtlModule->GetLockCount();                                                        \
    }                                                                                                   \
    STDAPI DllCanUnloadNow()                                                                            \
    {                                                                                                   \
        return ATL::_pAtlModule->GetLockCount() == 0 ? S_OK : S_FALSE;                                  \
    }                                                                                                   \
    /* The methods are known to scripts and the call log from the DLL's load on. */                     \
    static const bool prefix##_methodsRegistered = ((void)(standIn), true);
