#pragma once
// The location path of the trace facility: a record that the caller keeps on
// its stack, whose trace binds the trace library by name on first use, prefixes
// each line with its location and otherwise hands it to the library's silent
// trace while the setting "silent-trace" is on.

#include "k4tracer.h"

#include "classlib/format.h"

class CTraceLocation
{
public:
    CTraceLocation(const char* pszFile, const char* pszFunction)
        : level(0), line(0), file(pszFile), function(pszFunction)
    {
        text[0] = '\0';
    }

    QOR_PRINTF_FORMAT(2, 3) void Trace(const char* format, ...);

    char text[512];        // receives the location prefix
    int level;             // set before each trace
    int line;              // set before each trace
    const char* file;
    const char* function;
};

// The trace library's entry points as the location path bound them.
struct TraceApi
{
    PFN_traceapi_Init2 pfnInit;
    PFN_VTraceMsg2 pfnVTraceMsg;
    PFN_IsTraceReleased2 pfnIsTraceReleased;
    PFN_traceapi_DeInit2 pfnDeInit;
    PFN_TraceMsgSilent pfnTraceMsgSilent;
    char moduleFileName[MAX_PATH];  // this module's file name with its extension
    unsigned moduleId;
    unsigned componentId;
    int handle;
    bool loaded;
    bool silent;
};

// The table, built on the first call (once, also when threads race for it).
const TraceApi& GetTraceApi();
