#pragma once
// Control interface of the k4gridkit stand-in: what the kit received.

#include "k4gridkit.h"

struct K4GRIDKIT_INIT_CALL
{
    UINT version;
    int languageIsNull;
    int pathIsNull;
};

extern "C" {

// Back to the start: nothing received, not started.
K4GRIDKIT_API void k4gridkit_Reset(void);
K4GRIDKIT_API int k4gridkit_InitCount(void);
K4GRIDKIT_API int k4gridkit_GetInitCall(int index, K4GRIDKIT_INIT_CALL* call);
K4GRIDKIT_API int k4gridkit_TerminateCount(void);
// 1 between a GXInit and the next GXForceTerminate.
K4GRIDKIT_API int k4gridkit_IsStarted(void);

} // extern "C"
