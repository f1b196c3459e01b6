#pragma once
// The barrier at a boundary that no exception may cross (an export, a COM
// method): an exception that leaves the body is traced at level 4 under the
// boundary's name and answered with the failure value. A class-library
// exception is deleted.

#include <windows.h>

#include <exception>

#include "Exception.h"

#include "classlib/exception.h"

namespace YAV {

// The trace lines of an exception that reached a barrier.
void TraceEscaped(const char* lpszWhere, const CException& e);
void TraceEscaped(const char* lpszWhere, ::CException* e);
void TraceEscaped(const char* lpszWhere, const std::exception& e);
void TraceEscaped(const char* lpszWhere);

template <class Result, class Body>
Result RunBarrier(const char* lpszWhere, Result failure, Body&& body) noexcept
{
    try {
        try {
            return body();
        } catch (const CException& e) {
            TraceEscaped(lpszWhere, e);
        } catch (::CException* e) {
            TraceEscaped(lpszWhere, e);
        } catch (const std::exception& e) {
            TraceEscaped(lpszWhere, e);
        } catch (...) {
            TraceEscaped(lpszWhere);
        }
    } catch (...) {
    }
    return failure;
}

} // namespace YAV
