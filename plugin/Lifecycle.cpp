// The exports with which the host starts and ends its work with the module.
#include <windows.h>
#include <ole2.h>

#include "DllExtFuncsApp.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"

// Starts and ends the host's session with the module. Both working exports switch to the module's
// MFC state, run inside RunExportBarrier and use the application object, where the start records
// that the module is initialized and whether OLE came up.
extern "C" int __cdecl UVX_Initialize()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_Initialize", [] {
        CDllExtFuncsApp& app = GetExtFuncsApp();
        app.SetInitialized(true);
        YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_Initialize", "ExtFuncs");
        // S_FALSE, OLE already initialized on this thread, counts as success too. A failure is
        // only traced and recorded; the export still returns kUvxDone.
        bool bOle = SUCCEEDED(OleInitialize(nullptr));
        app.SetOleInitialized(bOle);
        if (bOle)
            YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_Initialize", "OleInitialize(NULL) succeeded");
        else
            YAV::Trace(YAV::TRACE_LEVEL_ERROR, "UVX_Initialize", "OleInitialize(NULL) failed");
        return kUvxDone;
    });
}

extern "C" int __cdecl UVX_Uninitialize()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_Uninitialize", [] {
        CDllExtFuncsApp& app = GetExtFuncsApp();
        YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_Uninitialize", "ExtFuncs");
        app.Clear();
        // Once only: a second call would take the host thread's own OLE away.
        if (app.IsOleInitialized()) {
            OleUninitialize();
            app.SetOleInitialized(false);
        }
        return kUvxDone;
    });
}

extern "C" void __cdecl SpecButtonFunc()
{
}
