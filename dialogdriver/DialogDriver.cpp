/*
 * Plays scripted actions against the dialogs that open on one thread. A CBT hook subclasses a
 * dialog as it is created; when it has handled WM_INITDIALOG, the plan receives a snapshot and
 * answers with a list of actions. These run one step at a time from messages posted to a
 * message-only window, so the dialog's own modal loop drives them. m_open holds the open dialogs,
 * the last one acting first, and m_records what was done and what went wrong. Waits are bounded: a
 * dialog that stays open too long is cancelled, then destroyed. The driver must exist before the
 * dialogs it is to catch; Run takes on one that was open already.
 */
#include "DialogDriver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qortest {

namespace {

// The link from the static hook and window procedures to the driver object. The constructor sets
// it once everything has succeeded and the destructor clears it, so the procedures must cope with
// null.
thread_local DialogDriver* t_pDriver = nullptr;

const char kWindowClass[] = "QorDialogDriver";
// The system's window class for dialogs, message boxes included.
const char kDialogClass[] = "#32770";
// wParam carries the token of Schedule; a step message with an older token is ignored.
const UINT kStepMessage = WM_APP + 1;
// Carries no data: the click itself waits in m_clicks.
const UINT kClickMessage = WM_APP + 2;
// The timer that retries a step once the queue was empty: a modal loop may
// show its dialog only then.
const UINT_PTR kRetryTimer = 0x7FFFFFFF;
// The timer is used as a one-shot: OnTimeout kills it and schedules the next step.
const UINT kRetryMs = 10;
// Rounds a step waits for the messages that the last one left in the queue.
const int kIdleRounds = 20;

// A watched window's own procedure, and whether it takes Unicode messages.
struct OwnProc
{
    WNDPROC proc;
    // Selects the W or A call for setting and calling the procedure, so that text in messages
    // reaches it in the form it expects.
    bool unicode;
};

// The windows the driver watches, kept here rather than as window properties:
// under Wine each property read is a round trip to the server. Made once and
// never destroyed, as the windows may outlive the driver.
struct Watched
{
    // Guards the map, which the windows of all driven threads share.
    std::mutex mutex;
    std::map<HWND, OwnProc> procs;
};

Watched& TheWatched()
{
    static Watched* watched = new Watched;
    return *watched;
}

// Copies the entry out, so that the lock is released before the window's procedure is called. That
// procedure may open another dialog, which comes back here, and the mutex is not recursive.
bool FindOwnProc(HWND hWnd, OwnProc& own)
{
    Watched& w = TheWatched();
    std::lock_guard<std::mutex> lock(w.mutex);
    const auto it = w.procs.find(hWnd);
    if (it == w.procs.end())
        return false;
    own = it->second;
    return true;
}

// The window text in the ANSI code page, cut at 4095 characters; empty when there is none or the
// call fails.
std::string TextOf(HWND hWnd)
{
    char buffer[4096] = "";
    int n = GetWindowTextA(hWnd, buffer, static_cast<int>(sizeof buffer));
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0u);
}

std::string ClassOf(HWND hWnd)
{
    char cls[64] = "";
    GetClassNameA(hWnd, cls, static_cast<int>(sizeof cls));
    return cls;
}

// Whether a user could reach the window: it and every parent enabled.
bool EnabledForUser(HWND hWnd)
{
    for (HWND h = hWnd; h; h = GetAncestor(h, GA_PARENT))
        if (!IsWindowEnabled(h))
            return false;
    return true;
}

// True for the ancestor itself and for descendants at any depth. A null window, such as GetFocus
// gives when nothing has the focus, is within nothing.
bool Within(HWND hWindow, HWND hAncestor)
{
    return hWindow && (hWindow == hAncestor || IsChild(hAncestor, hWindow));
}

bool IsExtendedKey(UINT vk)
{
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

// Builds the lParam of a key message: repeat count 1, scan code from bit 16, extended key in bit
// 24, Alt in bit 29, and for a release the previous-state and transition bits 30 and 31. With
// Enter's usual scan code 0x1C, a press gives 0x001C0001 and a release 0xC01C0001.
LPARAM KeyParam(UINT vk, bool up, bool alt)
{
    UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) & 0xFF;
    UINT bits = 1u | (scan << 16);
    if (IsExtendedKey(vk))
        bits |= 1u << 24;
    if (alt)
        bits |= 1u << 29;
    if (up)
        bits |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(bits);
}

// Order matters where a key has two names: KeyName shows the first, so VK_RETURN reads "Enter" and
// VK_DELETE "Delete", while KeyByName accepts both.
const struct
{
    const char* name;
    UINT vk;
} kKeys[] = {
    {"Enter", VK_RETURN},  {"Return", VK_RETURN}, {"Esc", VK_ESCAPE},        {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},       {"Space", VK_SPACE},   {"Backspace", VK_BACK},    {"Delete", VK_DELETE},
    {"Del", VK_DELETE},    {"Insert", VK_INSERT}, {"Home", VK_HOME},         {"End", VK_END},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Up", VK_UP},             {"Down", VK_DOWN},
    {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"F1", VK_F1},             {"F2", VK_F2},
    {"F3", VK_F3},         {"F4", VK_F4},         {"F5", VK_F5},             {"F6", VK_F6},
    {"F7", VK_F7},         {"F8", VK_F8},         {"F9", VK_F9},             {"F10", VK_F10},
    {"F11", VK_F11},       {"F12", VK_F12},
};

