/*
 * Surrounds a dialog under test with a top-level window, a visible child and, when it loads, a DLL
 * to take resources from.
 */
#include "DialogHost.h"

#include "DialogDriver.h"
#include "classlib/module.h"

namespace qortest {

HostWindows::HostWindows()
{
    // Must come before the first CreateWindowExA: a thread that has windows cannot change desktop.
    UseOwnDesktop();
    hTop = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
    hChild = CreateWindowExA(0, "STATIC", "view", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, hTop, nullptr, nullptr,
                             nullptr);
}

HostWindows::~HostWindows()
{
    Destroy();
}

void HostWindows::Destroy()
{
    // This destroys hChild too; the cleared handles make the second call, from the base
    // destructor, do nothing.
    if (hTop)
        DestroyWindow(hTop);
    hTop = hChild = nullptr;
}

DialogHost::DialogHost()
{
    hLanguage = LoadLibraryA("k4plugrs.dll");
    if (hLanguage)
        AfxSetResourceHandle(hLanguage);
}

DialogHost::~DialogHost()
{
    Destroy();   // the dialogs they own go before the library
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    if (hLanguage)
        FreeLibrary(hLanguage);
}

} // namespace qortest
