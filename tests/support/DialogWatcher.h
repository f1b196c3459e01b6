#pragma once
// Test support: watches the dialogs that open on the calling thread (also
// inside a modal loop), records what each shows as it opens and does in it
// what a handler asks for, as a user would: clicks, typing, keys, checks of
// what the dialog shows meanwhile (DialogDriver.h). Works headless.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogDriver.h"

namespace qortest {

// Pseudo button ids: close box and Escape key.
constexpr int kCloseBox = -1;
constexpr int kEscapeKey = -2;

class DialogWatcher
{
public:
    // Called as each dialog has initialised; returns the buttons to press, in order.
    using Handler = std::function<std::vector<int>(const DialogView&)>;
    // Called as each dialog has initialised; returns what to do in it, in order.
    using Plan = DialogDriver::Plan;

    explicit DialogWatcher(Handler handler, DWORD timeoutMs = 20000);
    explicit DialogWatcher(Plan plan, DWORD timeoutMs = 20000);
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    // The dialogs as they opened, in that order.
    const std::vector<DialogView>& Seen() const;
    // What a user could not have done (missing, hidden or disabled controls),
    // failed checks, time-outs; each names its dialog.
    const std::vector<std::string>& Problems() const;

    // Does the actions in an open dialog now (one the test opened modeless, or
    // one whose plan is done), handling the thread's messages until they are
    // done; fails the test when they are not done in time.
    void Run(HWND hDialog, Actions actions);
    // Handles the thread's waiting messages.
    void Pump() { m_driver.Pump(); }
    DialogDriver& Driver() { return m_driver; }

private:
    DialogDriver m_driver;
    mutable std::vector<DialogView> m_seen;
    mutable std::vector<std::string> m_problems;
};

// A handler that presses the given buttons in every dialog.
DialogWatcher::Handler Press(std::vector<int> ids);
// The same actions in every dialog.
DialogWatcher::Plan Do(Actions actions);

} // namespace qortest
