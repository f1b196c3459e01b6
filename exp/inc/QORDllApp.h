#pragma once
// Application base of the module: owns the language resource library, the
// trace object and the application lock; runs start-up and unload, the
// version check that nearly every export runs first, and the clear step.

#include <windows.h>

#include "classlib/app.h"

namespace YAV {
class CCriticalSection;
class CTrace;
}

class CQORDllApp : public CWinApp
{
public:
    explicit CQORDllApp(int nTraceComponent);
    ~CQORDllApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Releases the object model and removes and deletes the trace object.
    void Clear();
    // Creates and installs the trace object unless one exists.
    void InitTrace();
    void SetInitialized(bool bInitialized);
    void SetOleInitialized(bool bOleInitialized) { m_bOleInitialized = bOleInitialized; }
    bool IsOleInitialized() const { return m_bOleInitialized; }
    // False before the host initialised the module or when the engine version
    // does not fit; may show the version message.
    bool CheckVersion(HWND hParent);

    HINSTANCE GetLanguageHandle() const { return m_hLanguage; }

    virtual void ReleaseObjectModel();

private:
    void InitTrace_i();

    HINSTANCE m_hLanguage = nullptr;
    HINSTANCE m_hOwnResource = nullptr;
    YAV::CCriticalSection* m_pLock;
    int m_nTraceComponent;
    YAV::CTrace* m_pTrace = nullptr;
    bool m_bInitialized = false;
    bool m_bOleInitialized = false;
};
