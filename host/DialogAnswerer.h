#pragma once
// Answers the dialogs and message boxes that open on the calling thread (also
// inside a modal loop) from a queue the script fills, one entry per dialog in
// the order they open: a button to press (answer) or actions to do as a user
// would (dialog), through the dialog driver of the tests. It records what each
// dialog showed, and enters each in the call log as it opens. A dialog without
// a queued entry is cancelled and counts as a failure of the step, as does
// anything its entry could not do.

#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "Script.h"

namespace qorhost {

// Texts are UTF-8, converted from the code page of the module's windows.
struct SeenDialog
{
    std::string caption;
    std::string owner;                // "main" (the host's window), "null", or the owner's caption in quotes
    std::vector<std::string> texts;   // of the controls that are no buttons, in order
    std::string icon;                 // "hand", "question", "exclamation", "asterisk", "k4plugrs:ID", "other", "none"
    std::string buttons;              // the push buttons it shows, by their texts: "OK,Cancel"
    std::string answer;               // the entry it was given, "" when none was queued
    std::string problem;              // what went wrong in it, "" when nothing did
    qortest::Actions actions;         // what that entry did in it
};

class DialogAnswerer
{
public:
    // With ownDesktop the host's thread moves to a desktop of its own, where
    // other processes cannot take the focus that keys and typing need.
    explicit DialogAnswerer(bool ownDesktop);
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The host's window, which owners name "main".
    void SetMainWindow(HWND hMainWindow) { m_hMainWindow = hMainWindow; }

    // A button name (OK, Cancel, Yes, No, Abort, Retry, Ignore, Close, Help),
    // "close-box" or a control id; false for a name it does not know.
    bool Queue(const std::string& button);
    // The actions of a "dialog" step (docs/scripted-host.md), words from index
    // 1 on; a ScriptError for words that are no action.
    void QueueActions(const std::vector<Word>& words);
    // The entry a dialog seen before was given, queued once more.
    void QueueAgain(const SeenDialog& seen);
    size_t Queued() const { return m_queue.size(); }
    void ClearQueue() { m_queue.clear(); }

    // How long a dialog may stay open after its entry's actions before it is cancelled.
    DWORD Timeout() const { return m_driver.Timeout(); }
    void SetTimeout(DWORD timeoutMs) { m_driver.SetTimeout(timeoutMs); }

    // The dialogs seen since the last call, and taken from the record.
    std::vector<SeenDialog> TakeSeen();

private:
    struct Entry
    {
        std::string answer;
        qortest::Actions actions;
    };

    qortest::Actions Plan(const qortest::DialogView& view);
    SeenDialog Describe(const qortest::DialogView& view) const;

    std::deque<Entry> m_queue;
    std::map<HWND, Entry> m_answers;   // by dialog, the entries given
    std::map<HWND, std::string> m_owners;   // by dialog, its owner as it opened
    HWND m_hMainWindow = nullptr;
    qortest::DialogDriver m_driver;
};

} // namespace qorhost
