#pragma once
// The host's sweep mode (--sweep): after each export call of the script the
// call runs again, once for each engine call it made with that engine call
// failed (a plain failure, busy once, busy twice) and once for each of its
// pointer arguments passed as null; the engine's state is restored before
// each run and after the last. Each run prints its status and how it left the
// engine's state. A status that the export cannot give fails the sweep; a run
// that crashes or hangs ends the host with exit status 3.

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DialogAnswerer.h"
#include "Exports.h"
#include "StandIns.h"

namespace qorhost {

// The statuses that an export can give; null for an export it does not name.
const std::vector<int>* PossibleStatuses(const std::string& exportName);

// One export call of the script as it ran.
struct SweptCall
{
    const ExportInfo& info;
    const std::vector<Word>& args;
    const ArgumentContext& context;
    FARPROC entry;
    int status;
    const std::vector<SeenDialog>& dialogs;
    const std::vector<LibraryCall>& calls;
};

class Sweep
{
public:
    // A run that takes longer than runLimitSeconds counts as a hang.
    Sweep(DialogAnswerer& answerer, unsigned runLimitSeconds);
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // Around each export call of the script.
    void BeforeCall();
    void AfterCall(const SweptCall& call);
    // Faults that the script sets would be lost with the state: the calls
    // after a fault step are not swept until the next project is loaded.
    void OnScriptFault() { m_scriptFaults = true; }
    void OnProjectLoaded() { m_scriptFaults = false; }

    // Prints the totals; the number of statuses that the exports cannot give.
    int Finish();

private:
    struct Fault
    {
        std::string function;
        unsigned nth;
        unsigned long long result;
    };
    enum class Change { None, AsUnfaulted, Other };

    void Run(const SweptCall& call, const std::string& label, const std::vector<Word>& args,
             const std::vector<Fault>& faults);
    void CheckStatus(const std::string& exportName, int status);
    void Restore(const std::string& state);

    // The watchdog's side: the run under way, and how it ends the host.
    void Arm(const std::string& exportName, const std::string& label);
    void Disarm();
    // Ends the host: the line of the run under way (its label; "" for none), then why.
    [[noreturn]] void Abort(const std::string& label, const std::string& why);
    static DWORD WINAPI WatchdogMain(LPVOID self);
    static LONG WINAPI OnCrash(EXCEPTION_POINTERS* pInfo);

    DialogAnswerer& m_answerer;
    const ULONGLONG m_runLimitMs;
    const ULONGLONG m_startTick;
    bool m_scriptFaults = false;
    std::string m_before;                 // the state before the script's call
    std::string m_outcomesBefore;         // the stand-ins' outcomes then
    // The engine's objects (path -> JSON form) before and after the script's call.
    std::map<std::string, std::string> m_beforeObjects;
    std::map<std::string, std::string> m_unfaultedObjects;

    // Totals.
    unsigned m_calls = 0;
    unsigned m_callsNotSwept = 0;
    unsigned m_runs = 0;
    unsigned m_nullRuns = 0;
    unsigned m_notReached = 0;
    unsigned m_impossible = 0;
    unsigned m_escaped = 0;
    std::map<int, unsigned> m_statuses;
    std::map<Change, unsigned> m_changes;

    std::mutex m_lock;                    // of the two below, shared with the watchdog
    std::string m_current;                // the run under way, "" between runs
    std::string m_currentLabel;           // its label
    ULONGLONG m_runStart = 0;
    HANDLE m_hStop = nullptr;
    HANDLE m_hWatchdog = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER m_previousFilter = nullptr;
};

} // namespace qorhost
