// The objects the access object hands out: charts with their aliases, the
// device, and plain engine objects (the project among them).
#include "State.h"

#include <objbase.h>

#include <cstring>
#include <vector>

#include "q9sim.h"
#include "standinkit/Text.h"

namespace k4va {

namespace {

// Builds the COM objects for engine ids and carries out the alias calls of charts. NewObject picks
// the class by the object's kind and the interface flags, and Make creates it and stores the id.
// ChartObject keeps no aliases itself: it reads and changes them in the engine by that id, and
// setAlias works only while the chart has an open change. Texts and arrays handed to a caller come
// from CoTaskMemAlloc, so the caller frees them with CoTaskMemFree.
char* TaskMemCopy(const std::string& text)
{
    char* p = static_cast<char*>(::CoTaskMemAlloc(text.size() + 1));
    if (p)
        std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

// An engine object that answers one interface without methods of its own:
// IUnknown for a plain object, IVEKDevice for the device.
template <class Interface>
class PlainObject : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public Interface
{
public:
    BEGIN_COM_MAP(PlainObject)
        COM_INTERFACE_ENTRY(Interface)
    END_COM_MAP()

    Id m_id = 0;
};

class ChartObject : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IVEKPlan
{
public:
    BEGIN_COM_MAP(ChartObject)
        COM_INTERFACE_ENTRY(IVEKPlan)
    END_COM_MAP()

    COMKIT_UNUSED_SLOTS(3, 18)

    STDMETHOD(setAlias)(const char* pszSymbolPath, const char* pszAlias, DWORD* pStatus) override
    {
        auto args = [&] {
            return Json{{"chart", IdText(m_id)}, {"symbolPath", comkit::JsonText(pszSymbolPath)},
                        {"alias", comkit::JsonText(pszAlias)}};
        };
        return S().standIn.Call("setAlias", args, pStatus, [&](Json& entry) {
            if (!pszAlias || !pStatus)
                return E_POINTER;
            if (OpenChanges(m_id) == 0) {
                *pStatus = STATUS_NO_CHANGE;
                entry["why"] = "the chart is not open for a change";
                return E_ACCESSDENIED;
            }
            if (!*pszAlias)
                return E_INVALIDARG;
            if (q9sim_AliasSet(m_id, pszAlias, pszSymbolPath ? pszSymbolPath : "") != 0) {
                *pStatus = STATUS_NO_ALIAS;
                entry["why"] = comkit::JsonText(q9sim_LastError());
                return S_OK;
            }
            *pStatus = 0;
            return S_OK;
        });
    }

    STDMETHOD(getAlias)(const char* pszAlias, char** ppszSymbolPath, DWORD* pStatus) override
    {
        auto args = [&] { return Json{{"chart", IdText(m_id)}, {"alias", comkit::JsonText(pszAlias)}}; };
        auto outs = [&] { return Json{{"symbolPath", comkit::PointeeJson(ppszSymbolPath)}}; };
        return S().standIn.Call("getAlias", args, outs, pStatus, [&](Json& entry) {
            if (!pszAlias || !ppszSymbolPath || !pStatus)
                return E_POINTER;
            *ppszSymbolPath = nullptr;
            const char* pszPath = q9sim_AliasGet(m_id, pszAlias);
            if (!pszPath) {
                *pStatus = STATUS_NO_ALIAS;
                entry["why"] = comkit::JsonText(q9sim_LastError());
                return S_OK;
            }
            entry["result"] = comkit::JsonText(pszPath);
            *ppszSymbolPath = TaskMemCopy(pszPath);
            if (!*ppszSymbolPath)
                return E_OUTOFMEMORY;
            *pStatus = 0;
            return S_OK;
        });
    }

    STDMETHOD(getAliases)(char*** pppszAliases, DWORD* pCount, DWORD* pStatus) override
    {
        auto outs = [&] {
            return Json{{"aliases", comkit::PointeeJson(pppszAliases)}, {"count", pCount ? Json(*pCount) : Json()}};
        };
        return S().standIn.Call("getAliases", [&] { return Json{{"chart", IdText(m_id)}}; }, outs, pStatus, [&](Json& entry) {
            if (!pppszAliases || !pCount || !pStatus)
                return E_POINTER;
            *pppszAliases = nullptr;
            *pCount = 0;
            const char* pszAliases = q9sim_Aliases(m_id);
            if (!pszAliases) {
                *pStatus = STATUS_NO_ALIAS;
                entry["why"] = comkit::JsonText(q9sim_LastError());
                return S_OK;
            }
            // By name, as the engine gives them; a keyed object reads them in n log n.
            std::vector<std::string> names;
            const nlohmann::json aliases = nlohmann::json::parse(pszAliases);
            names.reserve(aliases.size());
            for (auto it = aliases.begin(); it != aliases.end(); ++it)
                names.push_back(it.key());
            entry["result"] = names;
            // The engine's JSON is UTF-8; the module takes its texts in the code page.
            for (std::string& name : names)
                name = standinkit::AnsiFromUtf8(name);
            // An array even for no alias, so that the caller always frees one.
            char** ppArray = static_cast<char**>(::CoTaskMemAlloc((names.empty() ? 1 : names.size()) * sizeof(char*)));
            if (!ppArray)
                return E_OUTOFMEMORY;
            for (size_t i = 0; i < names.size(); ++i) {
                ppArray[i] = TaskMemCopy(names[i]);
                if (!ppArray[i]) {
                    for (size_t j = 0; j < i; ++j)
                        ::CoTaskMemFree(ppArray[j]);
                    ::CoTaskMemFree(ppArray);
                    return E_OUTOFMEMORY;
                }
            }
            *pppszAliases = ppArray;
            *pCount = static_cast<DWORD>(names.size());
            *pStatus = 0;
            return S_OK;
        });
    }

    Id m_id = 0;
};

template <class T>
HRESULT Make(Id id, IUnknown** ppObject)
{
    ATL::CComObject<T>* p = nullptr;
    HRESULT hr = ATL::CComObject<T>::CreateInstance(&p);
    if (FAILED(hr))
        return hr;
    p->m_id = id;
    // CreateInstance leaves the reference count at 0. AddRef makes it 1, a successful
    // QueryInterface 2, and Release leaves the caller's one; if the query fails, Release destroys
    // the object.
    p->AddRef();
    hr = p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppObject));
    p->Release();
    return hr;
}

} // namespace

