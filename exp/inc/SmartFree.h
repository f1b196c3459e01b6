#pragma once
// Deleters of memory that another component handed out: a free function as
// a policy, and a deleter for a counted array of such pointers that frees
// each element and then the array, for a shared pointer to hold:
//
//     boost::shared_ptr<char*> aliases(ppAliases,
//         kv::CSmartFree<kv::CCoTaskMemFree, kv::CCoTaskMemFree>::CArrayElements(count));

#include <windows.h>
#include <objbase.h>

#include <cstddef>

namespace kv {

// Task memory (CoTaskMemAlloc).
struct CCoTaskMemFree
{
    void operator()(void* p) const { ::CoTaskMemFree(p); }
};

template <class ElementFree, class ArrayFree>
struct CSmartFree
{
    // Frees the count elements of an array, then the array.
    class CArrayElements
    {
    public:
        explicit CArrayElements(std::size_t nCount) : m_nCount(nCount) {}

        template <class T>
        void operator()(T** ppArray) const
        {
            if (!ppArray)
                return;
            for (std::size_t i = 0; i < m_nCount; ++i)
                ElementFree()(ppArray[i]);
            ArrayFree()(ppArray);
        }

    private:
        std::size_t m_nCount;
    };
};

} // namespace kv
