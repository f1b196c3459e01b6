#pragma once
// Holders that release a COM interface pointer or free a BSTR when they go out of scope.

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include "classlib/interfaceptr.h"

namespace YAV {

// The class library's holder of one COM interface pointer.
using ::CInterfacePtr;

// Owns one BSTR.
class CBstrHolder
{
public:
    CBstrHolder() = default;
    explicit CBstrHolder(BSTR bstr) : m_bstr(bstr) {}
    CBstrHolder(const CBstrHolder&) = delete;
    CBstrHolder& operator=(const CBstrHolder&) = delete;
    ~CBstrHolder() { Free(); }

    // Frees the held string and gives the address for an out parameter.
    BSTR* Receive()
    {
        Free();
        return &m_bstr;
    }
    BSTR Detach()
    {
        BSTR b = m_bstr;
        m_bstr = nullptr;
        return b;
    }
    BSTR Get() const { return m_bstr; }

private:
    void Free()
    {
        ::SysFreeString(m_bstr);
        m_bstr = nullptr;
    }

    BSTR m_bstr = nullptr;
};

} // namespace YAV
