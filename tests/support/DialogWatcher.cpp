#include "DialogWatcher.h"

#include <gtest/gtest.h>

namespace qortest {

namespace {

thread_local DialogWatcher* t_pWatcher = nullptr;

std::string TextOf(HWND hWnd)
{
    char buffer[4096] = "";
    int n = GetWindowTextA(hWnd, buffer, static_cast<int>(sizeof buffer));
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0u);
}

} // namespace

const ControlView& DialogView::Control(int id) const
{
    for (const ControlView& c : controls)
        if (c.id == id)
            return c;
    ADD_FAILURE() << "dialog \"" << caption << "\" has no control " << id;
    static const ControlView none;
    return none;
}

bool DialogView::Has(int id) const
{
    for (const ControlView& c : controls)
        if (c.id == id)
            return true;
    return false;
}

RECT DialogView::Pixels(const RECT& dlu) const
{
    return RECT{MulDiv(dlu.left, baseUnits.cx, 4), MulDiv(dlu.top, baseUnits.cy, 8),
                MulDiv(dlu.right, baseUnits.cx, 4), MulDiv(dlu.bottom, baseUnits.cy, 8)};
}

DialogView Snapshot(HWND hDialog)
{
    DialogView view;
    view.hwnd = hDialog;
    RECT units = {0, 0, 4, 8};
    MapDialogRect(hDialog, &units);
    view.baseUnits = SIZE{units.right, units.bottom};
    view.caption = TextOf(hDialog);
    view.owner = GetWindow(hDialog, GW_OWNER);
    for (HWND h = GetWindow(hDialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        ControlView c;
        c.id = GetDlgCtrlID(h);
        char cls[64] = "";
        GetClassNameA(h, cls, static_cast<int>(sizeof cls));
        c.className = cls;
        c.text = TextOf(h);
        c.style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        c.visible = (c.style & WS_VISIBLE) != 0;
        c.enabled = IsWindowEnabled(h) != FALSE;
        GetWindowRect(h, &c.rect);
        MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&c.rect), 2);
        if (_stricmp(cls, "Static") == 0 && (c.style & SS_TYPEMASK) == SS_ICON)
            c.icon = reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0));
        view.controls.push_back(c);
    }
    return view;
}

DialogWatcher::DialogWatcher(Handler handler, DWORD timeoutMs)
    : m_handler(std::move(handler)), m_timeoutMs(timeoutMs)
{
    if (t_pWatcher)
        ADD_FAILURE() << "one dialog watcher per thread";
    t_pWatcher = this;
    m_hHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &DialogWatcher::HookProc, nullptr, GetCurrentThreadId());
    if (!m_hHook)
        ADD_FAILURE() << "SetWindowsHookEx failed: " << GetLastError();
}

DialogWatcher::~DialogWatcher()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (m_hHook)
        UnhookWindowsHookEx(m_hHook);
    if (t_pWatcher == this)
        t_pWatcher = nullptr;
}

LRESULT CALLBACK DialogWatcher::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    DialogWatcher* self = t_pWatcher;
    if (nCode == HC_ACTION && self) {
        const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (p->message == WM_INITDIALOG) {
            try {
                self->OnDialogOpened(p->hwnd);
            } catch (...) {
                self->m_problems.push_back("exception in the dialog handler");
            }
        }
    }
    return CallNextHookEx(self ? self->m_hHook : nullptr, nCode, wParam, lParam);
}

void DialogWatcher::OnDialogOpened(HWND hDialog)
{
    DialogView view = Snapshot(hDialog);
    m_seen.push_back(view);
    std::vector<int> presses = m_handler ? m_handler(view) : std::vector<int>();
    for (int id : presses)
        Press(view, id);
    if (!m_timer)
        m_timer = SetTimer(nullptr, 0, m_timeoutMs, &DialogWatcher::OnTimeout);
}

void DialogWatcher::Press(const DialogView& view, int id)
{
    if (id == kCloseBox) {
        PostMessageA(view.hwnd, WM_CLOSE, 0, 0);
        return;
    }
    if (id == kEscapeKey) {
        PostMessageA(view.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    HWND hButton = GetDlgItem(view.hwnd, id);
    if (!hButton || !(GetWindowLongA(hButton, GWL_STYLE) & WS_VISIBLE) || !IsWindowEnabled(hButton)) {
        m_problems.push_back("button " + std::to_string(id) + " cannot be pressed in \"" + view.caption + "\"");
        return;
    }
    PostMessageA(view.hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

void CALLBACK DialogWatcher::OnTimeout(HWND, UINT, UINT_PTR, DWORD)
{
    DialogWatcher* self = t_pWatcher;
    if (!self)
        return;
    for (const DialogView& view : self->m_seen) {
        if (IsWindow(view.hwnd)) {
            self->m_problems.push_back("dialog \"" + view.caption + "\" still open: cancelled");
            PostMessageA(view.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
}

DialogWatcher::Handler Press(std::vector<int> ids)
{
    return [ids](const DialogView&) { return ids; };
}

} // namespace qortest
