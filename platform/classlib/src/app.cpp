/*
 * Ties one application object to its module and runs its start-up and shut-down. The constructor
 * registers the object in the module state, where AfxGetApp finds it again; AfxWinInit then fills
 * in its handle and names, and AfxDllMain calls InitInstance and ExitInstance around the life of a
 * DLL. The names are heap copies owned by the object and freed in its destructor.
 */
#include "classlib/app.h"
#include "classlib/module.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether the DLL entry ran a successful InitInstance that still needs its ExitInstance.
bool g_bInstanceStarted = false;

char* Duplicate(const std::string& text)
{
    return _strdup(text.c_str());
}

void FreeText(const char*& psz)
{
    std::free(const_cast<char*>(psz));
    psz = nullptr;
}

} // namespace

CWinApp::CWinApp(const char* lpszAppName)
{
    if (lpszAppName)
        m_pszAppName = _strdup(lpszAppName);
    AfxGetModuleState()->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    FreeText(m_pszAppName);
    FreeText(m_pszExeName);
    FreeText(m_pszHelpFilePath);
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // Another object may have registered itself since, and its entry must survive this destructor.
    if (pState->m_pCurrentWinApp == this)
        pState->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetCurrentHandles()
{
    m_hInstance = AfxGetInstanceHandle();
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(m_hInstance, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off; it then counts as empty.
    std::string modulePath(path, n < MAX_PATH ? n : 0);

    // For C:\bin\tool.exe this leaves tool.exe; without a separator npos + 1 wraps to 0 and the
    // whole text is kept.
    std::string baseName = modulePath.substr(modulePath.find_last_of("\\/") + 1);
    baseName = baseName.substr(0, baseName.rfind('.'));
    if (!m_pszExeName)
        m_pszExeName = Duplicate(baseName);
    if (!m_pszAppName)
        m_pszAppName = Duplicate(baseName);
    if (!m_pszHelpFilePath) {
        std::string::size_type dot = modulePath.rfind('.');
        std::string::size_type slash = modulePath.find_last_of("\\/");
        // Only a dot behind the last separator starts an extension: C:\v1.2\tool keeps its folder
        // name and becomes C:\v1.2\tool.HLP.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            modulePath.erase(dot);
        m_pszHelpFilePath = Duplicate(modulePath + ".HLP");
    }
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}

BOOL AfxWinInit(HINSTANCE hInstance)
{
    AfxInitModule(hInstance);
    if (CWinApp* pApp = AfxGetApp())
        pApp->SetCurrentHandles();
    return TRUE;
}

BOOL AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (dwReason == DLL_PROCESS_ATTACH) {
        BOOL bStarted = FALSE;
        try {
            // Nothing may unwind into the loader: the names of the start-up allocate.
            AfxWinInit(hInstance);
            CWinApp* pApp = AfxGetApp();
            if (!pApp)
                return TRUE;
            bStarted = pApp->InitInstance();
            // A refused start gets its ExitInstance here, since the flag stays false and the
            // detach branch will skip it.
            if (!bStarted)
                pApp->ExitInstance();
        } catch (...) {
            bStarted = FALSE;
        }
        g_bInstanceStarted = bStarted != FALSE;
        return g_bInstanceStarted ? TRUE : FALSE;
    }
    if (dwReason == DLL_PROCESS_DETACH && g_bInstanceStarted) {
        g_bInstanceStarted = false;
        try {
            if (CWinApp* pApp = AfxGetApp())
                pApp->ExitInstance();
        } catch (...) {
        }
    }
    return TRUE;
}
