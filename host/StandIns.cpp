#include "StandIns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SystemCalls.h"
#include "k4vekacc_control.h"
#include "q9sim.h"
#include "standinkit.h"
#include "standinkit/Call.h"

namespace qorhost {

namespace {

using Json = nlohmann::ordered_json;

// Records longer than this many bytes are shortened in the lines printed.
const size_t kShownRecordBytes = 16;

// Members of an entry that its line shows in their own places.
const char* const kPlacedMembers[] = {"library", "function", "kind", "args", "result", "outs",  "us",
                                      "endUs",   "depth",    "thread", "number", "line", "error"};

// Rest uses this to leave out the members that CallLine and its helpers print or deliberately
// drop, so nothing appears twice on a line. A member not in the table is printed there as
// key=value.
bool IsPlaced(const std::string& key)
{
    for (const char* placed : kPlacedMembers)
        if (key == placed)
            return true;
    return false;
}

// An engine id written as "0x..." or as the engine's "0001:0000:1:0000002".
bool ParseEngineId(const std::string& text, unsigned long long& id)
{
    char* end = nullptr;
    if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
        // At least one character follows the prefix here, and the end check refuses a text that
        // has anything but hex digits.
        id = std::strtoull(text.c_str() + 2, &end, 16);
        return *end == '\0';
    }
    unsigned a = 0, b = 0, c = 0, d = 0;
    int n = 0;
    // The length test and %n together demand that all 19 characters are used, so a longer text
    // that merely starts like an id is refused. "0001:0000:1:0000002" gives 1 shifted by 48, 0 by
    // 32, 1 by 28, and 2: 0x1000010000002.
    if (text.size() == 19 && std::sscanf(text.c_str(), "%4x:%4x:%1x:%7x%n", &a, &b, &c, &d, &n) == 4 && n == 19) {
        id = (static_cast<unsigned long long>(a) << 48) | (static_cast<unsigned long long>(b) << 32) |
             (static_cast<unsigned long long>(c) << 28) | d;
        return true;
    }
    return false;
}

// The path of an object of the engine (UTF-8); "" when the id names none.
std::string PathOf(unsigned long long id)
{
    if (!id || q9sim_Kind(id) < 0)
        return std::string();
    const char* path = q9sim_Path(id);
    return path ? (*path ? standinkit::Utf8FromAnsi(path) : "(project)") : std::string();
}

// A 16-byte id of the project access: GUID_NULL, the path of the engine
// object it stands for, or its text.
std::string GuidShown(const std::string& text)
{
    std::wstring wide(text.begin(), text.end());
    GUID guid = GUID_NULL;
    if (FAILED(IIDFromString(&wide[0], &guid)))
        return text;
    if (IsEqualGUID(guid, GUID_NULL))
        return "GUID_NULL";
    const std::string path = PathOf(k4vekacc_ObjectOf(&guid));
    return path.empty() ? text : path;
}

std::string Hex(unsigned long long n)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", n);
    return text;
}

std::string RecordShown(const std::string& hex, bool full)
{
    // Two hex digits make one byte. A record of 20 bytes is cut to its first 32 digits, followed
    // by "...{20 bytes}".
    const size_t bytes = hex.size() / 2;
    // This comes before the test of full, so a record of zeros is shown as a count even when whole
    // records are wanted. An empty record gives "{0 zero bytes}".
    if (hex.find_first_not_of('0') == std::string::npos)
        return "{" + std::to_string(bytes) + " zero bytes}";
    if (full || bytes <= kShownRecordBytes)
        return hex;
    return hex.substr(0, 2 * kShownRecordBytes) + "...{" + std::to_string(bytes) + " bytes}";
}

// A value inside a list or record: ids by path where they name an object.
Json Readable(const Json& value)
{
    // A string is replaced only if it both parses as an id and names an object; any other string
    // stays as it is.
    if (value.is_string()) {
        unsigned long long id = 0;
        const std::string path = ParseEngineId(value.get<std::string>(), id) ? PathOf(id) : std::string();
        return path.empty() ? value : Json(path);
    }
    // The change is made in a copy, so the log entry keeps its raw ids for later use. Lists and
    // records are walked to any depth.
    Json readable = value;
    if (value.is_array() || value.is_object())
        for (auto it = readable.begin(); it != readable.end(); ++it)
            *it = Readable(*it);
    return readable;
}

