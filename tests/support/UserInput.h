#pragma once
// Test support: what a user does with the keyboard and the mouse, as the
// input messages that Windows would queue, delivered by the message loop of a
// dialog (IsDialogMessage first, as the dialog's modal loop does). Works
// headless.

#include <windows.h>

#include <string>

namespace qortest {

// Puts the calling thread on a desktop of this process's own, so that windows
// of other processes (tests running beside it) do not take the activation and
// with it the keyboard focus. Call it before the thread makes any window or
// hook; later calls do nothing.
void UseOwnDesktop();

class UserInput
{
public:
    explicit UserInput(HWND hDialog) : m_hDialog(hDialog) {}

    // Types the characters into the window that has the focus.
    void Type(const std::string& text) const;
    // Presses and releases a key in the window that has the focus.
    void Press(UINT vk) const;
    // Clicks with the left button at a point of the window's client area,
    // holding the keys of nModifiers (MK_SHIFT, MK_CONTROL).
    void Click(HWND hWnd, POINT pt, UINT nModifiers = 0) const;
    // Turns the mouse wheel over the window; positive notches turn it away
    // from the user.
    void Wheel(HWND hWnd, int nNotches) const;

    // Delivers what is queued, as the dialog's message loop does.
    void Pump() const;

private:
    void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) const;
    HWND Focus() const;

    HWND m_hDialog;
};

} // namespace qortest
