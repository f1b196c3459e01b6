/*
 * Finds the module state for the calling thread and reads or changes its handles and flag. A
 * thread-local pointer chooses the state; while it is null, the static state of the module holding
 * this code is used. A scope object swaps the pointer and puts the old value back, so nested
 * scopes must end in reverse order on their own thread.
 */
#include "classlib/module.h"

namespace {

thread_local AFX_MODULE_STATE* t_pCurrentState = nullptr;

HINSTANCE ThisModule()
{
    HMODULE hModule = nullptr;
    // The address of this function identifies the module that contains this code, which in a DLL
    // is not the program. The reference count is unchanged, so no FreeLibrary is due.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &hModule);
    return hModule;
}

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    static AFX_MODULE_STATE state = [] {
        AFX_MODULE_STATE s;
        s.m_hCurrentInstanceHandle = ThisModule();
        s.m_hCurrentResourceHandle = s.m_hCurrentInstanceHandle;
        return s;
    }();
    return &state;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return t_pCurrentState ? t_pCurrentState : AfxGetStaticModuleState();
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState)
    : m_pPrevState(t_pCurrentState)
{
    t_pCurrentState = pNewState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    t_pCurrentState = m_pPrevState;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE hResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hResource; }

void AfxInitModule(HINSTANCE hInstance)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    pState->m_hCurrentInstanceHandle = hInstance;
    pState->m_hCurrentResourceHandle = hInstance;
}

void AfxEnableControlContainer() { AfxGetModuleState()->m_bControlContainerEnabled = true; }
bool AfxIsControlContainerEnabled() { return AfxGetModuleState()->m_bControlContainerEnabled; }
