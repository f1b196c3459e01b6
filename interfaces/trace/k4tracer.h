#pragma once
// k4tracer: the trace library. The object path imports it; the location path
// binds the same functions by name (the PFN_ types).

#include <windows.h>

#include <cstdarg>
#include <cstddef>

#ifdef K4TRACER_BUILD
#define K4TRACER_API __declspec(dllexport)
#else
#define K4TRACER_API __declspec(dllimport)
#endif

// A trace line that the library keeps without formatting it.
#pragma pack(push, 1)
struct TRACE_SILENT_RECORD
{
    int level;
    int line;
    char file[100];      // copied up to the field's width: zero-filled, not terminated when full
    char function[50];
    char format[100];    // the unformatted format text
};
#pragma pack(pop)
static_assert(sizeof(TRACE_SILENT_RECORD) == 258, "silent trace record is 258 bytes");
static_assert(offsetof(TRACE_SILENT_RECORD, level) == 0, "level at 0");
static_assert(offsetof(TRACE_SILENT_RECORD, line) == 4, "line at 4");
static_assert(offsetof(TRACE_SILENT_RECORD, file) == 8, "file at 8");
static_assert(offsetof(TRACE_SILENT_RECORD, function) == 108, "function at 108");
static_assert(offsetof(TRACE_SILENT_RECORD, format) == 158, "format at 158");

extern "C" {

// Opens a trace: writes a handle into *handle and returns non-zero; on failure
// leaves *handle as it was and returns 0.
K4TRACER_API int traceapi_Init2(const char* name, int flags, int* handle, const char* owner);
// Closes the trace of *handle; 0 on failure.
K4TRACER_API int traceapi_DeInit2(int* handle);
// Writes one line of text.
K4TRACER_API void TraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level,
                            const char* function, const char* text);
// Non-zero when lines of this level are wanted.
K4TRACER_API int IsTraceReleased2(int handle, unsigned moduleId, unsigned componentId, int level);
// Formats and writes one line after its location text.
K4TRACER_API void VTraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level,
                             const char* location, const char* format, va_list args);
// Keeps a line that is not wanted now.
K4TRACER_API void TraceMsgSilent(const TRACE_SILENT_RECORD* record);

} // extern "C"

typedef int (*PFN_traceapi_Init2)(const char*, int, int*, const char*);
typedef int (*PFN_traceapi_DeInit2)(int*);
typedef int (*PFN_IsTraceReleased2)(int, unsigned, unsigned, int);
typedef void (*PFN_VTraceMsg2)(int, unsigned, unsigned, int, const char*, const char*, va_list);
typedef void (*PFN_TraceMsgSilent)(const TRACE_SILENT_RECORD*);
