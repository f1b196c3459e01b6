#pragma once
// What the host reads from the stand-ins and the simulated engine: the calls
// the module made during one step and the trace lines it wrote.

#include <string>
#include <vector>

namespace qorhost {

struct LibraryCall
{
    std::string library;    // "k4chrtfn", "k4livfns", "k4gridkit" or "engine"
    std::string function;
    std::string text;       // the call with its arguments, for people
};

struct TraceText
{
    int level;
    std::string where;      // function, or location prefix of a location trace
    std::string text;
};

// Marks the start of a step; Calls and Traces then give what came after it.
class StepRecorder
{
public:
    void Begin();
    std::vector<LibraryCall> Calls() const;
    std::vector<TraceText> Traces() const;

private:
    size_t m_chartCalls = 0;
    int m_onlineCalls = 0;
    int m_gridInits = 0;
    int m_gridTerminates = 0;
    int m_traceLines = 0;
};

// Whether the host can count calls of that function (a function of a stand-in
// or of the engine).
bool IsKnownFunction(const std::string& function);

} // namespace qorhost
