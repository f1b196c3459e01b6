#pragma once
// What the host reads from the stand-ins and the simulated engine: the call log
// of one step (standinkit.h) in the order the calls began, the engine's calls,
// every stand-in library's, the registry's through the settings library, the
// COM stand-ins', the dialogs and the trace lines among them; and the outcomes
// that scripts set for stand-in functions.

#include <windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "Script.h"

namespace qorhost {

// One entry of the call log.
struct LibraryCall
{
    std::string library;    // "k4chrtfn", "engine", "k4setlib", "k4vekacc", "dialog" ...
    std::string function;
    std::string kind;       // "call", "callback", "trace" (a trace line) or "dialog"
    long long us = 0;       // since the step began (the export was called)
    int depth = 0;          // 1 for a call made while a logged call ran, and so on
    nlohmann::ordered_json entry;
};

struct TraceText
{
    int level;              // -1 for a line of the engine call trace
    std::string where;      // function, location prefix of a location trace, or the channel
    std::string text;
};

// How the host shows values: ids by their paths, its own window as "main".
struct Shown
{
    HWND hMainWindow = nullptr;
    bool full = false;      // records whole, not shortened
};

// Marks the start of a step (and of its times); Calls and Traces then give what came after it.
class StepRecorder
{
public:
    StepRecorder();
    void Begin();
    std::vector<LibraryCall> Calls() const;
    static std::vector<TraceText> Traces(const std::vector<LibraryCall>& calls);
};

// One line of the call log: "0.125 ms k4chrtfn K4QOR_IsRootPlan(chartId=CPU1/Chart, transId=3) -> false".
std::string CallLine(const LibraryCall& call, const Shown& shown);

// Whether the host can count calls of that function (a function of a stand-in
// or of the engine, or a method of a COM stand-in).
bool IsKnownFunction(const std::string& function);

// The outcome steps: "returns FUNCTION [next] NAME=VALUE ... | returns FUNCTION default"
// and "throws FUNCTION [next] [KIND] [TEXT]" (docs/scripted-host.md); ids by path.
void SetReturns(const std::vector<Word>& words, const std::function<unsigned long long(const std::string&)>& resolveId);
void SetThrows(const std::vector<Word>& words);
// Drops the answers that returns and throws steps set for the next call and no
// call took; the functions they were for, in name order.
std::vector<std::string> DropNextOutcomes();
// The answer of a COM stand-in's method: "com METHOD [next] hr=HRESULT [status=N] [run] | com METHOD default".
void SetComAnswer(const std::vector<Word>& words);
// An HRESULT by its name (S_OK, E_FAIL, REGDB_E_CLASSNOTREG ...) or as a number; false for another text.
bool ParseHresult(const std::string& text, HRESULT& hr);

} // namespace qorhost
