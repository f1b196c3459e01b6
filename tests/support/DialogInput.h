#pragma once
// Test support: what a user types into a dialog, posted to the thread's queue
// in order (after whatever is posted before), so that it reaches the dialog
// through the message loop that runs it.

#include <windows.h>

#include <string>

namespace qortest {

// Selects all of the edit control's text and types text over it.
void Type(HWND hDialog, int nIdEdit, const std::string& text);
// A key pressed in the dialog.
void PressKey(HWND hDialog, UINT vk);

} // namespace qortest
