#pragma once
// The messages of the connection dialogs: a string of the language library
// shown in the module's message box with MB_ICONHAND over a window of the
// dialog, with one insert for its "%s" or none.

#include <windows.h>

// The box's end code, as DoVekMsgBox gives it.
int ShowDialogMessage(HWND hOwner, UINT nIdMsg, const char* lpszInsert = nullptr);
