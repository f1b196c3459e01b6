#include "Host.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Sweep.h"
#include "SystemCalls.h"
#include "k4chrtfn_control.h"
#include "k4livfns_control.h"
#include "k4setlib.h"
#include "q9sim.h"
#include "standinkit.h"
#include "standinkit/Text.h"

namespace qorhost {

namespace {

using Json = nlohmann::json;

// A text in quotes. The host's texts are UTF-8: those of the module and the
// engine are converted from the code page where they reach the host.
std::string Quoted(const std::string& text)
{
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The engine's reason for a refusal, as UTF-8.
std::string EngineError()
{
    return standinkit::Utf8FromAnsi(q9sim_LastError());
}

// An object of the engine by its path as a script writes it; 0 for none.
unsigned long long EngineId(const std::string& path)
{
    return q9sim_Id(standinkit::AnsiFromUtf8(path).c_str());
}

// An object of the engine in the JSON form of its dumps.
Json DumpOf(unsigned long long id)
{
    const char* dumped = q9sim_DumpObject(id);
    if (!dumped)
        throw ScriptError("the engine cannot dump the object: " + EngineError());
    return Json::parse(dumped);
}

// The words from index on, joined by blanks.
std::string Rest(const std::vector<Word>& words, size_t from)
{
    // from may equal the number of words: the loop then adds nothing, and a bare "echo" prints an
    // empty line.
    std::string text;
    for (size_t i = from; i < words.size(); ++i)
        text += (i > from ? " " : "") + words[i].text;
    return text;
}

// The counts include the step's own word: "project FILE" is 2 to 2, "load [DLL]" is 1 to 2.
void RequireCount(const std::vector<Word>& words, size_t least, size_t most, const char* usage)
{
    if (words.size() < least || words.size() > most)
        throw ScriptError(std::string("usage: ") + usage);
}

// The steps share one set of words, so "testmode CPU ok" means the same as "testmode CPU on". The
// comparison is case-sensitive, and another word is an error, not "off".
bool OnOff(const Word& word, const char* usage)
{
    if (word.text == "on" || word.text == "enabled" || word.text == "ok")
        return true;
    if (word.text == "off" || word.text == "disabled" || word.text == "refuse" || word.text == "failed")
        return false;
    throw ScriptError(std::string("usage: ") + usage);
}

// Strings come without their JSON quotes, so a script writes name=Line; other values keep their
// JSON form, such as 3, true or [1,2].
std::string JsonText(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The registry of the run: HKEY_LOCAL_MACHINE maps to a scratch key of this
// process, removed at the end, so every run starts from the same settings.
class PrivateRegistry
{
public:
    // The process id in the path keeps hosts that run at the same time apart.
    PrivateRegistry() : m_path("Software\\QorHostScratch\\" + std::to_string(GetCurrentProcessId()))
    {
        // Windows reuses process ids, so a run that ended without its destructor may have left a
        // key of this name; its values must not leak into this run.
        RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
        if (RegCreateKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey,
                            nullptr) == ERROR_SUCCESS)
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_hKey);
    }
    ~PrivateRegistry()
    {
        // The mapping goes first, so that HKEY_LOCAL_MACHINE no longer leads to the scratch key
        // when that key is closed and deleted.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_hKey)
            RegCloseKey(m_hKey);
        RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, m_path.c_str());
    }
    // A copy would remove the key and the mapping a second time, while the other object still
    // relies on them.
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

private:
    std::string m_path;
    HKEY m_hKey = nullptr;
};

// Whether the script acts in dialogs beyond answering them (a fault in it shows later).
bool HasDialogSteps(const std::string& scriptPath)
{
    // This parses the script ahead of Run, because the answerer needs the result when it is
    // constructed. An unreadable or malformed script counts as having no dialog steps; Run parses
    // it again and reports the error there.
    try {
        for (const Step& step : ParseScript(ReadTextFile(scriptPath)))
            if (step.words[0].text == "dialog")
                return true;
    } catch (const ScriptError&) {
    }
    return false;
}

} // namespace

