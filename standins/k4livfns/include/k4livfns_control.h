#pragma once
// Control interface of the k4livfns stand-in: which CPUs are in test mode, the
// enable answers and responses, and the record of every call (the renames and
// uploads it was asked for among them).

#include "k4livfns.h"

struct K4LIVFNS_CALL
{
    char function[32];
    HWND hParent;
    unsigned long long cpuId;
    unsigned long long objectId;   // 0 for IsInTestMode
    unsigned short transId;        // 0 for IsInTestMode
};

extern "C" {

// Back to the start: no CPU in test mode, both commands enabled, every response
// RESPONSE_OK, nothing received.
K4LIVFNS_API void k4livfns_Reset(void);
K4LIVFNS_API void k4livfns_SetTestMode(unsigned long long cpuId, int on);
// The enabled value that OnlIsRenameBlockEnabled or OnlIsUploadValuesEnabled writes.
// 0 when done, -1 for another function name.
K4LIVFNS_API int k4livfns_SetEnabled(const char* function, int enabled);
// The response of one function; 0 when done, -1 for an unknown function name.
K4LIVFNS_API int k4livfns_SetResponse(const char* function, int response);
// Calls of one function (all calls for NULL), and one call of the record.
K4LIVFNS_API int k4livfns_CallCount(const char* function);
K4LIVFNS_API int k4livfns_GetCall(int index, K4LIVFNS_CALL* call);

} // extern "C"
