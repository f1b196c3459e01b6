#include <windows.h>

#include "classlib/app.h"

// The class library starts and ends the application object.
BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
    return AfxDllMain(hInstance, dwReason, lpReserved);
}
