#pragma once
// The scripted host: loads ExtFuncs.dll as the host framework does, runs the
// steps of a script (docs/scripted-host.md) and checks their expectations.

#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogAnswerer.h"
#include "Exports.h"
#include "Script.h"
#include "StandIns.h"

namespace qorhost {

// A failed expectation: the run fails.
class ExpectationFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct HostOptions
{
    bool showTrace = false;
    bool showCalls = false;
    bool keepGoing = false;   // go on after a failed expectation
    bool sweep = false;       // rerun each export call with engine faults and null pointers (Sweep.h)
    unsigned runLimitSeconds = 60;  // a sweep run that takes longer counts as a hang
};

class Sweep;

class Host
{
public:
    Host(const std::string& scriptPath, const HostOptions& options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // 0 when every step ran and every expectation held, 1 when one failed,
    // 2 for a fault in the script.
    int Run();

private:
    // What the last step (a call, load or unload) did.
    struct StepResult
    {
        std::string name;
        bool isCall = false;
        int status = 0;
        std::string escaped;   // the exception that left the export
        std::map<std::string, std::string> outputs;
        std::vector<SeenDialog> dialogs;
        std::vector<TraceText> traces;
        std::vector<LibraryCall> calls;
    };

    // The steps, one operation each.
    void Do(const Step& step);
    void Echo(const std::vector<Word>& words);
    void Project(const std::vector<Word>& words);
    // What a project step clears besides the engine: the module's registry values
    // and the answers that the stand-ins were given (docs/scripted-host.md).
    void NewScenario();
    void Load(const std::vector<Word>& words);
    void UnloadStep(const std::vector<Word>& words);
    void Unload(const char* why);
    void Call(const std::vector<Word>& words);
    void Expect(const std::vector<Word>& words);
    void Answer(const std::vector<Word>& words);
    void Dialog(const std::vector<Word>& words);
    void Registry(const std::vector<Word>& words);
    void TestMode(const std::vector<Word>& words);
    void Online(const std::vector<Word>& words);
    void ChartLib(const std::vector<Word>& words);
    void Fault(const std::vector<Word>& words);
    void Returns(const std::vector<Word>& words);
    void Throws(const std::vector<Word>& words);
    void Dump(const std::vector<Word>& words);
    void Show(const std::vector<Word>& words);
    // The host's copies and moves in the engine (HostChanges.cpp).
    void Copy(const std::vector<Word>& words);
    void Move(const std::vector<Word>& words);
    // The COM stand-ins (HostComStandIns.cpp): registered for the run, the
    // symbol browser's table, the answers of their methods and refused
    // classes, and the values a script expects of them.
    static bool RegisterComStandIns();
    void Symbols(const std::vector<Word>& words);
    void Com(const std::vector<Word>& words);
    void ExpectCom(const std::vector<Word>& words);

    // Starts and ends the record of a step; ending prints it and fails the
    // step for a dialog that its answer did not close.
    void BeginStep(const std::string& name, bool isCall);
    void EndStep(int status, const std::string& callText, const std::map<std::string, std::string>& outputs,
                 const std::string& outputText, const std::string& escaped = std::string());
    // The call log of the step as the options ask: printed, and into the file of "show calls FILE".
    void ShowCallLog(const std::string& stepText);

    void ExpectOfStep(const std::vector<Word>& words);
    void ExpectObject(const std::vector<Word>& words, bool exists);
    void ExpectChildren(const std::vector<Word>& words);
    void ExpectCalls(const std::vector<Word>& words);
    void ExpectTrace(const std::vector<Word>& words, bool present);

    unsigned long long ResolveId(const std::string& path) const;
    std::string ScriptRelative(const std::string& path) const;
    void RequireModule() const;
    void RequireEngine() const;

    std::string m_scriptPath;
    std::string m_scriptFolder;
    HostOptions m_options;
    HWND m_hWindow = nullptr;
    HMODULE m_hModule = nullptr;
    std::string m_moduleName;
    bool m_projectLoaded = false;
    DialogAnswerer m_answerer;
    StepRecorder m_recorder;
    std::ofstream m_callFile;   // of "show calls FILE", while it is open
    StepResult m_last;
    bool m_hasStep = false;
    int m_line = 0;
    int m_failures = 0;
    std::unique_ptr<Sweep> m_sweep;
};

} // namespace qorhost
