/*
 * Turns the text entries of the process's call log into LoggedCall objects and switches logging on
 * and off. All the reading functions of CallLog go through Entries, which filters by function and
 * library and skips what Forget marked. Two pieces of state are shared by the whole process: the
 * number of living CallLog objects and the per-library marks. The marks are positions in the
 * current log, so they are valid only until Clear restarts it.
 */
#include "CallLog.h"

#include <cstdlib>
#include <map>

#include "standinkit.h"
#include "standinkit/Call.h"
#include "standinkit/Text.h"

namespace qortest {

namespace {

// One lasting null object, so that lookups returning a reference have something to refer to when
// nothing is found.
const nlohmann::json& Null()
{
    static const nlohmann::json null;
    return null;
}

// The value under key of the member of an array of {"name": ..., key: ...} with that name.
const nlohmann::json& Named(const nlohmann::json& entry, const char* array, const std::string& name, const char* key)
{
    const auto it = entry.find(array);
    if (it == entry.end() || !it->is_array())
        return Null();
    // The first item with that name that also has the key wins. The contains test has to precede
    // item[key], since the const operator[] of the JSON library requires an existing key.
    for (const nlohmann::json& item : *it)
        if (item.is_object() && item.value("name", "") == name && item.contains(key))
            return item[key];
    return Null();
}

// Per library, the index of its first entry that CallLog::Forget left to the readers.
std::map<std::string, long> g_forgotten;

// A library that was never forgotten starts at 0, so all its entries are kept.
long FirstKept(const std::string& library)
{
    const auto it = g_forgotten.find(library);
    return it == g_forgotten.end() ? 0 : it->second;
}

// The entries of the function (all for an empty name) and the library that
// CallLog::Forget did not leave behind.
std::vector<LoggedCall> Entries(const std::string& function, const std::string& library)
{
    // Entries are compact JSON texts: most are passed over without a parse.
    const std::string named = !function.empty() ? "\"function\":" + nlohmann::json(function).dump()
                              : !library.empty() ? "\"library\":" + nlohmann::json(library).dump()
                                                 : std::string();
    std::vector<LoggedCall> calls;
    // The text search is only a first sieve: the same characters may stand deeper inside an entry,
    // so function and library are checked again after the parse.
    const long count = standinkit_Count();
    for (long i = 0; i < count; ++i) {
        const std::string text = standinkit_Entry(i);
        if (!named.empty() && text.find(named) == std::string::npos)
            continue;
        // With exceptions off, a text that is not JSON gives a discarded value, which is no object
        // and is skipped below.
        nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        if (!entry.is_object() || (!function.empty() && entry.value("function", "") != function) ||
            (!library.empty() && entry.value("library", "") != library) ||
            i < FirstKept(entry.value("library", "")))
            continue;
        calls.emplace_back(std::move(entry));
    }
    return calls;
}

} // namespace

// The reference points into this entry, or to the shared null, so it must not outlive the
// LoggedCall.
const nlohmann::json& LoggedCall::In(const std::string& name) const
{
    return Named(m_entry, "args", name, "in");
}

const nlohmann::json& LoggedCall::Out(const std::string& name) const
{
    return Named(m_entry, "outs", name, "out");
}

nlohmann::json LoggedCall::Ins() const
{
    // A parameter logged without an "in" value appears as null. JSON objects compare without
    // regard to order, so an expected object may list its keys in any order.
    nlohmann::json ins = nlohmann::json::object();
    const auto it = m_entry.find("args");
    if (it != m_entry.end() && it->is_array())
        for (const nlohmann::json& item : *it)
            if (item.is_object() && item.contains("name"))
                ins[item["name"].get<std::string>()] = item.value("in", nlohmann::json());
    return ins;
}

std::string LoggedCall::AnsiIn(const std::string& name) const
{
    return AnsiText(In(name));
}

unsigned long long LoggedCall::Id(const nlohmann::json& value)
{
    if (value.is_number_unsigned() || value.is_number_integer())
        return value.get<unsigned long long>();
    // Base 0 lets the prefix decide: "0x1F" and "31" both give 31. Text that does not start with a
    // number gives 0.
    if (value.is_string())
        return std::strtoull(value.get<std::string>().c_str(), nullptr, 0);
    return 0;
}

const nlohmann::json& LoggedCall::operator[](const std::string& member) const
{
    const auto it = m_entry.find(member);
    return it == m_entry.end() ? Null() : *it;
}

namespace {

// CallLog objects alive; the first turns the log on, the last off.
int g_holders = 0;

} // namespace

CallLog::CallLog()
{
    // Only the step from 0 to 1 clears the log; a second CallLog made while one lives keeps the
    // entries so far.
    if (g_holders++ == 0) {
        standinkit_SetLogging(1);
        Clear();
    }
}

CallLog::~CallLog()
{
    if (--g_holders == 0)
        standinkit_SetLogging(0);
}

void CallLog::Clear()
{
    standinkit_Restart();
    // The marks must go with the old log: a mark of 10 left behind would hide a library's calls
    // among the first ten new entries.
    g_forgotten.clear();
}

void CallLog::Forget(const std::string& library)
{
    // The mark counts entries of all libraries. With 10 entries logged it is 10, so this library's
    // calls at 0 to 9 are skipped and one at 10 is read.
    g_forgotten[library] = standinkit_Count();
}

std::vector<LoggedCall> CallLog::All()
{
    return Entries(std::string(), std::string());
}

std::vector<LoggedCall> CallLog::Of(const std::string& function, const std::string& library)
{
    return Entries(function, library);
}

std::size_t CallLog::Count(const std::string& function, const std::string& library)
{
    return Entries(function, library).size();
}

std::vector<LoggedCall> CallLog::OfLibrary(const std::string& library)
{
    return Entries(std::string(), library);
}

std::vector<std::string> CallLog::FunctionsOf(const std::string& library)
{
    std::vector<std::string> names;
    for (const LoggedCall& call : OfLibrary(library))
        names.push_back(call.Function());
    return names;
}

nlohmann::json LoggedPointer(const void* p)
{
    // The value is carried over as a plain string between the two JSON types; a pointer not shown
    // as text becomes null.
    const standinkit::Json shown = standinkit::Value<const void*>::Show(p);
    return shown.is_string() ? nlohmann::json(shown.get<std::string>()) : nlohmann::json();
}

std::string AnsiText(const nlohmann::json& text)
{
    return text.is_string() ? standinkit::AnsiFromUtf8(text.get<std::string>()) : std::string();
}

} // namespace qortest
