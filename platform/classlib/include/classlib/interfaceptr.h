#pragma once
// A holder of one COM interface pointer that releases it when it goes out of
// scope: for the class library's own COM code and for the module's
// (YAV::CInterfacePtr, ComHolder.h).

#include <unknwn.h>

#include <utility>

// Owns one reference on an interface; copies take a reference of their own.
template <class T>
class CInterfacePtr
{
public:
    CInterfacePtr() = default;
    // Takes over the caller's reference.
    explicit CInterfacePtr(T* p) : m_p(p) {}
    CInterfacePtr(const CInterfacePtr& other) : m_p(other.m_p) { AddRef(); }
    CInterfacePtr(CInterfacePtr&& other) noexcept : m_p(other.Detach()) {}
    ~CInterfacePtr() { Release(); }

    CInterfacePtr& operator=(CInterfacePtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Stores p with a reference of its own (null allowed); releases the old one.
    void Set(T* p)
    {
        if (p)
            p->AddRef();
        Release();
        m_p = p;
    }
    // Releases the held reference and gives the address for an out parameter.
    T** Receive()
    {
        Release();
        return &m_p;
    }
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    void AddRef()
    {
        if (m_p)
            m_p->AddRef();
    }
    void Release()
    {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->Release();
        }
    }

    T* m_p = nullptr;
};
