// The call log and the outcomes of the stand-ins (standinkit.h).
#include "standinkit.h"
#include "standinkit/Call.h"
#include "standinkit/Guarded.h"
#include "standinkit/ThreadTexts.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Entries kept at the most; later ones are counted only.
const size_t kLogLimit = 1000000;

struct Registered
{
    std::string library;
    std::string signature;
};

// A line of the engine call trace, kept as it came: its channel and text
// stand one behind the other in the state's line texts.
struct Line
{
    const Registered* function = nullptr;   // null: the entry is no line
    size_t at = 0;
    size_t channelSize = 0;
    size_t textSize = 0;
    bool hasChannel = false;
    bool hasText = false;
    const void* client = nullptr;
    int state = 0;
};

struct Entry
{
    DWORD thread;
    size_t depth;
    LONGLONG begin;
    LONGLONG end;
    bool ended;
    std::string call;     // JSON texts; empty for a line
    std::string ending;
    Line line;
};

struct Outcomes
{
    std::deque<std::string> once;
    std::string always;
};

struct State
{
    std::mutex mutex;
    std::atomic<bool> logging{false};
    LONGLONG frequency = 1;
    LONGLONG origin = 0;
    std::vector<Entry> entries;
    size_t dropped = 0;
    std::string lineTexts;                     // of the lines among the entries
    const Registered* lineFunction = nullptr;  // the function of the line logged last, by its name
    std::string lineFunctionName;
    std::map<DWORD, std::vector<long>> open;   // by thread: entries begun and not ended
    std::map<std::string, Registered, std::less<>> functions;
    std::map<std::string, Outcomes, std::less<>> outcomes;
    std::atomic<size_t> outcomeFunctions{0};   // outcomes.size(), read without the lock
    standinkit::ThreadTexts texts;             // handed out
};

// Made once and never destroyed: stand-ins may log while the process ends.
State& S()
{
    // C++ makes the first initialisation of a local static thread-safe, so no lock is needed here.
    static State* state = new State;
    return *state;
}

LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Keeps a text for the calling thread.
const char* Keep(std::string text)
{
    return S().texts.Keep(std::move(text));
}

long long Microseconds(LONGLONG ticks)
{
    // With 10000000 ticks a second, 25000 ticks after the origin are 2500 microseconds. The
    // product is formed as a double, so it cannot overflow a 64-bit integer.
    return static_cast<long long>((ticks - S().origin) * 1000000.0 / static_cast<double>(S().frequency));
}

void Merge(Json& into, const std::string& text)
{
    // Without exceptions, a text that does not parse becomes a discarded value, which is no object
    // and adds nothing.
    Json members = Json::parse(text, nullptr, false);
    if (!members.is_object())
        return;
    // A later member replaces an earlier one of the same name.
    for (auto it = members.begin(); it != members.end(); ++it)
        into[it.key()] = it.value();
}

// Entries begun and not ended on the thread; the caller holds the lock.
size_t OpenOf(DWORD thread)
{
    const auto it = S().open.find(thread);
    return it == S().open.end() ? 0 : it->second.size();
}

// A line's entry, as the call of its function shows it; the caller holds the lock.
Json LineJson(const Line& line)
{
    standinkit::Signature signature;
    standinkit::ParseSignature(line.function->signature, signature);
    const std::string channel = S().lineTexts.substr(line.at, line.channelSize);
    const std::string text = S().lineTexts.substr(line.at + line.channelSize, line.textSize);
    const Json values[] = {standinkit::Value<const char*>::Show(line.hasChannel ? channel.c_str() : nullptr),
                           standinkit::Value<const char*>::Show(line.hasText ? text.c_str() : nullptr),
                           standinkit::Value<const void*>::Show(line.client)};
    Json args = Json::array();
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        const standinkit::Param* param = i < signature.params.size() ? &signature.params[i] : nullptr;
        args.push_back(
            Json{{"name", param ? param->name : "?"}, {"type", param ? param->type : "?"}, {"in", values[i]}});
    }
    return Json{{"library", line.function->library},
                {"function", signature.name},
                {"kind", "log"},
                {"args", args},
                {"line", Json{{"where", channel}, {"text", text}}},
                {"state", line.state}};
}

