#include "comkit/StandIn.h"

#include <cstdio>
#include <cstdlib>

#include "comkit/Registration.h"
#include "standinkit.h"
#include "standinkit/Call.h"

namespace comkit {

namespace {

// The stand-in's name in the call log: its DLL's name without ".dll".
std::string LibraryName()
{
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(ThisModule(), path, MAX_PATH);
    // A path that was cut off gives an empty name instead of a wrong one.
    std::string name(path, n < MAX_PATH ? n : 0);
    // Without a separator, npos + 1 wraps to 0 and nothing is erased. C:\bin\k4vekacc.dll ends up
    // as k4vekacc.
    name.erase(0, name.find_last_of("\\/") + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

StandIn::StandIn(std::vector<std::string> signatures, std::vector<std::string> classes)
    : m_classes(classes.begin(), classes.end()), m_library(LibraryName())
{
    // Known by name to the call log's readers and to scripts, which set the
    // methods' answers (the result type hresult tells them a COM method).
    for (const std::string& text : signatures) {
        standinkit::Signature signature;
        if (!standinkit::ParseSignature(text, signature) || signature.result != "hresult")
            continue;
        m_methods[signature.name] = signature;
        standinkit_Register(m_library.c_str(), text.c_str());
    }
}

namespace {

// The type of a parameter as its method's signature writes it, "" for none of that name.
std::string TypeOf(const standinkit::Signature* pSignature, const std::string& name)
{
    if (pSignature)
        for (const standinkit::Param& param : pSignature->params)
            if (param.name == name)
                return param.type;
    return std::string();
}

} // namespace

Json StandIn::ShownArgs(const char* pszMethod, const Json& args, const Json& outs, const DWORD* pStatus) const
{
    auto it = m_methods.find(pszMethod);
    const standinkit::Signature* pSignature = it == m_methods.end() ? nullptr : &it->second;
    Json shown = Json::array();
    auto add = [&](const std::string& name, const Json& in) {
        shown.push_back(Json{{"name", name}, {"type", TypeOf(pSignature, name)}, {"in", in}});
    };
    for (auto arg = args.begin(); arg != args.end(); ++arg)
        add(arg.key(), arg.value());
    for (auto out = outs.begin(); out != outs.end(); ++out)
        add(out.key(), out.value());
    if (pSignature && pSignature->Out("status"))
        add("status", pStatus ? Json(*pStatus) : Json());
    return shown;
}

long StandIn::LogBegin(const char* pszFunction, const char* pszKind, const Json& shownArgs)
{
    if (!standinkit_IsLogging())
        return -1;
    const Json entry = {{"library", m_library}, {"function", pszFunction}, {"kind", pszKind}, {"args", shownArgs}};
    return standinkit_Begin(entry.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void StandIn::LogEnd(long index, const Json& entry, const Json& outs)
{
    if (index < 0)
        return;
    Json ending = Json::object();
    Json shownOuts = Json::array();
    for (auto it = outs.begin(); it != outs.end(); ++it)
        shownOuts.push_back(Json{{"name", it.key()}, {"out", it.value()}});
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "hr")
            ending["result"] = it.value();
        else if (key == "status")
            shownOuts.push_back(Json{{"name", "status"}, {"out", it.value()}});
        else if (key != "method" && key != "callback" && key != "args")
            ending[key == "result" ? "value" : key] = it.value();
    }
    if (!shownOuts.empty())
        ending["outs"] = shownOuts;
    standinkit_End(index, ending.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

bool StandIn::TakeScripted(const char* pszMethod, Scripted& scripted)
{
    // Most calls have none: asked for without the call log's lock or a parse.
    if (!standinkit_HasOutcome(pszMethod))
        return false;
    const Json outcome = Json::parse(standinkit_TakeOutcome(pszMethod), nullptr, false);
    if (!outcome.is_object())
        return false;
    auto number = [&](const char* name, unsigned long& value) {
        const auto it = outcome.find(name);
        if (it == outcome.end() || !it->is_string())
            return false;
        value = std::strtoul(it->get<std::string>().c_str(), nullptr, 0);
        return true;
    };
    unsigned long value = 0;
    scripted.given = true;
    scripted.run = outcome.value("run", "") == "1";
    scripted.hasHr = number("hr", value);
    scripted.hr = static_cast<HRESULT>(value);
    scripted.hasStatus = number("status", value);
    scripted.status = static_cast<DWORD>(value);
    return true;
}

HRESULT StandIn::Answer(const Scripted& scripted, HRESULT hr, DWORD* pStatus, Json& entry)
{
    Json set = Json::array();
    if (scripted.hasHr) {
        hr = scripted.hr;
        set.push_back("hr");
    }
    if (scripted.hasStatus && pStatus) {
        *pStatus = scripted.status;
        set.push_back("status");
    } else if (scripted.hasStatus) {
        entry["error"] = "the status could not be written: the caller passed no status word";
    }
    entry["scripted"] = set;
    entry["work"] = scripted.run ? "done" : "skipped";
    return hr;
}

void StandIn::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults.clear();
    m_refused.clear();
}

bool StandIn::AddFault(const char* pszMethod, HRESULT hr, DWORD status, unsigned nth)
{
    if (!pszMethod || !m_methods.count(pszMethod))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A multimap lets one method hold several faults, each with its own count of calls.
    m_faults.emplace(pszMethod, Fault{hr, status, nth, 0});
    return true;
}

void StandIn::ClearFaults()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults.clear();
}

// Every fault of the method counts the call, but only the first that is due sets the answer. With
// faults for nth 1 and 2, the first call fires and drops one, and the second call fires the other.
// If an nth of 0 was added before an nth of 2, the second call uses the former, and the latter is
// dropped without firing.
bool StandIn::TakeFault(const std::string& method, HRESULT& hr, DWORD& status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool fired = false;
    auto range = m_faults.equal_range(method);
    for (auto it = range.first; it != range.second;) {
        Fault& fault = it->second;
        ++fault.seen;
        if (!fired && (fault.nth == 0 || fault.seen == fault.nth)) {
            fired = true;
            hr = fault.hr;
            status = fault.status;
        }
        // A numbered fault is spent once its call has come, fired or not; erase gives the next
        // iterator, so the loop must not advance again.
        if (fault.nth != 0 && fault.seen >= fault.nth)
            it = m_faults.erase(it);
        else
            ++it;
    }
    return fired;
}

bool StandIn::RefuseClass(const char* pszClass, HRESULT hr)
{
    if (!pszClass || !m_classes.count(pszClass))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (FAILED(hr))
        m_refused[pszClass] = hr;
    else
        m_refused.erase(pszClass);
    return true;
}

bool StandIn::IsRefused(const std::string& cls, HRESULT& hr)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_refused.find(cls);
    if (it == m_refused.end())
        return false;
    hr = it->second;
    return true;
}

Json JsonText(const wchar_t* psz)
{
    return standinkit::Value<const wchar_t*>::Show(psz);
}

Json JsonText(const char* psz)
{
    return standinkit::Value<const char*>::Show(psz);
}

Json PointerJson(const void* p)
{
    return standinkit::Value<const void*>::Show(p);
}

std::string HrText(HRESULT hr)
{
    char text[16];
    // HRESULT is signed while %lX takes an unsigned long; "0x", eight digits and the terminator
    // need 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

} // namespace comkit
