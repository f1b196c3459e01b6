#pragma once
// printf-style formats and the compiler's check of them. The module's formatters
// are the C runtime's (_vsnprintf, _vscprintf, _snprintf of msvcrt; the event log's
// wvsprintfA takes a subset of its conversions), so the check is the one of that
// runtime: %I64d and %llu fit a 64-bit value, %zu is unknown.
//
// QOR_PRINTF_FORMAT(formatIndex, firstValue) on a function: its parameter number
// formatIndex is the format (a member function's `this` counts as parameter 1), its
// values start at parameter number firstValue, 0 for a va_list. A value that does
// not fit its conversion is a warning. Texts from outside go as "%s" values, never
// as the format.
#define QOR_PRINTF_FORMAT(formatIndex, firstValue) \
    __attribute__((__format__(ms_printf, formatIndex, firstValue)))