Host::Host(const std::string& scriptPath, const HostOptions& options)
    : m_scriptPath(scriptPath), m_options(options), m_answerer(HasDialogSteps(scriptPath))
{
    size_t slash = scriptPath.find_last_of("\\/");
    m_scriptFolder = slash == std::string::npos ? std::string() : scriptPath.substr(0, slash + 1);
    m_hWindow = CreateWindowExA(0, "STATIC", "QOR host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    m_answerer.SetMainWindow(m_hWindow);
    if (options.sweep)
        m_sweep.reset(new Sweep(m_answerer, options.runLimitSeconds));
}

Host::~Host()
{
    if (m_hWindow)
        DestroyWindow(m_hWindow);
}

// Returns 0 when all steps ran and held, 1 when an expectation failed or the sweep counted
// impossible statuses, and 2 when the script or the setup is in error.
int Host::Run()
{
    // Being a local of Run, the private registry outlives the final unload below, so the module
    // still sees the scratch settings while it is detached. Each return removes the key.
    PrivateRegistry registry;
    if (!RegisterComStandIns())
        return 2;
    std::vector<Step> steps;
    try {
        steps = ParseScript(ReadTextFile(m_scriptPath));
    } catch (const ScriptError& e) {
        std::cout << m_scriptPath << ": error: " << e.what() << std::endl;
        return 2;
    }
    int result = 0;
    for (const Step& step : steps) {
        m_line = step.line;
        try {
            Do(step);
        } catch (const ExpectationFailed& e) {
            std::cout << m_scriptPath << ":" << step.line << ": expectation failed: " << e.what() << std::endl;
            ++m_failures;
            result = 1;
            // With keepGoing the run goes on with the next step; the rest of the failed step is
            // skipped, so one expect line counts as one failure however many checks it holds.
            if (!m_options.keepGoing)
                break;
        } catch (const ScriptError& e) {
            std::cout << m_scriptPath << ":" << step.line << ": error: " << e.what() << std::endl;
            // A script error stops the run even with keepGoing, and its 2 replaces a 1 from
            // earlier failures; the FAILED summaries below are then not printed.
            result = 2;
            break;
        }
    }
    // Covers a script without an unload step as well as one that stopped early.
    if (m_hModule)
        Unload("(end of script)");
    // Finish comes after the unload. Its count can raise a 0 to 1 but leaves a 2 as it is.
    const int impossible = m_sweep ? m_sweep->Finish() : 0;
    if (impossible && result == 0)
        result = 1;
    if (result == 1 && m_failures)
        std::cout << "FAILED: " << m_failures << " expectation(s) did not hold" << std::endl;
    if (result == 1 && impossible)
        std::cout << "FAILED: " << impossible << " status(es) that the exports cannot give" << std::endl;
    if (result == 0)
        std::cout << "OK: " << steps.size() << " steps" << std::endl;
    return result;
}

void Host::Do(const Step& step)
{
    typedef void (Host::*StepHandler)(const std::vector<Word>&);
    // One entry per step: its first word and its operation.
    static const std::map<std::string, StepHandler> handlers = {
        {"echo", &Host::Echo},
        {"project", &Host::Project},
        {"load", &Host::Load},
        {"unload", &Host::UnloadStep},
        {"call", &Host::Call},
        {"expect", &Host::Expect},
        {"answer", &Host::Answer},
        {"dialog", &Host::Dialog},
        {"registry", &Host::Registry},
        {"testmode", &Host::TestMode},
        {"online", &Host::Online},
        {"chartlib", &Host::ChartLib},
        {"returns", &Host::Returns},
        {"throws", &Host::Throws},
        {"fault", &Host::Fault},
        {"dump", &Host::Dump},
        {"show", &Host::Show},
        {"copy", &Host::Copy},
        {"move", &Host::Move},
        {"symbols", &Host::Symbols},
        {"com", &Host::Com},
    };
    auto it = handlers.find(step.words[0].text);
    if (it == handlers.end())
        throw ScriptError("\"" + step.words[0].text + "\" is no step; see docs/scripted-host.md");
    (this->*it->second)(step.words);
}

void Host::Echo(const std::vector<Word>& words)
{
    std::cout << Rest(words, 1) << std::endl;
}

// ---- Engine, module and calls ----

void Host::Project(const std::vector<Word>& words)
{
    RequireCount(words, 2, 2, "project FILE");
    std::string path = ScriptRelative(words[1].text);
    if (q9sim_LoadFile(path.c_str()) != 0)
        throw ScriptError("the engine refuses the project: " + EngineError());
    m_projectLoaded = true;
    NewScenario();
    if (m_sweep)
        m_sweep->OnProjectLoaded();
    Json doc = Json::parse(q9sim_Dump());
    std::cout << "project " << words[1].text << ": \"" << doc["project"].value("name", "") << "\"" << std::endl;
}

void Host::NewScenario()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(K4TL_GetRegKeyRoot()) + "\\QOR").c_str());
    standinkit_ClearOutcomes(nullptr);
    K4CF_Reset();
    k4livfns_Reset();
}

