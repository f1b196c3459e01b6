/*
 * Answers and records the message boxes of the test's thread, gives the process a private registry
 * hive, and builds paths beside the executable. The watcher works through a thread hook that reads
 * each new box and posts OK to it, so a modal box cannot block a test. Both fixtures act for as
 * long as they live and undo their work in the destructor.
 */
#include "EngineTestSupport.h"

#include <cstdio>

namespace {

// The hook procedure gets no user pointer, so it finds its watcher here. One watcher at a time.
MessageBoxWatcher* g_watcher;

std::string windowText(HWND window)
{
    char text[2048] = {};
    if (window)
        GetWindowTextA(window, text, sizeof(text));
    return text;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher()
{
    // Set before the hook is installed, so that the first event already finds the watcher.
    g_watcher = this;
    m_hook = SetWindowsHookExA(WH_CBT, hookProc, nullptr, GetCurrentThreadId());
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    g_watcher = nullptr;
}

LRESULT CALLBACK MessageBoxWatcher::hookProc(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[64] = {};
    // Windows may reuse a handle; without the erase, a later box with the same one would be taken
    // for known and stay open.
    if (code == HCBT_DESTROYWND && g_watcher)
        g_watcher->m_open.erase(window);
    // A box may be activated more than once; it counts once. Under Wine the hook also
    // hears of windows of other processes.
    if (code == HCBT_ACTIVATE && window && g_watcher && !g_watcher->m_open.count(window) &&
        GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        GetClassNameA(window, className, sizeof(className)) && lstrcmpA(className, "#32770") == 0) {
        g_watcher->m_open.insert(window);
        // An exception must not leave a Windows callback. Even if recording fails, the OK below is
        // still posted.
        try {
            // The text of a system message box is its static control 0xFFFF.
            Box box;
            box.caption = windowText(window);
            box.text = windowText(GetDlgItem(window, 0xFFFF));
            HWND ok = GetDlgItem(window, IDOK);
            HWND cancel = GetDlgItem(window, IDCANCEL);
            auto shown = [](HWND control) {
                // The style bit is read because IsWindowVisible also depends on the parent, which
                // may not be shown yet at activation.
                return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE);
            };
            box.okOnly = shown(ok) && !shown(cancel);
            HICON icon = nullptr;
            for (HWND child = GetWindow(window, GW_CHILD); child && !icon; child = GetWindow(child, GW_HWNDNEXT))
                icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            // System icons are shared, so equal handles mean the same icon.
            box.stopIcon = icon && icon == LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
            g_watcher->m_boxes.push_back(box);
        } catch (...) {
        }
        // Posted, not sent, so the box handles it in its own message loop after this hook has
        // returned.
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

ScratchMachineKey::ScratchMachineKey() : m_scratch(nullptr)
{
    char path[128];
    std::snprintf(path, sizeof(path), "Software\\QorTests\\MachineKey%lu", GetCurrentProcessId());
    m_path = path;
    // Process ids are reused, so an earlier run may have left a key of this name.
    RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
    if (RegCreateKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_scratch,
                        nullptr) == ERROR_SUCCESS)
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_scratch);
}

ScratchMachineKey::~ScratchMachineKey()
{
    // The mapping is lifted before its key is closed and deleted.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (m_scratch)
        RegCloseKey(m_scratch);
    RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
}

void ScratchMachineKey::setString(const char* keyPath, const char* valueName, const std::string& data)
{
    // REG_SZ data includes the final NUL: "abc" is stored as 4 bytes.
    setValue(keyPath, valueName, REG_SZ, std::string(data.c_str(), data.size() + 1));
}

void ScratchMachineKey::setValue(const char* keyPath, const char* valueName, DWORD type, const std::string& bytes)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, valueName, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

std::string folderBesideExecutable(const char* relative)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder = path;
    // Keeps the backslash. Without one, npos + 1 is 0 and only the relative part remains.
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + relative;
}
