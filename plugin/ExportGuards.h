#pragma once
// The exception guards of the exports: the barrier of the exports without a
// handler of their own and the four handlers of the menu exports. No
// exception leaves either of them.

#include <windows.h>

#include <exception>
#include <utility>

#include "Barrier.h"
#include "Exception.h"
#include "QORCmdContext.h"
#include "QORErrHandler.h"

#include "classlib/exception.h"

// Export statuses.
constexpr int kUvxDone = 0;     // done, or nothing to do
constexpr int kUvxFailed = 1;   // refused or failed
constexpr int kUvxFurther = 2;  // the further answer that each export defines

// Runs an export's body so that no exception reaches the host: one that
// leaves the body is traced under the export's name and answered with 1.
template <class Body>
int RunExportBarrier(const char* lpszExport, Body&& body) noexcept
{
    return YAV::RunBarrier(lpszExport, kUvxFailed, std::forward<Body>(body));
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