void Host::Load(const std::vector<Word>& words)
{
    RequireCount(words, 1, 2, "load [DLL]");
    if (m_hModule)
        throw ScriptError("the module is loaded already");
    m_moduleName = words.size() > 1 ? words[1].text : "ExtFuncs.dll";
    // A bare name is searched for as LoadLibrary does; a name with a folder is
    // a file of the script's folder, whose own DLLs are looked for beside it first.
    const bool hasFolder = m_moduleName.find_first_of("\\/") != std::string::npos;
    std::string path = hasFolder ? ScriptRelative(m_moduleName) : m_moduleName;
    if (hasFolder) {
        std::replace(path.begin(), path.end(), '/', '\\');
        char full[MAX_PATH] = "";
        const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
        if (n > 0 && n < MAX_PATH)
            path = full;
    }
    BeginStep("load", false);
    m_hModule = hasFolder ? LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                          : LoadLibraryA(path.c_str());
    DWORD error = GetLastError();
    if (m_hModule)
        WatchSystemCalls(m_hModule);
    EndStep(0, "load " + m_moduleName, {}, m_hModule ? "loaded" : "");
    if (!m_hModule)
        throw ScriptError("cannot load " + (hasFolder ? path : m_moduleName) + " (error " + std::to_string(error) +
                          ")");
}

void Host::UnloadStep(const std::vector<Word>& words)
{
    RequireCount(words, 1, 1, "unload");
    RequireModule();
    Unload("");
}

// A step of its own, used by the unload step and by the end of Run. With an empty why the line is
// "unload ExtFuncs.dll"; otherwise why follows after a blank.
void Host::Unload(const char* why)
{
    BeginStep("unload", false);
    FreeLibrary(m_hModule);
    // Cleared before EndStep, which can throw ExpectationFailed: with keepGoing the script goes
    // on, and Run would otherwise free the same handle again at the end.
    m_hModule = nullptr;
    EndStep(0, std::string("unload ") + m_moduleName + (*why ? " " : "") + why, {}, "");
}

void Host::Call(const std::vector<Word>& words)
{
    if (words.size() < 2)
        throw ScriptError("usage: call EXPORT [name=value ...]");
    RequireModule();
    // The export must be in the host's table as well as in the DLL: GetProcAddress yields a bare
    // address, and the parameter types needed to build the argument words come from the table.
    const ExportInfo* info = FindExport(words[1].text);
    if (!info)
        throw ScriptError("the host knows no export \"" + words[1].text + "\" (host/Exports.cpp)");
    FARPROC entry = GetProcAddress(m_hModule, info->name.c_str());
    if (!entry)
        throw ScriptError(m_moduleName + " does not export " + info->name);
    ArgumentContext context;
    context.hMainWindow = m_hWindow;
    context.resolveId = [this](const std::string& path) { return ResolveId(path); };
    // Skips "call" and the export name; what is left are the name=value words.
    const std::vector<Word> args(words.begin() + 2, words.end());
    // The arguments are built before BeginStep, so resolving object paths happens outside the
    // recorded step.
    ExportCall call(*info, args, context);

    if (m_sweep)
        m_sweep->BeforeCall();
    BeginStep(info->name, true);
    int status = call.Invoke(entry);
    EndStep(status, info->name + "(" + call.ArgumentText() + ")", call.Outputs(), call.OutputText(),
            call.Escaped());
    // This must follow EndStep, which fills m_last with the dialogs and calls handed over here.
    // When EndStep throws, the sweep does not get this call.
    if (m_sweep)
        m_sweep->AfterCall(SweptCall{*info, args, context, entry, status, m_last.dialogs, m_last.calls});
}

