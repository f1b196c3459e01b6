#pragma once
// A critical section and its scope guard.

#include <windows.h>

namespace YAV {

class CCriticalSection
{
public:
    CCriticalSection() { ::InitializeCriticalSection(&m_cs); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() { ::DeleteCriticalSection(&m_cs); }

    void Lock() { ::EnterCriticalSection(&m_cs); }
    void Unlock() { ::LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

// Enters the critical section for the life of the guard.
class CCriticalSectionLock
{
public:
    explicit CCriticalSectionLock(CCriticalSection& cs) : m_pcs(&cs), m_entered(false)
    {
        m_pcs->Lock();
        m_entered = true;
    }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;
    ~CCriticalSectionLock()
    {
        if (m_entered)
            m_pcs->Unlock();
    }

private:
    CCriticalSection* m_pcs;
    bool m_entered;
};

} // namespace YAV
