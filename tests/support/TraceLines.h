#pragma once
// The lines that the trace library took, as the call log shows them; and the
// values in them, to write expected lines out: the texts as literals, the
// values spliced in. The log must be on (a CallLog held) while the lines come.

#include <windows.h>

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CallLog.h"

namespace qortest {

struct TraceLine
{
    unsigned moduleId;
    unsigned componentId;
    int level;
    std::string function;   // the function, or the location text of a formatted line
    std::string text;
    bool formatted;         // a line of VTraceMsg2, not of TraceMsg2
};

inline bool operator==(const TraceLine& a, const TraceLine& b)
{
    return std::tie(a.moduleId, a.componentId, a.level, a.function, a.text, a.formatted) ==
           std::tie(b.moduleId, b.componentId, b.level, b.function, b.text, b.formatted);
}

inline std::ostream& operator<<(std::ostream& out, const TraceLine& line)
{
    return out << (line.formatted ? "formatted " : "") << line.moduleId << '/' << line.componentId << " level "
               << line.level << ' ' << line.function << ": " << line.text;
}

// The trace library's calls of one function in the log, since the last ForgetTraceCalls.
inline std::vector<LoggedCall> TraceCalls(const std::string& function)
{
    return CallLog::Of(function, "k4tracer");
}

inline size_t CountTraceCalls(const std::string& function)
{
    return TraceCalls(function).size();
}

// Forgets the trace library's calls so far (the other libraries' calls stay in the log).
inline void ForgetTraceCalls()
{
    CallLog::Forget("k4tracer");
}

inline std::vector<TraceLine> TraceLines()
{
    std::vector<TraceLine> lines;
    for (const LoggedCall& call : CallLog::OfLibrary("k4tracer")) {
        const bool formatted = call.Function() == "VTraceMsg2";
        if (!formatted && call.Function() != "TraceMsg2")
            continue;
        const nlohmann::json& line = call["line"];
        lines.push_back(TraceLine{call.In("moduleId").get<unsigned>(), call.In("componentId").get<unsigned>(),
                                  call.In("level").get<int>(), AnsiText(line["where"]), AnsiText(line["text"]),
                                  formatted});
    }
    return lines;
}

// The line of that index, or an empty one (level 0, no texts) when there are fewer.
inline TraceLine TraceLineAt(size_t index)
{
    const std::vector<TraceLine> lines = TraceLines();
    return index < lines.size() ? lines[index] : TraceLine{0, 0, 0, std::string(), std::string(), false};
}

// A value in lower-case hexadecimal without leading zeros ("1a00f").
inline std::string HexText(unsigned long long value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// A window handle as the parameter lines show it: "0x" and eight upper-case digits of its low half.
inline std::string WindowText(HWND hWnd)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0')
         << static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hWnd));
    return text.str();
}

// Lines of this level, function and text.
inline int CountTraceLines(int level, const std::string& function, const std::string& text)
{
    int n = 0;
    for (const TraceLine& l : TraceLines())
        if (l.level == level && l.function == function && l.text == text)
            ++n;
    return n;
}

} // namespace qortest
