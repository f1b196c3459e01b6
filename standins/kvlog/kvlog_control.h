// Control interface of the KV_LOG.DLL stand-in: tests choose the state byte that
// each line gets (2 accepts it) and read back what the library received.
#pragma once

#include <windows.h>

extern "C" {

// Forgets every line and every scripted answer; capture on, default answer 2.
__declspec(dllimport) void __cdecl kvlogctl_Reset();
// The state byte written for every line without a scripted answer.
__declspec(dllimport) void __cdecl kvlogctl_SetDefaultAnswer(unsigned char state);
// The state byte for the nth line (0-based) of a channel; a null channel counts all lines.
__declspec(dllimport) BOOL __cdecl kvlogctl_SetAnswer(const char* channel, int nth, unsigned char state);
// Whether received lines are kept (the count goes on either way).
__declspec(dllimport) void __cdecl kvlogctl_SetCapture(BOOL capture);
// Lines received since the last reset.
__declspec(dllimport) int __cdecl kvlogctl_LineCount();
// Channel name and raw text of a kept line; FALSE when there is no such line.
__declspec(dllimport) BOOL __cdecl kvlogctl_GetLine(int index, char* channel, int channelSize, char* text,
                                                    int textSize);
// The client pointer that came with a kept line.
__declspec(dllimport) void* __cdecl kvlogctl_GetClient(int index);
}