// Outcomes as JSON: {"function": {"once": [...], "always": ...}}.
Json OutcomesJson()
{
    // The caller holds the lock. Each outcome stays a string inside the JSON, so
    // standinkit_RestoreOutcomes gets back the exact text.
    Json all = Json::object();
    for (const auto& f : S().outcomes) {
        Json once = Json::array();
        for (const std::string& o : f.second.once)
            once.push_back(o);
        all[f.first] = Json{{"once", once}, {"always", f.second.always}};
    }
    return all;
}

using standinkit::Guarded;

// A text of a registered function, "" for a function nobody registered.
const char* RegisteredText(const char* function, std::string Registered::*member)
{
    State& s = S();
    return Guarded(static_cast<const char*>(""), [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = function ? s.functions.find(function) : s.functions.end();
        return Keep(it == s.functions.end() ? std::string() : it->second.*member);
    });
}

} // namespace

extern "C" {

void __cdecl standinkit_SetLogging(int on)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The clock starts only when logging goes from off to on; turning it on twice keeps the times
    // of a running log.
    if (on && !s.logging) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        s.frequency = frequency.QuadPart ? frequency.QuadPart : 1;
        s.origin = Now();
    }
    s.logging = on != 0;
}

int __cdecl standinkit_IsLogging(void)
{
    return S().logging ? 1 : 0;
}

long __cdecl standinkit_Begin(const char* entry)
{
    State& s = S();
    if (!s.logging || !entry)
        return -1;
    return Guarded(-1L, [&] {
        const LONGLONG now = Now();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.entries.size() >= kLogLimit) {
            ++s.dropped;
            return -1L;
        }
        std::vector<long>& open = s.open[GetCurrentThreadId()];
        s.entries.push_back(Entry{GetCurrentThreadId(), open.size(), now, now, false, entry, std::string(), Line()});
        const long index = static_cast<long>(s.entries.size() - 1);
        open.push_back(index);
        return index;
    });
}

void __cdecl standinkit_End(long index, const char* ending)
{
    // Logging is not tested, so a call begun before logging was turned off still gets its ending.
    State& s = S();
    Guarded(0, [&] {
        const LONGLONG now = Now();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (index < 0 || static_cast<size_t>(index) >= s.entries.size())
            return 0;
        Entry& entry = s.entries[static_cast<size_t>(index)];
        entry.end = now;
        entry.ended = true;
        entry.ending = ending ? ending : "";
        // The list of the thread that began the call, which need not be the one ending it.
        std::vector<long>& open = s.open[entry.thread];
        // Searched from the back, where the innermost call stands: with 3 and 7 open, ending 7
        // leaves 3.
        for (size_t i = open.size(); i-- > 0;)
            if (open[i] == index) {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return 0;
    });
}

void __cdecl standinkit_Line(const char* function, const char* channel, const char* text, const void* client,
                             int state)
{
    State& s = S();
    if (!s.logging || !function)
        return;
    Guarded(0, [&] {
        const LONGLONG now = Now();
        const DWORD thread = GetCurrentThreadId();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.lineFunction || s.lineFunctionName != function) {
            const auto registered = s.functions.find(function);
            if (registered == s.functions.end())
                return 0;
            s.lineFunction = &registered->second;   // map entries stay where they are
            s.lineFunctionName = function;
        }
        if (s.entries.size() >= kLogLimit) {
            ++s.dropped;
            return 0;
        }
        Line line;
        line.function = s.lineFunction;
        line.at = s.lineTexts.size();
        line.hasChannel = channel != nullptr;
        line.hasText = text != nullptr;
        line.channelSize = channel ? std::strlen(channel) : 0;
        line.textSize = text ? std::strlen(text) : 0;
        line.client = client;
        line.state = state;
        s.lineTexts.append(channel ? channel : "", line.channelSize).append(text ? text : "", line.textSize);
        s.entries.push_back(Entry{thread, OpenOf(thread), now, now, true, std::string(), std::string(), line});
        return 0;
    });
}

void __cdecl standinkit_Restart(void)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
    s.lineTexts.clear();
    s.open.clear();
    s.dropped = 0;
    s.origin = Now();
}

long __cdecl standinkit_Count(void)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<long>(s.entries.size());
}

const char* __cdecl standinkit_Entry(long index)
{
    State& s = S();
    return Guarded(static_cast<const char*>("{}"), [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (index < 0 || static_cast<size_t>(index) >= s.entries.size())
            return Keep("{}");
        const Entry& entry = s.entries[static_cast<size_t>(index)];
        Json json = Json::object();
        if (entry.line.function) {
            json = LineJson(entry.line);
        } else {
            Merge(json, entry.call);
            if (entry.ended)
                Merge(json, entry.ending);
        }
        json["us"] = Microseconds(entry.begin);
        if (entry.ended)
            json["endUs"] = Microseconds(entry.end);
        json["depth"] = entry.depth;
        json["thread"] = entry.thread;
        // A line's texts are the caller's bytes.
        return Keep(json.dump(-1, ' ', false, Json::error_handler_t::replace));
    });
}

