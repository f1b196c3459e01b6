#pragma once
// Control interface of the stand-in of the compiler's key-word object
// (k4qwtkw.dll, docs/com-standins.md): the word list that isLangReservedName
// answers from, faults, the record of the calls and the refused class.

#include <windows.h>

#include "comkit/ControlExports.h"

#ifdef K4QWTKW_BUILD
#define K4QWTKW_API __declspec(dllexport)
#else
#define K4QWTKW_API __declspec(dllimport)
#endif

extern "C" {

// Back to the start: the default word list (key words of the chart language,
// status 1), no faults, no calls, the class served.
K4QWTKW_API void __cdecl k4qwtkw_Reset(void);
// The status word isLangReservedName answers for a name (letter case ignored);
// 0 makes the name free again. ClearWords empties the list.
K4QWTKW_API int __cdecl k4qwtkw_SetWord(const char* name, unsigned long status);
K4QWTKW_API int __cdecl k4qwtkw_ClearWords(void);

// Method "isLangReservedName", class "QWTCompilerKeyWords".
COMKIT_DECLARE_CONTROL_EXPORTS(k4qwtkw, K4QWTKW_API)

} // extern "C"
