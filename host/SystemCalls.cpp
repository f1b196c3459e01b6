#include "SystemCalls.h"

#include <objbase.h>
#include <ocidl.h>

#include <cstdio>
#include <vector>

#include "DialogDriver.h"
#include "CompilerKeyWords.h"
#include "SymbolBrowser.h"
#include "VekAccess.h"
#include "VekChartRefresh.h"
#include "standinkit/Call.h"

namespace standinkit {

// Class and interface ids, shown as their text.
template <>
struct Value<GUID>
{
    static constexpr bool kKnown = true;
    static Json Show(const GUID& guid) { return qorhost::GuidText(guid); }
};

} // namespace standinkit

namespace qorhost {

namespace {

const standinkit::Function kKeybdEvent("user32", "void keybd_event(vk bVk, u8 bScan, keyflags dwFlags, ptr dwExtraInfo)");
const standinkit::Function kCoCreateInstance(
    "ole32", "hr CoCreateInstance(clsid rclsid, ptr pUnkOuter, clsctx dwClsContext, iid riid, ptr* ppv)");

void WINAPI LoggedKeybdEvent(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo)
{
    standinkit::Call call(kKeybdEvent, bVk, bScan, dwFlags, dwExtraInfo);
    keybd_event(bVk, bScan, dwFlags, dwExtraInfo);
    call.Return();
}

HRESULT WINAPI LoggedCoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv)
{
    standinkit::Call call(kCoCreateInstance, rclsid, pUnkOuter, dwClsContext, riid, ppv);
    return call.Return(CoCreateInstance(rclsid, pUnkOuter, dwClsContext, riid, ppv));
}

struct Watched
{
    const char* dll;
    const char* function;
    void* logged;
};

const Watched kWatched[] = {
    {"user32.dll", "keybd_event", reinterpret_cast<void*>(&LoggedKeybdEvent)},
    {"ole32.dll", "CoCreateInstance", reinterpret_cast<void*>(&LoggedCoCreateInstance)},
};

struct Named
{
    const GUID* id;
    const char* name;
};

const Named kNamedIds[] = {
    {&CLSID_VEKAccess, "VEKAccess"},
    {&CLSID_VEKChartRefresh, "VEKChartRefresh"},
    {&CLSID_QWTCompilerKeyWords, "QWTCompilerKeyWords"},
    {&CLSID_QORSymbolBrowser, "QORSymbolBrowser"},
    {&IID_IUnknown, "IUnknown"},
    {&IID_IDispatch, "IDispatch"},
    {&IID_IOleObject, "IOleObject"},
    {&IID_IVEKAccess, "IVEKAccess"},
    {&IID_IVEKChartRefresh, "IVEKChartRefresh"},
    {&IID_IQWTCompilerKeyWords, "IQWTCompilerKeyWords"},
};

struct Flag
{
    unsigned long bits;
    const char* name;
};

// The flags of a value by name, joined by "|" ("0" for none), other bits in hex.
std::string FlagsText(unsigned long value, const std::vector<Flag>& flags)
{
    std::string text;
    for (const Flag& flag : flags)
        if ((value & flag.bits) == flag.bits) {
            text += (text.empty() ? "" : "|") + std::string(flag.name);
            value &= ~flag.bits;
        }
    if (value || text.empty()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, value ? "0x%lX" : "%lu", value);
        text += (text.empty() ? "" : "|") + std::string(hex);
    }
    return text;
}

} // namespace

std::string GuidText(const GUID& guid)
{
    wchar_t wide[40] = L"";
    StringFromGUID2(guid, wide, 40);
    std::string text;
    for (const wchar_t* p = wide; *p; ++p)
        text += static_cast<char>(*p);
    return text;
}

void WatchSystemCalls(HMODULE hModule)
{
    std::vector<std::pair<ULONG_PTR, ULONG_PTR>> redirects;   // the real function, its logging one
    for (const Watched& w : kWatched) {
        HMODULE hDll = GetModuleHandleA(w.dll);
        FARPROC real = hDll ? GetProcAddress(hDll, w.function) : nullptr;
        if (real)
            redirects.emplace_back(reinterpret_cast<ULONG_PTR>(real), reinterpret_cast<ULONG_PTR>(w.logged));
    }
    BYTE* base = reinterpret_cast<BYTE*>(hModule);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d)
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); slot->u1.Function; ++slot)
            for (const auto& r : redirects) {
                if (slot->u1.Function != r.first)
                    continue;
                DWORD protection = 0;
                if (VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection)) {
                    slot->u1.Function = r.second;
                    VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
                }
            }
}

bool IsSystemCall(const std::string& function)
{
    for (const Watched& w : kWatched)
        if (function == w.function)
            return true;
    return false;
}

bool ShowSystemValue(const std::string& type, const nlohmann::ordered_json& value, std::string& shown)
{
    if (type == "vk" && value.is_number_unsigned()) {
        shown = qortest::KeyName(value.get<UINT>(), 0);
        return true;
    }
    if (type == "keyflags" && value.is_number_unsigned()) {
        shown = FlagsText(value.get<unsigned long>(), {{KEYEVENTF_EXTENDEDKEY, "KEYEVENTF_EXTENDEDKEY"},
                                                       {KEYEVENTF_KEYUP, "KEYEVENTF_KEYUP"},
                                                       {KEYEVENTF_UNICODE, "KEYEVENTF_UNICODE"},
                                                       {KEYEVENTF_SCANCODE, "KEYEVENTF_SCANCODE"}});
        return true;
    }
    if (type == "clsctx" && value.is_number_unsigned()) {
        shown = FlagsText(value.get<unsigned long>(), {{CLSCTX_ALL, "CLSCTX_ALL"},
                                                       {CLSCTX_INPROC_SERVER, "CLSCTX_INPROC_SERVER"},
                                                       {CLSCTX_INPROC_HANDLER, "CLSCTX_INPROC_HANDLER"},
                                                       {CLSCTX_LOCAL_SERVER, "CLSCTX_LOCAL_SERVER"},
                                                       {CLSCTX_REMOTE_SERVER, "CLSCTX_REMOTE_SERVER"}});
        return true;
    }
    if ((type == "clsid" || type == "iid") && value.is_string()) {
        shown = value.get<std::string>();
        for (const Named& n : kNamedIds)
            if (shown == GuidText(*n.id)) {
                shown = n.name;
                break;
            }
        return true;
    }
    return false;
}

} // namespace qorhost
