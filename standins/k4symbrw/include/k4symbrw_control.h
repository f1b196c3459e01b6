#pragma once
// Control interface of the symbol browser control stand-in (k4symbrw.dll,
// docs/com-standins.md): the symbol table it shows, what it was told, clicks
// and keys as a user makes them, faults and refused creation. Questions about
// "the control" go to the control created last while it lives; texts are UTF-8
// and stay valid until the thread's next question.

#include <windows.h>
#include <unknwn.h>

#include "comkit/ControlExports.h"

#ifdef K4SYMBRW_BUILD
#define K4SYMBRW_API __declspec(dllexport)
#else
#define K4SYMBRW_API __declspec(dllimport)
#endif

extern "C" {

// Back to the start: an empty symbol table, no faults, no calls, no keys, the class served.
K4SYMBRW_API void __cdecl k4symbrw_Reset(void);
// The symbol table (JSON); a table that does not load changes nothing (LastError tells why).
K4SYMBRW_API int __cdecl k4symbrw_LoadSymbolsText(const char* json);
K4SYMBRW_API int __cdecl k4symbrw_LoadSymbolsFile(const char* path);
K4SYMBRW_API const char* __cdecl k4symbrw_LastError(void);

// Clicks the tree node of the full path as a user does (activation, button
// down and up); -1 when the control shows no such node.
K4SYMBRW_API int __cdecl k4symbrw_ClickSymbol(const char* path);
// The full path of the selected node ("" for none), and the shown nodes in
// tree order as a JSON array of paths.
K4SYMBRW_API const char* __cdecl k4symbrw_Selected(void);
K4SYMBRW_API const char* __cdecl k4symbrw_Shown(void);
// The control's window (its first child's first child is the tree).
K4SYMBRW_API HWND __cdecl k4symbrw_ControlWindow(void);
// Key-downs of VK_RETURN or VK_ESCAPE that reached the tree.
K4SYMBRW_API int __cdecl k4symbrw_KeyCount(int virtualKey);
// The control calls the callback's SetSymbolText; its answer.
K4SYMBRW_API long __cdecl k4symbrw_SetSymbolText(const char* text);
// The project object Init gave the control (its IUnknown, no reference added).
K4SYMBRW_API IUnknown* __cdecl k4symbrw_InitProject(void);
// The callback object Init gave the control, with a reference for the caller,
// who releases it: a control that keeps the callback after its dialog ended.
// Null before Init.
K4SYMBRW_API IUnknown* __cdecl k4symbrw_KeepCallback(void);

// Methods "ShowSymbols", "Init", "Method3", "Method4", "SelectFromText",
// "Find"; class "QORSymbolBrowser". The record holds the dispatch calls with
// their arguments and the control's callbacks ({"callback": "OnSymbolChanged", ...}).
COMKIT_DECLARE_CONTROL_EXPORTS(k4symbrw, K4SYMBRW_API)

} // extern "C"