const struct
{
    const char* name;
    int id;
} kButtons[] = {
    {"OK", IDOK},         {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE},
    {"Yes", IDYES},       {"No", IDNO},         {"Close", IDCLOSE}, {"Help", IDHELP},
};

// The name used in action names and problems: IDOK gives "OK", an id outside the table its number,
// such as "1001".
std::string ControlName(int id)
{
    for (const auto& b : kButtons)
        if (b.id == id)
            return b.name;
    return std::to_string(id);
}

Action Make(Action::Kind kind, int id, const std::string& name)
{
    Action a;
    a.kind = kind;
    a.id = id;
    a.name = name;
    return a;
}

// A mouse action at a point of a control (-1: its centre); the name shows the
// point and the keys held.
Action AtPoint(Action::Kind kind, const char* verb, int id, POINT at, UINT modifiers)
{
    // The inner parentheses make a std::string first; two plain character pointers could not be
    // added.
    Action a = Make(kind, id, verb + (" " + ControlName(id)));
    a.at = at;
    a.modifiers = modifiers;
    if (at.x >= 0)
        a.name += " at " + std::to_string(at.x) + "," + std::to_string(at.y);
    // Key 0 makes KeyName return the prefixes alone. A click on 1001 at 5,7 with kCtrl is named
    // "Ctrl+click 1001 at 5,7".
    if (modifiers)
        a.name = KeyName(0, modifiers) + a.name;
    return a;
}

// The pixels of an icon: colour and mask, 32 bits each, top row first.
bool IconPixels(HICON icon, SIZE& size, std::vector<DWORD>& pixels)
{
    // GetIconInfo hands out bitmaps that the caller owns, hence the single exit below that deletes
    // both, even after a failed read.
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return false;
    bool ok = true;
    HDC hdc = GetDC(nullptr);
    pixels.clear();
    for (HBITMAP hBitmap : {info.hbmColor, info.hbmMask}) {
        if (!hBitmap)
            continue;
        BITMAP bm = {};
        GetObjectA(hBitmap, sizeof bm, &bm);
        // A monochrome icon has no colour bitmap; its mask then holds two images, one above the
        // other. A 32 by 64 mask therefore means a 32 by 32 icon.
        if (hBitmap == info.hbmColor || !info.hbmColor)
            size = SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = bm.bmWidth;
        // A negative height asks for the rows from the top down.
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        size_t at = pixels.size();
        // Rows of 32-bit pixels need no padding, so width times height is the exact count. A 32 by
        // 32 colour icon yields 1024 values for the colour and 1024 for the mask.
        pixels.resize(at + static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
        if (GetDIBits(hdc, hBitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data() + at, &bi, DIB_RGB_COLORS) !=
            bm.bmHeight)
            ok = false;
    }
    ReleaseDC(nullptr, hdc);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return ok;
}

struct ControlSearch
{
    int id;
    HWND found;
};

// EnumChildWindows goes on while this returns TRUE; FALSE ends the search at the first match.
BOOL CALLBACK FindControlProc(HWND h, LPARAM p)
{
    ControlSearch* s = reinterpret_cast<ControlSearch*>(p);
    if (GetDlgCtrlID(h) != s->id)
        return TRUE;
    s->found = h;
    return FALSE;
}

BOOL CALLBACK CollectDialogProc(HWND h, LPARAM p)
{
    if (IsWindowVisible(h) && ClassOf(h) == "#32770")
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
}

} // namespace

// ---- The desktop ----

// The foreground window is one per desktop: dialogs opening in processes side
// by side would otherwise take the activation from each other.
bool UseOwnDesktop()
{
    // The outcome is kept per thread: later calls repeat the first answer and do not try again,
    // even after a failure.
    thread_local bool tried = false;
    thread_local bool moved = false;
    if (tried)
        return moved;
    tried = true;
    char name[64];
    std::snprintf(name, sizeof name, "qor-dialogs-%lu-%lu", GetCurrentProcessId(), GetCurrentThreadId());
    HDESK hDesktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    // SetThreadDesktop fails once the thread has windows or hooks, so this must come before either
    // is made.
    moved = hDesktop && SetThreadDesktop(hDesktop);
    if (hDesktop && !moved)
        CloseDesktop(hDesktop);
    return moved;
}

// ---- Reading dialogs ----

