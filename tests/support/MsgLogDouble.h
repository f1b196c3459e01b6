#pragma once
// Test double of the host's message log. Its COM object is laid out by hand,
// slot by slot, so a call through a wrongly numbered slot is caught.

#include <windows.h>

#include <string>
#include <vector>

#include "IVEKMsgLog.h"

namespace qortest {

class MsgLogDouble
{
public:
    struct Line
    {
        std::wstring text;
        long msgType;
        unsigned __int64 objectId;
    };
    struct Show
    {
        HWND hwndParent;
        long nProtocol;
    };

    MsgLogDouble();
    MsgLogDouble(const MsgLogDouble&) = delete;
    MsgLogDouble& operator=(const MsgLogDouble&) = delete;

    // The interface pointer; its references are counted in refs (1 for the double's own).
    IVEKMsgLog* Interface() { return reinterpret_cast<IVEKMsgLog*>(&m_object); }

    long refs = 1;
    std::vector<Line> lines;
    int closes = 0;
    std::vector<Show> shows;
    int otherSlotCalls = 0;      // calls of slots the module must not use
    long numErrors = 0;
    long numWarnings = 0;

    // Results the methods answer with.
    HRESULT logMsgTextResult = S_OK;
    HRESULT closeResult = S_OK;
    HRESULT showProtResult = S_OK;
    HRESULT getErrorCountsResult = S_OK;

private:
    struct Object
    {
        const void* const* vtbl;
        MsgLogDouble* owner;
    };
    static MsgLogDouble& Of(void* self) { return *static_cast<Object*>(self)->owner; }

    static HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID riid, void** ppv);
    static ULONG STDMETHODCALLTYPE AddRef(void* self);
    static ULONG STDMETHODCALLTYPE Release(void* self);
    static HRESULT STDMETHODCALLTYPE OtherSlot(void* self);
    static HRESULT STDMETHODCALLTYPE LogMsgText(void* self, BSTR bstrMsg, long msgType, unsigned __int64 objectId);
    static HRESULT STDMETHODCALLTYPE Close(void* self);
    static HRESULT STDMETHODCALLTYPE ShowProt(void* self, HWND hwndParent, long nProtocol);
    static HRESULT STDMETHODCALLTYPE GetErrorCounts(void* self, long* rnNumErrors, long* rnNumWarnings);

    static const void* const s_vtbl[17];
    Object m_object;
};

} // namespace qortest
