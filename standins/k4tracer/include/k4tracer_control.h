#pragma once
// Control interface of the k4tracer stand-in: tests set its answers and read
// back what it received. Plain C exports, so that a test can also reach them
// with GetProcAddress when it must not import the library.

#include "k4tracer.h"

struct K4TRACER_INIT_CALL
{
    int nameIsNull;
    char name[260];
    int flags;
    int handleBefore;    // the value *handle held when the call came
    int ownerIsNull;
    char owner[64];
};

enum { K4TRACER_LINE_TEXT = 0, K4TRACER_LINE_FORMATTED = 1 };

struct K4TRACER_LINE
{
    int kind;            // K4TRACER_LINE_TEXT (TraceMsg2) or K4TRACER_LINE_FORMATTED (VTraceMsg2)
    int handle;
    unsigned moduleId;
    unsigned componentId;
    int level;
    char function[1024]; // the function, or the location text of a formatted line
    char text[8192];
};

extern "C" {

// Back to the start: inits succeed, every level is released, nothing received.
K4TRACER_API void k4tracer_Reset(void);
K4TRACER_API void k4tracer_SetInitSucceeds(int succeeds);
K4TRACER_API void k4tracer_SetDeInitSucceeds(int succeeds);
K4TRACER_API void k4tracer_SetLevelReleased(int level, int released);

K4TRACER_API int k4tracer_InitCount(void);
K4TRACER_API int k4tracer_GetInitCall(int index, K4TRACER_INIT_CALL* call);
K4TRACER_API int k4tracer_DeInitCount(void);
// The handle that the last de-initialisation received (-1 before any).
K4TRACER_API int k4tracer_LastDeInitHandle(void);
K4TRACER_API int k4tracer_LineCount(void);
K4TRACER_API int k4tracer_GetLine(int index, K4TRACER_LINE* line);
K4TRACER_API int k4tracer_SilentCount(void);
K4TRACER_API int k4tracer_GetSilent(int index, TRACE_SILENT_RECORD* record);

} // extern "C"
