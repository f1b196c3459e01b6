#pragma once
// A window kept from the user's input for a while: disabled, and given back
// the state it had. One that was disabled already stays disabled.

#include <windows.h>

namespace YAV {

class CDisabledWindow
{
public:
    CDisabledWindow() = default;
    explicit CDisabledWindow(HWND hWnd) { Disable(hWnd); }
    ~CDisabledWindow() { Restore(); }
    CDisabledWindow(const CDisabledWindow&) = delete;
    CDisabledWindow& operator=(const CDisabledWindow&) = delete;

    // Disables hWnd (none: nothing), after a window held before was restored.
    void Disable(HWND hWnd);
    // Enables the window again when it was enabled before and still exists.
    void Restore();

private:
    HWND m_hWnd = nullptr;   // the window that Disable disabled, until restored
};

} // namespace YAV
