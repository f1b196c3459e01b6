#pragma once
// COleVariant: the class library's owning VARIANT, and COleException, the
// error of a failed OLE call.

#include <windows.h>
#include <oleauto.h>

#include "classlib/exception.h"

class COleException : public CException
{
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    SCODE m_sc;
};

// Throws a new COleException (caught by pointer, ended with Delete()).
[[noreturn]] void AfxThrowOleException(SCODE sc);

// A VARIANT that owns its value: copies copy the value, destruction clears it.
// Failed copies and conversions throw COleException.
class COleVariant : public tagVARIANT
{
public:
    COleVariant();
    COleVariant(const VARIANT& varSrc);
    COleVariant(const COleVariant& varSrc);
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);   // VT_I4, VT_ERROR or VT_BOOL
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
    COleVariant(BYTE nSrc);
    COleVariant(float fltSrc);
    COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8);  // VT_R8 or VT_DATE
    COleVariant(CY cySrc);
    COleVariant(const char* lpszSrc);     // VT_BSTR, converted with the ANSI code page
    COleVariant(const wchar_t* lpszSrc);  // VT_BSTR
    ~COleVariant();

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(const COleVariant& varSrc);
    bool operator==(const VARIANT& var) const;
    bool operator!=(const VARIANT& var) const { return !(*this == var); }

    void Clear();
    // Converts the value in place (or pSrc's value into this one).
    void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
    // Takes over varSrc's value and leaves varSrc empty.
    void Attach(VARIANT& varSrc);
    VARIANT Detach();

    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};
