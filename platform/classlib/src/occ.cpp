#include "classlib/occ.h"

#include "classlib/olevariant.h"
#include "classlib/window.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Style bits of a dialog item that the control's window takes over.
const DWORD kControlStyleMask = WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_DISABLED | WS_BORDER;

// Takes over the three strings in info: for DISP_E_EXCEPTION they are freed here, after the
// exception has been built from them. Other failures become a plain OLE exception that carries hr.
[[noreturn]] void ThrowDispatchFailure(HRESULT hr, EXCEPINFO& info)
{
    if (hr == DISP_E_EXCEPTION) {
        // A server may put off filling in the details, so this callback has to run before any
        // field is read.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        // With nothrow, a failed allocation still reaches the SysFreeString calls below; only then
        // is the memory exception thrown.
        COleDispatchException* pException = new (std::nothrow)
            COleDispatchException(info, info.scode ? info.scode : hr);
        ::SysFreeString(info.bstrSource);
        ::SysFreeString(info.bstrDescription);
        ::SysFreeString(info.bstrHelpFile);
        if (!pException)
            AfxThrowMemoryException();
        throw pException;
    }
    AfxThrowOleException(hr);
}

// The arguments of one dispatch call, last argument first, as Invoke takes them.
class DispatchArguments
{
public:
    DispatchArguments(const BYTE* pbParamInfo, va_list argList)
    {
        // The parameter info is a zero-terminated string with one type byte per argument, and null
        // means no arguments. The va_list can only be read forwards, so the array is filled from
        // its end: for VT_I4, VT_BSTR the number lands in m_args[1] and the string in m_args[0].
        const size_t n = pbParamInfo ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
        m_args.resize(n);
        for (size_t i = 0; i < n; ++i) {
            VARIANT& v = m_args[n - 1 - i];
            ::VariantInit(&v);
            Take(v, pbParamInfo[i], argList);
        }
    }
    ~DispatchArguments()
    {
        // Only strings made here are owned. Interface pointers and by-reference values are
        // borrowed from the caller, and VT_BSTR | VT_BYREF does not match this test, so the
        // caller's string is left alone.
        for (VARIANT& v : m_args)
            if (v.vt == VT_BSTR)
                ::SysFreeString(v.bstrVal);
    }
    DispatchArguments(const DispatchArguments&) = delete;
    DispatchArguments& operator=(const DispatchArguments&) = delete;

    VARIANT* Data() { return m_args.empty() ? nullptr : m_args.data(); }
    UINT Count() const { return static_cast<UINT>(m_args.size()); }

private:
    static BSTR NewBstr(const wchar_t* psz)
    {
        BSTR b = ::SysAllocString(psz ? psz : L"");
        if (!b)
            AfxThrowOleException(E_OUTOFMEMORY);
        return b;
    }

    static void Take(VARIANT& v, BYTE type, va_list& argList)
    {
        switch (type) {
        case VT_I2:
            v.vt = VT_I2;
            // A short passed through an ellipsis is promoted to int, so it has to be fetched as
            // int.
            v.iVal = static_cast<SHORT>(va_arg(argList, int));
            break;
        case VT_I4:
            v.vt = VT_I4;
            v.lVal = va_arg(argList, long);
            break;
        case VT_R8:
            v.vt = VT_R8;
            v.dblVal = va_arg(argList, double);
            break;
        case VT_BOOL:
            v.vt = VT_BOOL;
            // Any nonzero BOOL becomes VARIANT_TRUE, which is -1 and not 1.
            v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_BSTR:
            v.vt = VT_BSTR;
            v.bstrVal = NewBstr(va_arg(argList, const wchar_t*));
            break;
        case 14: {   // an ANSI text
            COleVariant converted(va_arg(argList, const char*));
            // Detach hands the converted value to v, so the local's destructor does not free it.
            v = converted.Detach();
            break;
        }
        case VT_UNKNOWN:
            v.vt = VT_UNKNOWN;
            v.punkVal = va_arg(argList, IUnknown*);
            break;
        case VT_DISPATCH:
            v.vt = VT_DISPATCH;
            v.pdispVal = va_arg(argList, IDispatch*);
            break;
        case VT_VARIANT: {
            // The caller's VARIANT is passed by reference, not copied, so it must stay alive until
            // Invoke returns.
            const VARIANT* p = va_arg(argList, const VARIANT*);
            v.vt = VT_VARIANT | VT_BYREF;
            v.pvarVal = const_cast<VARIANT*>(p);
            break;
        }
        // VT_BYREF (0x4000) does not fit in a type byte, so 0x40 marks a by-reference argument
        // here: VT_I4 | 0x40 is 0x43 and turns into VT_I4 | VT_BYREF.
        case VT_I2 | 0x40:
            v.vt = VT_I2 | VT_BYREF;
            v.piVal = va_arg(argList, SHORT*);
            break;
        case VT_I4 | 0x40:
            v.vt = VT_I4 | VT_BYREF;
            v.plVal = va_arg(argList, LONG*);
            break;
        case VT_BSTR | 0x40:
            v.vt = VT_BSTR | VT_BYREF;
            v.pbstrVal = va_arg(argList, BSTR*);
            break;
        default:
            AfxThrowOleException(E_INVALIDARG);
        }
    }

