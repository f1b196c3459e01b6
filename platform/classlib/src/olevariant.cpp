/*
 * Wraps the VARIANT of COM in a class that owns its contents, and turns failed HRESULTs into
 * exceptions. The constructors initialise the base VARIANT first and then fill in the value and
 * its type tag, while the destructor clears whatever the tag says is held. Copying, clearing and
 * converting pass their result through one check, which throws a COleException on failure. Attach
 * and Detach move the raw contents in and out without duplicating them, so ownership goes along
 * with the bits.
 */
#include "classlib/olevariant.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

void Check(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// A null text becomes an empty string, and a failed allocation throws, so callers get a usable
// BSTR that they own.
BSTR AllocString(const wchar_t* text)
{
    BSTR bstr = SysAllocString(text ? text : L"");
    if (!bstr)
        AfxThrowOleException(E_OUTOFMEMORY);
    return bstr;
}

} // namespace

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    char text[512] = "";
    // Inserts are ignored because a system message may hold placeholders such as %1, for which no
    // arguments are passed here.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(m_sc), 0, text, sizeof text, nullptr);
    // No system text exists for the code, so its number is shown: 0x80004005 gives "OLE error
    // 0x80004005."
    if (n == 0)
        std::snprintf(text, sizeof text, "OLE error 0x%08lX.", static_cast<unsigned long>(m_sc));
    std::string message(text);
    // System messages end in a line break, which would show up in a message box or log line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return CopyErrorMessage(message.c_str(), lpszError, nMaxError, pnHelpContext);
}

void AfxThrowOleException(SCODE sc)
{
    // Thrown by pointer: whoever catches it has to call Delete on it, as CWnd::SubclassProc does.
    COleException* pException = new (std::nothrow) COleException(sc);
    if (!pException)
        AfxThrowMemoryException();
    throw pException;
}

COleVariant::COleVariant()
{
    VariantInit(this);
}

COleVariant::COleVariant(const VARIANT& varSrc)
{
    // VariantCopy clears its destination first, so an uninitialised type tag could make it free a
    // garbage pointer.
    VariantInit(this);
    Check(VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
}

COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc))
{
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, so a source of 5 is stored as -1 and not as 5.
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // Only VT_ERROR is taken over from vtSrc; another type besides VT_BOOL ends as VT_I4.
        vt = vtSrc == VT_ERROR ? VT_ERROR : VT_I4;
        lVal = lSrc;
    }
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

COleVariant::COleVariant(BYTE nSrc)
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(float fltSrc)
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
    dblVal = dblSrc;
}

COleVariant::COleVariant(CY cySrc)
{
    VariantInit(this);
    vt = VT_CY;
    cyVal = cySrc;
}

COleVariant::COleVariant(const char* lpszSrc)
{
    VariantInit(this);
    std::wstring wide;
    if (lpszSrc && *lpszSrc) {
        // The count includes the terminator: "abc" in a single-byte code page gives 4, the buffer
        // is sized for 4, and the final resize leaves 3.
        const int n = MultiByteToWideChar(CP_ACP, 0, lpszSrc, -1, nullptr, 0);
        if (n > 1) {
            wide.resize(static_cast<size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, lpszSrc, -1, &wide[0], n);
            wide.resize(static_cast<size_t>(n - 1));
        }
    }
    bstrVal = AllocString(wide.c_str());
    vt = VT_BSTR;
}

COleVariant::COleVariant(const wchar_t* lpszSrc)
{
    VariantInit(this);
    bstrVal = AllocString(lpszSrc);
    vt = VT_BSTR;
}

COleVariant::~COleVariant()
{
    VariantClear(this);
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    if (&varSrc != this)
        Check(VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
    return *this = static_cast<const VARIANT&>(varSrc);
}

bool COleVariant::operator==(const VARIANT& var) const
{
    // An object equals itself even when it holds a type that the switch below doesn't compare.
    if (&var == this)
        return true;
    if (var.vt != vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BOOL:
        return var.boolVal == boolVal;
    case VT_UI1:
        return var.bVal == bVal;
    case VT_I2:
        return var.iVal == iVal;
    case VT_I4:
    case VT_ERROR:
        return var.lVal == lVal;
    case VT_R4:
        return var.fltVal == fltVal;
    case VT_R8:
    case VT_DATE:
        return var.dblVal == dblVal;
    case VT_CY:
        return var.cyVal.int64 == cyVal.int64;
    case VT_BSTR: {
        const UINT n = SysStringByteLen(bstrVal);
        // Lengths are compared in bytes, so embedded nulls count, and a null BSTR equals an empty
        // one because both have length 0.
        return SysStringByteLen(var.bstrVal) == n && (n == 0 || std::memcmp(var.bstrVal, bstrVal, n) == 0);
    }
    default:
        return false;
    }
}

void COleVariant::Clear()
{
    Check(VariantClear(this));
}

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
    if (!pSrc)
        pSrc = this;
    // Converting in place to the type already held is skipped.
    if (pSrc != this || vartype != vt)
        Check(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc)
{
    Check(VariantClear(this));
    // The bits move without a copy; emptying the source afterwards keeps two VARIANTs from freeing
    // the same string or interface.
    std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach()
{
    // Copies only the bits of the base VARIANT. The caller must clear the result, since this
    // object no longer will.
    VARIANT varResult = *this;
    vt = VT_EMPTY;
    return varResult;
}
