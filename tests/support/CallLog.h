#pragma once
// The call log of the process (standinkit.h) as the tests read it: the calls
// that the stand-in libraries, the simulated engine and the COM stand-ins
// took, each with its arguments, its out parameters and its result, as the
// scripted host reads them (docs/scripted-host.md). The log is off until a
// CallLog turns it on; a test holds one while the calls it looks at are made.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qortest {

// One entry of the log.
class LoggedCall
{
public:
    explicit LoggedCall(nlohmann::json entry) : m_entry(std::move(entry)) {}

    std::string Library() const { return m_entry.value("library", ""); }
    std::string Function() const { return m_entry.value("function", ""); }
    // The value of a parameter as the call came (of an out parameter, what the
    // caller preset); null for a parameter of no such name.
    const nlohmann::json& In(const std::string& name) const;
    // The value an out parameter (or a COM method's status word) held as the call returned.
    const nlohmann::json& Out(const std::string& name) const;
    // Every parameter's value as the call came, by name.
    nlohmann::json Ins() const;
    // An object id argument, given as a number or as "0x..." (0 for none).
    unsigned long long IdIn(const std::string& name) const { return Id(In(name)); }
    unsigned long long IdOut(const std::string& name) const { return Id(Out(name)); }
    // A text argument, or a trace line's text, in the code page, as the module handed it over.
    std::string AnsiIn(const std::string& name) const;
    // What it gave back: a function's value, a COM method's HRESULT ("0x80004005"),
    // the engine's result ("0x..."); null for none.
    const nlohmann::json& Result() const { return (*this)["result"]; }
    // Any other member of the entry ("number", "why", "fault", "value", "line" ...), null when missing.
    const nlohmann::json& operator[](const std::string& member) const;
    const nlohmann::json& Entry() const { return m_entry; }

    static unsigned long long Id(const nlohmann::json& value);

private:
    nlohmann::json m_entry;
};

// The log on while one lives: the first turns it on and empties it, the last
// turns it off. Its readers read the log of the process, whoever turned it on.
class CallLog
{
public:
    CallLog();
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // Forgets the calls so far.
    static void Clear();
    // Forgets the calls of one library so far; the other libraries' calls stay.
    static void Forget(const std::string& library);
    // Every call, in the order the calls began.
    static std::vector<LoggedCall> All();
    // The calls of one function (of one library, or of any with an empty name).
    static std::vector<LoggedCall> Of(const std::string& function, const std::string& library = std::string());
    static std::size_t Count(const std::string& function, const std::string& library = std::string());
    // The calls of one library, and the names of their functions.
    static std::vector<LoggedCall> OfLibrary(const std::string& library);
    static std::vector<std::string> FunctionsOf(const std::string& library);
};

// A handle or pointer as the log shows it: "0x..." in lower-case hex digits, null as JSON null.
nlohmann::json LoggedPointer(const void* p);

// Text in the code page of a UTF-8 text of the log.
std::string AnsiText(const nlohmann::json& text);

} // namespace qortest