void __cdecl standinkit_Register(const char* library, const char* signature)
{
    if (!library || !signature)
        return;
    Guarded(0, [&] {
        // The name stands before the parenthesis, behind the result type.
        std::string text = signature;
        const size_t open = text.find('(');
        // Searches back from the parenthesis: in "bool F(id a)" that stands at 6 and the blank at
        // 4, so the name is the one character at 5.
        const size_t blank = text.find_last_of(" \t", open);
        if (open == std::string::npos || blank == std::string::npos)
            return 0;
        std::lock_guard<std::mutex> lock(S().mutex);
        // Functions are keyed by name alone; registering a name again replaces its library and
        // signature.
        S().functions[text.substr(blank + 1, open - blank - 1)] = Registered{library, signature};
        return 0;
    });
}

const char* __cdecl standinkit_Signature(const char* function)
{
    return RegisteredText(function, &Registered::signature);
}

const char* __cdecl standinkit_Library(const char* function)
{
    return RegisteredText(function, &Registered::library);
}

const char* __cdecl standinkit_Functions(void)
{
    State& s = S();
    return Guarded(static_cast<const char*>("[]"), [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        Json names = Json::array();
        for (const auto& f : s.functions)
            names.push_back(f.first);
        return Keep(names.dump());
    });
}

int __cdecl standinkit_SetOutcome(const char* function, int once, const char* outcome)
{
    State& s = S();
    return Guarded(-1, [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!function || !outcome || !s.functions.count(function))
            return -1;
        Outcomes& o = s.outcomes[function];
        if (once)
            o.once.push_back(outcome);
        else
            o.always = outcome;
        s.outcomeFunctions = s.outcomes.size();
        return 0;
    });
}

void __cdecl standinkit_ClearOutcomes(const char* function)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (function) {
        const auto it = s.outcomes.find(function);
        if (it != s.outcomes.end())
            s.outcomes.erase(it);
    } else {
        s.outcomes.clear();
    }
    s.outcomeFunctions = s.outcomes.size();
}

int __cdecl standinkit_HasOutcome(const char* function)
{
    State& s = S();
    if (!function || s.outcomeFunctions == 0)
        return 0;
    return Guarded(0, [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto it = s.outcomes.find(function);
        return it != s.outcomes.end() && (!it->second.once.empty() || !it->second.always.empty()) ? 1 : 0;
    });
}

const char* __cdecl standinkit_TakeOutcome(const char* function)
{
    State& s = S();
    return Guarded(static_cast<const char*>(""), [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = function ? s.outcomes.find(function) : s.outcomes.end();
        if (it == s.outcomes.end())
            return Keep(std::string());
        Outcomes& o = it->second;
        // With A and B queued and C for every call, four calls get A, B, C and C.
        if (o.once.empty())
            return Keep(o.always);
        // Moved out first, since pop_front destroys the element.
        std::string next = std::move(o.once.front());
        o.once.pop_front();
        return Keep(std::move(next));
    });
}

const char* __cdecl standinkit_SaveOutcomes(void)
{
    State& s = S();
    return Guarded(static_cast<const char*>("{}"), [&] {
        std::lock_guard<std::mutex> lock(s.mutex);
        return Keep(OutcomesJson().dump());
    });
}

int __cdecl standinkit_RestoreOutcomes(const char* saved)
{
    State& s = S();
    return Guarded(-1, [&] {
        const Json all = Json::parse(saved ? saved : "", nullptr, false);
        if (!all.is_object())
            return -1;
        std::map<std::string, Outcomes, std::less<>> outcomes;
        for (auto it = all.begin(); it != all.end(); ++it) {
            Outcomes& o = outcomes[it.key()];
            for (const Json& once : it.value().value("once", Json::array()))
                o.once.push_back(once.get<std::string>());
            o.always = it.value().value("always", std::string());
        }
        std::lock_guard<std::mutex> lock(s.mutex);
        s.outcomes.swap(outcomes);
        s.outcomeFunctions = s.outcomes.size();
        return 0;
    });
}

} // extern "C"