const ControlView* DialogView::Find(int id) const
{
    // With duplicate ids the first control in the snapshot's order wins.
    for (const ControlView& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const ControlView& DialogView::Control(int id) const
{
    if (const ControlView* c = Find(id))
        return *c;
    // Thrown inside a check or a plan, this is caught by the driver and ends up as a problem of
    // the dialog.
    throw std::out_of_range("dialog \"" + caption + "\" has no control " + std::to_string(id));
}

// Converts dialog units to pixels: 4 horizontal units make one base width, 8 vertical units one
// base height. With base units of 6 by 13, a left of 10 becomes 15 and a top of 16 becomes 26.
RECT DialogView::Pixels(const RECT& dlu) const
{
    return RECT{MulDiv(dlu.left, baseUnits.cx, 4), MulDiv(dlu.top, baseUnits.cy, 8),
                MulDiv(dlu.right, baseUnits.cx, 4), MulDiv(dlu.bottom, baseUnits.cy, 8)};
}

ControlView ReadControl(HWND h, HWND hDialog)
{
    ControlView c;
    c.hwnd = h;
    c.id = GetDlgCtrlID(h);
    c.className = ClassOf(h);
    c.text = TextOf(h);
    c.style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    // Taken from the control's own style, not from IsWindowVisible, which is false while the
    // dialog itself is hidden. Plans see their snapshot at WM_INITDIALOG, when that is usually so.
    c.visible = (c.style & WS_VISIBLE) != 0;
    c.enabled = IsWindowEnabled(h) != FALSE;
    // A focused descendant counts too, such as the edit field inside a combo box.
    c.focused = Within(GetFocus(), h);
    GetWindowRect(h, &c.rect);
    // Maps the rectangle as two points, from the screen to the dialog's client area.
    MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&c.rect), 2);
    if (_stricmp(c.className.c_str(), "Static") == 0 && (c.style & SS_TYPEMASK) == SS_ICON) {
        c.icon = reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0));
    } else if (_stricmp(c.className.c_str(), "Button") == 0) {
        // The check state is asked of check boxes and radio buttons alone; other buttons keep the
        // field's initial value.
        switch (c.style & BS_TYPEMASK) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE:
        case BS_AUTORADIOBUTTON:
            c.checked = static_cast<int>(SendMessageA(h, BM_GETCHECK, 0, 0));
            break;
        default:
            break;
        }
        if (!(c.style & BS_BITMAP))
            c.icon = reinterpret_cast<HICON>(SendMessageA(h, BM_GETIMAGE, IMAGE_ICON, 0));
    }
    return c;
}

