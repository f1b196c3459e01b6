#pragma once
// The compiler's key-word object (CLSID_QWTCompilerKeyWords): whether a name
// is reserved in the chart language (ComSlots.h tells how it is declared).

#include "ComSlots.h"

inline constexpr CLSID CLSID_QWTCompilerKeyWords = {0x3D59C4A3, 0x4795, 0x4F4F,
                                                    {0xBE, 0xF5, 0xAA, 0xB9, 0xA5, 0x08, 0x35, 0x6A}};

struct IQWTCompilerKeyWords : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 4)
    // 4: low 16 bits of *pStatus 0: the name is not reserved; other values are the compiler's codes.
    virtual HRESULT STDMETHODCALLTYPE isLangReservedName(const char* pszContext, const char* pszName,
                                                         DWORD* pStatus) = 0;
};
QOR_DECLARE_IID(IQWTCompilerKeyWords, 0x1F888FCA, 0xC165, 0x4B2B, 0xA5, 0x9A, 0xD5, 0xBA, 0x0C, 0xCC, 0x47, 0x13)
