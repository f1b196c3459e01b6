#include "DllExtFuncsApp.h"

#include "Exceptions.h"
#include "Trace.h"

#include "classlib/module.h"

namespace {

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
        return bStarted;
    } catch (...) {
        return FALSE;
    }
}

int CDllExtFuncsApp::ExitInstance()
{
    YAV::SetExceptionResourceHandle(nullptr);
    return CQORDllApp::ExitInstance();
}

void CDllExtFuncsApp::ReleaseObjectModel()
{
    // The object model has nothing to release yet.
}