DialogView Snapshot(HWND hDialog)
{
    DialogView view;
    view.hwnd = hDialog;
    // One base unit each way, 4 by 8 dialog units, so that MapDialogRect returns the base units
    // themselves in right and bottom.
    RECT units = {0, 0, 4, 8};
    MapDialogRect(hDialog, &units);
    view.baseUnits = SIZE{units.right, units.bottom};
    view.caption = TextOf(hDialog);
    view.owner = GetWindow(hDialog, GW_OWNER);
    // Collects direct children in Z order. Controls nested deeper are not in the snapshot, though
    // FindControl can reach them for actions.
    for (HWND h = GetWindow(hDialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        view.controls.push_back(ReadControl(h, hDialog));
    return view;
}

// A direct child wins over a nested one with the same id; the search through all descendants is
// the fallback. Null when there is none.
HWND FindControl(HWND hParent, int id)
{
    if (HWND h = GetDlgItem(hParent, id))
        return h;
    ControlSearch search = {id, nullptr};
    EnumChildWindows(hParent, &FindControlProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible top-level dialogs of the calling thread.
std::vector<HWND> OpenDialogs()
{
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), &CollectDialogProc, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

HWND FindDialog(const std::string& caption)
{
    for (HWND h : OpenDialogs())
        if (TextOf(h) == caption)
            return h;
    return nullptr;
}

// Compares contents, because two loads of one icon have different handles. An icon that is null or
// cannot be read equals nothing, not even itself. The sizes are compared as well, since 16 by 32
// and 32 by 16 give equally many pixels.
bool SameIcon(HICON a, HICON b)
{
    SIZE sizeA = {}, sizeB = {};
    std::vector<DWORD> pixelsA, pixelsB;
    return IconPixels(a, sizeA, pixelsA) && IconPixels(b, sizeB, pixelsB) && sizeA.cx == sizeB.cx &&
           sizeA.cy == sizeB.cy && pixelsA == pixelsB;
}

// Returns the first id whose icon looks the same, or 0 for none.
int IconResource(HICON icon, HMODULE hModule, const std::vector<int>& ids)
{
    SIZE size = {};
    std::vector<DWORD> pixels;
    if (!IconPixels(icon, size, pixels))
        return 0;
    for (int id : ids) {
        // Loaded at the size of the given icon, as a resource may hold several sizes. Without
        // LR_SHARED the copy belongs to this function, which destroys it before it returns.
        HICON candidate = static_cast<HICON>(
            LoadImageA(hModule, MAKEINTRESOURCEA(id), IMAGE_ICON, size.cx, size.cy, 0));
        bool same = candidate && SameIcon(icon, candidate);
        if (candidate)
            DestroyIcon(candidate);
        if (same)
            return id;
    }
    return 0;
}

// ---- Actions ----

Action Click(int id)
{
    // A negative x stands for the centre, which Mouse works out when the action runs.
    return Click(id, POINT{-1, -1});
}

Action Click(int id, POINT at, UINT modifiers)
{
    return AtPoint(Action::Kind::Click, "click", id, at, modifiers);
}

Action DoubleClick(int id)
{
    return DoubleClick(id, POINT{-1, -1});
}

Action DoubleClick(int id, POINT at, UINT modifiers)
{
    return AtPoint(Action::Kind::DoubleClick, "double-click", id, at, modifiers);
}

Action Wheel(int id, int notches)
{
    return Wheel(id, notches, POINT{-1, -1});
}

Action Wheel(int id, int notches, POINT at, UINT modifiers)
{
    Action a = AtPoint(Action::Kind::Wheel, "wheel", id, at, modifiers);
    a.notches = notches;
    a.name += " by " + std::to_string(notches);
    return a;
}

Action Focus(int id)
{
    return Make(Action::Kind::Focus, id, "focus " + ControlName(id));
}

Action Type(int id, const std::string& text)
{
    Action a = Make(Action::Kind::Type, id, "type " + ControlName(id) + " \"" + text + "\"");
    a.text = text;
    return a;
}

// Id 0 means no control: the text goes to whatever has the focus in the dialog when the action
// runs.
Action Type(const std::string& text)
{
    Action a = Make(Action::Kind::Type, 0, "type \"" + text + "\"");
    a.text = text;
    return a;
}

Action Key(UINT vk, UINT modifiers)
{
    Action a = Make(Action::Kind::Key, 0, "key " + KeyName(vk, modifiers));
    a.key = vk;
    a.modifiers = modifiers;
    return a;
}

Action CloseBox()
{
    return Make(Action::Kind::CloseBox, 0, "close-box");
}

Action Check(const std::string& name, std::function<void(const DialogView&)> check)
{
    Action a = Make(Action::Kind::Check, 0, name);
    a.check = std::move(check);
    return a;
}

// The reason travels in the text field. An empty one cancels the dialog without recording a
// problem.
Action Cancel(const std::string& reason)
{
    Action a = Make(Action::Kind::Cancel, 0, "cancel");
    a.text = reason;
    return a;
}

std::string TakeModifiers(const std::string& name, UINT& modifiers)
{
    static const struct
    {
        const char* prefix;
        UINT modifier;
    } prefixes[] = {{"Shift+", kShift}, {"Ctrl+", kCtrl}, {"Alt+", kAlt}};
    modifiers = 0;
    std::string rest = name;
    // Rounds repeat until no prefix matches, so the order and case of the modifiers are free.
    // "ctrl+Shift+F4" loses "ctrl+" in the first round and "Shift+" in the second, and leaves
    // "F4".
    for (bool more = true; more;) {
        more = false;
        for (const auto& p : prefixes) {
            size_t n = std::strlen(p.prefix);
            // Something must remain after the prefix, so "Ctrl+" on its own is left as it is.
            if (rest.size() > n && _strnicmp(rest.c_str(), p.prefix, n) == 0) {
                modifiers |= p.modifier;
                rest.erase(0, n);
                more = true;
            }
        }
    }
    return rest;
}

// On failure vk is left untouched, but modifiers has been set from the prefixes found.
bool KeyByName(const std::string& name, UINT& vk, UINT& modifiers)
{
    const std::string rest = TakeModifiers(name, modifiers);
    for (const auto& k : kKeys)
        if (_stricmp(k.name, rest.c_str()) == 0) {
            vk = k.vk;
            return true;
        }
    // Virtual key codes of letters and digits equal their upper-case ASCII codes: "a" gives 0x41,
    // without adding Shift.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    return false;
}

std::string KeyName(UINT vk, UINT modifiers)
{
    std::string name;
    if (modifiers & kShift)
        name += "Shift+";
    if (modifiers & kCtrl)
        name += "Ctrl+";
    if (modifiers & kAlt)
        name += "Alt+";
    if (!vk)
        return name;
    for (const auto& k : kKeys)
        if (k.vk == vk)
            return name + k.name;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return name + static_cast<char>(vk);
    // A key without a name is shown as its code, such as "0xBA"; KeyByName does not read that form
    // back.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", vk);
    return name + hex;
}

// Ignores case. 0 means no such button; the ids in the table are not 0.
int ButtonByName(const std::string& name)
{
    for (const auto& b : kButtons)
        if (_stricmp(b.name, name.c_str()) == 0)
            return b.id;
    return 0;
}

// ---- The driver ----

DialogDriver::DialogDriver(Plan plan, DWORD timeoutMs, bool ownDesktop)
    : m_plan(std::move(plan)), m_timeoutMs(timeoutMs)
{
    // The static procedures find their driver through one pointer per thread, so a second driver
    // would cut off the first.
    if (t_pDriver)
        throw std::logic_error("one dialog driver per thread");
    // Elsewhere keys and typing would reach whichever window has the focus when
    // another process's dialog has taken the activation.
    if (ownDesktop && !UseOwnDesktop())
        throw std::runtime_error("the dialog driver cannot move the thread to a desktop of its own: the thread has "
                                 "windows or hooks already (make the driver, or the host windows, first)");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &DialogDriver::WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);   // fails harmlessly when registered already
    // A message-only window: any message loop on the thread, a dialog's modal one included,
    // dispatches its steps, clicks and timers.
    m_hWnd = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    m_hHook = SetWindowsHookExA(WH_CBT, &DialogDriver::HookProc, nullptr, GetCurrentThreadId());
    if (!m_hWnd || !m_hHook) {
        // Read before the clean-up calls, which could overwrite it.
        DWORD error = GetLastError();
        if (m_hHook)
            UnhookWindowsHookEx(m_hHook);
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        throw std::runtime_error("the dialog driver cannot hook the thread (error " + std::to_string(error) + ")");
    }
    // Set last, since a constructor that throws runs no destructor that would clear it.
    t_pDriver = this;
}

DialogDriver::~DialogDriver()
{
    ReleaseModifiers();
    UnhookWindowsHookEx(m_hHook);
    DestroyWindow(m_hWnd);   // its timers and waiting step messages go with it
    // Dialogs still open keep DialogProc as their procedure. It goes on forwarding to their own
    // procedures through the map, without a driver.
    t_pDriver = nullptr;
}

std::vector<DialogDriver::Record> DialogDriver::TakeRecords()
{
    std::vector<Record> records;
    records.swap(m_records);
    // Open dialogs hold record numbers that count from the driver's start; m_taken is the number
    // of the first record still in m_records.
    m_taken += records.size();
    return records;
}

std::vector<std::string> DialogDriver::Problems() const
{
    std::vector<std::string> problems;
    for (const Record& r : m_records)
        for (const std::string& p : r.problems)
            problems.push_back("dialog \"" + r.opened.caption + "\": " + p);
    return problems;
}

// Don't keep the pointer across anything that may open or close dialogs, as that changes m_open.
// OnDialogOpened, Perform and Run look the dialog up again for this reason.
DialogDriver::Open* DialogDriver::FindOpen(HWND hDialog)
{
    for (Open& o : m_open)
        if (o.hwnd == hDialog)
            return &o;
    return nullptr;
}

DialogDriver::Record& DialogDriver::RecordOf(Open& dialog)
{
    // With three records taken, a dialog that had number 1 and is still open gets a new record,
    // number 3, found at index 3 - 3 = 0.
    if (dialog.record < m_taken)   // taken while it stayed open: it goes on in a new one
        dialog.record = NewRecord(dialog.hwnd);
    return m_records[dialog.record - m_taken];
}

size_t DialogDriver::NewRecord(HWND hDialog)
{
    Record record;
    record.opened = Snapshot(hDialog);
    m_records.push_back(record);
    return m_taken + m_records.size() - 1;
}

LRESULT CALLBACK DialogDriver::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    DialogDriver* self = t_pDriver;
    // At this point the window exists but has not had WM_INITDIALOG, so a dialog watched now shows
    // its whole start to DialogProc.
    if (nCode == HCBT_CREATEWND && self) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        try {
            if (ClassOf(hWnd) == kDialogClass)
                Watch(hWnd);
        } catch (...) {
            // Nothing unwinds into the system; the dialog goes undriven.
        }
    }
    return CallNextHookEx(self ? self->m_hHook : nullptr, nCode, wParam, lParam);
}

void DialogDriver::Watch(HWND hWnd)
{
    OwnProc own;
    // A second replacement would store DialogProc as the window's own procedure, and it would then
    // call itself without end.
    if (FindOwnProc(hWnd, own))
        return;
    // Must be read before the replacement, because setting a procedure with the A or W call also
    // decides what IsWindowUnicode reports.
    own.unicode = IsWindowUnicode(hWnd) != FALSE;
    Watched& w = TheWatched();
    std::lock_guard<std::mutex> lock(w.mutex);
    const LONG_PTR proc = reinterpret_cast<LONG_PTR>(&DialogDriver::DialogProc);
    own.proc = reinterpret_cast<WNDPROC>(own.unicode ? SetWindowLongPtrW(hWnd, GWLP_WNDPROC, proc)
                                                     : SetWindowLongPtrA(hWnd, GWLP_WNDPROC, proc));
    w.procs[hWnd] = own;
}

LRESULT CALLBACK DialogDriver::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    OwnProc own = {nullptr, IsWindowUnicode(hWnd) != FALSE};
    LRESULT result = 0;
    // The window's own procedure runs before the driver looks at the message, so at WM_INITDIALOG
    // the snapshot shows the controls as the dialog has filled them.
    if (!FindOwnProc(hWnd, own) || !own.proc)
        result = own.unicode ? DefWindowProcW(hWnd, message, wParam, lParam)
                             : DefWindowProcA(hWnd, message, wParam, lParam);
    else
        result = own.unicode ? CallWindowProcW(own.proc, hWnd, message, wParam, lParam)
                             : CallWindowProcA(own.proc, hWnd, message, wParam, lParam);
    // Read after the call above, which may run a whole message loop during which the driver can
    // come or go.
    DialogDriver* self = t_pDriver;
    if (self) {
        try {
            if (message == WM_INITDIALOG)
                self->OnDialogOpened(hWnd);
            else if (message == WM_DESTROY && self->FindOpen(hWnd))
                self->OnDialogClosed(hWnd);
        } catch (...) {
            // Nothing unwinds into the system; the dialog goes on undriven.
        }
    }
    // The last message of a window. Its handle may be reused afterwards, and a stale entry would
    // make Watch skip the new window.
    if (message == WM_NCDESTROY) {
        Watched& w = TheWatched();
        std::lock_guard<std::mutex> lock(w.mutex);
        w.procs.erase(hWnd);
    }
    return result;
}

