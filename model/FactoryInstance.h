#pragma once

#include "CriticalSection.h"
#include "MemoryException.h"
#include "ModelaEngine.h"

namespace Modela {

// The module-wide instance of a factory class F: made on first use and kept
// until released. When it cannot be made, CMemoryException "Cannot create
// CIecObjFactory object." is raised with the source given.
template <class F>
class CFactoryInstance
{
public:
    CFactoryInstance(const char* file, int line) : m_pFactory(nullptr), m_file(file), m_line(line) {}
    CFactoryInstance(const CFactoryInstance&) = delete;
    CFactoryInstance& operator=(const CFactoryInstance&) = delete;

    F* Get()
    {
        YAV::CCriticalSectionLock lock(m_lock);
        if (!m_pFactory)
            m_pFactory = Create<F>(m_file, {"Cannot create CIecObjFactory object.", m_line}).release();
        return m_pFactory;
    }

    void Release()
    {
        F* pFactory = nullptr;
        {
            YAV::CCriticalSectionLock lock(m_lock);
            pFactory = m_pFactory;
            m_pFactory = nullptr;
        }
        delete pFactory;
    }

private:
    YAV::CCriticalSection m_lock;
    F* m_pFactory;
    const char* m_file;
    int m_line;
};

} // namespace Modela
