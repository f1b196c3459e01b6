/*
 * Writes an already caught exception to the trace at error level, with one overload for each way
 * it can be caught; where no text can be had, a fixed one is traced.
 */
#include "Barrier.h"

#include "Trace.h"

namespace YAV {

namespace {

const char kUnexpectedException[] = "Unexpected exception occured.";

} // namespace

void TraceEscaped(const char* lpszWhere, const CException& e)
{
    TraceException(e, TRACE_LEVEL_ERROR);
    Trace(TRACE_LEVEL_ERROR, lpszWhere, kUnexpectedException);
}

void TraceEscaped(const char* lpszWhere, ::CException* e)
{
    char message[256] = "";
    if (e && e->GetErrorMessage(message, sizeof message))
        Trace(TRACE_LEVEL_ERROR, lpszWhere, "%s", static_cast<const char*>(message));
    else
        Trace(TRACE_LEVEL_ERROR, lpszWhere, kUnexpectedException);
    // An exception caught by pointer belongs to its catcher, so e is gone after this call.
    if (e)
        e->Delete();
}

void TraceEscaped(const char* lpszWhere, const std::exception& e)
{
    Trace(TRACE_LEVEL_ERROR, lpszWhere, "%s", e.what());
}

void TraceEscaped(const char* lpszWhere)
{
    Trace(TRACE_LEVEL_ERROR, lpszWhere, kUnexpectedException);
}

} // namespace YAV