    std::vector<VARIANT> m_args;
};

// Moves or converts the result into the caller's variable, whose C++ type must match vtRet: BOOL
// for VT_BOOL, CString for VT_BSTR. Whatever stays in result is cleared by InvokeHelperV.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    if (vtRet == VT_EMPTY || !pvRet)
        return;
    if (vtRet == VT_VARIANT) {
        VARIANT* pOut = static_cast<VARIANT*>(pvRet);
        ::VariantInit(pOut);
        *pOut = result;   // the caller takes the value
        ::VariantInit(&result);
        return;
    }
    HRESULT hr = ::VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    switch (vtRet) {
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
        break;
    case VT_I2:
        *static_cast<short*>(pvRet) = result.iVal;
        break;
    case VT_I4:
        *static_cast<long*>(pvRet) = result.lVal;
        break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = CString(result.bstrVal ? result.bstrVal : L"");
        break;
    // The reference moves to the caller. Emptying result keeps the later VariantClear from
    // releasing the pointer just handed out.
    case VT_UNKNOWN:
        *static_cast<IUnknown**>(pvRet) = result.punkVal;
        ::VariantInit(&result);
        break;
    case VT_DISPATCH:
        *static_cast<IDispatch**>(pvRet) = result.pdispVal;
        ::VariantInit(&result);
        break;
    default:
        AfxThrowOleException(E_INVALIDARG);
    }
}

// Reads a dialog template (DLGTEMPLATE or DLGTEMPLATEEX) item by item.
class TemplateReader
{
public:
    explicit TemplateReader(const DLGTEMPLATE* pTemplate)
        : m_p(reinterpret_cast<const BYTE*>(pTemplate))
    {
        const WORD* pw = reinterpret_cast<const WORD*>(m_p);
        // An extended template starts with version 1 and signature 0xFFFF, where the older format
        // has its style DWORD.
        m_bEx = pw[0] == 1 && pw[1] == 0xFFFF;
    }

    bool IsEx() const { return m_bEx; }

    // The header's size, its item count and where the count lies.
    size_t HeaderSize(WORD& nItems, size_t& countOffset) const
    {
        const BYTE* p = m_p;
        DWORD style = 0;
        if (m_bEx) {
            std::memcpy(&style, p + 12, sizeof style);
            countOffset = 16;
            // The fixed part takes 26 bytes in the extended format and 18 in the older one; the
            // variable-length fields follow it.
            p += 26;
        } else {
            std::memcpy(&style, p, sizeof style);
            countOffset = 8;
            p += 18;
        }
        std::memcpy(&nItems, m_p + countOffset, sizeof nItems);
        p = SkipSzOrOrd(p);   // menu
        p = SkipSzOrOrd(p);   // class
        p = SkipString(p);    // title
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            // The extended format stores point size, weight, italic and character set (2 + 2 + 1 +
            // 1 bytes) before the font name, the older one just the point size.
            p += m_bEx ? 6 : 2;
            p = SkipString(p);
        }
        return static_cast<size_t>(p - m_p);
    }

    struct ItemView
    {
        size_t offset;   // DWORD-aligned start
        size_t size;     // up to the end of its creation data
        DWORD style;
        DWORD id;
        RECT rectDlu;
        const WCHAR* className;   // null for an ordinal class
    };

    ItemView Item(size_t offset) const
    {
        // Items start on DWORD boundaries, so the end of the previous item is rounded up: 45
        // becomes 48, and 48 stays 48.
        offset = (offset + 3) & ~static_cast<size_t>(3);
        const BYTE* p = m_p + offset;
        ItemView item = {};
        item.offset = offset;
        SHORT coords[4];
        if (m_bEx) {
            std::memcpy(&item.style, p + 8, sizeof item.style);
            std::memcpy(coords, p + 12, sizeof coords);
            std::memcpy(&item.id, p + 20, sizeof item.id);
            p += 24;
        } else {
            std::memcpy(&item.style, p, sizeof item.style);
            std::memcpy(coords, p + 8, sizeof coords);
            // The older format stores the id as a WORD, the extended one as a DWORD, hence the
            // widening step.
            WORD id = 0;
            std::memcpy(&id, p + 16, sizeof id);
            item.id = id;
            p += 18;
        }
        // The template gives position and size, while RECT wants edges: 10, 20, 50, 14 becomes
        // left 10, top 20, right 60, bottom 34.
        item.rectDlu = RECT{coords[0], coords[1], coords[0] + coords[2], coords[1] + coords[3]};
        const WORD* pClass = reinterpret_cast<const WORD*>(p);
        item.className = *pClass == 0xFFFF ? nullptr : reinterpret_cast<const WCHAR*>(p);
        p = SkipSzOrOrd(p);
        p = SkipSzOrOrd(p);   // title
        WORD extra = 0;
        std::memcpy(&extra, p, sizeof extra);
        p += sizeof(WORD) + extra;
        item.size = static_cast<size_t>(p - (m_p + offset));
        return item;
    }

    const BYTE* Bytes() const { return m_p; }

