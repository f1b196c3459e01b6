#pragma once
// The module's one application object.

#include "QORDllApp.h"

class CDllExtFuncsApp : public CQORDllApp
{
public:
    CDllExtFuncsApp();
    ~CDllExtFuncsApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void ReleaseObjectModel() override;
};

// The application object of ExtFuncs.dll.
CDllExtFuncsApp& GetExtFuncsApp();
