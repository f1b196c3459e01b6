#pragma once
// Module state of the class library: instance and current resource handle of
// the module this library is linked into, and the guard that makes a module's
// state the current one of the calling thread.

#include <windows.h>

class CWinApp;

struct AFX_MODULE_STATE
{
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    bool m_bControlContainerEnabled = false;
};

// The state of the module this library is linked into (each module links its own copy).
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The calling thread's current module state: the one a guard switched to, or the static one.
AFX_MODULE_STATE* AfxGetModuleState();

// Makes a module state the thread's current one for the guard's lifetime.
class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hResource);

// Sets instance and resource handle of the module state (the DLL entry does it on attach).
void AfxInitModule(HINSTANCE hInstance);

// Control containers: recorded in the module state; dialogs of this layer host no controls.
void AfxEnableControlContainer();
bool AfxIsControlContainerEnabled();