private:
    static const BYTE* SkipString(const BYTE* p)
    {
        const WCHAR* pw = reinterpret_cast<const WCHAR*>(p);
        while (*pw)
            ++pw;
        return reinterpret_cast<const BYTE*>(pw + 1);
    }
    static const BYTE* SkipSzOrOrd(const BYTE* p)
    {
        // The field has three forms: a zero word for nothing (2 bytes), 0xFFFF followed by an
        // ordinal (4 bytes), or a zero-terminated string.
        const WORD* pw = reinterpret_cast<const WORD*>(p);
        if (*pw == 0)
            return p + 2;
        if (*pw == 0xFFFF)
            return p + 4;
        return SkipString(p);
    }

    const BYTE* m_p;
    bool m_bEx = false;
};

// The class id of an item class "{...}", or false.
bool ControlClass(const WCHAR* className, CLSID& clsid)
{
    // Ordinal and ordinary class names fail here. A braced name that does not parse gives false as
    // well, so Split leaves such an item in the template.
    if (!className || className[0] != L'{')
        return false;
    return SUCCEEDED(::CLSIDFromString(const_cast<LPOLESTR>(className), &clsid));
}

} // namespace

// ---- COleDispatchException ----

COleDispatchException::COleDispatchException(const EXCEPINFO& info, SCODE sc)
    : m_wCode(info.wCode), m_scError(sc), m_strDescription(info.bstrDescription ? info.bstrDescription : L""),
      m_strSource(info.bstrSource ? info.bstrSource : L"")
{
}

BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyErrorMessage(m_strDescription.GetString(), lpszError, nMaxError, pnHelpContext);
}

// ---- COleControlSite ----

HRESULT COleControlSite::CreateSite(COleControlSite** ppSite)
{
    if (!ppSite)
        return E_POINTER;
    ATL::CComObjectNoLock<COleControlSite>* pSite = nullptr;
    HRESULT hr = ATL::CComObjectNoLock<COleControlSite>::CreateInstance(&pSite);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object with a reference count of zero. This first reference
    // belongs to the caller, who must Release it.
    pSite->AddRef();
    *ppSite = pSite;
    return S_OK;
}