std::string BaseType(const std::string& type)
{
    // Reduces a declared type to the name that ValueShown compares: "const id*" and "id &" both
    // become "id".
    std::string base = type.compare(0, 6, "const ") == 0 ? type.substr(6) : type;
    while (!base.empty() && (base.back() == '*' || base.back() == '&' || base.back() == ' '))
        base.pop_back();
    return base;
}

std::string ValueShown(const Json& value, const std::string& type, const Shown& shown)
{
    if (value.is_null())
        return "null";
    const std::string base = BaseType(type);
    std::string system;
    if (ShowSystemValue(base, value, system))
        return system;
    if (base == "guid" && value.is_string())
        return GuidShown(value.get<std::string>());
    unsigned long long id = 0;
    if (base == "id" && (value.is_number_unsigned() || value.is_string())) {
        if (value.is_string() && !ParseEngineId(value.get<std::string>(), id))
            return value.dump();
        if (value.is_number_unsigned())
            id = value.get<unsigned long long>();
        const std::string path = PathOf(id);
        return path.empty() ? Hex(id) : path;
    }
    if (base == "HWND" && value.is_string()) {
        char main[24];
        std::snprintf(main, sizeof main, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(shown.hMainWindow)));
        return value.get<std::string>() == main ? "main" : value.get<std::string>();
    }
    if ((base == "HKEY" || base == "ptr") && value.is_string())
        return value.get<std::string>();
    if (base == "hr" && value.is_number()) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value.get<long long>()));
        return text;
    }
    if (base == "record" && value.is_string())
        return RecordShown(value.get<std::string>(), shown.full);
    if (base == "response" && value.is_number_integer())
        return value == 0 ? "RESPONSE_OK" : value == 1 ? "RESPONSE_FAILED" : value.dump();
    return Readable(value).dump();
}

// The out value of a parameter after the call, or null when the entry has none.
const Json* FindOut(const Json& entry, const std::string& name)
{
    if (entry.contains("outs"))
        for (const Json& out : entry["outs"])
            if (out.value("name", "") == name)
                return &out;
    return nullptr;
}

// "name=value, ..."; an out parameter shows what the caller preset and what it held after the call
// ("name=in->out", or "name->out" for a buffer whose content before the call is not shown).
std::string ArgsShown(const Json& entry, const Shown& shown)
{
    std::string text;
    // value() returns a copy, which the range-for keeps alive for the whole loop.
    for (const Json& arg : entry.value("args", Json::array())) {
        const std::string name = arg.value("name", "");
        const std::string type = arg.value("type", "");
        text += (text.empty() ? "" : ", ") + name;
        if (arg.contains("in"))
            text += "=" + ValueShown(arg["in"], type, shown);
        // The out value has no type of its own here, so it is shown by the argument's type. With 0
        // before the call and 5 after it, an argument n reads "n=0->5"; a record without an "out"
        // member reads "null".
        if (const Json* out = FindOut(entry, name))
            text += "->" + ValueShown(out->value("out", Json()), type, shown);
    }
    return text;
}

// The entry's other members ("  why=..."), and out values that no argument names (a COM method's status word).
std::string Rest(const Json& entry)
{
    std::string text;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (IsPlaced(it.key()))
            continue;
        std::string value;
        // The names in this list are joined by commas without JSON quotes, so two of them read
        // "scripted=a,b".
        if (it.key() == "scripted")
            for (const Json& name : it.value())
                value += (value.empty() ? "" : ",") + name.get<std::string>();
        else if (it.key() == "threw" && it.value().is_string())
            value = it.value().get<std::string>();
        else
            value = Readable(it.value()).dump();
        text += "  " + it.key() + "=" + value;
    }
    for (const Json& out : entry.value("outs", Json::array())) {
        // ArgsShown finds out values through the argument names, so one without a matching
        // argument would be lost if it were not added here.
        bool named = false;
        for (const Json& arg : entry.value("args", Json::array()))
            named = named || arg.value("name", "") == out.value("name", "");
        if (!named)
            text += "  " + out.value("name", "") + "=" + Readable(out.value("out", Json())).dump();
    }
    // The error is among the placed members so that the loop above skips it and it can stand at
    // the end of the line.
    if (entry.contains("error"))
        text += "  error=" + entry["error"].dump();
    return text;
}

