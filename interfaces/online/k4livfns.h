#pragma once
// k4livfns: the online-function library (test mode, online block rename and
// value upload). The callee removes the arguments (stdcall); the functions
// carry C++ names.

#include <windows.h>

#include "k4response.h"

#ifdef K4LIVFNS_BUILD
#define K4LIVFNS_API __declspec(dllexport)
#else
#define K4LIVFNS_API __declspec(dllimport)
#endif

// Whether the CPU runs in test mode.
K4LIVFNS_API bool __stdcall IsInTestMode(unsigned __int64 cpuId);
// Whether the command can run for the object now: *pEnabled 1 or 0.
K4LIVFNS_API RESPONSE __stdcall OnlIsRenameBlockEnabled(HWND hParent, unsigned __int64 cpuId,
                                                        unsigned __int64 objectId, int* pEnabled,
                                                        unsigned short transId);
K4LIVFNS_API RESPONSE __stdcall OnlIsUploadValuesEnabled(HWND hParent, unsigned __int64 cpuId,
                                                         unsigned __int64 objectId, int* pEnabled,
                                                         unsigned short transId);
// Renames a block of a CPU in test mode; uploads the values of the object from the CPU.
K4LIVFNS_API RESPONSE __stdcall OnlRenameBlock(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                               unsigned short transId);
K4LIVFNS_API RESPONSE __stdcall OnlUploadValues(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                                unsigned short transId);
