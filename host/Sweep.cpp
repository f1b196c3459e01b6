#include "Sweep.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <set>
#include <stdexcept>

#include "k4response.h"
#include "q9sim.h"
#include "standinkit.h"

namespace qorhost {

namespace {

using Json = nlohmann::json;

// What each export can answer: 0 done, 1 refused or failed, 2 the further
// answer it defines. The menu exports answer 2 for a module exception of the
// interface facility whose low word is 0x1001; the chart container
// initialisation answers 1 or the response of its last import.
const std::map<std::string, std::vector<int>>& StatusTable()
{
    // Declared ahead of the table because the table's initialiser copies it. Both are built on the
    // first call and live until the program ends, so pointers into the table stay valid.
    static const std::vector<int> menu = {0, 1, 2};
    static const std::map<std::string, std::vector<int>> table = {
        {"UVX_Initialize", {0}},
        {"UVX_Uninitialize", {0}},
        {"SpecButtonFunc", {0}},   // no status: the host reads 0
        {"UVX_ObjectCreate", {0, 1}},
        {"UVX_BlockDialog", {0, 1}},
        {"UVX_ChartHelp", {1, 2}},
        {"UVX_ObjectCopyPre", {0, 1, 2}},
        {"UVX_ObjectCopyPost", {0, 1}},
        {"UVX_BlockTypeCopy", {0, 1}},
        {"UVX_TaskCopy", {0, 1}},
        {"UVX_ObjectMovePre", {0, 1}},
        {"UVX_ObjectMovePost", {0, 1}},
        {"UVX_ObjectDelete", {0, 1, 2}},
        {"UVX_IsConnectable", {0, 1}},
        {"UVX_IsAssignable", {0, 1}},
        {"UVX_PostConnect", {0, 1}},
        {"UVX_PostAssign", {0, 1}},
        {"UVX_ChartContainerInit", {1, RESPONSE_OK, RESPONSE_FAILED}},
        {"UVX_EditMenuItemGetV6_1", menu},
        {"UVX_EditMenuItemContextCheck", menu},
        {"UVX_OnEditMenuItem", menu},
        {"UVX_ExtrasMenuItemGetV6_1", menu},
        {"UVX_OnExtrasMenuItem", menu},
        {"UVX_ChartMenuItemGet", menu},
        {"UVX_ChartMenuItemContextCheck", menu},
        {"UVX_OnChartMenuItem", menu},
        {"UVX_GlobalVarConnect", {0, 1, 2}},
    };
    return table;
}

// The engine's results of a failed call: its module number and the error number.
const unsigned long long kEngineModule = 0x9DAull << 40;
const unsigned long long kFailed = kEngineModule | 0x201FF;   // an internal failure
const unsigned long long kBusy = kEngineModule | 0x20125;

// Engine functions that give the module a number, not a result: never failed.
const std::set<std::string> kNotFailed = {"gl_ErrorIdGet", "gl_ErrorHandler"};

// Changed objects shown in a run's line; the rest are counted.
const size_t kShownChanges = 6;

// How long a rerun's dialog may stay open after the script's actions.
const DWORD kRerunDialogTimeoutMs = 1000;

// Chooses the parameters that get a null run in AfterCall; a type that is not listed here is never
// passed as null.
bool IsPointer(ParamType type)
{
    return type == ParamType::PtrU16 || type == ParamType::PtrU32 || type == ParamType::PtrInt ||
           type == ParamType::Chars || type == ParamType::Words;
}

// Builds the argument in the form the script would give it: for "pName" the text is "pName=null",
// with the key, the operator and the value also set separately.
Word NullWord(const std::string& name)
{
    Word word;
    word.text = name + "=null";
    word.key = name;
    word.op = "=";
    word.value = "null";
    return word;
}

// The engine's objects by path, each as its JSON form without its children and
// time stamps (every change moves the clock; the content is what counts).
typedef std::map<std::string, std::string> EngineObjects;

// Takes the node by value because it strips keys from it. Without its children a node's text
// covers its own content alone, so a new or changed child does not mark its parents as changed.
// The root has the path "", its child A has "A", and a child B of that has "A/B".
void Flatten(Json node, const std::string& path, EngineObjects& objects)
{
    // The children are copied out first, since the loop below erases them from the node.
    Json children = node.value("children", Json::array());
    for (const char* key : {"children", "timeStamp", "altered", "structureAltered"})
        node.erase(key);
    // The JSON library keeps object keys sorted, so equal content gives equal text and the maps
    // can be compared as strings.
    objects[path] = node.dump();
    for (const Json& child : children)
        Flatten(child, (path.empty() ? "" : path + "/") + child.value("name", ""), objects);
}

// A dump without a "project" gives a single entry, the empty object at path ""; text that is not
// JSON raises the parser's exception.
EngineObjects ObjectsOf(const std::string& dump)
{
    EngineObjects objects;
    Flatten(Json::parse(dump).value("project", Json::object()), "", objects);
    return objects;
}

// "+path" made, "-path" removed, "~path" changed, in path order.
std::vector<std::string> Differences(const EngineObjects& from, const EngineObjects& to)
{
    // Keyed by path, so that the findings of both loops come out in one order. From {A, B} to {B
    // changed, C} the result is "-A", "~B", "+C".
    std::map<std::string, char> found;
    for (const auto& object : from) {
        auto it = to.find(object.first);
        if (it == to.end())
            found[object.first] = '-';
        else if (it->second != object.second)
            found[object.first] = '~';
    }
    // Only paths missing from the old state are added here, so no mark of the first loop is
    // overwritten.
    for (const auto& object : to)
        if (!from.count(object.first))
            found[object.first] = '+';
    std::vector<std::string> shown;
    for (const auto& change : found)
        shown.push_back(change.second + (change.first.empty() ? std::string("(project)") : change.first));
    return shown;
}

// Joins the statuses with single blanks for the message of CheckStatus: {0, 1, 2} gives "0 1 2".
std::string Listed(const std::vector<int>& statuses)
{
    std::string text;
    for (int status : statuses)
        text += (text.empty() ? "" : " ") + std::to_string(status);
    return text;
}

Sweep* g_pSweep = nullptr;   // for the crash filter; one sweep per host

} // namespace

// The pointer leads into the static table, so the caller does not own it and may keep it.
const std::vector<int>* PossibleStatuses(const std::string& exportName)
{
    auto it = StatusTable().find(exportName);
    return it == StatusTable().end() ? nullptr : &it->second;
}

Sweep::Sweep(DialogAnswerer& answerer, unsigned runLimitSeconds)
    : m_answerer(answerer), m_runLimitMs(1000ull * runLimitSeconds), m_startTick(GetTickCount64())
{
    // A new export without a row in StatusTable stops the host at once; CheckStatus relies on this
    // when it uses the table's answer without a null test.
    for (const ExportInfo& info : Exports())
        if (!PossibleStatuses(info.name))
            throw std::logic_error("the sweep knows no statuses of " + info.name + " (host/Sweep.cpp)");
    // The order matters: the filter finds the object through g_pSweep, and the thread waits on
    // m_hStop from its first step, so each must exist before its user starts.
    g_pSweep = this;
    m_previousFilter = SetUnhandledExceptionFilter(&Sweep::OnCrash);
    m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hWatchdog = CreateThread(nullptr, 0, &Sweep::WatchdogMain, this, 0, nullptr);
}

Sweep::~Sweep()
{
    // The thread reads members of this object and waits on m_hStop, so it must have ended before
    // the event is closed and the members go.
    SetEvent(m_hStop);
    if (m_hWatchdog) {
        WaitForSingleObject(m_hWatchdog, INFINITE);
        CloseHandle(m_hWatchdog);
    }
    CloseHandle(m_hStop);
    SetUnhandledExceptionFilter(m_previousFilter);
    g_pSweep = nullptr;
}

// Belongs directly before the script's call: whatever changes between the two would be missing
// from the start state of the replays.
void Sweep::BeforeCall()
{
    m_before = q9sim_Dump();
    m_outcomesBefore = standinkit_SaveOutcomes();
}

void Sweep::AfterCall(const SweptCall& call)
{
    ++m_calls;
    CheckStatus(call.info.name, call.status);
    if (m_scriptFaults) {
        ++m_callsNotSwept;
        return;
    }
    const std::string unfaulted = q9sim_Dump();
    const std::string outcomesAfter = standinkit_SaveOutcomes();
    m_beforeObjects = ObjectsOf(m_before);
    m_unfaultedObjects = ObjectsOf(unfaulted);

    std::map<std::string, unsigned> seen;
    for (const LibraryCall& engineCall : call.calls) {
        if (engineCall.library != "engine" || engineCall.kind != "call" || kNotFailed.count(engineCall.function))
            continue;
        const std::string& function = engineCall.function;
        const unsigned nth = ++seen[function];
        const std::string name = function + "#" + std::to_string(nth);
        Run(call, name + " failed", call.args, {{function, nth, kFailed}});
        Run(call, name + " busy once", call.args, {{function, nth, kBusy}});
        Run(call, name + " busy twice", call.args, {{function, nth, kBusy}, {function, nth + 1, kBusy}});
    }
    for (const Param& param : call.info.params) {
        if (!IsPointer(param.type))
            continue;
        std::vector<Word> args;
        bool bNull = false;
        for (const Word& word : call.args)
            if (ArgName(word) == param.name)
                bNull = !word.quoted && word.value == "null";
            else
                args.push_back(word);
        if (bNull)
            continue;
        args.push_back(NullWord(param.name));
        ++m_nullRuns;
        Run(call, param.name + "=null", args, {});
    }
    Restore(unfaulted);
    standinkit_RestoreOutcomes(outcomesAfter.c_str());
}

void Sweep::Run(const SweptCall& call, const std::string& label, const std::vector<Word>& args,
                const std::vector<Fault>& faults)
{
    Restore(m_before);
    // The stand-ins give what they gave the script's call (whose log the host has read already).
    standinkit_RestoreOutcomes(m_outcomesBefore.c_str());
    standinkit_Restart();
    for (const Fault& fault : faults)
        if (q9sim_FaultAdd(fault.function.c_str(), fault.result, fault.nth, 0, 0) != 0)
            throw ScriptError("the engine refuses a fault of " + fault.function + ": " + q9sim_LastError());
    // The dialogs are given what they were given in the script's call; others are closed.
    m_answerer.TakeSeen();
    m_answerer.ClearQueue();
    for (const SeenDialog& dialog : call.dialogs)
        if (!dialog.answer.empty())
            m_answerer.QueueAgain(dialog);
    ExportCall again(call.info, args, call.context);

    // The run's line follows the run, so that what the module prints meanwhile stands on lines of its own.
    std::cout.flush();
    // A fault can keep a dialog open after the script's actions (a refused OK):
    // it is cancelled after a short wait.
    const DWORD timeout = m_answerer.Timeout();
    m_answerer.SetTimeout(kRerunDialogTimeoutMs);
    Arm(call.info.name, label);
    const int status = again.Invoke(call.entry);
    Disarm();
    m_answerer.SetTimeout(timeout);
    const size_t dialogs = m_answerer.TakeSeen().size();
    m_answerer.ClearQueue();
    const bool bReached = faults.empty() || q9sim_CallCount(faults[0].function.c_str()) >= faults[0].nth;

    const EngineObjects after = ObjectsOf(q9sim_Dump());
    Change change = Change::Other;
    std::string changeText;
    if (after == m_beforeObjects) {
        change = Change::None;
        changeText = "unchanged";
    } else if (after == m_unfaultedObjects) {
        change = Change::AsUnfaulted;
        changeText = "changed as unfaulted";
    } else {
        const std::vector<std::string> differences = Differences(m_beforeObjects, after);
        changeText = "changed:";
        for (size_t i = 0; i < differences.size() && i < kShownChanges; ++i)
            changeText += (i ? ", " : " ") + differences[i];
        if (differences.size() > kShownChanges)
            changeText += " and " + std::to_string(differences.size() - kShownChanges) + " more";
    }
    ++m_runs;
    if (again.Escaped().empty())
        ++m_statuses[status];
    ++m_changes[change];
    m_notReached += bReached ? 0 : 1;

    std::cout << "    sweep " << label;
    if (again.Escaped().empty())
        std::cout << " -> " << status;
    else
        std::cout << " -> exception: " << again.Escaped();
    if (dialogs)
        std::cout << "  dialogs=" << dialogs;
    std::cout << "  " << changeText;
    if (!bReached)
        std::cout << "  (the failed call was not reached)";
    std::cout << std::endl;
    if (again.Escaped().empty())
        CheckStatus(call.info.name, status);
    else
        ++m_escaped;
}

// Serves the script's own calls and the replays alike. A mismatch is counted and printed but does
// not stop the sweep; Finish returns the count.
void Sweep::CheckStatus(const std::string& exportName, int status)
{
    const std::vector<int>* statuses = PossibleStatuses(exportName);
    for (int possible : *statuses)
        if (status == possible)
            return;
    ++m_impossible;
    std::cout << "    sweep: FAILED: " << exportName << " cannot give status " << status << " (only "
              << Listed(*statuses) << ")" << std::endl;
}

// Takes text that q9sim_Dump gave. A refusal raises ScriptError, since no later run could start
// from a known state.
void Sweep::Restore(const std::string& state)
{
    if (q9sim_LoadText(state.c_str()) != 0)
        throw ScriptError(std::string("the engine does not take its own state back: ") + q9sim_LastError());
}

int Sweep::Finish()
{
    // Adding 500 rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    const ULONGLONG seconds = (GetTickCount64() - m_startTick + 500) / 1000;
    std::cout << "sweep: " << m_runs << " runs: " << m_runs - m_nullRuns << " with a failed engine call, "
              << m_nullRuns << " with a null pointer; time " << seconds << " s\n";
    std::cout << "sweep: export calls swept " << m_calls - m_callsNotSwept << ", not swept after a fault step "
              << m_callsNotSwept << "\n";
    std::cout << "sweep: statuses";
    const char* separator = " ";
    for (const auto& status : m_statuses) {
        std::cout << separator << status.first << ": " << status.second;
        separator = ", ";
    }
    // A kind of change that never occurred has no entry yet; the index operator makes one with 0.
    std::cout << "\nsweep: engine state unchanged " << m_changes[Change::None] << ", changed as unfaulted "
              << m_changes[Change::AsUnfaulted] << ", changed otherwise " << m_changes[Change::Other] << "\n";
    if (m_notReached)
        std::cout << "sweep: failed engine calls that the run did not reach: " << m_notReached << "\n";
    if (m_escaped)
        std::cout << "sweep: runs whose export let an exception out: " << m_escaped << "\n";
    std::cout << "sweep: statuses that the exports cannot give: " << m_impossible << std::endl;
    // Only impossible statuses count as failures; escaped exceptions and faults not reached are
    // just reported.
    return static_cast<int>(m_impossible);
}

// ---- Watchdog and crash filter ----

void Sweep::Arm(const std::string& exportName, const std::string& label)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_current = exportName + ", run " + label;
    m_currentLabel = label;
    m_runStart = GetTickCount64();
}

