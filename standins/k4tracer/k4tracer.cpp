// Stand-in of the trace library: its calls and the lines it takes are entries
// of the call log, where tests and the scripted host read them.
// K4TRACER_OMIT_<name> leaves an export out (the variants built beside it).
#include "k4tracer_control.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "standinkit/Call.h"

// A silent record as the call log shows it.
namespace standinkit {

// Records the calls a program makes to the trace exports, so that a test can read them back. Each
// trace export opens a call log entry, and those that open, close or write also keep what they
// received in the one State behind S(). TraceMsg2 and VTraceMsg2 both end in AddLine, and the
// indexed readers go through Get. State's mutex guards the settings and the records; it is not
// recursive, so a function that holds it must not call AddLine or Get. The specialisation here
// lets the log show a silent record.
template <>
struct Value<TRACE_SILENT_RECORD>
{
    static constexpr bool kKnown = true;
    static Json Show(const TRACE_SILENT_RECORD& record)
    {
        // A text field has no terminator when it is full, so strnlen stops at the field's width: a
        // file name of 100 characters is shown whole and the read does not run on into function.
        return Json{{"level", record.level},
                    {"line", record.line},
                    {"file", std::string(record.file, strnlen(record.file, sizeof record.file))},
                    {"function", std::string(record.function, strnlen(record.function, sizeof record.function))},
                    {"format", std::string(record.format, strnlen(record.format, sizeof record.format))}};
    }
};

} // namespace standinkit

namespace {

const char kLibrary[] = "k4tracer";
#ifndef K4TRACER_OMIT_traceapi_Init2
const standinkit::Function kInit(kLibrary, "int traceapi_Init2(text name, int flags, int* handle, text owner)");
#endif
#ifndef K4TRACER_OMIT_traceapi_DeInit2
const standinkit::Function kDeInit(kLibrary, "int traceapi_DeInit2(int* handle)");
#endif
const standinkit::Function kTraceMsg(kLibrary, "void TraceMsg2(int handle, u32 moduleId, u32 componentId, int level, "
                                               "text function, text text)", "trace");
#ifndef K4TRACER_OMIT_IsTraceReleased2
const standinkit::Function kIsReleased(kLibrary, "int IsTraceReleased2(int handle, u32 moduleId, u32 componentId, "
                                                 "int level)");
#endif
#ifndef K4TRACER_OMIT_VTraceMsg2
const standinkit::Function kVTraceMsg(kLibrary, "void VTraceMsg2(int handle, u32 moduleId, u32 componentId, "
                                                "int level, text location, text format)", "trace");
#endif
#ifndef K4TRACER_OMIT_TraceMsgSilent
const standinkit::Function kSilent(kLibrary, "void TraceMsgSilent(const silent* record)");
#endif

// What a trace line entry of the call log shows.
standinkit::Json LineShown(int level, const char* where, const char* text)
{
    return standinkit::Json{{"level", level},
                            {"where", standinkit::Value<const char*>::Show(where ? where : "")},
                            {"text", standinkit::Value<const char*>::Show(text ? text : "")}};
}

struct State
{
    std::mutex mutex;
    bool initSucceeds = true;
    bool deInitSucceeds = true;
    std::set<int> mutedLevels;
    int nextHandle = 100;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

extern "C" {

#ifndef K4TRACER_OMIT_traceapi_Init2
int traceapi_Init2(const char* name, int flags, int* handle, const char* owner)
{
    standinkit::Call logged(kInit, name, flags, handle, owner);
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().initSucceeds || !handle)
        return logged.Return(0);
    *handle = S().nextHandle++;
    return logged.Return(1);
}
#endif

#ifndef K4TRACER_OMIT_traceapi_DeInit2
int traceapi_DeInit2(int* handle)
{
    standinkit::Call call(kDeInit, handle);
    std::lock_guard<std::mutex> lock(S().mutex);
    return call.Return(S().deInitSucceeds ? 1 : 0);
}
#endif

void TraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level, const char* function,
               const char* text)
{
    standinkit::Call call(kTraceMsg, handle, moduleId, componentId, level, function, text);
    call.Note("line", LineShown(level, function, text));
    call.Return();
}

#ifndef K4TRACER_OMIT_IsTraceReleased2
int IsTraceReleased2(int handle, unsigned moduleId, unsigned componentId, int level)
{
    standinkit::Call call(kIsReleased, handle, moduleId, componentId, level);
    std::lock_guard<std::mutex> lock(S().mutex);
    return call.Return(S().mutedLevels.count(level) ? 0 : 1);
}
#endif

#ifndef K4TRACER_OMIT_VTraceMsg2
void VTraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level, const char* location,
                const char* format, va_list args)
{
    standinkit::Call call(kVTraceMsg, handle, moduleId, componentId, level, location, format);
    char text[8192] = "";
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    call.Note("line", LineShown(level, location, text));
    call.Return();
}
#endif

#ifndef K4TRACER_OMIT_TraceMsgSilent
void TraceMsgSilent(const TRACE_SILENT_RECORD* record)
{
    standinkit::Call call(kSilent, record);
    call.Return();
}
#endif

void k4tracer_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().initSucceeds = true;
    S().deInitSucceeds = true;
    S().mutedLevels.clear();
}

void k4tracer_SetInitSucceeds(int succeeds)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().initSucceeds = succeeds != 0;
}

void k4tracer_SetDeInitSucceeds(int succeeds)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().deInitSucceeds = succeeds != 0;
}

void k4tracer_SetLevelReleased(int level, int released)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // The set names muted levels, so releasing a level removes it. Repeating either call changes
    // nothing.
    if (released)
        S().mutedLevels.erase(level);
    else
        S().mutedLevels.insert(level);
}

} // extern "C"