void Host::BeginStep(const std::string& name, bool isCall)
{
    m_recorder.Begin();
    // The result is dropped on purpose: dialogs seen since the last step must not count for the
    // new one.
    m_answerer.TakeSeen();
    // A fresh result, so that outputs of an earlier call cannot satisfy a check of this one.
    m_last = StepResult();
    m_last.name = name;
    m_last.isCall = isCall;
}

void Host::EndStep(int status, const std::string& callText, const std::map<std::string, std::string>& outputs,
                   const std::string& outputText, const std::string& escaped)
{
    m_hasStep = true;
    m_last.status = status;
    m_last.escaped = escaped;
    m_last.outputs = outputs;
    m_last.dialogs = m_answerer.TakeSeen();
    m_last.calls = m_recorder.Calls();
    m_last.traces = StepRecorder::Traces(m_last.calls);

    std::string stepText = callText;
    if (m_last.isCall)
        stepText += " -> " + (escaped.empty() ? std::to_string(status) : "exception: " + escaped);
    if (!outputText.empty())
        stepText += (m_last.isCall ? "  " : ": ") + outputText;
    std::cout << stepText << std::endl;
    for (const SeenDialog& d : m_last.dialogs) {
        std::cout << "    dialog " << Quoted(d.caption) << " icon=" << d.icon << " buttons=" << d.buttons;
        for (const std::string& text : d.texts)
            std::cout << " " << Quoted(text);
        std::cout << " -> " << (d.answer.empty() ? "(no answer)" : d.answer) << std::endl;
    }
    ShowCallLog(stepText);

    std::string failure;
    for (const SeenDialog& d : m_last.dialogs)
        if (!d.problem.empty())
            failure += (failure.empty() ? "" : "; ") + ("dialog " + Quoted(d.caption) + ": " + d.problem);
    if (const size_t left = m_answerer.Queued())
        failure += (failure.empty() ? "" : "; ") + std::to_string(left) + " queued answer(s) found no dialog";
    if (failure.empty())
        return;
    // The step went otherwise than the script meant: what was queued for it and
    // is left goes with it, so that the next step starts as the script wrote it.
    m_answerer.ClearQueue();
    const std::vector<std::string> dropped = DropNextOutcomes();
    if (!dropped.empty()) {
        failure += "; the next answer(s) of";
        for (const std::string& function : dropped)
            failure += " " + function;
        failure += " were not used and are dropped";
    }
    throw ExpectationFailed(failure);
}

void Host::ShowCallLog(const std::string& stepText)
{
    const Shown printed{m_hWindow, false};
    const Shown whole{m_hWindow, true};
    if (m_callFile.is_open())
        m_callFile << stepText << '\n';
    // On the console, kind "trace" follows showTrace and the other kinds except "log" follow
    // showCalls. An open call file gets every kind whatever the switches say.
    for (const LibraryCall& c : m_last.calls) {
        // The lines of the engine call trace ("log") are transformed text: only the file keeps them.
        if (c.kind == "trace" ? m_options.showTrace : c.kind != "log" && m_options.showCalls)
            std::cout << "    " << CallLine(c, printed) << std::endl;
        if (m_callFile.is_open())
            m_callFile << "    " << CallLine(c, whole) << '\n';
    }
    // Flushed after each step, so the file holds all finished steps even if the next call brings
    // the process down.
    if (m_callFile.is_open())
        m_callFile.flush();
}

// ---- Expectations ----

void Host::Expect(const std::vector<Word>& words)
{
    if (words.size() < 2)
        throw ScriptError("usage: expect CHECK ...");
    std::vector<Word> rest(words.begin() + 1, words.end());
    const std::string& subject = rest[0].text;
    bool negated = !rest[0].HasOp() && subject == "no";
    if (negated) {
        rest.erase(rest.begin());
        if (rest.empty())
            throw ScriptError("usage: expect no object PATH | expect no trace TEXT");
    }
    const Word& first = rest[0];
    if (!first.HasOp() && first.text == "object")
        ExpectObject(rest, !negated);
    else if (!first.HasOp() && first.text == "trace")
        ExpectTrace(rest, !negated);
    else if (negated)
        throw ScriptError("\"expect no\" takes object or trace");
    else if (!first.HasOp() && first.text == "children")
        ExpectChildren(rest);
    else if (!first.HasOp() && first.text == "calls")
        ExpectCalls(rest);
    else if (first.HasOp() && first.key.compare(0, 4, "com.") == 0)
        ExpectCom(rest);
    else
        ExpectOfStep(rest);
}

