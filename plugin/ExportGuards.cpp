/*
 * Turns an exception caught at an export's edge into error-level trace lines under the export's
 * name. The overload is chosen by the kind of exception, and a fixed text serves where no message
 * can be had.
 */
#include "ExportGuards.h"

#include "Trace.h"

namespace {

const char kUnexpectedException[] = "Unexpected exception occured.";

} // namespace

void TraceEscaped(const char* lpszExport, const YAV::CException& e)
{
    YAV::TraceException(e, YAV::TRACE_LEVEL_ERROR);
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, kUnexpectedException);
}

void TraceEscaped(const char* lpszExport, ::CException* e)
{
    char message[256] = "";
    if (e && e->GetErrorMessage(message, sizeof message))
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, "%s", static_cast<const char*>(message));
    else
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, kUnexpectedException);
    // The class library throws by pointer, so the object is freed here once its message has been
    // traced; the caller must not use it afterwards.
    if (e)
        e->Delete();
}

void TraceEscaped(const char* lpszExport, const std::exception& e)
{
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, "%s", e.what());
}

void TraceEscaped(const char* lpszExport)
{
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, lpszExport, kUnexpectedException);
}
