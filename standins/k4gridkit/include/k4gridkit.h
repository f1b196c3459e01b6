#pragma once
// k4gridkit: the grid kit behind the module's grids. The callee removes the
// arguments (stdcall); the functions carry C++ names.

#include <windows.h>

#ifdef K4GRIDKIT_BUILD
#define K4GRIDKIT_API __declspec(dllexport)
#else
#define K4GRIDKIT_API __declspec(dllimport)
#endif

// Starts the kit for the class library of the given version (0x600), with the
// default language and resource path when those are null.
K4GRIDKIT_API void __stdcall GXInit(UINT nLibraryVersion, LPCSTR pszLanguage, LPCSTR pszPath);
// Ends the kit at once, whatever still uses it.
K4GRIDKIT_API void __stdcall GXForceTerminate();