std::string ResultShown(const Json& entry, const std::string& resultType, const Shown& shown)
{
    // A "number" member takes precedence over "result". An empty return means that the entry has
    // neither, and CallLine then leaves out the arrow.
    if (entry.contains("number"))
        return std::to_string(entry["number"].get<unsigned long long>());
    if (!entry.contains("result"))
        return std::string();
    const Json& result = entry["result"];
    // A text result without a known type, or of a COM method, is printed bare; through ValueShown
    // it could end up in JSON quotes.
    return result.is_string() && (resultType.empty() || resultType == "hresult")
               ? result.get<std::string>()
               : ValueShown(result, resultType, shown);
}

std::string TimeShown(long long us)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms ", static_cast<double>(us) / 1000.0);
    return text;
}

// A value of an outcome as the stand-in takes it; ScriptError for a text that is none.
std::string OutcomeValue(const std::string& function, const standinkit::Param& param, const Word& word,
                         const std::function<unsigned long long(const std::string&)>& resolveId)
{
    const std::string& value = word.value;
    const std::string& type = param.base;
    // The lambda declares a std::string result although it only throws, so that it can stand as a
    // branch of the conditional expressions below.
    auto refuse = [&](const std::string& what) -> std::string {
        throw ScriptError(function + ": " + param.name + " takes " + what + ", not \"" + value + "\"");
    };
    // Base 0 accepts decimal, 0x hex and, after a leading 0, octal: "010" is 8. A minus sign is
    // taken off first and the value negated as 64 bits, so "-1" becomes 18446744073709551615. An
    // empty text is no number.
    auto number = [&](const std::string& text, unsigned long long& n) {
        char* end = nullptr;
        const bool negative = !text.empty() && text[0] == '-';
        n = std::strtoull(text.c_str() + (negative ? 1 : 0), &end, 0);
        if (negative)
            n = static_cast<unsigned long long>(-static_cast<long long>(n));
        return !text.empty() && *end == '\0';
    };
    // A number names an id as it stands, any other text (and a quoted value) a path.
    auto id = [&](const std::string& text, bool quoted) {
        unsigned long long n = 0;
        return std::to_string(!quoted && number(text, n) ? n : resolveId(text));
    };
    unsigned long long n = 0;
    // "preset" passes through unconverted, for out parameters only. In quotes it is an ordinary
    // value, so a text parameter can still receive that word.
    if (value == "preset" && param.out && !word.quoted)
        return value;
    // The two spellings are kept apart: bool is handed on as "true" or "false", BOOL as "1" or
    // "0".
    if (type == "bool" || type == "BOOL") {
        if (value == "true" || value == "1")
            return type == "bool" ? "true" : "1";
        if (value == "false" || value == "0")
            return type == "bool" ? "false" : "0";
        return refuse("true or false");
    }
    if (type == "id")
        return id(value, word.quoted);
    if (type == "response") {
        if (value == "ok" || value == "RESPONSE_OK")
            return "0";
        if (value == "failed" || value == "RESPONSE_FAILED")
            return "1";
        return number(value, n) ? std::to_string(n) : refuse("ok, failed or a number");
    }
    // The number is parsed only to check it; the script's own spelling is handed on, so 0x10 stays
    // "0x10".
    if (type == "tid" || type == "u16" || type == "u32" || type == "int" || type == "long" || type == "hr")
        return number(value, n) ? value : refuse("a number");
    if (type == "HWND" || type == "HKEY" || type == "ptr")
        return value == "null" ? "0" : number(value, n) ? value : refuse("a number or null");
    if (type == "text" || type == "wtext")
        return value;
    if (type == "blocks") {
        // BLOCK,GROUP,PLACE,TPNAME;... with paths or numbers for the ids.
        std::string canonical;
        size_t start = 0;
        // Paths become ids and the place becomes decimal: "7,0x9,2,A;" gives "7,9,2,A". A trailing
        // ";" adds no record, an empty record between two others is refused for its missing
        // commas, and an empty value gives an empty list.
        while (start < value.size()) {
            size_t end = value.find(';', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string record = value.substr(start, end - start);
            start = end + 1;
            const size_t c1 = record.find(','), c2 = record.find(',', c1 + 1), c3 = record.find(',', c2 + 1);
            // This check also reads the place into n. The id lambda has an n of its own, so the
            // place is still there when the record is put together below.
            if (c1 == std::string::npos || c2 == std::string::npos || c3 == std::string::npos ||
                !number(record.substr(c2 + 1, c3 - c2 - 1), n))
                return refuse("records BLOCK,GROUP,PLACE,TPNAME separated by \";\"");
            // Everything after the third comma belongs to the name, further commas included.
            canonical += (canonical.empty() ? "" : ";") + id(record.substr(0, c1), false) + "," +
                         id(record.substr(c1 + 1, c2 - c1 - 1), false) + "," + std::to_string(n) + "," +
                         record.substr(c3 + 1);
        }
        return canonical;
    }
    // A type without a case above ends here, so a new parameter type in a signature needs its own
    // conversion before scripts can set it.
    throw ScriptError(function + ": " + param.name + " (" + param.type + ") cannot be set from a script");
}

// The signature of a stand-in function that takes outcomes; ScriptError for another name.
standinkit::Signature OutcomeSignature(const std::string& function)
{
    standinkit::Signature signature;
    const std::string text = standinkit_Signature(function.c_str());
    if (text.empty() || !standinkit::ParseSignature(text, signature))
        throw ScriptError("\"" + function + "\" is no function of a stand-in library (docs/scripted-host.md)");
    if (signature.result == "hresult")
        throw ScriptError(function + " is a method of a COM stand-in; the com step sets its answers");
    if (IsSystemCall(function))
        throw ScriptError(function + " is a Windows function that the host logs; it takes no outcomes");
    return signature;
}

// "STEP FUNCTION default" (at least three words) clears the function's answers
// and answers true; else first is the index of the first value and once tells
// whether "next" stands before it.
bool TakeDefault(const std::vector<Word>& words, size_t& first, bool& once)
{
    if (words.size() == 3 && !words[2].HasOp() && words[2].text == "default") {
        standinkit_ClearOutcomes(words[1].text.c_str());
        return true;
    }
    once = !words[2].HasOp() && words[2].text == "next";
    first = once ? 3 : 2;
    return false;
}

struct NamedHresult
{
    const char* name;
    HRESULT hr;
};

const NamedHresult kHresults[] = {
    {"S_OK", S_OK},
    {"S_FALSE", S_FALSE},
    {"E_FAIL", E_FAIL},
    {"E_UNEXPECTED", E_UNEXPECTED},
    {"E_NOTIMPL", E_NOTIMPL},
    {"E_OUTOFMEMORY", E_OUTOFMEMORY},
    {"E_INVALIDARG", E_INVALIDARG},
    {"E_NOINTERFACE", E_NOINTERFACE},
    {"E_POINTER", E_POINTER},
    {"E_HANDLE", E_HANDLE},
    {"E_ABORT", E_ABORT},
    {"E_ACCESSDENIED", E_ACCESSDENIED},
    {"REGDB_E_CLASSNOTREG", REGDB_E_CLASSNOTREG},
    {"CLASS_E_NOAGGREGATION", CLASS_E_NOAGGREGATION},
    {"CLASS_E_CLASSNOTAVAILABLE", CLASS_E_CLASSNOTAVAILABLE},
    {"CO_E_NOTINITIALIZED", CO_E_NOTINITIALIZED},
    {"DISP_E_EXCEPTION", DISP_E_EXCEPTION},
    {"DISP_E_MEMBERNOTFOUND", DISP_E_MEMBERNOTFOUND},
    {"DISP_E_TYPEMISMATCH", DISP_E_TYPEMISMATCH},
    {"DISP_E_BADPARAMCOUNT", DISP_E_BADPARAMCOUNT},
};

} // namespace

