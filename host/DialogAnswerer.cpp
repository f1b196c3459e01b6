#include "DialogAnswerer.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "standinkit.h"
#include "standinkit/Call.h"

namespace qorhost {

namespace {

// The module's dialogs take their icons from the language library.
const char kLanguageLibrary[] = "k4plugrs.dll";

// Window class names ignore case, hence the comparison without it. Check boxes, radio buttons and
// group boxes are of this class too; IsPushButton narrows it by style.
bool IsButton(const qortest::ControlView& control)
{
    return _stricmp(control.className.c_str(), "Button") == 0;
}

// A control named by a script: a standard button's name or a positive id; 0 for neither.
int ControlId(const std::string& text)
{
    if (int id = qortest::ButtonByName(text))
        return id;
    char* end = nullptr;
    // Base 0 takes decimal, 0x hexadecimal and leading-zero octal, so "0x10" is 16 and "010" is 8.
    // The whole text has to be used up: "12a" stops at the "a" and gives 0.
    long id = std::strtol(text.c_str(), &end, 0);
    return !text.empty() && *end == '\0' && id > 0 ? static_cast<int>(id) : 0;
}

// One field of a control as a script reads it.
std::string FieldOf(const qortest::ControlView& control, const std::string& field, const std::string& expected)
{
    if (field == "text")
        return standinkit::Utf8FromAnsi(control.text);
    if (field == "visible")
        return control.visible ? "1" : "0";
    if (field == "enabled")
        return control.enabled ? "1" : "0";
    if (field == "focused")
        return control.focused ? "1" : "0";
    if (field == "checked")
        return std::to_string(control.checked);
    if (field == "icon") {
        // The id of the language library's icon that it shows, when it is the one expected.
        if (!control.icon)
            return "0";
        int id = std::atoi(expected.c_str());
        HMODULE hLanguage = GetModuleHandleA(kLanguageLibrary);
        return hLanguage && id > 0 && qortest::IconResource(control.icon, hLanguage, {id}) == id ? expected
                                                                                                 : "another icon";
    }
    throw std::invalid_argument(field);
}

bool IsField(const std::string& field)
{
    static const char* const fields[] = {"text", "visible", "enabled", "focused", "checked", "icon"};
    for (const char* f : fields)
        if (field == f)
            return true;
    return false;
}

bool IsPushButton(const qortest::ControlView& control)
{
    // The button types are values within the masked bits, not flags. BS_PUSHBUTTON is 0, so it can
    // only be found by comparing the masked type, not by testing a bit.
    const DWORD type = control.style & BS_TYPEMASK;
    return IsButton(control) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Collects numeric icon ids into the vector whose address travels in the last parameter. Icons
// named by a string are passed over, as their name is a pointer and no id; returning TRUE keeps
// the enumeration going.
BOOL CALLBACK AddIconId(HMODULE, LPCSTR, LPSTR name, LONG_PTR ids)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int>*>(ids)->push_back(static_cast<int>(reinterpret_cast<UINT_PTR>(name)));
    return TRUE;
}

// The icon a dialog shows: a system icon by its message-box name, else one of
// the language library's icons.
std::string IconName(const qortest::DialogView& view)
{
    static const struct
    {
        LPCSTR id;
        const char* name;
    } kSystemIcons[] = {{IDI_HAND, "hand"},
                        {IDI_QUESTION, "question"},
                        {IDI_EXCLAMATION, "exclamation"},
                        {IDI_ASTERISK, "asterisk"},
                        {IDI_APPLICATION, "application"}};
    // The first visible control with an icon decides the answer: each path past the first test
    // returns, so later icons are not looked at.
    for (const qortest::ControlView& control : view.controls) {
        if (!control.icon || !control.visible)
            continue;
        for (const auto& system : kSystemIcons) {
            HICON hSystem = LoadIconA(nullptr, system.id);
            // Equal handles settle it at once; otherwise the two icons are compared, as a dialog
            // may hold a different handle for the same picture. LoadIconA gives shared icons here,
            // which must not be destroyed.
            if (hSystem && (hSystem == control.icon || qortest::SameIcon(hSystem, control.icon)))
                return system.name;
        }
        if (HMODULE hLanguage = GetModuleHandleA(kLanguageLibrary)) {
            std::vector<int> ids;
            EnumResourceNamesA(hLanguage, RT_GROUP_ICON, &AddIconId, reinterpret_cast<LONG_PTR>(&ids));
            if (int id = qortest::IconResource(control.icon, hLanguage, ids))
                return "k4plugrs:" + std::to_string(id);
        }
        return "other";
    }
    return "none";
}

// Lists the visible push buttons in the order of the view, without the ampersands that mark access
// keys. "&Yes" and a disabled "&No" become "Yes,No(disabled)".
std::string ButtonsOf(const qortest::DialogView& view)
{
    std::string buttons;
    for (const qortest::ControlView& control : view.controls) {
        if (!IsPushButton(control) || !control.visible)
            continue;
        std::string text;
        for (char c : control.text)
            if (c != '&')
                text += c;
        if (!control.enabled)
            text += "(disabled)";
        buttons += (buttons.empty() ? "" : ",") + text;
    }
    return buttons.empty() ? "none" : buttons;
}

const char kActionUsage[] =
    "usage: dialog ACTION ...; actions: click CONTROL [at X,Y], double-click CONTROL [at X,Y] (also with Shift+ "
    "or Ctrl+ before them), focus CONTROL, type \"TEXT\", "
    "type CONTROL=TEXT, key KEY, close-box, check CONTROL FIELD=VALUE ...";

// Types the script's text (UTF-8) as a keyboard of the code page does: the
// characters of the code page, shown as the script wrote them.
qortest::Action TypeAction(int id, const std::string& text)
{
    qortest::Action typed = id ? qortest::Type(id, standinkit::AnsiFromUtf8(text))
                               : qortest::Type(standinkit::AnsiFromUtf8(text));
    typed.name = (id ? qortest::Type(id, text) : qortest::Type(text)).name;
    return typed;
}

} // namespace

SeenDialog DialogAnswerer::Describe(const qortest::DialogView& view) const
{
    SeenDialog d;
    d.caption = standinkit::Utf8FromAnsi(view.caption);
    char owner[256] = "";
    if (!view.owner)
        d.owner = "null";
    else if (view.owner == m_hMainWindow)
        d.owner = "main";
    else if (GetWindowTextA(view.owner, owner, sizeof owner) > 0)
        d.owner = standinkit::Dumped(standinkit::Utf8FromAnsi(owner));
    else
        d.owner = standinkit::Value<HWND>::Show(view.owner).get<std::string>();
    for (const qortest::ControlView& c : view.controls)
        if (!c.text.empty() && !IsButton(c))
            d.texts.push_back(standinkit::Utf8FromAnsi(c.text));
    d.icon = IconName(view);
    d.buttons = ButtonsOf(view);
    return d;
}

// The driver keeps a callback that holds this object's address, so the object must stay where it
// is. m_driver is declared after the queue and the map, so both exist before it and outlive it.
DialogAnswerer::DialogAnswerer(bool ownDesktop)
    : m_driver([this](const qortest::DialogView& view) { return Plan(view); }, 20000, ownDesktop)
{
}

bool DialogAnswerer::Queue(const std::string& button)
{
    qortest::Action action;
    // The close box has no control id, so it is recognised before ControlId gets to see the word.
    if (_stricmp(button.c_str(), "close-box") == 0) {
        action = qortest::CloseBox();
    } else if (int id = ControlId(button)) {
        action = qortest::Click(id);
    } else {
        return false;
    }
    // The action carries the script's own word as its name, the same text that the entry shows as
    // its answer.
    action.name = button;
    m_queue.push_back(Entry{button, {action}});
    return true;
}

void DialogAnswerer::QueueActions(const std::vector<Word>& words)
{
    Entry entry;
    size_t i = 1;
    auto control = [&](const std::string& what) {
        int id = i < words.size() && !words[i].HasOp() ? ControlId(words[i].text) : 0;
        if (!id)
            throw ScriptError(what + " takes a control: a button name or a control id");
        ++i;
        return id;
    };
    while (i < words.size()) {
        const Word& word = words[i++];
        const std::string& verb = word.text;
        if (word.HasOp() || word.quoted)
            throw ScriptError("\"" + verb + "\" is no action; " + kActionUsage);
        UINT modifiers = 0;
        const std::string mouseVerb = qortest::TakeModifiers(verb, modifiers);
        if (mouseVerb == "click" || mouseVerb == "double-click") {
            if (modifiers & ~(qortest::kShift | qortest::kCtrl))
                throw ScriptError("\"" + verb + "\": a click takes Shift+ and Ctrl+ only");
            const int id = control(mouseVerb);
            // At a point of the control's client area, or at its centre.
            POINT at = {-1, -1};
            if (i < words.size() && !words[i].HasOp() && !words[i].quoted && words[i].text == "at") {
                int x = -1, y = -1, n = 0;
                const std::string point = i + 1 < words.size() && !words[i + 1].HasOp() ? words[i + 1].text : "";
                if (std::sscanf(point.c_str(), "%d,%d%n", &x, &y, &n) != 2 || n != static_cast<int>(point.size()) ||
                    x < 0 || y < 0)
                    throw ScriptError("at takes a point of the control: X,Y in pixels from its top left corner");
                at = POINT{x, y};
                i += 2;
            }
            entry.actions.push_back(mouseVerb == "click" ? qortest::Click(id, at, modifiers)
                                                         : qortest::DoubleClick(id, at, modifiers));
        } else if (verb == "focus") {
            entry.actions.push_back(qortest::Focus(control("focus")));
        } else if (verb == "type") {
            if (i >= words.size())
                throw ScriptError(kActionUsage);
            const Word& what = words[i++];
            if (what.HasOp() && what.op == "=" && ControlId(what.key))
                entry.actions.push_back(TypeAction(ControlId(what.key), what.value));
            else if (!what.HasOp())
                entry.actions.push_back(TypeAction(0, what.text));
            else
                throw ScriptError("type takes \"TEXT\" or CONTROL=TEXT");
        } else if (verb == "key") {
            UINT vk = 0, modifiers = 0;
            if (i >= words.size() || !qortest::KeyByName(words[i].text, vk, modifiers))
                throw ScriptError("key takes a key: Enter, Esc, Tab, F3, Delete, Shift+Tab, Ctrl+A ...");
            ++i;
            entry.actions.push_back(qortest::Key(vk, modifiers));
        } else if (verb == "close-box") {
            entry.actions.push_back(qortest::CloseBox());
        } else if (verb == "check") {
            int id = control("check");
            std::vector<Word> checks;
            while (i < words.size() && words[i].HasOp()) {
                if (!IsField(words[i].key))
                    throw ScriptError("\"" + words[i].key + "\" is no field of a control (text, visible, enabled, "
                                      "focused, checked, icon)");
                checks.push_back(words[i++]);
            }
            if (checks.empty())
                throw ScriptError("check takes a control and FIELD=VALUE ...");
            std::string name = "check " + words[i - checks.size() - 1].text;
            for (const Word& c : checks)
                name += " " + c.text;
            entry.actions.push_back(qortest::Check(name, [id, checks](const qortest::DialogView& view) {
                HWND hControl = qortest::FindControl(view.hwnd, id);
                if (!hControl)
                    throw std::runtime_error("the dialog has no such control");
                qortest::ControlView c = qortest::ReadControl(hControl, view.hwnd);
                for (const Word& check : checks) {
                    std::string actual = FieldOf(c, check.key, check.value);
                    if (!Holds(actual, check.op, check.value))
                        throw std::runtime_error(check.key + " is \"" + actual + "\", expected " + check.op + " \"" +
                                                 check.value + "\"");
                }
            }));
        } else {
            throw ScriptError("\"" + verb + "\" is no action; " + kActionUsage);
        }
    }
    if (entry.actions.empty())
        throw ScriptError(kActionUsage);
    for (const qortest::Action& a : entry.actions)
        entry.answer += (entry.answer.empty() ? "" : ", ") + a.name;
    m_queue.push_back(entry);
}

void DialogAnswerer::QueueAgain(const SeenDialog& seen)
{
    m_queue.push_back(Entry{seen.answer, seen.actions});
}

qortest::Actions DialogAnswerer::Plan(const qortest::DialogView& view)
{
    const SeenDialog seen = Describe(view);
    const std::string answer = m_queue.empty() ? "(no answer)" : m_queue.front().answer;
    m_owners[view.hwnd] = seen.owner;
    const standinkit::Json logged = {{"library", "dialog"}, {"function", "dialog"}, {"kind", "dialog"},
                                   {"caption", seen.caption}, {"icon", seen.icon},
                                   {"buttons", seen.buttons}, {"answer", answer}, {"owner", seen.owner}};
    standinkit_End(standinkit_Begin(standinkit::Dumped(logged).c_str()), "{}");
    if (m_queue.empty())
        return {qortest::Cancel("no answer was queued for it")};
    Entry entry = m_queue.front();
    m_queue.pop_front();
    m_answers[view.hwnd] = entry;
    return entry.actions;
}

std::vector<SeenDialog> DialogAnswerer::TakeSeen()
{
    std::vector<SeenDialog> seen;
    for (const qortest::DialogDriver::Record& r : m_driver.TakeRecords()) {
        SeenDialog d = Describe(r.opened);
        auto owner = m_owners.find(r.opened.hwnd);
        if (owner != m_owners.end())
            d.owner = owner->second;
        auto answer = m_answers.find(r.opened.hwnd);
        if (answer != m_answers.end()) {
            d.answer = answer->second.answer;
            d.actions = answer->second.actions;
        }
        for (const std::string& p : r.problems)
            d.problem += (d.problem.empty() ? "" : "; ") + p;
        seen.push_back(d);
    }
    m_answers.clear();
    m_owners.clear();
    return seen;
}

} // namespace qorhost