COleControlSite::~COleControlSite()
{
    // DestroyControl would take and drop a reference on an object already being destroyed, so the
    // interfaces are released directly.
    ReleaseControl();
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid, HWND hParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    if (m_pObject)
        return E_UNEXPECTED;
    m_hWndParent = hParent;
    m_rect = rect;
    m_nID = nID;
    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    reinterpret_cast<void**>(m_pObject.Receive()));
    if (FAILED(hr)) {
        m_pObject.Detach();   // what a failed call left there is no reference
        return hr;
    }
    hr = m_pObject->SetClientSite(this);
    if (SUCCEEDED(hr)) {
        CInterfacePtr<IPersistStreamInit> pInit;
        if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(pInit.Receive()))))
            pInit->InitNew();
        hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, hParent, &m_rect);
    }
    if (SUCCEEDED(hr))
        hr = m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(m_pInPlaceObject.Receive()));
    if (SUCCEEDED(hr))
        hr = m_pInPlaceObject->GetWindow(&m_hWndCtrl);
    if (SUCCEEDED(hr) && !m_hWndCtrl)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(m_pDispatch.Receive()));
    if (FAILED(hr)) {
        DestroyControl();
        return hr;
    }
    ::SetWindowLongPtrA(m_hWndCtrl, GWLP_ID, static_cast<LONG_PTR>(nID));
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWndCtrl, GWL_STYLE));
    const DWORD newStyle = (style & ~kControlStyleMask) | (dwStyle & kControlStyleMask);
    if (newStyle != style) {
        ::SetWindowLongA(m_hWndCtrl, GWL_STYLE, static_cast<LONG>(newStyle));
        ::SetWindowPos(m_hWndCtrl, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return S_OK;
}

void COleControlSite::DestroyControl()
{
    // Deactivating or closing can destroy the control's window and lead back here through
    // OnControlWindowDestroyed; the flag ends such a nested call.
    if (m_bDestroying || !m_pObject)
        return;
    m_bDestroying = true;
    // The control may release the last reference on its site on the way.
    AddRef();
    if (m_pInPlaceObject && m_bInPlaceActive)
        m_pInPlaceObject->InPlaceDeactivate();
    ReleaseControl();
    // The flag is reset before Release, since that call may delete this object.
    m_bDestroying = false;
    Release();
}

void COleControlSite::OnControlWindowDestroyed()
{
    // The window is already gone, so its handle is dropped before the rest is torn down.
    m_hWndCtrl = nullptr;
    DestroyControl();
}

void COleControlSite::ReleaseControl()
{
    m_pDispatch.Set(nullptr);
    m_pInPlaceObject.Set(nullptr);
    if (m_pObject) {
        m_pObject->Close(OLECLOSE_NOSAVE);
        m_pObject->SetClientSite(nullptr);
        m_pObject.Set(nullptr);
    }
    m_hWndCtrl = nullptr;
    m_bInPlaceActive = false;
}

// Packs the arguments, calls the control and stores the result in pvRet. Failures leave as
// exceptions, so a normal return means that the call and the conversion both worked.
void COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                    const BYTE* pbParamInfo, va_list argList)
{
    if (!m_pDispatch)
        AfxThrowOleException(E_UNEXPECTED);
    DispatchArguments args(pbParamInfo, argList);
    DISPPARAMS params = {args.Data(), nullptr, args.Count(), 0};
    DISPID putId = DISPID_PROPERTYPUT;
    // Automation expects the new value of a property to be named DISPID_PROPERTYPUT. One named
    // argument refers to the first array element, which is the last argument the caller passed.
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &putId;
    }
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO info = {};
    UINT argError = 0;
    HRESULT hr = m_pDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params, vtRet == VT_EMPTY ? nullptr : &result,
                                     &info, &argError);
    if (FAILED(hr)) {
        ::VariantClear(&result);
        ThrowDispatchFailure(hr, info);
    }
    // The result may own a string or an interface, so it is cleared on both paths. If StoreResult
    // moved the value out, it is already empty and clearing does nothing.
    try {
        StoreResult(result, vtRet, pvRet);
    } catch (...) {
        ::VariantClear(&result);
        throw;
    }
    ::VariantClear(&result);
}

STDMETHODIMP COleControlSite::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer)
        *ppContainer = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_hWndParent;
    return m_hWndParent ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return S_OK; }

// The flag set here decides whether DestroyControl has to call InPlaceDeactivate.
STDMETHODIMP COleControlSite::OnInPlaceActivate()
{
    m_bInPlaceActive = true;
    return S_OK;
}

STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    // The site also serves as the frame, so the control receives this object with a reference it
    // must release. There is no separate document window, hence the null ppDoc.
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect)
        return E_POINTER;
    *ppFrame = this;
    AddRef();
    *ppDoc = nullptr;
    *lprcPosRect = m_rect;
    *lprcClipRect = m_rect;
    if (lpFrameInfo) {
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = CWnd::GetTopLevelOwner(m_hWndParent);
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::OnInPlaceDeactivate()
{
    m_bInPlaceActive = false;
    return S_OK;
}

STDMETHODIMP COleControlSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (!lprcPosRect)
        return E_POINTER;
    // The control gets whatever rectangle it asks for. During activation m_pInPlaceObject is still
    // null, so the rectangle is only remembered.
    m_rect = *lprcPosRect;
    return m_pInPlaceObject ? m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect) : S_OK;
}