StepRecorder::StepRecorder()
{
    // Logging is switched on for the whole kit, so a recorder must exist before the first step
    // whose calls are to be read.
    standinkit_SetLogging(1);
}

void StepRecorder::Begin()
{
    standinkit_Restart();
}

std::vector<LibraryCall> StepRecorder::Calls() const
{
    std::vector<LibraryCall> calls;
    const long count = standinkit_Count();
    for (long i = 0; i < count; ++i) {
        // Parsing is told not to throw: a malformed entry comes back as a discarded value, fails
        // the object test and is skipped. The list can therefore be shorter than count.
        Json entry = Json::parse(standinkit_Entry(i), nullptr, false);
        if (!entry.is_object())
            continue;
        LibraryCall call;
        call.library = entry.value("library", "");
        call.function = entry.value("function", "");
        call.kind = entry.value("kind", "call");
        call.us = entry.value("us", 0LL);
        call.depth = entry.value("depth", 0);
        // The entry is moved last, because the fields above are read from it.
        call.entry = std::move(entry);
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<TraceText> StepRecorder::Traces(const std::vector<LibraryCall>& calls)
{
    std::vector<TraceText> traces;
    for (const LibraryCall& call : calls) {
        // Trace lines are taken from the calls already fetched, so they keep the log's order. An
        // entry marked as a trace but without a "line" is passed over.
        if (call.kind != "trace" || !call.entry.contains("line"))
            continue;
        const Json& line = call.entry["line"];
        traces.push_back(TraceText{line.value("level", -1), line.value("where", ""), line.value("text", "")});
    }
    return traces;
}

std::string CallLine(const LibraryCall& call, const Shown& shown)
{
    const Json& entry = call.entry;
    std::string text = TimeShown(call.us) + std::string(2 * static_cast<size_t>(call.depth), ' ');
    if (call.kind == "trace" && entry.contains("line")) {
        const Json& line = entry["line"];
        text += "trace ";
        if (line.contains("level"))
            text += std::to_string(line["level"].get<int>()) + " ";
        return text + line.value("where", "") + ": " + line.value("text", "");
    }
    if (call.kind == "dialog")
        return text + "dialog " + entry.value("caption", Json("")).dump() + " icon=" + entry.value("icon", "") +
               " buttons=" + entry.value("buttons", "") + " -> " + entry.value("answer", "") + "  owner=" +
               entry.value("owner", "null");
    std::string resultType;
    standinkit::Signature signature;
    if (standinkit::ParseSignature(standinkit_Signature(call.function.c_str()), signature))
        resultType = signature.result;
    text += call.library + " " + (call.kind == "callback" ? "calls back " : "") + call.function + "(" +
            ArgsShown(entry, shown) + ")";
    const std::string result = ResultShown(entry, resultType, shown);
    if (!result.empty())
        text += " -> " + result;
    else if (!entry.contains("endUs"))
        text += " (runs on)";
    return text + Rest(entry);
}

bool IsKnownFunction(const std::string& function)
{
    if (*standinkit_Signature(function.c_str()))
        return true;
    // The count itself is dropped; the call is made for the error it leaves. An empty last error
    // means that the engine knows the name.
    q9sim_CallCount(function.c_str());
    return *q9sim_LastError() == '\0';
}

void SetReturns(const std::vector<Word>& words, const std::function<unsigned long long(const std::string&)>& resolveId)
{
    const char* usage = "usage: returns FUNCTION [next] NAME=VALUE ... | returns FUNCTION default";
    if (words.size() < 3)
        throw ScriptError(usage);
    const std::string& function = words[1].text;
    const standinkit::Signature signature = OutcomeSignature(function);
    size_t first = 0;
    bool once = false;
    if (TakeDefault(words, first, once))
        return;
    Json outcome = Json::object();
    for (size_t i = first; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!w.HasOp() || w.op != "=")
            throw ScriptError(usage);
        std::string values = signature.result == "void" ? "" : " result";
        for (const standinkit::Param& p : signature.params)
            if (p.out)
                values += " " + p.name;
        standinkit::Param result;
        result.name = "result";
        result.type = result.base = signature.result;
        const standinkit::Param* param = w.key == "result" && signature.result != "void" ? &result
                                                                                          : signature.Out(w.key);
        if (!param || (w.key == "result" && w.value == "preset"))
            throw ScriptError(function + " has no value \"" + w.key + "\" to set; its values are" +
                              (values.empty() ? " none" : values));
        outcome[w.key] = OutcomeValue(function, *param, w, resolveId);
    }
    if (outcome.empty())
        throw ScriptError(usage);
    standinkit_SetOutcome(function.c_str(), once ? 1 : 0, standinkit::Dumped(outcome).c_str());
}

bool ParseHresult(const std::string& text, HRESULT& hr)
{
    for (const NamedHresult& named : kHresults)
        if (text == named.name) {
            hr = named.hr;
            return true;
        }
    long long value = 0;
    if (!standinkit::Value<long long>::Parse(text, value) || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return false;
    hr = static_cast<HRESULT>(value);
    return true;
}

void SetComAnswer(const std::vector<Word>& words)
{
    const char* usage = "usage: com METHOD [next] hr=HRESULT [status=N] [run] | com METHOD default | "
                        "com refuse CLASS [hr=HRESULT] | com serve CLASS";
    if (words.size() < 3 || words[1].HasOp())
        throw ScriptError(usage);
    const std::string& method = words[1].text;
    standinkit::Signature signature;
    if (!standinkit::ParseSignature(standinkit_Signature(method.c_str()), signature) ||
        signature.result != "hresult")
        throw ScriptError("\"" + method + "\" is no method of a COM stand-in (docs/com-standins.md)");
    size_t first = 0;
    bool once = false;
    if (TakeDefault(words, first, once))
        return;
    Json outcome = Json::object();
    for (size_t i = first; i < words.size(); ++i) {
        const Word& w = words[i];
        HRESULT hr = S_OK;
        unsigned long status = 0;
        if (!w.HasOp() && w.text == "run") {
            outcome["run"] = "1";
        } else if (w.op == "=" && w.key == "hr") {
            if (!ParseHresult(w.value, hr))
                throw ScriptError(method + ": hr takes an HRESULT (S_OK, S_FALSE, E_FAIL, ... or a number), not \"" +
                                  w.value + "\"");
            char text[16];
            std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
            outcome["hr"] = text;
        } else if (w.op == "=" && w.key == "status") {
            if (!signature.Out("status"))
                throw ScriptError(method + " has no status word to set");
            if (!standinkit::Value<unsigned long>::Parse(w.value, status))
                throw ScriptError(method + ": status takes a number, not \"" + w.value + "\"");
            outcome["status"] = std::to_string(status);
        } else {
            throw ScriptError(usage);
        }
    }
    if (!outcome.contains("hr"))
        throw ScriptError(method + ": an answer gives hr=HRESULT");
    standinkit_SetOutcome(method.c_str(), once ? 1 : 0, standinkit::Dumped(outcome).c_str());
}

void SetThrows(const std::vector<Word>& words)
{
    const char* usage = "usage: throws FUNCTION [next] [std|bad_alloc|classlib|unknown] [\"TEXT\"]";
    if (words.size() < 2 || words.size() > 5)
        throw ScriptError(usage);
    const std::string& function = words[1].text;
    // Called for its checks alone; the signature is not needed, as an exception carries no typed
    // values.
    OutcomeSignature(function);
    size_t i = 2;
    // Quotes decide the meaning of the optional words: an unquoted next or kind is a keyword,
    // while the same word in quotes is the exception's text.
    const bool once = i < words.size() && !words[i].quoted && words[i].text == "next";
    if (once)
        ++i;
    std::string kind = "std";
    if (i < words.size() && !words[i].quoted) {
        kind = words[i++].text;
        if (kind != "std" && kind != "bad_alloc" && kind != "classlib" && kind != "unknown")
            throw ScriptError(usage);
    }
    // The nested braces make a JSON object with the one member "throw". "what" is added only when
    // the script gives a text.
    Json outcome = {{"throw", kind}};
    if (i < words.size())
        outcome["what"] = words[i++].text;
    // Words left over are refused here: with two quoted texts the first becomes "what" and the
    // second remains. Nothing has been set at this point.
    if (i != words.size() || words[1].HasOp())
        throw ScriptError(usage);
    standinkit_SetOutcome(function.c_str(), once ? 1 : 0, standinkit::Dumped(outcome).c_str());
}

std::vector<std::string> DropNextOutcomes()
{
    std::vector<std::string> dropped;
    Json all = Json::parse(standinkit_SaveOutcomes(), nullptr, false);
    if (!all.is_object())
        return dropped;
    for (auto it = all.begin(); it != all.end(); ++it) {
        Json& once = it.value()["once"];
        if (once.is_array() && !once.empty()) {
            dropped.push_back(it.key());
            once = Json::array();
        }
    }
    if (!dropped.empty())
        standinkit_RestoreOutcomes(all.dump().c_str());
    return dropped;
}

} // namespace qorhost