LRESULT CALLBACK DialogDriver::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogDriver* self = t_pDriver;
    // While the constructor creates the window, the thread's driver pointer is still null, so
    // those messages take the default path.
    if (self && hWnd == self->m_hWnd && (message == kStepMessage || message == kClickMessage || message == WM_TIMER)) {
        try {
            if (message == kStepMessage)
                self->Advance(wParam);
            else if (message == kClickMessage)
                self->DeliverClick();
            else
                self->OnTimeout(wParam);
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

DialogDriver::Open& DialogDriver::Register(HWND hDialog)
{
    Watch(hDialog);   // one opened before the driver
    Open dialog;
    dialog.hwnd = hDialog;
    dialog.record = NewRecord(hDialog);
    m_open.push_back(dialog);
    return m_open.back();
}

void DialogDriver::OnDialogOpened(HWND hDialog)
{
    if (FindOpen(hDialog))
        return;
    // A copy, because the plan may open dialogs or take the records, and either changes m_records.
    const DialogView view = RecordOf(Register(hDialog)).opened;
    Actions actions;
    try {
        if (m_plan)
            actions = m_plan(view);
    } catch (const std::exception& e) {
        // A failed plan turns into a cancel, so the dialog still closes and the failure is
        // recorded against it.
        actions = {Cancel(std::string("its plan failed: ") + e.what())};
    } catch (...) {
        actions = {Cancel("its plan failed")};
    }
    // The plan may have run a dialog of its own.
    Open* open = FindOpen(hDialog);
    if (!open)
        return;
    open->actions.assign(actions.begin(), actions.end());
    // A dialog for which the plan has no actions may stay open for the time-out, then it is
    // cancelled, so that its modal loop does not block the thread for good.
    if (open->actions.empty())
        StartTimeout(*open);
    Schedule();
}

void DialogDriver::OnDialogClosed(HWND hDialog)
{
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it->hwnd != hDialog)
            continue;
        std::string left;
        // Actions that did not get their turn are reported, as in "closed before click OK, type
        // 1001 "abc"". A pending cancel is left out, since the dialog is gone as it wished.
        for (const Action& a : it->actions)
            if (a.kind != Action::Kind::Cancel)
                left += (left.empty() ? "" : ", ") + a.name;
        // Before the erase, since the problem is written through the entry.
        if (!left.empty())
            Problem(*it, "closed before " + left);
        if (it->timer)
            KillTimer(m_hWnd, it->timer);
        m_open.erase(it);
        break;
    }
    Schedule();   // the dialog below goes on
}