STDMETHODIMP COleControlSite::OnControlInfoChanged() { return S_OK; }
STDMETHODIMP COleControlSite::LockInPlaceActive(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::GetExtendedControl(IDispatch** ppDisp)
{
    if (ppDisp)
        *ppDisp = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::TransformCoords(POINTL*, POINTF*, DWORD) { return E_NOTIMPL; }
// S_FALSE tells the control that the site did not handle the key.
STDMETHODIMP COleControlSite::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }
STDMETHODIMP COleControlSite::OnFocus(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::ShowPropertyFrame() { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP COleControlSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// ---- COleDialogControls ----

COleDialogControls::~COleDialogControls()
{
    DestroyControls();
}

// Rebuilds the template without its control items and remembers for each one how many ordinary
// items came before it. For edit, control, button the control is stored with 1, and the new
// template holds two items.
BOOL COleDialogControls::Split(const DLGTEMPLATE* pTemplate)
{
    m_template.clear();
    m_items.clear();
    if (!pTemplate)
        return FALSE;
    TemplateReader reader(pTemplate);
    WORD nItems = 0;
    size_t countOffset = 0;
    const size_t header = reader.HeaderSize(nItems, countOffset);
    m_template.assign(reader.Bytes(), reader.Bytes() + header);
    size_t offset = header;
    WORD nKept = 0;
    for (WORD i = 0; i < nItems; ++i) {
        TemplateReader::ItemView item = reader.Item(offset);
        offset = item.offset + item.size;
        CLSID clsid;
        if (ControlClass(item.className, clsid)) {
            m_items.push_back(Item{clsid, item.id, item.style, item.rectDlu, nKept});
            continue;
        }
        // Removed items shift the later ones, so padding is worked out again for the new offset.
        m_template.resize((m_template.size() + 3) & ~static_cast<size_t>(3), 0);
        m_template.insert(m_template.end(), reader.Bytes() + item.offset, reader.Bytes() + item.offset + item.size);
        ++nKept;
    }
    // The copied header still has the original item count; the dialog would read past the
    // remaining items without this correction.
    std::memcpy(m_template.data() + countOffset, &nKept, sizeof nKept);
    return TRUE;
}

const DLGTEMPLATE* COleDialogControls::Template() const
{
    // The pointer refers to this object's own storage and is valid only until the next Split or
    // the object's destruction.
    return m_template.empty() ? nullptr : reinterpret_cast<const DLGTEMPLATE*>(m_template.data());
}

BOOL COleDialogControls::CreateControls(HWND hDlg)
{
    // The template's own controls, in their order, before any control joins them.
    std::vector<HWND> kept;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        kept.push_back(h);
    HWND hPrevious = nullptr;
    size_t nPreviousKept = 0;
    for (const Item& item : m_items) {
        RECT rect = item.rectDlu;
        ::MapDialogRect(hDlg, &rect);
        CInterfacePtr<COleControlSite> pHeld;
        if (FAILED(COleControlSite::CreateSite(pHeld.Receive())))
            return FALSE;
        COleControlSite* pSite = pHeld.Get();
        m_sites.push_back(std::move(pHeld));
        if (FAILED(pSite->CreateControl(item.clsid, hDlg, rect, item.nID, item.dwStyle)))
            return FALSE;
        // It takes its template place in the window order (and so in the tab order).
        const size_t nBefore = std::min(item.nKeptBefore, kept.size());
        HWND hAfter = hPrevious && nBefore == nPreviousKept ? hPrevious
                      : nBefore == 0                        ? HWND_TOP
                                                            : kept[nBefore - 1];
        hPrevious = pSite->GetControlWindow();
        nPreviousKept = nBefore;
        ::SetWindowPos(hPrevious, hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return TRUE;
}

COleControlSite* COleDialogControls::Find(UINT nID) const
{
    for (const CInterfacePtr<COleControlSite>& pSite : m_sites)
        if (pSite->GetID() == nID && pSite->GetControlWindow())
            return pSite.Get();
    return nullptr;
}

void COleDialogControls::DestroyControls()
{
    std::vector<CInterfacePtr<COleControlSite>> sites;
    sites.swap(m_sites);
    for (CInterfacePtr<COleControlSite>& pSite : sites) {
        pSite->DestroyControl();
        pSite.Set(nullptr);
    }
}
