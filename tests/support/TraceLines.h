#pragma once
// What the trace stand-in received, as plain records.

#include <string>
#include <vector>

#include "k4tracer_control.h"

namespace qortest {

struct TraceLine
{
    unsigned moduleId;
    unsigned componentId;
    int level;
    std::string function;
    std::string text;
};

inline std::vector<TraceLine> TraceLines()
{
    std::vector<TraceLine> lines;
    static K4TRACER_LINE line;   // large; one at a time
    for (int i = 0; i < k4tracer_LineCount(); ++i)
        if (k4tracer_GetLine(i, &line))
            lines.push_back(TraceLine{line.moduleId, line.componentId, line.level, line.function, line.text});
    return lines;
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