void Sweep::Disarm()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_current.clear();
    m_currentLabel.clear();
}

void Sweep::Abort(const std::string& label, const std::string& why)
{
    // The run's line, which would have followed the run, names it.
    std::cout << std::endl;
    if (!label.empty())
        std::cout << "    sweep " << label << std::endl;
    std::cout << "sweep: " << why << std::endl;
    std::cout.flush();
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    ExitProcess(3);
}

DWORD WINAPI Sweep::WatchdogMain(LPVOID param)
{
    Sweep* self = static_cast<Sweep*>(param);
    while (WaitForSingleObject(self->m_hStop, 250) == WAIT_TIMEOUT) {
        std::string hung, label;
        {
            std::lock_guard<std::mutex> lock(self->m_lock);
            if (!self->m_current.empty() && GetTickCount64() - self->m_runStart > self->m_runLimitMs) {
                hung = self->m_current;
                label = self->m_currentLabel;
            }
        }
        if (!hung.empty())
            self->Abort(label,
                        "hang: " + hung + " still runs after " + std::to_string(self->m_runLimitMs / 1000) + " s");
    }
    return 0;
}

LONG WINAPI Sweep::OnCrash(EXCEPTION_POINTERS* pInfo)
{
    Sweep* self = g_pSweep;
    if (!self)
        return EXCEPTION_CONTINUE_SEARCH;
    std::string where = "the script's call";
    std::string label;
    if (self->m_lock.try_lock()) {
        if (!self->m_current.empty()) {
            where = self->m_current;
            label = self->m_currentLabel;
        }
        self->m_lock.unlock();
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(pInfo->ExceptionRecord->ExceptionCode));
    self->Abort(label, std::string("crash (exception ") + code + ") in " + where);
}

} // namespace qorhost
