/*
 * Builds a COM object by hand: a static table of function pointers and a two-field block whose
 * address callers take for an interface pointer. A call through that pointer lands in one of the
 * static functions, which finds the double through the block's owner field and records the call in
 * the double's public fields. Tests set the result fields beforehand to choose the answers, and
 * read the records afterwards.
 */
#include "MsgLogDouble.h"

namespace qortest {

// The position in this table is the slot number that a caller's interface declaration uses, so
// adding, removing or moving an entry redirects calls to the wrong function. The first three are
// those of IUnknown.
const void* const MsgLogDouble::s_vtbl[17] = {
    reinterpret_cast<const void*>(&MsgLogDouble::QueryInterface),
    reinterpret_cast<const void*>(&MsgLogDouble::AddRef),
    reinterpret_cast<const void*>(&MsgLogDouble::Release),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),   // 3
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),   // 7
    reinterpret_cast<const void*>(&MsgLogDouble::LogMsgText),  // 8
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),   // 9
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),
    reinterpret_cast<const void*>(&MsgLogDouble::OtherSlot),   // 13
    reinterpret_cast<const void*>(&MsgLogDouble::Close),       // 14
    reinterpret_cast<const void*>(&MsgLogDouble::ShowProt),    // 15
    reinterpret_cast<const void*>(&MsgLogDouble::GetErrorCounts), // 16
};

MsgLogDouble::MsgLogDouble()
    : m_object{s_vtbl, this}
{
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::QueryInterface(void* self, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
        *ppv = self;
        AddRef(self);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE MsgLogDouble::AddRef(void* self)
{
    return static_cast<ULONG>(++Of(self).refs);
}

ULONG STDMETHODCALLTYPE MsgLogDouble::Release(void* self)
{
    // Reaching zero frees nothing, as the block is a member of the double. A user who balances its
    // references leaves refs at 1, and one Release too many shows as 0.
    return static_cast<ULONG>(--Of(self).refs);
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::OtherSlot(void* self)
{
    ++Of(self).otherSlotCalls;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::LogMsgText(void* self, BSTR bstrMsg, long msgType, unsigned __int64 objectId)
{
    MsgLogDouble& log = Of(self);
    // The length comes from the BSTR itself, so embedded null characters are kept. A null BSTR is
    // recorded as an empty text.
    log.lines.push_back(Line{bstrMsg ? std::wstring(bstrMsg, SysStringLen(bstrMsg)) : std::wstring(), msgType, objectId});
    return log.logMsgTextResult;
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::Close(void* self)
{
    MsgLogDouble& log = Of(self);
    ++log.closes;
    return log.closeResult;
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::ShowProt(void* self, HWND hwndParent, long nProtocol)
{
    MsgLogDouble& log = Of(self);
    log.shows.push_back(Show{hwndParent, nProtocol});
    return log.showProtResult;
}

HRESULT STDMETHODCALLTYPE MsgLogDouble::GetErrorCounts(void* self, long* rnNumErrors, long* rnNumWarnings)
{
    MsgLogDouble& log = Of(self);
    // Either pointer may be null. The counts are written even when the chosen result is a failure.
    if (rnNumErrors)
        *rnNumErrors = log.numErrors;
    if (rnNumWarnings)
        *rnNumWarnings = log.numWarnings;
    return log.getErrorCountsResult;
}

} // namespace qortest
