#pragma once
// What the runtime library's modeless dialogs share: opening under the
// disabled top-level owner of their parent window and closing again, the
// string-id forms of their title and message setters, and the text line
// chosen by an index.

#include <windows.h>

#include <string>

#include "DisabledWindow.h"

#include "classlib/dialog.h"

namespace YAV {

// Disables the top-level owner of hParent (none when hParent is no window)
// through owner, creates the dialog from its template under it and shows it.
// Raises CUnexpectedException "The progress dialog cannot be created." when the
// dialog cannot be made; the owner gets back the state it had then, and also
// when the creation raises.
void OpenModeless(CDialog& dialog, HWND hParent, CDisabledWindow& owner);
// Gives the owner back the state it had and destroys the dialog's window.
void CloseModeless(CDialog& dialog, CDisabledWindow& owner);

// String nId of the current resource handle. Raises CInvalidArgException
// "<hInstance> != NULL not yet supported." for any hInstance, and
// "<lpszIdName> has no valid ID." (the name in angle brackets) for a missing string.
std::string LoadDialogText(HINSTANCE hInstance, UINT nId, const char* lpszIdName);

// Line 1 or line 2; any other index raises CInvalidArgException naming it.
CWnd& SelectTextLine(DWORD dwIndex, CWnd& line1, CWnd& line2);

} // namespace YAV
