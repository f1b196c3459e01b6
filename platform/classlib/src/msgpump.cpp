// The application's message pump and idle processing.
#include "classlib/app.h"

#include <cstring>

namespace {

bool IsDialogWindow(HWND hWnd)
{
    char className[16] = "";
    return ::GetClassNameA(hWnd, className, static_cast<int>(sizeof className)) > 0 &&
           std::strcmp(className, "#32770") == 0;
}

} // namespace

BOOL CWinApp::PumpMessage()
{
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    // A failed GetMessageA leaves no message to handle, so the caller's loop is told to go on.
    if (got == -1)
        return TRUE;
    // WM_QUIT is posted again with its exit code so that an enclosing message loop ends too.
    if (got == 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // The message may be meant for a child control, so the dialog is looked for at the root.
    HWND hRoot = pMsg->hwnd ? ::GetAncestor(pMsg->hwnd, GA_ROOT) : nullptr;
    return hRoot && IsDialogWindow(hRoot) && ::IsDialogMessageA(hRoot, pMsg);
}

BOOL CWinApp::OnIdle(LONG)
{
    return FALSE;
}
