#pragma once
// The exception guards of the exports: the barrier of the exports without a
// handler of their own and the four handlers of the menu exports. No
// exception leaves either of them.

#include <windows.h>

#include <exception>

#include "Exception.h"
#include "QORCmdContext.h"
#include "QORErrHandler.h"

#include "classlib/exception.h"

// Export statuses.
constexpr int kUvxDone = 0;     // done, or nothing to do
constexpr int kUvxFailed = 1;   // refused or failed
constexpr int kUvxFurther = 2;  // the further answer that each export defines

// Trace lines (level 4, under the export's name) of an exception that reached
// an export's barrier; the class-library exception is deleted.
void TraceEscaped(const char* lpszExport, const YAV::CException& e);
void TraceEscaped(const char* lpszExport, ::CException* e);
void TraceEscaped(const char* lpszExport, const std::exception& e);
void TraceEscaped(const char* lpszExport);

// Runs an export's body so that no exception reaches the host: one that
// leaves the body is traced under the export's name and answered with 1.
template <class Body>
int RunExportBarrier(const char* lpszExport, Body&& body) noexcept
{
    try {
        try {
            return body();
        } catch (const YAV::CException& e) {
            TraceEscaped(lpszExport, e);
        } catch (::CException* e) {
            TraceEscaped(lpszExport, e);
        } catch (const std::exception& e) {
            TraceEscaped(lpszExport, e);
        } catch (...) {
            TraceEscaped(lpszExport);
        }
    } catch (...) {
    }
    return kUvxFailed;
}

// Runs a body inside the four handlers of the menu exports: each caught
// exception is reported through the error handler with the context; the
// module's own exceptions answer ErrorCodeToResult of their code, all others 1.
template <class Body>
int RunWithErrorHandler(CQORCmdContext& ctx, Body&& body)
{
    try {
        return body();
    } catch (const YAV::CException& e) {
        CQORErrHandler::HandleError(e, ctx);
        return ErrorCodeToResult(e.GetCode());
    } catch (::CException* e) {
        CQORErrHandler::HandleError(e, ctx);
        e->Delete();
        return kUvxFailed;
    } catch (const std::exception& e) {
        CQORErrHandler::HandleError(e, ctx);
        return kUvxFailed;
    } catch (...) {
        CQORErrHandler::HandleError(ctx);
        return kUvxFailed;
    }
}
