#pragma once
// Test support: watches the dialogs that open on the calling thread (also
// inside a modal loop), records what each shows as it opens and presses the
// buttons a handler asks for. Works headless.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qortest {

struct ControlView
{
    int id = 0;
    std::string className;
    std::string text;
    bool visible = false;
    bool enabled = false;
    RECT rect = {};        // in the dialog's client coordinates
    DWORD style = 0;
    HICON icon = nullptr;  // of an icon static control
};

struct DialogView
{
    HWND hwnd = nullptr;
    std::string caption;
    HWND owner = nullptr;
    std::vector<ControlView> controls;
    SIZE baseUnits = {};   // dialog base units, as MapDialogRect uses them

    // A rectangle of the template (dialog units) in the dialog's pixels.
    RECT Pixels(const RECT& dlu) const;

    // The control with this id; fails the test when there is none.
    const ControlView& Control(int id) const;
    bool Has(int id) const;
    bool Shows(int id) const { return Has(id) && Control(id).visible; }
};

// What the dialog shows now.
DialogView Snapshot(HWND hDialog);

// Pseudo button ids: close box and Escape key.
constexpr int kCloseBox = -1;
constexpr int kEscapeKey = -2;

class DialogWatcher
{
public:
    // Called as each dialog has initialised; returns the buttons to press, in order.
    using Handler = std::function<std::vector<int>(const DialogView&)>;

    explicit DialogWatcher(Handler handler, DWORD timeoutMs = 20000);
    ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    const std::vector<DialogView>& Seen() const { return m_seen; }
    // Presses that a user could not have made (hidden, disabled or missing buttons), time-outs.
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimeout(HWND, UINT, UINT_PTR, DWORD);
    void OnDialogOpened(HWND hDialog);
    void Press(const DialogView& view, int id);

    Handler m_handler;
    DWORD m_timeoutMs;
    HHOOK m_hHook = nullptr;
    UINT_PTR m_timer = 0;
    std::vector<DialogView> m_seen;
    std::vector<std::string> m_problems;
};

// A handler that presses the given buttons in every dialog.
DialogWatcher::Handler Press(std::vector<int> ids);

} // namespace qortest
