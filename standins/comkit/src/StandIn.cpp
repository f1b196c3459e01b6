#include "comkit/StandIn.h"

#include <cstdio>

#include "comkit/Registration.h"
#include "standinkit.h"

namespace comkit {

const char* ThreadTexts::Keep(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each thread has its own slot, and std::map never moves its nodes, so other threads'
    // insertions leave a returned pointer valid.
    std::string& kept = m_texts[::GetCurrentThreadId()];
    kept = std::move(text);
    return kept.c_str();
}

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

// Duplicate names collapse in the sets, so each method is registered once.
StandIn::StandIn(std::vector<std::string> methods, std::vector<std::string> classes)
    : m_methods(methods.begin(), methods.end()), m_classes(classes.begin(), classes.end()), m_library(LibraryName())
{
    // Known by name to the call log's readers; a COM method takes no scripted outcomes.
    for (const std::string& method : m_methods)
        standinkit_Register(m_library.c_str(), ("hresult " + method + "()").c_str());
}

long StandIn::LogBegin(const char* pszFunction, const char* pszKind, const Json& args)
{
    if (!standinkit_IsLogging())
        return -1;
    // The log wants a list of named inputs: {"a": 1} becomes [{"name": "a", "in": 1}].
    Json shown = Json::array();
    for (auto it = args.begin(); it != args.end(); ++it)
        shown.push_back(Json{{"name", it.key()}, {"in", it.value()}});
    const Json entry = {{"library", m_library}, {"function", pszFunction}, {"kind", pszKind}, {"args", shown}};
    // Invalid UTF-8 is replaced, because the default handler would throw and Call would then
    // answer E_UNEXPECTED.
    return standinkit_Begin(entry.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void StandIn::LogEnd(long index, const Json& entry)
{
    if (index < 0)
        return;
    // The HRESULT takes the log's "result" key, so a "result" the body added moves to "value":
    // {"hr": "0x00000000", "result": 5} becomes {"result": "0x00000000", "value": 5}. The method
    // or callback name and the arguments are left out, as LogBegin has already logged them.
    Json ending = Json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "hr")
            ending["result"] = it.value();
        else if (key == "status")
            ending["outs"] = Json::array({Json{{"name", "status"}, {"out", it.value()}}});
        else if (key != "method" && key != "callback" && key != "args")
            ending[key == "result" ? "value" : key] = it.value();
    }
    standinkit_End(index, ending.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void StandIn::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults.clear();
    m_refused.clear();
    m_calls.clear();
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

bool StandIn::RefuseClass(const char* pszClass, bool bRefuse)
{
    if (!pszClass || !m_classes.count(pszClass))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (bRefuse)
        m_refused.insert(pszClass);
    else
        m_refused.erase(pszClass);
    return true;
}

bool StandIn::IsRefused(const std::string& cls)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_refused.count(cls) != 0;
}

void StandIn::Record(Json entry)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_calls.push_back(std::move(entry));
}

const char* StandIn::CallsText()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Json all = Json::array();
    for (const Json& entry : m_calls)
        all.push_back(entry);
    // Keep stores its own copy, so the text stays readable after the lock is released and the
    // record changes.
    return m_texts.Keep(all.dump());
}

int StandIn::CallCount(const char* pszMethod)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int n = 0;
    // Callback entries have no "method" and are not counted, even for null. The contains test must
    // come first, since operator[] on a const object requires the key to exist.
    for (const Json& entry : m_calls)
        if (entry.contains("method") && (!pszMethod || entry["method"] == pszMethod))
            ++n;
    return n;
}

void StandIn::ClearCalls()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_calls.clear();
}

std::string Utf8(const std::wstring& wide)
{
    // With length -1 the count includes the terminator, so the text gets n - 1 bytes; 0 means
    // failure and gives an empty text. Conversion stops at the first embedded NUL.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 1 ? static_cast<size_t>(n - 1) : 0u, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], n, nullptr, nullptr);
    return text;
}

std::wstring Wide(const std::string& utf8)
{
    // As in Utf8, n counts the terminator, which the second call writes over the string's own.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(n > 1 ? static_cast<size_t>(n - 1) : 0u, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], n);
    return text;
}

Json JsonText(const wchar_t* psz)
{
    if (!psz)
        return nullptr;
    return Utf8(psz);
}

Json JsonText(const char* psz)
{
    if (!psz)
        return nullptr;
    // ANSI texts of the module, shown as UTF-8.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    // There is no direct ANSI to UTF-8 conversion, so the text goes through UTF-16.
    std::wstring wide(n > 1 ? static_cast<size_t>(n - 1) : 0u, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &wide[0], n);
    return Utf8(wide);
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
