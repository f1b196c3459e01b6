/*
 * Connects the free trace functions to one installed ITrace instance and implements that interface
 * with CTrace on top of the tracer library. A call to Trace or TraceException counts itself, reads
 * the global pointer and forwards to the instance, which opens its trace handle on first use. The
 * instance is not owned here: its owner calls SetTrace, and later ClearTrace before deleting it.
 * Failures while tracing are swallowed so that they do not disturb the traced code. The two
 * resource handles used for loading texts are kept here as well.
 */
#include "Trace.h"
#include "ComException.h"
#include "InvalidArgException.h"
#include "UnexpectedException.h"

#include "classlib/cstring.h"
#include "k4tracer.h"

#include <atomic>

namespace YAV {

namespace {

std::atomic<ITrace*> g_pTrace{nullptr};
// Calls of the free functions that may be using the installed instance.
std::atomic<int> g_callsInFlight{0};
HINSTANCE g_hModuleResource = nullptr;
HINSTANCE g_hResource = nullptr;

const char* const kTraceOwner = "YAV::CTrace";

// Counts one call of a free function while it lives. A call counts itself
// before it reads the installed pointer, so once ClearTrace has removed the
// pointer and seen no call in flight, no call uses the old instance any more.
class CCallInFlight
{
public:
    // Raised before the pointer is read; in the reverse order ClearTrace could see zero while a
    // caller already holds the old pointer.
    CCallInFlight() { ++g_callsInFlight; }
    CCallInFlight(const CCallInFlight&) = delete;
    CCallInFlight& operator=(const CCallInFlight&) = delete;
    ~CCallInFlight() { --g_callsInFlight; }
};

} // namespace

CTrace::CTrace(unsigned moduleId, unsigned componentId, const char* name)
    : m_record{-1, moduleId, componentId}, m_opened(false), m_moduleId(moduleId),
      m_componentId(componentId), m_name(name ? name : "")
{
}

CTrace::~CTrace()
{
    try {
        CCriticalSectionLock lock(m_lock);
        Close();
    } catch (...) {
    }
}

// Expects the caller to hold m_lock. When it throws, m_opened stays false and the next trace call
// tries again.
void CTrace::Open()
{
    m_record.moduleId = m_moduleId;
    m_record.componentId = m_componentId;
    m_record.handle = -1;
    traceapi_Init2(m_name.c_str(), 0, &m_record.handle, kTraceOwner);
    if (m_record.handle == -1)
        throw CUnexpectedException("Initializing the YAV Trace failed", __FILE__, __LINE__);
    m_opened = true;
}

void CTrace::Close()
{
    // Nothing to release when no trace call ever opened the handle.
    if (m_opened)
        traceapi_DeInit2(&m_record.handle);
    m_opened = false;
}

void CTrace::Trace_i(int level, const char* function, const char* format, va_list args)
{
    // Held through the output, so the handle is opened once and not closed while in use.
    CCriticalSectionLock lock(m_lock);
    if (!m_opened)
        Open();
    char text[1024] = "";
    if (format) {
        // _vsnprintf writes no terminator when the text fills the buffer, hence the explicit one
        // below.
        _vsnprintf(text, sizeof text, format, args);
        text[sizeof text - 1] = '\0';
    }
    // Without a function name the message is dropped.
    if (function)
        TraceMsg2(m_record.handle, m_moduleId, m_componentId, level, function, text);
}

void CTrace::Trace(int level, const char* function, const char* format, va_list args)
{
    try {
        Trace_i(level, function, format, args);
    } catch (...) {
    }
}

void CTrace::Trace(int level, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Catching here makes sure that va_end below is reached.
    try {
        Trace_i(level, function, format, args);
    } catch (...) {
    }
    va_end(args);
}

void CTrace::TraceException(const CException& e, int level)
{
    try {
        CCriticalSectionLock lock(m_lock);
        if (!m_opened)
            Open();
        std::string text = e.GetMessage();
        // Appends the code in hex, such as " (0x80070005)", unless the exception has none.
        if (e.GetCode() != CException::kNoCode)
            text += FormatString(" (0x%lx)", e.GetCode());
        if (const CComException* com = dynamic_cast<const CComException*>(&e))
            text += "; Method Call: " + com->GetMethod();
        // The source file of the exception takes the place of the function name.
        TraceMsg2(m_record.handle, m_moduleId, m_componentId, level, e.GetFile().c_str(), text.c_str());
    } catch (...) {
    }
}

void SetTrace(ITrace* pITrace)
{
    if (!pITrace)
        throw CInvalidArgException("<pITrace< must be a valid interface pointer", __FILE__, __LINE__);
    g_pTrace = pITrace;
}

// Must not be called from within a trace call: that call's own count would keep the loop waiting
// forever.
void ClearTrace()
{
    // Cleared before waiting, so that calls starting from now on find null and return.
    g_pTrace = nullptr;
    // The owner deletes the instance next: let running calls leave it first.
    while (g_callsInFlight > 0)
        ::Sleep(1);
}

void TraceV(int level, const char* function, const char* format, va_list args)
{
    CCallInFlight call;
    ITrace* pTrace = g_pTrace;
    if (!pTrace)
        return;
    try {
        pTrace->Trace(level, function, format, args);
    } catch (...) {
    }
}

void Trace(int level, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // TraceV does the counting, so none is needed here.
    TraceV(level, function, format, args);
    va_end(args);
}

void TraceException(const CException& e, int level)
{
    CCallInFlight call;
    ITrace* pTrace = g_pTrace;
    if (!pTrace)
        return;
    try {
        pTrace->TraceException(e, level);
    } catch (...) {
    }
}

void SetModuleResourceHandle(HINSTANCE hInstance)
{
    g_hModuleResource = hInstance;
}

HINSTANCE GetModuleResourceHandle()
{
    return g_hModuleResource;
}

void SetResourceHandle(HINSTANCE hInstance)
{
    g_hResource = hInstance;
}

HINSTANCE GetResourceHandle()
{
    return g_hResource;
}

} // namespace YAV
