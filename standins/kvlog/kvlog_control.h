// Control interface of the KV_LOG.DLL stand-in: tests choose the state byte that
// each line gets (2 accepts it). The lines themselves are in the call log of the
// process (standinkit.h), where tests read them; the library counts them beside it
// for what runs with the log off (the binding's benchmark counts lines per call).
#pragma once

#include <windows.h>

extern "C" {

// Forgets the line count and every scripted answer; default answer 2.
__declspec(dllimport) void __cdecl kvlogctl_Reset();
// The state byte written for every line without a scripted answer.
__declspec(dllimport) void __cdecl kvlogctl_SetDefaultAnswer(unsigned char state);
// The state byte for the nth line (0-based) of a channel; a null channel counts all lines.
__declspec(dllimport) BOOL __cdecl kvlogctl_SetAnswer(const char* channel, int nth, unsigned char state);
// Lines received since the last reset.
__declspec(dllimport) int __cdecl kvlogctl_LineCount();
}