void Host::ExpectOfStep(const std::vector<Word>& words)
{
    if (!m_hasStep)
        throw ScriptError("no call, load or unload ran before this expectation");
    for (const Word& w : words) {
        if (!w.HasOp())
            throw ScriptError("\"" + w.text + "\": a check of the last step is name=value, name!=value or name~text");
        std::string actual;
        bool known = true;
        const SeenDialog* dialog = m_last.dialogs.empty() ? nullptr : &m_last.dialogs.back();
        if (w.key == "status" && m_last.isCall) {
            actual = m_last.escaped.empty() ? std::to_string(m_last.status) : "exception";
        } else if (w.key == "exception" && m_last.isCall) {
            actual = m_last.escaped;
        } else if (w.key == "dialogs") {
            actual = std::to_string(m_last.dialogs.size());
        } else if (w.key.compare(0, 7, "dialog.") == 0) {
            if (!dialog)
                throw ExpectationFailed(m_last.name + " showed no dialog (" + w.text + ")");
            std::string field = w.key.substr(7);
            if (field == "caption") {
                actual = dialog->caption;
            } else if (field == "text") {
                for (const std::string& t : dialog->texts)
                    actual += (actual.empty() ? "" : " | ") + t;
            } else if (field == "answer") {
                actual = dialog->answer;
            } else if (field == "icon") {
                actual = dialog->icon;
            } else if (field == "buttons") {
                actual = dialog->buttons;
            } else if (field == "owner") {
                actual = dialog->owner;
            } else {
                known = false;
            }
        } else {
            auto it = m_last.outputs.find(w.key);
            known = it != m_last.outputs.end();
            if (known)
                actual = it->second;
        }
        if (!known)
            throw ScriptError(m_last.name + " has no value \"" + w.key + "\" to check");
        if (!Holds(actual, w.op, w.value))
            throw ExpectationFailed(m_last.name + ": " + w.key + " is " + Quoted(actual) + ", expected " + w.op + " " +
                                    Quoted(w.value));
    }
}

void Host::ExpectObject(const std::vector<Word>& words, bool exists)
{
    if (words.size() < 2 || (!exists && words.size() > 2))
        throw ScriptError("usage: expect [no] object PATH [member=value ...]");
    RequireEngine();
    const std::string& path = words[1].text;
    unsigned long long id = EngineId(path);
    if (!exists) {
        if (id)
            throw ExpectationFailed("object " + Quoted(path) + " exists");
        return;
    }
    if (!id)
        throw ExpectationFailed("no object " + Quoted(path));
    Json node = DumpOf(id);
    for (size_t i = 2; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!w.HasOp())
            throw ScriptError("\"" + w.text + "\": a check of an object is member=value");
        std::string actual = node.contains(w.key) ? JsonText(node[w.key]) : std::string();
        if (!Holds(actual, w.op, w.value))
            throw ExpectationFailed("object " + Quoted(path) + ": " + w.key + " is " + Quoted(actual) +
                                    ", expected " + w.op + " " + Quoted(w.value));
    }
}

void Host::ExpectChildren(const std::vector<Word>& words)
{
    if (words.size() < 2)
        throw ScriptError("usage: expect children PATH [NAME ...]");
    RequireEngine();
    unsigned long long id = EngineId(words[1].text);
    if (!id)
        throw ExpectationFailed("no object " + Quoted(words[1].text));
    Json node = DumpOf(id);
    std::vector<std::string> actual, expected;
    for (const Json& child : node.value("children", Json::array()))
        actual.push_back(child["name"].get<std::string>());
    for (size_t i = 2; i < words.size(); ++i)
        expected.push_back(words[i].text);
    if (actual != expected)
        throw ExpectationFailed("children of " + Quoted(words[1].text) + " are " + Json(actual).dump() +
                                ", expected " + Json(expected).dump());
}

