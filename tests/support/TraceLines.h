#pragma once
// What the trace stand-in received, as plain records; and the values in them,
// to write expected lines out: the texts as literals, the values spliced in.

#include <windows.h>

#include <iomanip>
#include <sstream>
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
