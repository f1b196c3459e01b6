/*
 * Holds the module's single application object and brackets its life. InitInstance starts the base
 * class, then control hosting and the grid kit; ExitInstance ends the grid kit first and the base
 * class last. ReleaseObjectModel is a separate step that tears down the shared object manager and
 * the factories.
 */
#include "DllExtFuncsApp.h"

#include "Exceptions.h"
#include "IecObjFactory.h"
#include "IecObjManager.h"
#include "Trace.h"
#include "YavIecObjFactory.h"
#include "k4gridkit.h"

#include "classlib/module.h"

namespace {

// The version of the class library that the grid kit is started for.
const UINT kGridKitLibraryVersion = 0x600;

CDllExtFuncsApp theApp;

} // namespace

CDllExtFuncsApp& GetExtFuncsApp()
{
    return theApp;
}

CDllExtFuncsApp::CDllExtFuncsApp()
    : CQORDllApp(YAV::TRACE_COMPONENT_ID)
{
}

CDllExtFuncsApp::~CDllExtFuncsApp() = default;

BOOL CDllExtFuncsApp::InitInstance()
{
    try {
        BOOL bStarted = CQORDllApp::InitInstance();
        if (bStarted)
            YAV::SetExceptionResourceHandle(GetLanguageHandle());
        AfxEnableControlContainer();
        GXInit(kGridKitLibraryVersion, nullptr, nullptr);
        return bStarted;
    } catch (...) {
        return FALSE;
    }
}

int CDllExtFuncsApp::ExitInstance()
{
    GXForceTerminate();
    YAV::SetExceptionResourceHandle(nullptr);
    return CQORDllApp::ExitInstance();
}

void CDllExtFuncsApp::ReleaseObjectModel()
{
    // The manager is handed a factory through SetFactory, so it goes before the factories;
    // otherwise it would hold a pointer to a released one.
    try {
        Modela::CIecObjManager::ClearAllInstances();
        Modela::CIecObjManager::DeleteInstance();
        Modela::CIecObjFactory::ReleaseInstance();
        CYavIecObjFactory::ReleaseInstance();
    } catch (...) {
    }
}
