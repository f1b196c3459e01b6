#pragma once
// A library loaded by name, freed when the holder goes out of scope.

#include <windows.h>

namespace YAV {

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
    // The address of an export, or null.
    FARPROC GetProc(const char* name) const { return m_h ? ::GetProcAddress(m_h, name) : nullptr; }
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
