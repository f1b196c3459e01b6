/*
 * Manages the life of the DLL: InitInstance loads the language DLL, publishes the resource handles
 * and installs the trace; ExitInstance takes the resources back and Clear removes the trace. The
 * handles, the trace pointer and the initialized flag are shared state, and the methods that use
 * them hold m_pLock. CheckVersion succeeds only after SetInitialized(true) and with a fitting
 * version.
 */
#include "QORDllApp.h"

#include "CriticalSection.h"
#include "DlgVekMessageBox.h"
#include "Trace.h"
#include "k4chrtfn.h"
#include "k4setlib.h"

#include "classlib/module.h"

#include <cstdlib>

namespace {

const UINT kIdsIncompatibleVersion = 1053;
const UINT kIdsTitle = 510;
const char kIncompatibleVersion[] =
    "Incompatible Version of 'KORVANE VEK'.\nPlease install a compatible Version of this Tool";

} // namespace

CQORDllApp::CQORDllApp(int nTraceComponent)
    : CWinApp(nullptr), m_pLock(new YAV::CCriticalSection), m_nTraceComponent(nTraceComponent)
{
}

CQORDllApp::~CQORDllApp()
{
    delete m_pLock;
}

BOOL CQORDllApp::InitInstance()
{
    try {
        YAV::CCriticalSectionLock lock(*m_pLock);
        // Done once, while the current resource handle is still the module's own; after the switch
        // to the language DLL below, a second read would return that one instead.
        if (!m_hOwnResource) {
            m_hOwnResource = AfxGetResourceHandle();
            m_hLanguage = K4TL_LoadLanguageDllEx(m_hOwnResource, "k4plugrs");
            YAV::SetModuleResourceHandle(m_hOwnResource);
            YAV::SetResourceHandle(m_hLanguage);
        }
        if (m_hLanguage)
            AfxSetResourceHandle(m_hLanguage);

        // The library hands out a path allocated for free; the old one is
        // released only once a new one is in place, so no freed pointer stays.
        const char* pszHelpFilePath = nullptr;
        K4QOR_SetHelpFileName("k4qormhx", pszHelpFilePath);
        if (pszHelpFilePath) {
            std::free(const_cast<char*>(m_pszHelpFilePath));
            m_pszHelpFilePath = pszHelpFilePath;
        }

        // The variant without locking, because m_pLock is already held here.
        InitTrace_i();
        return CWinApp::InitInstance();
    } catch (...) {
        return FALSE;
    }
}

void CQORDllApp::InitTrace_i()
{
    try {
        // An existing trace is kept, so repeated initialization neither leaks nor replaces it.
        if (m_pTrace)
            return;
        YAV::CTrace* pTrace = new YAV::CTrace(YAV::TRACE_MODULE_ID, static_cast<unsigned>(m_nTraceComponent), nullptr);
        m_pTrace = pTrace;
        YAV::SetTrace(m_pTrace);
    } catch (...) {
    }
}

void CQORDllApp::InitTrace()
{
    YAV::CCriticalSectionLock lock(*m_pLock);
    InitTrace_i();
}

int CQORDllApp::ExitInstance()
{
    try {
        YAV::CCriticalSectionLock lock(*m_pLock);
        bool bBothHandles = m_hLanguage && m_hOwnResource;
        // The class library must stop using the language DLL before FreeLibrary unmaps it; the
        // published handles are cleared first for the same reason.
        if (bBothHandles)
            AfxSetResourceHandle(m_hOwnResource);
        YAV::SetResourceHandle(nullptr);
        YAV::SetModuleResourceHandle(nullptr);
        if (bBothHandles) {
            FreeLibrary(m_hLanguage);
            m_hLanguage = nullptr;
            m_hOwnResource = nullptr;
        }
        return CWinApp::ExitInstance();
    } catch (...) {
        return 0;
    }
}

void CQORDllApp::Clear()
{
    try {
        YAV::CCriticalSectionLock lock(*m_pLock);
        ReleaseObjectModel();
        if (m_pTrace) {
            // Must come before the delete: it removes the global pointer and waits for running
            // trace calls to leave the instance.
            YAV::ClearTrace();
            delete m_pTrace;
            m_pTrace = nullptr;
        }
    } catch (...) {
        YAV::Trace(3, "CQORDllApp::Clear", "Unexpected error occured.");
    }
}

void CQORDllApp::SetInitialized(bool bInitialized)
{
    YAV::CCriticalSectionLock lock(*m_pLock);
    m_bInitialized = bInitialized;
}

bool CQORDllApp::CheckVersion(HWND hParent)
{
    YAV::CCriticalSectionLock lock(*m_pLock);
    bool bShowMessage = false;
    // Asked even when the application is not initialized, since the call also decides whether a
    // message is shown.
    bool bFits = K4QOR_CheckVersionVEK_V70(bShowMessage);
    if (m_bInitialized && bFits)
        return true;
    if (bShowMessage) {
        CString message;
        // Loaded only to find out whether the resource exists; without it the built-in English
        // text is shown under the general title.
        if (message.LoadString(kIdsIncompatibleVersion))
            DoVekMsgBox(hParent, kIdsIncompatibleVersion, MB_ICONHAND, 0);
        else
            DoVekMsgBox(hParent, kIdsTitle, kIncompatibleVersion, MB_ICONHAND, 0);
    }
    return false;
}

void CQORDllApp::ReleaseObjectModel()
{
}
