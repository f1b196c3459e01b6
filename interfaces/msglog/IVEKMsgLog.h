#pragma once
// The host's message-log interface, as far as the module calls it. The slots
// between the methods used here belong to the host and are kept as padding.

#include <windows.h>
#include <oaidl.h>

struct IVEKMsgLog : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
    virtual HRESULT STDMETHODCALLTYPE LogMsgText(BSTR bstrMsg, long msgType, unsigned __int64 objectId) = 0; // 8
    virtual HRESULT STDMETHODCALLTYPE Slot9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;                                         // 14
    virtual HRESULT STDMETHODCALLTYPE ShowProt(HWND hwndParent, long nProtocol) = 0;       // 15
    virtual HRESULT STDMETHODCALLTYPE GetErrorCounts(long* rnNumErrors, long* rnNumWarnings) = 0; // 16
};
