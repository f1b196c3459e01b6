#pragma once
// Answers the dialogs and message boxes that open on the calling thread (also
// inside a modal loop) from a queue of button presses the script gives, and
// records what each one showed. A dialog without a queued answer is cancelled
// and counts as a failure of the step.

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace qorhost {

struct SeenDialog
{
    std::string caption;
    std::vector<std::string> texts;   // of the controls that are no buttons, in order
    std::string answer;               // the button pressed, "" when none was queued
    std::string problem;              // why the answer did not close it, "" when it did
};

class DialogAnswerer
{
public:
    DialogAnswerer();
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // A button name (OK, Cancel, Yes, No, Abort, Retry, Ignore, Close, Help),
    // "close-box" or a control id; false for a name it does not know.
    bool Queue(const std::string& button);
    size_t Queued() const { return m_answers.size(); }
    void ClearQueue() { m_answers.clear(); }

    // The dialogs seen since the last call, and taken from the record.
    std::vector<SeenDialog> TakeSeen();

private:
    struct Answer
    {
        std::string name;
        int id;   // 0: close box
    };

    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimeout(HWND, UINT, UINT_PTR, DWORD);
    void OnDialog(HWND hDialog);

    HHOOK m_hHook = nullptr;
    UINT_PTR m_timer = 0;
    std::deque<Answer> m_answers;
    std::vector<SeenDialog> m_seen;
    std::vector<HWND> m_open;
};

} // namespace qorhost
