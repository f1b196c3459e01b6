#include "standinkit/Call.h"

#include <new>
#include <stdexcept>

#include "classlib/exception.h"
#include "standinkit.h"

namespace standinkit {

namespace {

// The exceptions a script can have a stand-in throw, by kind.
[[noreturn]] void Throw(const std::string& kind, const std::string& what)
{
    if (kind == "bad_alloc")
        throw std::bad_alloc();
    if (kind == "classlib")
        AfxThrowMemoryException();
    if (kind == "unknown")
        throw 1;
    throw std::runtime_error(what);
}

// Names for the log what Throw will throw; both must test the same kinds, with std::runtime_error
// for the rest.
std::string ThrownText(const std::string& kind, const std::string& what)
{
    if (kind == "bad_alloc")
        return "std::bad_alloc";
    if (kind == "classlib")
        return "CMemoryException*";
    if (kind == "unknown")
        return "int 1";
    return "std::runtime_error(" + Json(what).dump() + ")";
}

// A string comes without its quotes, other values as their JSON text, so a script may write true
// or "true" alike.
std::string Text(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

Function::Function(const char* library, const char* signature, const char* kind)
    : m_library(library), m_kind(kind)
{
    ParseSignature(signature, m_signature);
    standinkit_Register(library, signature);
}

bool Value<std::wstring>::Parse(const std::string& text, std::wstring& value)
{
    value = WideFromUtf8(text);
    return true;
}

bool Value<const char*>::Parse(const std::string& text, const char*& value)
{
    value = _strdup(AnsiFromUtf8(text).c_str());
    return value != nullptr;
}

std::string Dumped(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Call::Begin()
{
    m_exceptions = std::uncaught_exceptions();
    const std::string& name = m_function.Name();
    const std::string outcome = standinkit_TakeOutcome(name.c_str());
    if (!outcome.empty())
        m_outcome = Json::parse(outcome, nullptr, false);
    if (standinkit_IsLogging()) try {
        const std::vector<Param>& params = m_function.GetSignature().params;
        Json args = Json::array();
        for (size_t i = 0; i < m_args.size(); ++i)
            args.push_back(Json{{"name", i < params.size() ? params[i].name : "?"},
                                {"type", i < params.size() ? params[i].type : "?"},
                                {"in", m_args[i].show()}});
        Json entry{{"library", m_function.Library()}, {"function", name}, {"kind", m_function.Kind()},
                   {"args", args}};
        if (m_args.size() != params.size())
            entry["error"] = "the stand-in passes " + std::to_string(m_args.size()) + " arguments for " +
                             std::to_string(params.size()) + " parameters";
        m_entry = standinkit_Begin(Dumped(entry).c_str());
    } catch (...) {
        // The call goes on unlogged.
    }
    if (m_outcome.is_object() && m_outcome.contains("throw")) {
        const std::string kind = Text(m_outcome["throw"]);
        const std::string what = m_outcome.contains("what") ? Text(m_outcome["what"]) : name + " failed";
        m_scripted.push_back("throw");
        Note("threw", ThrownText(kind, what));
        End(nullptr);
        // The script's text is UTF-8; the module reads an exception's text in the code page.
        Throw(kind, AnsiFromUtf8(what));
    }
}

void Call::ApplyOutcome(const std::function<bool(const std::string&)>& setResult)
{
    if (!m_outcome.is_object())
        return;
    const std::vector<Param>& params = m_function.GetSignature().params;
    for (auto it = m_outcome.begin(); it != m_outcome.end(); ++it) {
        const std::string text = Text(it.value());
        bool done = false;
        if (it.key() == "result") {
            done = setResult && setResult(text);
        } else {
            for (size_t i = 0; i < params.size() && i < m_args.size(); ++i) {
                // Only out parameters that can be written have set, and restore is filled along
                // with it.
                if (params[i].name != it.key() || !m_args[i].set)
                    continue;
                if (text == "preset")
                    m_args[i].restore();
                done = text == "preset" || m_args[i].set(text);
            }
        }
        if (done)
            m_scripted.push_back(it.key());
        else
            Note("error", "the outcome " + it.key() + "=" + Json(text).dump() + " could not be applied");
    }
}

void Call::End(const Json* result)
{
    // Set even when nothing is logged, so the destructor does not end the call again.
    m_ended = true;
    if (m_entry < 0)
        return;
    try {
        EndLogged(result);
    } catch (...) {
        // An empty ending still takes the entry off its thread's open calls; otherwise later calls
        // would show one level too deep.
        standinkit_End(m_entry, "{}");
    }
}

void Call::EndLogged(const Json* result)
{
    const std::vector<Param>& params = m_function.GetSignature().params;
    Json ending = Json::object();
    if (result)
        ending["result"] = *result;
    Json outs = Json::array();
    for (size_t i = 0; i < params.size() && i < m_args.size(); ++i)
        if (params[i].out)
            outs.push_back(Json{{"name", params[i].name}, {"out", m_args[i].show()}});
    if (!outs.empty())
        ending["outs"] = outs;
    if (!m_scripted.empty())
        ending["scripted"] = m_scripted;
    for (auto it = m_notes.begin(); it != m_notes.end(); ++it)
        ending[it.key()] = it.value();
    standinkit_End(m_entry, Dumped(ending).c_str());
}

Call::~Call()
{
    if (m_ended)
        return;
    try {
        // Compared with the count at the start, since a call may begin during an unwinding: from 0
        // to 1 is an exception leaving this function, 1 and still 1 is not.
        if (std::uncaught_exceptions() > m_exceptions)
            Note("threw", "an exception");
        End(nullptr);
    } catch (...) {
    }
}

} // namespace standinkit