HRESULT NewObject(Id id, IUnknown** ppObject)
{
    const int kind = q9sim_Kind(id);
    bool bPlan = false;
    bool bDevice = false;
    {
        // The flags are copied in a scope of their own, so the mutex is free again before an
        // object is made.
        std::lock_guard<std::mutex> lock(S().mutex);
        bPlan = S().planAvailable;
        bDevice = S().deviceAvailable;
    }
    if (kind == KIND_CHART && bPlan)
        return Make<ChartObject>(id, ppObject);
    if (kind == KIND_RESOURCE && bDevice)
        return Make<PlainObject<IVEKDevice>>(id, ppObject);
    // A chart or CPU whose interface is switched off lands here too: the caller gets an object,
    // but a query for IVEKPlan or IVEKDevice fails.
    return Make<PlainObject<IUnknown>>(id, ppObject);
}

// Takes the mutex itself, so the caller must not hold it. With counts of 2 and 1 for two objects,
// id 0 gives 3 and the first object's id gives 2; an object without an entry gives 0.
int OpenChanges(Id id)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (id == 0) {
        int n = 0;
        for (const auto& entry : S().openChanges)
            n += entry.second;
        return n;
    }
    auto it = S().openChanges.find(id);
    return it == S().openChanges.end() ? 0 : it->second;
}

} // namespace k4va
