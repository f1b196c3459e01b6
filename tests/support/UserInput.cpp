/*
 * Turns keystrokes, clicks and wheel turns into window messages and posts them to the calling
 * thread's windows. Each post is followed by a run of the message loop, so one message has been
 * handled before the next is made, and the focus can be looked up afresh in between.
 */
#include "UserInput.h"

#include <gtest/gtest.h>

namespace qortest {

void UseOwnDesktop()
{
    // The static initializer runs once in the process, so only the first calling thread is moved
    // to the new desktop.
    static const bool done = [] {
        std::string name = "qortest-" + std::to_string(GetCurrentProcessId());
        HDESK hDesktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!hDesktop || !SetThreadDesktop(hDesktop))
            ADD_FAILURE() << "no desktop of our own: " << GetLastError();
        return true;   // the desktop stays for the life of the process
    }();
    (void)done;
}

HWND UserInput::Focus() const
{
    HWND hFocus = GetFocus();
    return hFocus ? hFocus : m_hDialog;
}

void UserInput::Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (!PostMessageA(hWnd, message, wParam, lParam))
        ADD_FAILURE() << "input message " << message << " cannot be posted: " << GetLastError();
    Pump();
}

void UserInput::Type(const std::string& text) const
{
    // The focus is read again for each character, as handling one may move it. The cast keeps a
    // character such as 0xE4 from being sign-extended into a huge value.
    for (char ch : text)
        Post(Focus(), WM_CHAR, static_cast<unsigned char>(ch), 1);
}

void UserInput::Press(UINT vk) const
{
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
    HWND hFocus = Focus();
    Post(hFocus, WM_KEYDOWN, vk, scan | 1);
    // The key-down may have moved the focus, as Tab does, so the key-up goes to the window that
    // has it now. Bits 30 and 31 mark the key as previously down and now released.
    Post(GetFocus() ? GetFocus() : hFocus, WM_KEYUP, vk, scan | 1 | (LPARAM(3) << 30));
}

void UserInput::Click(HWND hWnd, POINT pt, UINT nModifiers) const
{
    LPARAM at = MAKELPARAM(pt.x, pt.y);
    Post(hWnd, WM_LBUTTONDOWN, MK_LBUTTON | nModifiers, at);
    Post(hWnd, WM_LBUTTONUP, nModifiers, at);
}

void UserInput::Wheel(HWND hWnd, int nNotches) const
{
    RECT rect;
    GetWindowRect(hWnd, &rect);
    // Wheel messages carry screen coordinates, unlike clicks, hence the window rectangle. The high
    // word holds the distance: 2 notches give 240.
    Post(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(nNotches * WHEEL_DELTA)),
         MAKELPARAM(rect.left + 5, rect.top + 5));
}

void UserInput::Pump() const
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message that IsDialogMessage has handled must not be dispatched again. Without a
        // dialog, everything is dispatched directly.
        if (!m_hDialog || !IsDialogMessageA(m_hDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

} // namespace qortest
