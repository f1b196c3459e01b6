// The server's entry points, its state and its control interface.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "Browser.h"
#include "State.h"
#include "comkit/Registration.h"
#include "k4symbrw_control.h"

namespace k4sb {

State::State()
    : standIn({"hresult ShowSymbols(wtext browseType, long browse, long accessFilter, long typeMask, long browseMode, "
               "long reserved1, long reserved2)",
               "hresult Init(wtext chartName, wtext projectName, wtext chartId, ptr reserved, ptr project, ptr callback)",
               "hresult Method3(const wtext* text, long value)",
               "hresult Method4(const wtext* text, long value)",
               "hresult SelectFromText()",
               "hresult Find(wtext text, long direction)"},
              {"QORSymbolBrowser"})
{
}

State& S()
{
    // Being local, the state is built by the first call, whichever file makes it, and the language
    // lets only one thread build it.
    static State state;
    return state;
}

HRESULT GetBrowserClassObject(REFIID riid, void** ppv)
{
    return S().standIn.GetClassObject<SymbolBrowser>("QORSymbolBrowser", riid, ppv);
}

} // namespace k4sb

namespace {

using k4sb::S;

std::string g_lastError;   // guarded by S().mutex

// Runs a question to the control made last; the answer's default without
// one, or when the question fails.
template <class F>
auto WithCurrent(F&& f) -> decltype(f(*static_cast<k4sb::SymbolBrowser*>(nullptr)))
{
    k4sb::SymbolBrowser* pCurrent = nullptr;
    {
        // The lock covers the reading of the pointer alone. std::mutex is not recursive, so
        // holding it while f runs would hang a call that comes back to code taking the same lock.
        std::lock_guard<std::mutex> lock(S().mutex);
        pCurrent = S().current;
    }
    using Result = decltype(f(*pCurrent));
    return pCurrent ? comkit::Guarded(Result(), [&] { return f(*pCurrent); }) : Result();
}

int LoadTable(const std::string& json, const char* pszWhere)
{
    try {
        // Parsing comes before the lock and the swap: a bad table throws here, so the previous one
        // stays in place whole, and other threads don't wait for the parser.
        std::vector<k4sb::Symbol> table = k4sb::ParseTable(json);
        std::lock_guard<std::mutex> lock(S().mutex);
        S().table = std::move(table);
        g_lastError.clear();
        return 0;
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(S().mutex);
        g_lastError = std::string(pszWhere) + e.what();
        return -1;
    }
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID lpReserved)
{
    // A null lpReserved means that the DLL is unloaded while the process lives on; classes left
    // registered would point at window procedures that are gone. At process exit the system cleans
    // up by itself.
    if (dwReason == DLL_PROCESS_DETACH && !lpReserved)
        k4sb::UnregisterClasses();
    return TRUE;
}

namespace {

const comkit::ServerClass CLASSES[] = {
    {&CLSID_QORSymbolBrowser, "QOR symbol browser", true, &k4sb::GetBrowserClassObject},
};

} // namespace

COMKIT_SERVER_ENTRIES(CLASSES)

COMKIT_CONTROL_EXPORTS(k4symbrw, S().standIn)

extern "C" {

void __cdecl k4symbrw_Reset(void)
{
    S().standIn.Reset();
    // The pointer to the current control is not cleared here, so a living control still answers
    // questions after a reset.
    std::lock_guard<std::mutex> lock(S().mutex);
    S().table.clear();
    S().keys.clear();
    g_lastError.clear();
}

int __cdecl k4symbrw_LoadSymbolsText(const char* json)
{
    // Null is parsed as an empty text, which is no JSON, so it ends in -1 with the table
    // unchanged.
    return LoadTable(json ? json : "", "");
}

int __cdecl k4symbrw_LoadSymbolsFile(const char* path)
{
    return comkit::Guarded(-1, [&] {
        std::ifstream file(path ? path : "", std::ios::binary);
        if (!file) {
            std::lock_guard<std::mutex> lock(S().mutex);
            g_lastError = std::string("cannot open ") + (path ? path : "(null)");
            return -1;
        }
        std::stringstream text;
        text << file.rdbuf();
        // The path leads the parser's message, as in "t.json: /symbols/3/path: a symbol has a
        // path".
        return LoadTable(text.str(), (std::string(path) + ": ").c_str());
    });
}

const char* __cdecl k4symbrw_LastError(void)
{
    return comkit::Guarded("", [] {
        std::lock_guard<std::mutex> lock(S().mutex);
        return S().texts.Keep(g_lastError);
    });
}

int __cdecl k4symbrw_ClickSymbol(const char* path)
{
    const HRESULT hr = WithCurrent([&](k4sb::SymbolBrowser& control) {
        return control.Click(k4sb::WideFromUtf8(path ? path : ""));
    });
    return hr == S_OK ? 0 : -1;
}

const char* __cdecl k4symbrw_Selected(void)
{
    return comkit::Guarded("", [] {
        const std::wstring path = WithCurrent([](k4sb::SymbolBrowser& control) { return control.SelectedPath(); });
        return S().texts.Keep(k4sb::Utf8(path));
    });
}

const char* __cdecl k4symbrw_Shown(void)
{
    return comkit::Guarded("[]", [] {
        const std::vector<std::wstring> paths =
            WithCurrent([](k4sb::SymbolBrowser& control) { return control.ShownPaths(); });
        comkit::Json shown = comkit::Json::array();
        for (const std::wstring& path : paths)
            shown.push_back(k4sb::Utf8(path));
        return S().texts.Keep(shown.dump());
    });
}

HWND __cdecl k4symbrw_ControlWindow(void)
{
    return WithCurrent([](k4sb::SymbolBrowser& control) { return control.ControlWindow(); });
}

int __cdecl k4symbrw_KeyCount(int virtualKey)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // Looking up with find keeps a question about an unseen key from adding an entry to the map.
    auto it = S().keys.find(virtualKey);
    return it == S().keys.end() ? 0 : it->second;
}

long __cdecl k4symbrw_SetSymbolText(const char* text)
{
    const HRESULT hr = WithCurrent([&](k4sb::SymbolBrowser& control) {
        return control.CallSetSymbolText(k4sb::WideFromUtf8(text ? text : ""));
    });
    return hr;
}

IUnknown* __cdecl k4symbrw_InitProject(void)
{
    // No reference is added on the way out: the caller must not release the pointer, and needs an
    // AddRef of its own to keep it longer than the control does.
    return WithCurrent([](k4sb::SymbolBrowser& control) { return control.InitProject(); });
}

IUnknown* __cdecl k4symbrw_KeepCallback(void)
{
    return WithCurrent([](k4sb::SymbolBrowser& control) { return control.KeepCallback(); });
}

} // extern "C"
