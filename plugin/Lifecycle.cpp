// The exports with which the host starts and ends its work with the module.
#include <windows.h>
#include <ole2.h>

#include "DllExtFuncsApp.h"
#include "Trace.h"

#include "classlib/module.h"

extern "C" int UVX_Initialize()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDllExtFuncsApp& app = GetExtFuncsApp();
    app.SetInitialized(true);
    YAV::Trace(2, "UVX_Initialize", "ExtFuncs");
    bool bOle = SUCCEEDED(OleInitialize(nullptr));
    app.SetOleInitialized(bOle);
    if (bOle)
        YAV::Trace(2, "UVX_Initialize", "OleInitialize(NULL) succeeded");
    else
        YAV::Trace(4, "UVX_Initialize", "OleInitialize(NULL) failed");
    return 0;
}

extern "C" int UVX_Uninitialize()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDllExtFuncsApp& app = GetExtFuncsApp();
    YAV::Trace(2, "UVX_Uninitialize", "ExtFuncs");
    app.Clear();
    if (app.IsOleInitialized())
        OleUninitialize();
    return 0;
}
