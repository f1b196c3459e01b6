#pragma once
// The object path of the trace facility: the interface, its implementation on
// the trace library, the one module-wide installed instance and the free trace
// functions that every part of the module calls.

#include "CriticalSection.h"

#include "classlib/format.h"

#include <windows.h>

#include <cstdarg>
#include <string>

namespace YAV {

class CException;

// Trace levels.
enum
{
    TRACE_LEVEL_INFO = 2,     // information and parameter lines
    TRACE_LEVEL_WARNING = 3,  // a caught or tolerated error
    TRACE_LEVEL_ERROR = 4,
};

// The ids of this module in every trace call.
enum
{
    TRACE_MODULE_ID = 22,
    TRACE_COMPONENT_ID = 6,
};

class ITrace
{
public:
    virtual ~ITrace() = default;
    virtual void TraceException(const CException& e, int level) = 0;
    QOR_PRINTF_FORMAT(4, 0) virtual void Trace(int level, const char* function, const char* format, va_list args) = 0;
    // Note: a single non-const char* argument would pick the va_list overload;
    // pass texts from outside as Trace(level, function, "%s", text) with a const text.
    QOR_PRINTF_FORMAT(4, 5) virtual void Trace(int level, const char* function, const char* format, ...) = 0;
};

// Writes to the trace library; opens its trace on the first call and tries
// again after a failed open. Every call is serialised and raises nothing.
class CTrace : public ITrace
{
public:
    CTrace(unsigned moduleId, unsigned componentId, const char* name);
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;
    ~CTrace() override;

    // Sends the exception's message (with its code and, for a COM exception,
    // its method) under its source file.
    void TraceException(const CException& e, int level) override;
    // Formats into 1023 characters at most; sends nothing without a function.
    QOR_PRINTF_FORMAT(4, 0) void Trace(int level, const char* function, const char* format, va_list args) override;
    QOR_PRINTF_FORMAT(4, 5) void Trace(int level, const char* function, const char* format, ...) override;

private:
    void Open();
    void Close();
    QOR_PRINTF_FORMAT(4, 0) void Trace_i(int level, const char* function, const char* format, va_list args);

    // The library's view of the trace; its address goes to init and de-init.
    struct HandleRecord
    {
        int handle;
        unsigned moduleId;
        unsigned componentId;
    };

    HandleRecord m_record;
    bool m_opened;
    unsigned m_moduleId;
    unsigned m_componentId;
    std::string m_name;
    CCriticalSection m_lock;
};

// Installs the module's trace (it must outlive its installation); a null
// pointer throws CInvalidArgException.
void SetTrace(ITrace* pITrace);
// Removes the installed trace without deleting it; returns when no call of the
// free functions uses it any more, so that its owner may delete it then.
// Not to be called from inside a trace call.
void ClearTrace();

// Trace through the installed instance; nothing without one. Raise nothing.
QOR_PRINTF_FORMAT(3, 4) void Trace(int level, const char* function, const char* format, ...);
QOR_PRINTF_FORMAT(3, 0) void TraceV(int level, const char* function, const char* format, va_list args);
void TraceException(const CException& e, int level);

// The module's own resource handle (before the language library replaced it)
// and the language resource handle, from which the module loads its strings.
void SetModuleResourceHandle(HINSTANCE hInstance);
HINSTANCE GetModuleResourceHandle();
void SetResourceHandle(HINSTANCE hInstance);
HINSTANCE GetResourceHandle();

} // namespace YAV
