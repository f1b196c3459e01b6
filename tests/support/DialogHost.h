#pragma once
// Test support: what a dialog finds around it in the host.

#include <windows.h>

namespace qortest {

// A top-level window with a child view, to be a dialog's parent. They are made
// on the thread's own desktop (UseOwnDesktop), so make them before any other
// window of the test.
class HostWindows
{
public:
    HostWindows();
    ~HostWindows();
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    HWND hTop = nullptr;
    HWND hChild = nullptr;

protected:
    void Destroy();
};

// The host windows, and the language library k4plugrs.dll of the program's
// folder as the current resource handle.
class DialogHost : public HostWindows
{
public:
    DialogHost();
    ~DialogHost();

    // Whether the library is loaded and the windows exist.
    bool Ready() const { return hLanguage && hTop && hChild; }

    HMODULE hLanguage = nullptr;
};

} // namespace qortest