void DialogDriver::Schedule()
{
    // Makes earlier step messages void. After two calls that post tokens 5 and 6, Advance returns
    // at once for 5 and acts on 6, so several calls still lead to one step.
    PostMessageA(m_hWnd, kStepMessage, ++m_token, 0);
}

void DialogDriver::Advance(WPARAM token)
{
    if (token != m_token)
        return;   // a later step message counts
    // The step message was posted behind the keys and clicks of the last action, so these have
    // been handled with the modifiers held.
    ReleaseModifiers();
    // Messages that the last step left in the queue are handled first.
    if (HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) && m_idleRounds < kIdleRounds) {
        // The new step message goes behind what is waiting. The count keeps a window that posts to
        // itself all the time from holding up the steps.
        ++m_idleRounds;
        Schedule();
        return;
    }
    m_idleRounds = 0;
    // A user acts in the dialog opened last.
    while (!m_open.empty() && !IsWindow(m_open.back().hwnd)) {
        // Drops dialogs whose window went away without passing through OnDialogClosed.
        if (m_open.back().timer)
            KillTimer(m_hWnd, m_open.back().timer);
        m_open.pop_back();
    }
    // A top dialog without actions also holds back those below it; OnDialogClosed schedules them
    // when it goes.
    if (m_open.empty() || m_open.back().actions.empty())
        return;
    Open& dialog = m_open.back();
    if (!IsWindowVisible(dialog.hwnd)) {
        // Not shown yet: wait, but not for ever.
        DWORD now = GetTickCount();
        if (!dialog.hiddenSince)
            dialog.hiddenSince = now;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms.
        if (now - dialog.hiddenSince > m_timeoutMs)
            CancelDialog(dialog, "it is not shown");
        else
            SetTimer(m_hWnd, kRetryTimer, kRetryMs, nullptr);
        return;
    }
    dialog.hiddenSince = 0;
    Perform(dialog);
}

void DialogDriver::Problem(Open& dialog, const std::string& text)
{
    RecordOf(dialog).problems.push_back(text);
}

void DialogDriver::CancelDialog(Open& dialog, const std::string& reason)
{
    if (!reason.empty())
        Problem(dialog, reason + "; cancelled");
    // Cleared before the dialog closes, so that OnDialogClosed does not report the dropped actions
    // as well.
    dialog.actions.clear();
    dialog.focusAsked = false;
    dialog.cancelled = true;
    // What a click on a Cancel button would send. Posted, not sent, so the caller finishes its
    // work on the entry before the dialog can close.
    PostMessageA(dialog.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.hwnd, IDCANCEL)));
    // One that does not give way to the cancel is destroyed after the time-out.
    if (dialog.timer)
        KillTimer(m_hWnd, dialog.timer);
    // StartTimeout does nothing while a timer is set; zero gives the cancel a full time-out of its
    // own.
    dialog.timer = 0;
    StartTimeout(dialog);
}

void DialogDriver::StartTimeout(Open& dialog)
{
    if (dialog.timer)
        return;
    // Numbers are not used again, so a WM_TIMER still queued from a killed timer matches no
    // dialog.
    dialog.timer = m_nextTimer++;
    SetTimer(m_hWnd, dialog.timer, m_timeoutMs, nullptr);
}

void DialogDriver::OnTimeout(UINT_PTR timer)
{
    // System timers repeat; killing it here makes each a one-shot.
    KillTimer(m_hWnd, timer);
    if (timer == kRetryTimer) {
        Schedule();
        return;
    }
    for (Open& o : m_open)
        if (o.timer == timer) {
            if (!IsWindow(o.hwnd) || !o.actions.empty())
                return;
            // The second stage. With a time-out of 5000 ms, a dialog is cancelled 5 seconds after
            // its last action and destroyed 5 seconds after that.
            if (o.cancelled) {
                Problem(o, "still open " + std::to_string(m_timeoutMs) + " ms after it was cancelled; destroyed");
                // Comes back through DialogProc to OnDialogClosed, which erases the entry, so o
                // must not be used after this.
                DestroyWindow(o.hwnd);
            } else {
                CancelDialog(o, "still open " + std::to_string(m_timeoutMs) + " ms after its actions");
            }
            return;
        }
}

