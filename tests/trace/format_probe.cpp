// Calls of the module's printf-style functions, compiled by check_format_warnings.cmake
// and never linked. Each line marked "warns" passes a value that does not fit its
// conversion (or a conversion that the C runtime's formatter does not know) and must
// be a format warning; every other line must compile without one.
#include "KvLogClient.h"
#include "Trace.h"
#include "TraceLocation.h"

#include "classlib/cstring.h"

#include <cstddef>

void Probe(YAV::ITrace& itf, YAV::CTrace& trace, CTraceLocation& location, KvLogClient& client, CString& text,
           va_list args, const char* lpszText, unsigned __int64 id, std::size_t size, DWORD dw)
{
    YAV::Trace(2, "f", "%s", lpszText);
    YAV::Trace(2, "f", "%s", 42);  // warns
    YAV::Trace(2, "f", "%d", lpszText);  // warns
    YAV::Trace(2, "f", "%I64x %llu", id, id);
    YAV::Trace(2, "f", "%x", id);  // warns
    YAV::Trace(2, "f", "%zu", size);  // warns
    YAV::Trace(2, "f", "%lu", dw);
    YAV::Trace(2, "f", "%u %u", 1u);  // warns
    YAV::TraceV(2, "f", "%s", args);
    YAV::TraceV(2, "f", "%Q", args);  // warns
    itf.Trace(2, "f", "%s", lpszText);
    itf.Trace(2, "f", "%s", 7);  // warns
    itf.Trace(2, "f", "%Q", args);  // warns
    trace.Trace(2, "f", "%d", 7);
    trace.Trace(2, "f", "%d", lpszText);  // warns
    trace.Trace(2, "f", "%Q", args);  // warns
    location.Trace("%d", 7);
    location.Trace("%s", 7);  // warns
    client.Printf("%s", lpszText);
    client.Printf("%d", lpszText);  // warns
    text.Format("%I64d", id);
    text.Format("%d", id);  // warns
    text.FormatV("%Q", args);  // warns
    (void)FormatString("%s", lpszText);
    (void)FormatString("%s", 3);  // warns
    (void)FormatStringV("%Q", args);  // warns
}
