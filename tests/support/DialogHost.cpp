#include "DialogHost.h"

#include "classlib/module.h"

namespace qortest {

DialogHost::DialogHost()
{
    hLanguage = LoadLibraryA("k4plugrs.dll");
    if (hLanguage)
        AfxSetResourceHandle(hLanguage);
    hTop = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
    hChild = CreateWindowExA(0, "STATIC", "view", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, hTop, nullptr, nullptr,
                             nullptr);
}

DialogHost::~DialogHost()
{
    if (hTop)
        DestroyWindow(hTop);
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    if (hLanguage)
        FreeLibrary(hLanguage);
}

} // namespace qortest