void Host::ExpectCalls(const std::vector<Word>& words)
{
    if (!m_hasStep)
        throw ScriptError("no call, load or unload ran before this expectation");
    for (size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!w.HasOp() || !IsKnownFunction(w.key))
            throw ScriptError("\"" + w.text + "\": expect calls FUNCTION=COUNT, of a function of a stand-in or the "
                              "engine, a method of a COM stand-in or a Windows function that the host logs");
        int n = 0;
        for (const LibraryCall& c : m_last.calls)
            n += c.kind != "dialog" && c.function == w.key;
        if (!Holds(std::to_string(n), w.op, w.value))
            throw ExpectationFailed(m_last.name + " called " + w.key + " " + std::to_string(n) +
                                    " time(s), expected " + w.op + " " + w.value);
    }
}

void Host::ExpectTrace(const std::vector<Word>& words, bool present)
{
    if (!m_hasStep)
        throw ScriptError("no call, load or unload ran before this expectation");
    RequireCount(words, 2, 2, "expect [no] trace TEXT");
    const std::string& text = words[1].text;
    // The text may occur anywhere in the line or in its place of origin. The first match decides:
    // it satisfies "expect trace" and fails "expect no trace". An empty TEXT matches every traced
    // line.
    for (const TraceText& t : m_last.traces)
        if (t.text.find(text) != std::string::npos || t.where.find(text) != std::string::npos) {
            if (!present)
                throw ExpectationFailed(m_last.name + " traced " + Quoted(t.text));
            return;
        }
    if (present)
        throw ExpectationFailed(m_last.name + " traced no line with " + Quoted(text));
}

// ---- Dialogs, settings and stand-ins ----

void Host::Answer(const std::vector<Word>& words)
{
    // Answers are queued ahead of the step that shows the dialogs, one per button word; EndStep
    // complains about any that are left.
    if (words.size() < 2)
        throw ScriptError("usage: answer BUTTON [BUTTON ...]");
    for (size_t i = 1; i < words.size(); ++i)
        if (!m_answerer.Queue(words[i].text))
            throw ScriptError("\"" + words[i].text + "\" is no button (OK, Cancel, Yes, No, Abort, Retry, Ignore, "
                              "Close, Help, close-box or a control id)");
}

void Host::Dialog(const std::vector<Word>& words)
{
    m_answerer.QueueActions(words);
}

void Host::Registry(const std::vector<Word>& words)
{
    const char* usage = "registry NAME NUMBER | registry NAME \"TEXT\" | registry delete NAME";
    RequireCount(words, 3, 3, usage);
    std::string key = std::string(K4TL_GetRegKeyRoot()) + "\\QOR";
    if (words[1].text == "delete") {
        HKEY hKey = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
            RegDeleteValueA(hKey, words[2].text.c_str());
            RegCloseKey(hKey);
        }
        return;
    }
    if (words[2].quoted) {
        const std::string text = standinkit::AnsiFromUtf8(words[2].text);
        if (K4TL_K4PutKeyData("\\QOR", words[1].text.c_str(), 0, text.c_str()) != 0)
            throw ScriptError("cannot write " + words[1].text);
        return;
    }
    double number = 0;
    if (!AsNumber(words[2].text, number))
        throw ScriptError(std::string("usage: ") + usage);
    DWORD value = static_cast<DWORD>(number);
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
            ERROR_SUCCESS ||
        RegSetValueExA(hKey, words[1].text.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value) != ERROR_SUCCESS)
        throw ScriptError("cannot write " + words[1].text);
    RegCloseKey(hKey);
}

void Host::TestMode(const std::vector<Word>& words)
{
    const char* usage = "testmode CPU on|off";
    RequireCount(words, 3, 3, usage);
    k4livfns_SetTestMode(ResolveId(words[1].text), OnOff(words[2], usage));
}

