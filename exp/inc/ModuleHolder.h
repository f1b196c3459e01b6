#pragma once
// A library loaded by name, freed when the holder goes out of scope.

#include <windows.h>

namespace YAV {

// The export name of module h as a function pointer of type T; null without it.
template <class T>
T GetProcAddressAs(HMODULE h, const char* name)
{
    // Through void(*)(): FARPROC and T are different function types.
    return h ? reinterpret_cast<T>(reinterpret_cast<void (*)()>(::GetProcAddress(h, name))) : nullptr;
}

class CModuleHolder
{
public:
    explicit CModuleHolder(const char* name) : m_h(::LoadLibraryA(name)) {}
    CModuleHolder(const CModuleHolder&) = delete;
    CModuleHolder& operator=(const CModuleHolder&) = delete;
    ~CModuleHolder()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }

    HMODULE Get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }
    // An export as a function pointer of type T, or null.
    template <class T>
    T GetProc(const char* name) const
    {
        return GetProcAddressAs<T>(m_h, name);
    }
    // Keeps the library loaded beyond the holder's life.
    HMODULE Detach()
    {
        HMODULE h = m_h;
        m_h = nullptr;
        return h;
    }

private:
    HMODULE m_h;
};

} // namespace YAV
