#pragma once
// CWinApp: the class library's application object. A module has at most one;
// in a DLL the entry calls its InitInstance on attach and ExitInstance on detach.

#include <windows.h>

class CWinApp
{
public:
    // lpszAppName null: the module's base name becomes the application name at start-up.
    explicit CWinApp(const char* lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Takes one message from the calling thread's queue (waiting for one) and
    // dispatches it; FALSE at the end of the application: the quit message,
    // which stays posted for the thread's outer loop.
    virtual BOOL PumpMessage();
    // Before dispatch: the keyboard of a dialog window; TRUE when handled.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle processing, called with a count growing from 0 while it answers
    // TRUE (more to do). The base has none.
    virtual BOOL OnIdle(LONG lCount);

    // Fills instance, names and the default help file path (module path with ".HLP").
    void SetCurrentHandles();

    HINSTANCE m_hInstance = nullptr;
    // Texts owned by the application, allocated with malloc and freed with free.
    const char* m_pszAppName = nullptr;
    const char* m_pszExeName = nullptr;
    const char* m_pszHelpFilePath = nullptr;
};

// The application object of the current module state, or null.
CWinApp* AfxGetApp();

// Start-up of the module state and its application for a module instance.
BOOL AfxWinInit(HINSTANCE hInstance);

// The class library's part of a DLL entry: on attach initialises the module
// state and runs the application's InitInstance (FALSE refuses the load); on
// detach runs its ExitInstance.
BOOL AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
