/*
 * Answers an interface query from a table of interface ids and byte offsets into the object; the
 * table ends at an entry with a null piid.
 */
#include "classlib/atlcom.h"

namespace ATL {

namespace {

CAtlModule g_module;

} // namespace

CAtlModule* const _pAtlModule = &g_module;

HRESULT AtlInternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (!pThis || !pEntries || !pEntries->piid)
        return E_NOINTERFACE;
    const bool bUnknown = ::IsEqualIID(iid, IID_IUnknown) != FALSE;
    for (const _ATL_INTMAP_ENTRY* pEntry = pEntries; pEntry->piid; ++pEntry) {
        // IID_IUnknown matches the first entry, so repeated queries for it on one object yield the
        // same pointer, as COM identity requires.
        if (bUnknown || ::IsEqualIID(iid, *pEntry->piid)) {
            IUnknown* pUnk = reinterpret_cast<IUnknown*>(static_cast<char*>(pThis) + pEntry->dw);
            pUnk->AddRef();
            *ppvObject = pUnk;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

} // namespace ATL
