#pragma once
// Registration of the COM stand-ins as the host's installer registers them:
// HKEY_CLASSES_ROOT\CLSID\{class id}\InprocServer32 names the DLL, with its
// threading model. Tests map HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE to
// scratch keys; HKEY_CLASSES_ROOT stays the prefix's own, where COM looks.

#include <windows.h>

#include <cstddef>

namespace comkit {

// The binary this library is linked into (the stand-in's DLL).
HMODULE ThisModule();

// For a stand-in's DllRegisterServer: the class under its id, served by hModule.
HRESULT RegisterInprocServer(HMODULE hModule, REFCLSID clsid, const char* pszDescription,
                             const char* pszThreadingModel, bool bControl);
HRESULT UnregisterInprocServer(REFCLSID clsid);

// One class of a stand-in's in-process server (apartment-threaded).
struct ServerClass
{
    const CLSID* pClsid;
    const char* pszDescription;
    bool bControl;                                      // an ActiveX control
    HRESULT (*pfnGetClassObject)(REFIID riid, void** ppv);
};

// The server's entry points over its classes.
HRESULT GetServerClassObject(const ServerClass* pClasses, size_t nClasses, REFCLSID rclsid, REFIID riid,
                             void** ppv);
HRESULT RegisterServerClasses(const ServerClass* pClasses, size_t nClasses);
HRESULT UnregisterServerClasses(const ServerClass* pClasses, size_t nClasses);

// DllGetClassObject, DllRegisterServer and DllUnregisterServer of a stand-in
// over its array of ServerClass.
#define COMKIT_SERVER_ENTRIES(classes)                                                                 \
    STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)                                 \
    {                                                                                                  \
        return comkit::GetServerClassObject(classes, sizeof classes / sizeof classes[0], rclsid, riid, ppv); \
    }                                                                                                  \
    STDAPI DllRegisterServer()                                                                         \
    {                                                                                                  \
        return comkit::RegisterServerClasses(classes, sizeof classes / sizeof classes[0]);             \
    }                                                                                                  \
    STDAPI DllUnregisterServer()                                                                       \
    {                                                                                                  \
        return comkit::UnregisterServerClasses(classes, sizeof classes / sizeof classes[0]);           \
    }

// The COM stand-ins, as a NULL-ended list of DLL names.
extern const char* const STAND_IN_DLLS[];

// Runs the DllRegisterServer of a stand-in, loaded from the program's folder
// (it stays loaded). Tests and hosts call it before they create its classes;
// registering again changes nothing.
HRESULT RegisterServer(const char* pszDll);
// Every COM stand-in; the first failure, or S_OK.
HRESULT RegisterStandIns();

} // namespace comkit