void Host::Online(const std::vector<Word>& words)
{
    const char* usage = "online rename|upload enabled|disabled | online response FUNCTION ok|failed";
    RequireCount(words, 3, 4, usage);
    // "response" with the wrong number of words falls through to the check below, where it names
    // no function and gives the usage error.
    if (words[1].text == "response" && words.size() == 4) {
        if (k4livfns_SetResponse(words[2].text.c_str(), OnOff(words[3], usage) ? RESPONSE_OK : RESPONSE_FAILED))
            throw ScriptError("\"" + words[2].text + "\" is no command of the online-function library");
        return;
    }
    const char* function = words[1].text == "rename"   ? "OnlIsRenameBlockEnabled"
                           : words[1].text == "upload" ? "OnlIsUploadValuesEnabled"
                                                       : nullptr;
    // RequireCount lets 4 words pass for the response form, so a surplus word after rename or
    // upload is caught here.
    if (!function || words.size() != 3)
        throw ScriptError(std::string("usage: ") + usage);
    k4livfns_SetEnabled(function, OnOff(words[2], usage) ? 1 : 0);
}

void Host::ChartLib(const std::vector<Word>& words)
{
    const char* usage =
        "chartlib version ok|refuse|refuse-and-ask | chartlib dataversion CPU ok|refuse | "
        "chartlib resource ok|refuse | chartlib tasks CPU NAME ... | chartlib blocktypes CPU FILE | "
        "chartlib response taskImport|blockTypeImport ok|failed";
    if (words.size() < 3)
        throw ScriptError(std::string("usage: ") + usage);
    K4ChrtFnControl* control = K4CF_Control();
    // Held until the handler returns or throws, so code that takes the same lock does not see
    // answers that are half changed.
    std::lock_guard<std::mutex> lock(control->lock);
    K4ChrtFnAnswers& a = control->answers;
    const std::string& what = words[1].text;
    if (what == "version" && words.size() == 3) {
        // "ok" sets checkVersion alone, "refuse" clears both flags, and "refuse-and-ask" sets
        // checkVersionShow alone. The && keeps OnOff from seeing that last word, which it would
        // reject.
        a.checkVersionShow = words[2].text == "refuse-and-ask";
        a.checkVersion = !a.checkVersionShow && OnOff(words[2], usage);
    } else if (what == "dataversion" && words.size() == 4) {
        unsigned long long cpuId = ResolveId(words[2].text);
        // The set holds the refused CPUs only, so "ok" means taking the id out; doing so twice is
        // harmless.
        if (OnOff(words[3], usage))
            a.dataVersionRefused.erase(cpuId);
        else
            a.dataVersionRefused.insert(cpuId);
    } else if (what == "resource" && words.size() == 3) {
        a.checkResource = OnOff(words[2], usage);
    } else if (what == "tasks" && words.size() >= 3) {
        // Replaces the CPU's list instead of adding to it. Without names an empty list stays
        // entered for the CPU.
        std::vector<std::string>& names = a.stationTasks[ResolveId(words[2].text)];
        names.clear();
        for (size_t i = 3; i < words.size(); ++i)
            names.push_back(words[i].text);
    } else if (what == "blocktypes" && words.size() == 4) {
        // Parsing without exceptions yields a discarded value for malformed text; that is no array
        // either, so both cases end in the same message.
        Json specs = Json::parse(ReadTextFile(ScriptRelative(words[3].text)), nullptr, false);
        if (!specs.is_array())
            throw ScriptError(words[3].text + ": block types are a JSON array of object specs");
        std::vector<std::string>& station = a.stationBlockTypes[ResolveId(words[2].text)];
        station.clear();
        // Each spec is kept as a JSON text of its own, not as one array.
        for (const Json& spec : specs)
            station.push_back(spec.dump());
    } else if (what == "response" && words.size() == 4 &&
               (words[2].text == "taskImport" || words[2].text == "blockTypeImport")) {
        (words[2].text == "taskImport" ? a.taskImport : a.blockTypeImport) =
            OnOff(words[3], usage) ? RESPONSE_OK : RESPONSE_FAILED;
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

void Host::Fault(const std::vector<Word>& words)
{
    const char* usage = "fault FUNCTION RESULT [nth=N] [object=PATH] [run]";
    if (words.size() < 3)
        throw ScriptError(std::string("usage: ") + usage);
    RequireEngine();
    char* end = nullptr;
    unsigned long long result = std::strtoull(words[2].text.c_str(), &end, 0);
    if (words[2].text.empty() || *end != '\0')
        throw ScriptError(std::string("usage: ") + usage);
    unsigned nth = 0;
    unsigned long long objectId = 0;
    int run = 0;
    for (size_t i = 3; i < words.size(); ++i) {
        const Word& w = words[i];
        double n = 0;
        if (w.key == "nth" && w.op == "=" && AsNumber(w.value, n))
            nth = static_cast<unsigned>(n);
        else if (w.key == "object" && w.op == "=")
            objectId = ResolveId(w.value);
        else if (!w.HasOp() && w.text == "run")
            run = 1;
        else
            throw ScriptError(std::string("usage: ") + usage);
    }
    if (q9sim_FaultAdd(words[1].text.c_str(), result, nth, objectId, run) != 0)
        throw ScriptError(EngineError());
    if (m_sweep)
        m_sweep->OnScriptFault();
}

void Host::Returns(const std::vector<Word>& words)
{
    SetReturns(words, [this](const std::string& path) { return ResolveId(path); });
}

void Host::Throws(const std::vector<Word>& words)
{
    SetThrows(words);
}

void Host::Dump(const std::vector<Word>& words)
{
    RequireEngine();
    // The index where the optional FILE stands: 1 after "dump", 3 after "dump object PATH". The
    // checks below compare the word count with it.
    size_t next = 1;
    std::string text;
    // PATH has to be there for the object form; "dump object" alone dumps the whole project to a
    // file named object.
    if (words.size() > 2 && words[1].text == "object") {
        const char* dumped = q9sim_DumpObject(ResolveId(words[2].text));
        // A null result becomes "", since a std::string must not be assigned from a null pointer.
        text = dumped ? dumped : "";
        next = 3;
    } else {
        text = q9sim_Dump();
    }
    if (words.size() > next + 1)
        throw ScriptError("usage: dump [object PATH] [FILE]");
    if (words.size() == next) {
        std::cout << text << std::endl;
        return;
    }
    std::string path = ScriptRelative(words[next].text);
    // Binary mode keeps line ends as a plain '\n'.
    std::ofstream file(path, std::ios::binary);
    file << text << '\n';
    // Writing to a stream that did not open fails too, so this one test also covers a failed open.
    if (!file)
        throw ScriptError("cannot write " + path);
    std::cout << "dump -> " << words[next].text << std::endl;
}

void Host::Show(const std::vector<Word>& words)
{
    const char* usage = "show trace|calls on|off | show calls FILE";
    RequireCount(words, 3, 3, usage);
    // Only the bare words on and off are switches. With quotes, "on" is a file name, and so is
    // another word that OnOff would accept, such as enabled.
    const bool isSwitch = !words[2].quoted && (words[2].text == "on" || words[2].text == "off");
    if (words[1].text == "calls" && !isSwitch) {
        const std::string path = ScriptRelative(words[2].text);
        m_callFile.close();
        // Closing a file that was not open sets the fail state; it is cleared so that the test
        // below speaks only of the new file.
        m_callFile.clear();
        m_callFile.open(path, std::ios::binary | std::ios::trunc);
        if (!m_callFile)
            throw ScriptError("cannot write " + path);
        std::cout << "calls -> " << words[2].text << std::endl;
        return;
    }
    const bool on = OnOff(words[2], usage);
    if (words[1].text == "trace") {
        m_options.showTrace = on;
    } else if (words[1].text == "calls") {
        m_options.showCalls = on;
        // "off" also ends the call file, while "on" leaves an open one running. Naming a file does
        // not change what the console shows.
        if (!on)
            m_callFile.close();
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

// ---- Helpers ----

unsigned long long Host::ResolveId(const std::string& path) const
{
    RequireEngine();
    unsigned long long id = EngineId(path);
    if (!id)
        throw ScriptError("no object " + Quoted(path) + " in the project");
    return id;
}

std::string Host::ScriptRelative(const std::string& path) const
{
    // A drive letter or a leading slash makes a path absolute. With the script "tests/a.txt",
    // "p.json" becomes "tests/p.json", while "C:/p.json" and "/p.json" stay as they are.
    bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
    return absolute ? path : m_scriptFolder + path;
}

void Host::RequireModule() const
{
    if (!m_hModule)
        throw ScriptError("no module is loaded (load)");
}

void Host::RequireEngine() const
{
    if (!m_projectLoaded)
        throw ScriptError("no project is loaded (project FILE)");
}

} // namespace qorhost
