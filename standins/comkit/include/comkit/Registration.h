#pragma once
// Registration of the COM stand-ins as the host's installer registers them:
// HKEY_CLASSES_ROOT\CLSID\{class id}\InprocServer32 names the DLL, with its
// threading model. Tests map HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE to
// scratch keys; HKEY_CLASSES_ROOT stays the prefix's own, where COM looks.

#include <windows.h>

namespace comkit {

// The binary this library is linked into (the stand-in's DLL).
HMODULE ThisModule();

// For a stand-in's DllRegisterServer: the class under its id, served by hModule.
HRESULT RegisterInprocServer(HMODULE hModule, REFCLSID clsid, const char* pszDescription,
                             const char* pszThreadingModel, bool bControl);
HRESULT UnregisterInprocServer(REFCLSID clsid);

// The COM stand-ins, as a NULL-ended list of DLL names.
extern const char* const STAND_IN_DLLS[];

// Runs the DllRegisterServer of a stand-in, loaded from the program's folder
// (it stays loaded). Tests and hosts call it before they create its classes;
// registering again changes nothing.
HRESULT RegisterServer(const char* pszDll);
// Every COM stand-in; the first failure, or S_OK.
HRESULT RegisterStandIns();

} // namespace comkit
