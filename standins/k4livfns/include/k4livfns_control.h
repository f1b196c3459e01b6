#pragma once
// Control interface of the k4livfns stand-in: which CPUs are in test mode, the
// enable answers and responses. Its calls are in the call log of the process
// (standinkit.h).

#include "k4livfns.h"

extern "C" {

// Back to the start: no CPU in test mode, both commands enabled, every response
// RESPONSE_OK.
K4LIVFNS_API void k4livfns_Reset(void);
K4LIVFNS_API void k4livfns_SetTestMode(unsigned long long cpuId, int on);
// The enabled value that OnlIsRenameBlockEnabled or OnlIsUploadValuesEnabled writes.
// 0 when done, -1 for another function name.
K4LIVFNS_API int k4livfns_SetEnabled(const char* function, int enabled);
// The response of one function; 0 when done, -1 for an unknown function name.
K4LIVFNS_API int k4livfns_SetResponse(const char* function, int response);

} // extern "C"
