#pragma once
// Control interface of the k4tracer stand-in: tests set its answers (what it
// received they read in the call log, tests/support/TraceLines.h). Plain C
// exports, so that a test can also reach them with GetProcAddress when it
// must not import the library.

#include "k4tracer.h"

extern "C" {

// Back to the start: inits succeed, de-inits succeed, every level is released.
K4TRACER_API void k4tracer_Reset(void);
K4TRACER_API void k4tracer_SetInitSucceeds(int succeeds);
K4TRACER_API void k4tracer_SetDeInitSucceeds(int succeeds);
K4TRACER_API void k4tracer_SetLevelReleased(int level, int released);

} // extern "C"
