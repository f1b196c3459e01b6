#pragma once
// Drives the dialogs of the calling thread as a user would, headless, for the
// tests and the scripted host alike.
//
// A driver hooks the thread's windows: as each dialog (or message box) opens,
// also inside a modal loop, it records what the dialog shows and asks its plan
// which actions to run there. The actions run one at a time, each once the
// messages of the one before have been handled, and always in the dialog
// opened last that is still open: a message box opened by an action is driven
// first, then its dialog goes on. Input reaches the windows as the messages a
// user's input would give (mouse messages to the control under the point, key
// and character messages to the focused window), through the thread's queue,
// so that the dialog's own message loop handles them (its key handling too).
// A click is handed over in one piece (activation, button down and up): the
// foreground window changes as tests run side by side, and with it the mouse
// capture of a button between its down and up. The system's input state
// (cursor, foreground window) is not touched.
//
// An action that a user could not do (a missing, hidden or disabled control)
// is a problem and cancels its dialog; so does a dialog still open when its
// actions are done and the time-out has passed. One that stays open a further
// time-out after it was cancelled is destroyed.

#include <windows.h>

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace qortest {

struct ControlView
{
    HWND hwnd = nullptr;
    int id = 0;
    std::string className;
    std::string text;
    bool visible = false;   // its own WS_VISIBLE style
    bool enabled = false;
    bool focused = false;   // the focus is in it (or in a window inside it)
    int checked = 0;        // BST_CHECKED, BST_INDETERMINATE or 0 (BM_GETCHECK)
    RECT rect = {};         // in the dialog's client coordinates
    DWORD style = 0;
    HICON icon = nullptr;   // of an icon static control or an icon button
};

struct DialogView
{
    HWND hwnd = nullptr;
    std::string caption;
    HWND owner = nullptr;
    std::vector<ControlView> controls;   // the dialog's child windows, in their order
    SIZE baseUnits = {};   // dialog base units, as MapDialogRect uses them

    // A rectangle of the template (dialog units) in the dialog's pixels.
    RECT Pixels(const RECT& dlu) const;

    // The control with this id; throws std::out_of_range when there is none
    // (a test fails with the message).
    const ControlView& Control(int id) const;
    // The control with this id, or nullptr.
    const ControlView* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    bool Shows(int id) const { return Has(id) && Control(id).visible; }
};

// What the dialog shows now.
DialogView Snapshot(HWND hDialog);
// One window as a control of the dialog (any descendant, such as a grid's cell editor).
ControlView ReadControl(HWND hControl, HWND hDialog);

// The control with this id among the window's descendants (direct children first).
HWND FindControl(HWND hParent, int id);
// The open dialogs of the calling thread, the topmost first; with a caption, only those that have it.
std::vector<HWND> OpenDialogs();
HWND FindDialog(const std::string& caption);

// Moves the calling thread to a desktop of its own, where no other process
// takes its activation and with it the focus (keys and typing need them). Only
// a thread without windows or hooks yet can move: call it first (the driver
// does, and so does what makes host windows for tests). Later calls do nothing.
// True when the thread is on a desktop of its own.
bool UseOwnDesktop();

// True when both icons have the same size and pixels.
bool SameIcon(HICON a, HICON b);
// The id of the icon resource of the module that the icon shows, among the ids
// given (each loaded at the icon's size); 0 when none matches.
int IconResource(HICON icon, HMODULE hModule, const std::vector<int>& ids);

// Modifier keys held during a key press or a click.
constexpr UINT kShift = 1;
constexpr UINT kCtrl = 2;
constexpr UINT kAlt = 4;

// One thing a user does in a dialog; see the functions below.
class Action
{
public:
    enum class Kind { Click, DoubleClick, Wheel, Focus, Type, Key, CloseBox, Check, Cancel };

    Kind kind = Kind::Cancel;
    int id = 0;                 // the control; 0: the focused window (Type, Key)
    POINT at = {-1, -1};        // in the control's client area; -1: its centre
    UINT key = 0;               // virtual key
    UINT modifiers = 0;         // kShift, kCtrl, kAlt
    int notches = 0;            // of the wheel; positive: away from the user
    std::string text;           // typed text; the reason of a Cancel
    std::function<void(const DialogView&)> check;
    std::string name;           // how it is shown ("click 1", "key Enter")
};
using Actions = std::vector<Action>;

// A left click on a control (a button, or any other window) at its centre or at a point of its client area.
Action Click(int id);
Action Click(int id, POINT at, UINT modifiers = 0);
Action DoubleClick(int id);
Action DoubleClick(int id, POINT at, UINT modifiers = 0);
// Turns the mouse wheel by notches over a control (at its centre or at a point
// of its client area); the window under the point takes it. Positive notches
// turn it away from the user.
Action Wheel(int id, int notches);
Action Wheel(int id, int notches, POINT at, UINT modifiers = 0);
// Moves the focus to a control, as the Tab key does (an edit's text is selected).
Action Focus(int id);
// Types the text, character by character, into the control (which first gets the focus) or into the focused window.
Action Type(int id, const std::string& text);
Action Type(const std::string& text);
// Presses and releases a key (VK_RETURN, VK_ESCAPE, VK_F3, VK_TAB, VK_DELETE ...) on the focused window.
Action Key(UINT vk, UINT modifiers = 0);
// The close box of the caption.
Action CloseBox();
// Runs a check on the dialog as it is at this point (a test's expectations; an
// exception it throws is a problem). The name shows in the record.
Action Check(const std::string& name, std::function<void(const DialogView&)> check);
// Not a user's action: cancels the dialog (IDCANCEL), with the reason as a problem when it is not empty.
Action Cancel(const std::string& reason);

// Keys by name, for scripts: "Enter", "Esc", "Tab", "F3", "Delete", "Up", "A",
// "Shift+Tab", "Ctrl+A" ...; false for a name it does not know.
bool KeyByName(const std::string& name, UINT& vk, UINT& modifiers);
std::string KeyName(UINT vk, UINT modifiers);
// The modifier keys written in front of a name ("Shift+", "Ctrl+", "Alt+", in
// any order) into modifiers; the rest of the name.
std::string TakeModifiers(const std::string& name, UINT& modifiers);
// Standard buttons by name (OK, Cancel, Abort, Retry, Ignore, Yes, No, Close, Help); 0 for another name.
int ButtonByName(const std::string& name);

class DialogDriver
{
public:
    // Called as each dialog has initialised; returns what to do in it, in order.
    using Plan = std::function<Actions(const DialogView&)>;

    struct Record
    {
        DialogView opened;                  // as it was when it had initialised
        std::vector<std::string> done;      // the names of the actions run in it
        std::vector<std::string> problems;
    };

    // Drives the dialogs that open on this thread from now on; one driver per
    // thread. With ownDesktop, it calls UseOwnDesktop and throws when the thread
    // cannot move: make the driver (or the host windows) first.
    explicit DialogDriver(Plan plan, DWORD timeoutMs = 20000, bool ownDesktop = true);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Runs actions in an open dialog now (a modeless one, or one whose plan is
    // done), handling the thread's messages until they are done or the dialog
    // closed; false when the time-out passed first.
    bool Run(HWND hDialog, Actions actions);
    // Handles the thread's waiting messages (the dialogs' keys included) until
    // none is left; false when it met WM_QUIT (which stays in the queue).
    bool Pump();

    // How long a dialog may stay open after its actions (and be hidden, or
    // outlive its cancel) before the driver cancels (or destroys) it.
    DWORD Timeout() const { return m_timeoutMs; }
    void SetTimeout(DWORD timeoutMs) { m_timeoutMs = timeoutMs; }

    // The dialogs seen, in the order they opened.
    const std::vector<Record>& Records() const { return m_records; }
    // Takes them from the driver (the actions of dialogs still open carry on).
    std::vector<Record> TakeRecords();
    // Every problem of the dialogs seen, each naming its dialog.
    std::vector<std::string> Problems() const;

private:
    struct Open
    {
        HWND hwnd = nullptr;
        size_t record = 0;        // in m_records, until taken
        std::deque<Action> actions;
        bool focusAsked = false;  // the front action asked for the focus
        bool cancelled = false;   // the driver cancelled it
        UINT_PTR timer = 0;       // its time-out once its actions are done
        DWORD hiddenSince = 0;    // tick count since it waits to be shown
    };

    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The window procedure put in front of a dialog's own as it is created (or
    // registered): the driver sees it initialised and destroyed. A message hook
    // would see that too, but under Wine a hook makes every message sent on the
    // thread a round trip to the server.
    static LRESULT CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void Watch(HWND hWnd);
    // A new record and entry of an open dialog.
    Open& Register(HWND hDialog);
    void OnDialogOpened(HWND hDialog);
    void OnDialogClosed(HWND hDialog);
    void Schedule();
    void Advance(WPARAM token);
    void Perform(Open& dialog);
    static HWND KeyTarget(HWND hDialog);
    std::string Mouse(HWND hControl, const Action& action);
    void DeliverClick();
    void PressKey(HWND hTarget, const Action& action);
    void HoldModifiers(UINT modifiers);
    void ReleaseModifiers();
    void Problem(Open& dialog, const std::string& text);
    void CancelDialog(Open& dialog, const std::string& reason);
    void StartTimeout(Open& dialog);
    void OnTimeout(UINT_PTR timer);
    Open* FindOpen(HWND hDialog);
    Record& RecordOf(Open& dialog);
    // Records the dialog as it shows now; the number of the record.
    size_t NewRecord(HWND hDialog);

    Plan m_plan;
    DWORD m_timeoutMs;
    HHOOK m_hHook = nullptr;
    HWND m_hWnd = nullptr;        // message-only window: steps and time-outs
    WPARAM m_token = 0;           // of the one step message that counts
    int m_idleRounds = 0;
    UINT_PTR m_nextTimer = 1;
    bool m_heldModifiers = false;
    BYTE m_keyState[256] = {};
    struct PendingClick
    {
        struct Message
        {
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
        };
        HWND hTarget = nullptr;
        std::vector<Message> messages;
    };

    std::list<Open> m_open;       // in the order they opened
    std::deque<PendingClick> m_clicks;
    std::vector<Record> m_records;
    size_t m_taken = 0;           // records taken before m_records[0]
};

} // namespace qortest
