#pragma once
// Module state of the class library: instance and current resource handle of
// the module this library is linked into.

#include <windows.h>

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hResource);

// Called from the module's DLL entry on process attach.
void AfxInitModule(HINSTANCE hInstance);
