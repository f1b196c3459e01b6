#pragma once
// Control interface of the k4setlib stand-in: tests set its answers, inject
// registry failures and count the keys left open. What it received is in the
// call log of the process (standinkit.h).

#include "k4setlib.h"

extern "C" {

// Back to the start: success code 0, no injected failure.
K4SETLIB_API void k4setlib_Reset(void);
// The result of a setting read that succeeds (low 16 bits must stay 0).
K4SETLIB_API void k4setlib_SetSuccessCode(unsigned long code);
// Keys opened through _Q9RegOpenKeyEx and not closed yet.
K4SETLIB_API int k4setlib_OpenKeyCount(void);
// The nth _Q9RegQueryValueEx from now (1 = the next) fails with error.
K4SETLIB_API void k4setlib_FailQuery(int nth, LONG error);
// The next _Q9RegQueryValueEx that asks only for the size is told this size.
K4SETLIB_API void k4setlib_InflateNextSize(DWORD size);
// On: string values come back as a value stored without its terminator does
// on Windows: the reported size and the data end before the terminator.
K4SETLIB_API void k4setlib_SetRawStrings(int on);

} // extern "C"
