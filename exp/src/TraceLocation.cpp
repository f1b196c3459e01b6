/*
 * Sends trace messages together with their source location to a tracer DLL that is loaded at run
 * time. The first GetTraceApi call loads it, resolves its functions and reads the silent switch;
 * later calls reuse the same table. Trace then takes one of two paths: full output if the tracer
 * releases the level, otherwise a compact silent record if the switch is on. Without the DLL,
 * tracing does nothing.
 */
#include "TraceLocation.h"
#include "ModuleHolder.h"
#include "Trace.h"

#include "k4setlib.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Settings library codes of the silent-trace switch.
const int kSilentTraceLocation = 18;
const int kSilentTraceBase = 1;

TraceApi g_api;
HMODULE g_hTracer = nullptr;

// The file name (with extension) of the module that holds this code.
void ReadModuleFileName(char (&name)[MAX_PATH])
{
    name[0] = '\0';
    MEMORY_BASIC_INFORMATION mbi;
    // The allocation base of an address inside a module is its module handle, so this finds the
    // DLL itself and not the host program.
    if (!::VirtualQuery(reinterpret_cast<const void*>(&ReadModuleFileName), &mbi, sizeof mbi))
        return;
    char path[MAX_PATH] = "";
    DWORD n = ::GetModuleFileNameA(static_cast<HMODULE>(mbi.AllocationBase), path, MAX_PATH);
    // A return value of MAX_PATH means the path was truncated; the name then stays empty.
    if (n == 0 || n >= MAX_PATH)
        return;
    const char* slash = std::strrchr(path, '\\');
    std::snprintf(name, MAX_PATH, "%s", slash ? slash + 1 : path);
}

bool ReadSilentSwitch()
{
    // Has to outlive the call through getValue, which points into this library.
    YAV::CModuleHolder settings("k4setlib.dll");
    PFN_K4TL_SettingGetValue getValue = settings.GetProc<PFN_K4TL_SettingGetValue>("K4TL_SettingGetValue");
    if (!getValue)
        return false;
    DWORD value = 0;
    // A result of 0 is success; a missing or zero value leaves silent tracing off.
    return getValue(kSilentTraceLocation, kSilentTraceBase, L"silent-trace", &value) == 0 && value > 0;
}

// Runs when the module's run time ends.
void CloseTraceApi()
{
    // The tracer is shut down before it is unloaded, because pfnDeInit points into it.
    if (g_api.loaded && g_api.pfnDeInit && !g_api.pfnDeInit(&g_api.handle))
        ::OutputDebugStringA("warning: calling traceapi_DeInit2 failed\n");
    if (g_hTracer) {
        ::FreeLibrary(g_hTracer);
        g_hTracer = nullptr;
    }
}

template <class T>
T GetProc(const char* name)
{
    return YAV::GetProcAddressAs<T>(g_hTracer, name);
}

void BuildTraceApi()
{
    g_api = TraceApi();
    g_api.moduleId = YAV::TRACE_MODULE_ID;
    g_api.componentId = YAV::TRACE_COMPONENT_ID;
    g_hTracer = ::LoadLibraryA("k4tracer.dll");
    PFN_traceapi_Init2 init = GetProc<PFN_traceapi_Init2>("traceapi_Init2");
    // The table is filled only after a successful start; otherwise its pointers stay null and
    // Trace skips both paths.
    if (init && init(nullptr, 0, &g_api.handle, nullptr)) {
        g_api.pfnInit = init;
        g_api.pfnVTraceMsg = GetProc<PFN_VTraceMsg2>("VTraceMsg2");
        g_api.pfnIsTraceReleased = GetProc<PFN_IsTraceReleased2>("IsTraceReleased2");
        g_api.pfnDeInit = GetProc<PFN_traceapi_DeInit2>("traceapi_DeInit2");
        g_api.pfnTraceMsgSilent = GetProc<PFN_TraceMsgSilent>("TraceMsgSilent");
        // Set even if one of the functions above was not found, so users of the table test the
        // pointers they need.
        g_api.loaded = true;
    }
    if (g_api.loaded) {
        ReadModuleFileName(g_api.moduleFileName);
        g_api.silent = ReadSilentSwitch();
    }
    // Registered even when loading failed; CloseTraceApi copes with an empty table.
    std::atexit(CloseTraceApi);
}

// Copies up to width characters, zero-fills the rest; a text that fills the
// field stays unterminated.
void CopyField(char* field, size_t width, const char* text)
{
    // "abc" in a field of 8 becomes three characters and five zeros; a text of 8 or more fills it
    // without a terminator.
    std::memset(field, 0, width);
    if (text)
        std::memcpy(field, text, strnlen(text, width));
}

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

const TraceApi& GetTraceApi()
{
    // Initialization of a local static runs once, and other threads wait for it, so the table is
    // complete when it is returned.
    static const bool built = (BuildTraceApi(), true);
    (void)built;
    return g_api;
}

void CTraceLocation::Trace(const char* format, ...)
{
    try {
        const TraceApi& api = GetTraceApi();
        // Asked first, so the location text is not formatted for levels that nobody records.
        if (api.pfnVTraceMsg && api.pfnIsTraceReleased &&
            api.pfnIsTraceReleased(api.handle, api.moduleId, api.componentId, level)) {
            // _snprintf may leave a full buffer unterminated, which the next statement covers.
            _snprintf(text, sizeof text, "%s [%s (%d), module: %s, thread: 0x%X]", TextOrEmpty(function),
                      TextOrEmpty(file), line, api.moduleFileName, static_cast<unsigned>(::GetCurrentThreadId()));
            text[sizeof text - 1] = '\0';
            va_list args;
            va_start(args, format);
            // The location goes in as the function text, while the format and its arguments are
            // passed on unexpanded.
            api.pfnVTraceMsg(api.handle, api.moduleId, api.componentId, level, text, format, args);
            va_end(args);
            return;
        }
        if (api.silent && api.pfnTraceMsgSilent) {
            // Holds the raw format without its arguments, which avoids the cost of formatting.
            TRACE_SILENT_RECORD record;
            record.level = level;
            record.line = line;
            CopyField(record.file, sizeof record.file, file);
            CopyField(record.function, sizeof record.function, function);
            CopyField(record.format, sizeof record.format, format);
            api.pfnTraceMsgSilent(&record);
        }
    } catch (...) {
    }
}
