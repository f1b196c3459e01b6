#include "DialogAnswerer.h"

#include <cstdlib>
#include <cstring>

namespace qorhost {

namespace {

DialogAnswerer* g_pAnswerer = nullptr;   // one per host, on its one thread

// A dialog that stays open this long after its answer is closed.
const UINT TIMEOUT_MS = 20000;

std::string WindowText(HWND hWnd)
{
    char text[2048] = "";
    int n = GetWindowTextA(hWnd, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0u);
}

bool IsButton(HWND hWnd)
{
    char cls[32] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    return _stricmp(cls, "Button") == 0;
}

} // namespace

DialogAnswerer::DialogAnswerer()
{
    g_pAnswerer = this;
    m_hHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &DialogAnswerer::HookProc, nullptr, GetCurrentThreadId());
}

DialogAnswerer::~DialogAnswerer()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (m_hHook)
        UnhookWindowsHookEx(m_hHook);
    g_pAnswerer = nullptr;
}

bool DialogAnswerer::Queue(const std::string& button)
{
    static const struct
    {
        const char* name;
        int id;
    } buttons[] = {{"OK", IDOK},       {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
                   {"Ignore", IDIGNORE}, {"Yes", IDYES},     {"No", IDNO},       {"Close", IDCLOSE},
                   {"Help", IDHELP},   {"close-box", 0}};
    for (const auto& b : buttons)
        if (_stricmp(b.name, button.c_str()) == 0) {
            m_answers.push_back(Answer{b.name, b.id});
            return true;
        }
    char* end = nullptr;
    long id = std::strtol(button.c_str(), &end, 0);
    if (button.empty() || *end != '\0' || id <= 0)
        return false;
    m_answers.push_back(Answer{button, static_cast<int>(id)});
    return true;
}

std::vector<SeenDialog> DialogAnswerer::TakeSeen()
{
    std::vector<SeenDialog> seen;
    seen.swap(m_seen);
    m_open.clear();
    return seen;
}

LRESULT CALLBACK DialogAnswerer::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    DialogAnswerer* self = g_pAnswerer;
    if (nCode == HC_ACTION && self) {
        const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (p->message == WM_INITDIALOG) {
            try {
                self->OnDialog(p->hwnd);
            } catch (...) {
                PostMessageA(p->hwnd, WM_CLOSE, 0, 0);
            }
        }
    }
    return CallNextHookEx(self ? self->m_hHook : nullptr, nCode, wParam, lParam);
}

void DialogAnswerer::OnDialog(HWND hDialog)
{
    SeenDialog seen;
    seen.caption = WindowText(hDialog);
    for (HWND h = GetWindow(hDialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        std::string text = WindowText(h);
        if (!text.empty() && !IsButton(h))
            seen.texts.push_back(text);
    }
    HWND hButton = nullptr;
    if (m_answers.empty()) {
        seen.problem = "no answer was queued for it: closed";
    } else {
        Answer answer = m_answers.front();
        m_answers.pop_front();
        seen.answer = answer.name;
        hButton = answer.id ? GetDlgItem(hDialog, answer.id) : nullptr;
        bool usable = hButton && (GetWindowLongA(hButton, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(hButton);
        if (answer.id && !usable) {
            seen.problem = "it has no button " + answer.name + " that a user could press: closed";
            hButton = nullptr;
        }
    }
    if (hButton)
        PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hButton), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hButton));
    else
        PostMessageA(hDialog, WM_CLOSE, 0, 0);
    m_seen.push_back(seen);
    m_open.push_back(hDialog);
    if (!m_timer)
        m_timer = SetTimer(nullptr, 0, TIMEOUT_MS, &DialogAnswerer::OnTimeout);
}

void CALLBACK DialogAnswerer::OnTimeout(HWND, UINT, UINT_PTR, DWORD)
{
    DialogAnswerer* self = g_pAnswerer;
    if (!self)
        return;
    for (size_t i = 0; i < self->m_open.size(); ++i)
        if (IsWindow(self->m_open[i])) {
            self->m_seen[i].problem = "still open after its answer: closed";
            PostMessageA(self->m_open[i], WM_CLOSE, 0, 0);
        }
}

} // namespace qorhost
