// Stand-in of the trace library: keeps what it receives for the tests.
// K4TRACER_OMIT_<name> leaves an export out (the variants built beside it).
#include "k4tracer_control.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "standinkit/Call.h"

// A kept line as the call log shows it.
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
    // A null text is shown as an empty one, since no string can be built from a null pointer.
    return standinkit::Json{{"level", level}, {"where", where ? where : ""}, {"text", text ? text : ""}};
}

struct State
{
    std::mutex mutex;
    bool initSucceeds = true;
    bool deInitSucceeds = true;
    // Holds just the levels that are switched off, so an empty set means that every level is
    // released.
    std::set<int> mutedLevels;
    // A reset leaves this counter alone, so handles stay distinct across resets: if one init got
    // 100, the next successful one after a reset gets 101.
    int nextHandle = 100;
    std::vector<K4TRACER_INIT_CALL> inits;
    int deInits = 0;
    int lastDeInitHandle = -1;
    std::vector<K4TRACER_LINE> lines;
    std::vector<TRACE_SILENT_RECORD> silent;
};

State& S()
{
    static State state;
    return state;
}

// snprintf cuts the text to size - 1 characters and still terminates it. Null becomes empty text,
// which is why the init record has separate flags for null.
void Copy(char* to, size_t size, const char* from)
{
    std::snprintf(to, size, "%s", from ? from : "");
}

void AddLine(int kind, int handle, unsigned moduleId, unsigned componentId, int level,
             const char* function, const char* text)
{
    K4TRACER_LINE line{};
    line.kind = kind;
    line.handle = handle;
    line.moduleId = moduleId;
    line.componentId = componentId;
    line.level = level;
    Copy(line.function, sizeof line.function, function);
    Copy(line.text, sizeof line.text, text);
    std::lock_guard<std::mutex> lock(S().mutex);
    S().lines.push_back(line);
}

// Takes the lock itself, so the readers that call it do not. With two items, index 0 or 1 is
// copied and gives 1; index 2, a negative index or a null out gives 0 and writes nothing.
template <class T>
int Get(const std::vector<T>& items, int index, T* out)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= items.size())
        return 0;
    *out = items[static_cast<size_t>(index)];
    return 1;
}

} // namespace

extern "C" {

#ifndef K4TRACER_OMIT_traceapi_Init2
int traceapi_Init2(const char* name, int flags, int* handle, const char* owner)
{
    standinkit::Call logged(kInit, name, flags, handle, owner);
    K4TRACER_INIT_CALL call{};
    call.nameIsNull = name == nullptr;
    Copy(call.name, sizeof call.name, name);
    call.flags = flags;
    call.handleBefore = handle ? *handle : 0;
    call.ownerIsNull = owner == nullptr;
    Copy(call.owner, sizeof call.owner, owner);
    std::lock_guard<std::mutex> lock(S().mutex);
    S().inits.push_back(call);
    // The call is already recorded here, so a failed init counts too. On failure *handle keeps its
    // old value and no number is used up.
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
    ++S().deInits;
    // A null pointer is recorded as -1, the same value as before any de-initialisation; the count
    // in deInits tells the two apart.
    S().lastDeInitHandle = handle ? *handle : -1;
    return call.Return(S().deInitSucceeds ? 1 : 0);
}
#endif

void TraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level, const char* function,
               const char* text)
{
    standinkit::Call call(kTraceMsg, handle, moduleId, componentId, level, function, text);
    // The line is kept even when its level is muted, because only IsTraceReleased2 looks at
    // mutedLevels.
    AddLine(K4TRACER_LINE_TEXT, handle, moduleId, componentId, level, function, text);
    call.Note("line", LineShown(level, function, text));
    call.Return();
}

#ifndef K4TRACER_OMIT_IsTraceReleased2
int IsTraceReleased2(int handle, unsigned moduleId, unsigned componentId, int level)
{
    standinkit::Call call(kIsReleased, handle, moduleId, componentId, level);
    std::lock_guard<std::mutex> lock(S().mutex);
    // The level alone decides; the handle and the two ids go to the log but do not affect the
    // answer.
    return call.Return(S().mutedLevels.count(level) ? 0 : 1);
}
#endif

#ifndef K4TRACER_OMIT_VTraceMsg2
void VTraceMsg2(int handle, unsigned moduleId, unsigned componentId, int level, const char* location,
                const char* format, va_list args)
{
    standinkit::Call call(kVTraceMsg, handle, moduleId, componentId, level, location, format);
    // Stays empty for a null format. A longer result is cut to 8191 characters and a terminator,
    // which is also the size of the line's text field, so AddLine cuts nothing more.
    char text[8192] = "";
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    AddLine(K4TRACER_LINE_FORMATTED, handle, moduleId, componentId, level, location, text);
    call.Note("line", LineShown(level, location, text));
    call.Return();
}
#endif

#ifndef K4TRACER_OMIT_TraceMsgSilent
void TraceMsgSilent(const TRACE_SILENT_RECORD* record)
{
    standinkit::Call call(kSilent, record);
    if (record) {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().silent.push_back(*record);
    }
    call.Return();
}
#endif

void k4tracer_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().initSucceeds = true;
    S().deInitSucceeds = true;
    S().mutedLevels.clear();
    S().inits.clear();
    S().deInits = 0;
    S().lastDeInitHandle = -1;
    S().lines.clear();
    S().silent.clear();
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

int k4tracer_InitCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().inits.size());
}

int k4tracer_GetInitCall(int index, K4TRACER_INIT_CALL* call)
{
    return Get(S().inits, index, call);
}

int k4tracer_DeInitCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().deInits;
}

int k4tracer_LastDeInitHandle(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().lastDeInitHandle;
}

int k4tracer_LineCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().lines.size());
}

int k4tracer_GetLine(int index, K4TRACER_LINE* line)
{
    return Get(S().lines, index, line);
}

int k4tracer_SilentCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().silent.size());
}

int k4tracer_GetSilent(int index, TRACE_SILENT_RECORD* record)
{
    return Get(S().silent, index, record);
}

} // extern "C"
