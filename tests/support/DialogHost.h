#pragma once
// Test support: what a dialog finds around it in the host: the language
// library k4plugrs.dll of the program's folder as the current resource
// handle, and a top-level window with a child view to be its parent.

#include <windows.h>

namespace qortest {

class DialogHost
{
public:
    DialogHost();
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // Whether the library is loaded and the windows exist.
    bool Ready() const { return hLanguage && hTop && hChild; }

    HMODULE hLanguage = nullptr;
    HWND hTop = nullptr;
    HWND hChild = nullptr;
};

} // namespace qortest