void DialogDriver::Perform(Open& dialog)
{
    HWND hDialog = dialog.hwnd;
    // A copy, because a check may run code that changes the list of actions.
    Action action = dialog.actions.front();
    bool done = true;
    std::string problem;
    HWND hControl = nullptr;
    if (action.id && action.kind != Action::Kind::Key) {
        hControl = FindControl(hDialog, action.id);
        if (!hControl)
            problem = "the dialog has no such control";
        else if (!IsWindowVisible(hControl))
            problem = "the control is hidden";
        else if (!EnabledForUser(hControl))
            problem = "the control is disabled";
    }
    if (problem.empty()) {
        switch (action.kind) {
        case Action::Kind::Click:
        case Action::Kind::DoubleClick:
        case Action::Kind::Wheel:
            problem = Mouse(hControl, action);
            break;
        case Action::Kind::Focus:
            // Lets the dialog move the focus itself, which also updates its default button; a
            // plain SetFocus would not.
            PostMessageA(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
            break;
        case Action::Kind::Type:
            // Typing into a control takes two steps if it lacks the focus. The first asks for the
            // focus and leaves the action in place; the next types, or reports a problem when the
            // control has refused.
            if (hControl && !Within(GetFocus(), hControl)) {
                if (dialog.focusAsked) {
                    problem = "the control does not take the focus";
                } else {
                    dialog.focusAsked = true;
                    PostMessageA(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
                    done = false;
                }
            } else {
                HWND hTarget = KeyTarget(hDialog);
                // Characters go straight in as WM_CHAR, without key presses. The cast keeps bytes
                // above 0x7F from being sign-extended.
                for (char c : action.text)
                    PostMessageA(hTarget, WM_CHAR, static_cast<unsigned char>(c), 1);
            }
            break;
        case Action::Kind::Key:
            PressKey(KeyTarget(hDialog), action);
            break;
        case Action::Kind::CloseBox:
            if (GetWindowLongA(hDialog, GWL_STYLE) & WS_SYSMENU)
                PostMessageA(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                problem = "the dialog has no close box";
            break;
        case Action::Kind::Check:
            try {
                // The check gets a fresh snapshot. If it throws, the problem is recorded, yet the
                // action counts as done and the next ones still run.
                if (action.check)
                    action.check(Snapshot(hDialog));
            } catch (const std::exception& e) {
                if (Open* o = FindOpen(hDialog))
                    Problem(*o, action.name + ": " + e.what());
            } catch (...) {
                if (Open* o = FindOpen(hDialog))
                    Problem(*o, action.name + ": failed");
            }
            break;
        case Action::Kind::Cancel:
            // Returns without the common ending: the list is already cleared, so there is nothing
            // to take off or to note as done.
            CancelDialog(dialog, action.text);
            Schedule();
            return;
        }
    }
    // The check or the mouse activation may have run a dialog of its own.
    Open* o = FindOpen(hDialog);
    if (!o)
        return;
    if (!problem.empty()) {
        CancelDialog(*o, action.name + ": " + problem);
    } else if (done) {
        o->focusAsked = false;
        // Noted once the input is queued; its effect on the dialog comes later, as the messages
        // are handled.
        RecordOf(*o).done.push_back(action.name);
        if (!o->actions.empty())
            o->actions.pop_front();
        if (o->actions.empty())
            StartTimeout(*o);
    }
    Schedule();
}

// Keys go to the focused window if it belongs to the dialog, otherwise to the dialog itself.
HWND DialogDriver::KeyTarget(HWND hDialog)
{
    HWND hFocus = GetFocus();
    return Within(hFocus, hDialog) ? hFocus : hDialog;
}

// Returns a problem text, or an empty string once the input is queued.
std::string DialogDriver::Mouse(HWND hControl, const Action& action)
{
    RECT client = {};
    GetClientRect(hControl, &client);
    if (IsRectEmpty(&client))
        return "the control has no area";
    POINT pt = action.at;
    // A client area of 75 by 23 gives the point 37,11.
    if (pt.x < 0)
        pt = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    if (!PtInRect(&client, pt))
        return "the point lies outside the control";
    // The window under the point takes the click.
    HWND hTarget = hControl;
    for (;;) {
        // Looks at direct children only, hence the loop down to the innermost window. Disabled
        // windows are not skipped, so that one covering the point is reported below.
        HWND hChild = ChildWindowFromPointEx(hTarget, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!hChild || hChild == hTarget)
            break;
        MapWindowPoints(hTarget, hChild, &pt, 1);
        hTarget = hChild;
    }
    if (!IsWindowEnabled(hTarget))
        return "the window under the point is disabled";
    HoldModifiers(action.modifiers);
    // Mouse messages have flags for Shift and Ctrl but none for Alt, which shows in the keyboard
    // state alone.
    WPARAM keys = ((action.modifiers & kShift) ? MK_SHIFT : 0) | ((action.modifiers & kCtrl) ? MK_CONTROL : 0);
    if (action.kind == Action::Kind::Wheel) {
        // Not a click: it neither activates nor captures, and it comes in
        // screen coordinates.
        POINT screen = pt;
        ClientToScreen(hTarget, &screen);
        // The distance is signed and sits in the high word: -2 notches are -240, stored as 0xFF10.
        PostMessageA(hTarget, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(action.notches * WHEEL_DELTA)),
                     MAKELPARAM(screen.x, screen.y));
        return std::string();
    }
    LPARAM where = MAKELPARAM(pt.x, pt.y);
    PendingClick click;
    click.hTarget = hTarget;
    click.messages = {{WM_MOUSEMOVE, keys, where}, {WM_LBUTTONDOWN, keys | MK_LBUTTON, where},
                      {WM_LBUTTONUP, keys, where}};
    if (action.kind == Action::Kind::DoubleClick) {
        // Windows whose class does not ask for double clicks get a second ordinary press, as they
        // would from the system.
        bool dblclks = (GetClassLongA(hTarget, GCL_STYLE) & CS_DBLCLKS) != 0;
        click.messages.push_back({static_cast<UINT>(dblclks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN), keys | MK_LBUTTON, where});
        click.messages.push_back({WM_LBUTTONUP, keys, where});
    }
    // Delivered later through a message, because a click can open a modal dialog that returns only
    // when closed. Perform must have taken the action off the list by then.
    m_clicks.push_back(click);
    PostMessageA(m_hWnd, kClickMessage, 0, 0);
    return std::string();
}

void DialogDriver::DeliverClick()
{
    if (m_clicks.empty())
        return;
    PendingClick click = m_clicks.front();
    // Taken off before anything is sent: a click may start a modal loop, in which the next click
    // message arrives.
    m_clicks.pop_front();
    if (!IsWindow(click.hTarget))
        return;
    // As the system does before it passes a button press on.
    LRESULT activate = SendMessageA(click.hTarget, WM_MOUSEACTIVATE,
                                    reinterpret_cast<WPARAM>(GetAncestor(click.hTarget, GA_ROOT)),
                                    MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // With these answers the window wants the press swallowed, so the click ends here.
    if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT)
        return;
    // The window is tested before each message, as an earlier one may have destroyed it.
    for (const PendingClick::Message& m : click.messages)
        if (IsWindow(click.hTarget))
            SendMessageA(click.hTarget, m.message, m.wParam, m.lParam);
}

void DialogDriver::PressKey(HWND hTarget, const Action& action)
{
    bool alt = (action.modifiers & kAlt) != 0;
    UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    const UINT modifierKeys[][2] = {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}};
    // The keyboard state is set before the messages are handled, since TranslateMessage and
    // GetKeyState go by it. It stays until the next step calls ReleaseModifiers.
    HoldModifiers(action.modifiers);
    for (const auto& m : modifierKeys)
        if (action.modifiers & m[0])
            PostMessageA(hTarget, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, m[1], KeyParam(m[1], false, alt));
    // For Ctrl+Shift+F the order is Shift down, Ctrl down, F down, F up, Shift up, Ctrl up.
    PostMessageA(hTarget, down, action.key, KeyParam(action.key, false, alt));
    PostMessageA(hTarget, up, action.key, KeyParam(action.key, true, alt));
    for (const auto& m : modifierKeys)
        if (action.modifiers & m[0])
            PostMessageA(hTarget, m[1] == VK_MENU ? WM_KEYUP : up, m[1], KeyParam(m[1], true, false));
}

void DialogDriver::HoldModifiers(UINT modifiers)
{
    if (!modifiers)
        return;
    // Saved on the first hold only; a second hold before the release would otherwise save the
    // altered state as the one to restore.
    if (!m_heldModifiers)
        GetKeyboardState(m_keyState);
    BYTE state[256];
    std::memcpy(state, m_keyState, sizeof state);
    const UINT keys[][3] = {{kShift, VK_SHIFT, VK_LSHIFT}, {kCtrl, VK_CONTROL, VK_LCONTROL}, {kAlt, VK_MENU, VK_LMENU}};
    // The high bit marks a key as pressed. Both the general and the left-hand code are set, as a
    // control may ask for either.
    for (const auto& k : keys)
        if (modifiers & k[0])
            state[k[1]] = state[k[2]] = 0x80;
    SetKeyboardState(state);
    m_heldModifiers = true;
}

void DialogDriver::ReleaseModifiers()
{
    if (!m_heldModifiers)
        return;
    SetKeyboardState(m_keyState);
    m_heldModifiers = false;
}

// Adds actions to a dialog and pumps messages until they are done. True when the dialog has
// closed, or has no actions left and the queue is empty; false after the time-out or on WM_QUIT.
bool DialogDriver::Run(HWND hDialog, Actions actions)
{
    Open* dialog = FindOpen(hDialog);
    if (!dialog)
        dialog = &Register(hDialog);
    // A time-out left from earlier actions must not cancel the dialog during the new ones. Perform
    // starts another after the last of them.
    if (dialog->timer) {
        KillTimer(m_hWnd, dialog->timer);
        dialog->timer = 0;
    }
    dialog->cancelled = false;
    dialog->actions.insert(dialog->actions.end(), actions.begin(), actions.end());
    Schedule();
    DWORD start = GetTickCount();
    for (;;) {
        // Looked up anew in each round, because the messages pumped may have closed the dialog.
        dialog = FindOpen(hDialog);
        MSG msg;
        bool waiting = PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
        if (!dialog || (dialog->actions.empty() && !waiting))
            return true;
        if (GetTickCount() - start > m_timeoutMs)
            return false;
        if (waiting) {
            if (!Pump())
                return false;
        } else {
            // Wakes for new messages, and at the latest after 50 ms, so that the time-out above is
            // checked even when nothing arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
}

bool DialogDriver::Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posted again so that the message loop outside this one sees the request to quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        HWND hRoot = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        // Gives modeless dialogs the keyboard handling of a modal loop, such as Tab, Enter and
        // Esc. A message handled here must not be dispatched again.
        if (hRoot && FindOpen(hRoot) && IsDialogMessageA(hRoot, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

} // namespace qortest
