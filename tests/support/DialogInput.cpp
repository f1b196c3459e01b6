/*
 * Posts typing and key presses as messages, so nothing is handled until the thread's message loop
 * runs.
 */
#include "DialogInput.h"

#include <gtest/gtest.h>

namespace qortest {

void Type(HWND hDialog, int nIdEdit, const std::string& text)
{
    HWND hEdit = GetDlgItem(hDialog, nIdEdit);
    if (!hEdit || !IsWindowEnabled(hEdit)) {
        ADD_FAILURE() << "control " << nIdEdit << " cannot take typing";
        return;
    }
    PostMessageA(hEdit, EM_SETSEL, 0, -1);
    // Without the unsigned char step, a signed char 0xE9 would sign-extend to a huge WPARAM.
    for (char ch : text)
        PostMessageA(hEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1);
}

void PressKey(HWND hDialog, UINT vk)
{
    PostMessageA(hDialog, WM_KEYDOWN, vk, 1);
}

} // namespace qortest
