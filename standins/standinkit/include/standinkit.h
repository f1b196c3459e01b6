#pragma once
// standinkit.dll: what the stand-ins of one process share at run time.
//
// The call log: every stand-in (and the simulated engine) writes each call it
// takes as an entry, in the order the calls began, stamped with the time and
// with its nesting (a call that a stand-in makes while it answers another one
// is one level deeper). Logging is off until someone turns it on.
//
// Outcomes: a script (or a test) sets what a stand-in function gives back, for
// its next call or for every call: values by name ("result" and the names of
// its out parameters), or an exception it throws; for a method of a COM
// stand-in its HRESULT and status word, with or without its work
// (comkit/StandIn.h). The functions that take outcomes are registered by their
// stand-ins with a signature.
//
// Entries, outcomes and signatures are JSON and signature texts; texts handed
// out stay valid until the calling thread's next call of these functions.

#include <windows.h>

#ifdef STANDINKIT_BUILD
#define STANDINKIT_API __declspec(dllexport)
#else
#define STANDINKIT_API __declspec(dllimport)
#endif

extern "C" {

// ---- The call log ----

STANDINKIT_API void __cdecl standinkit_SetLogging(int on);
STANDINKIT_API int __cdecl standinkit_IsLogging(void);
// A call begins: entry is a JSON object ("library", "function", "kind", "args"
// ...). Answers the entry's index, or -1 when logging is off.
STANDINKIT_API long __cdecl standinkit_Begin(const char* entry);
// The call with that index ended: the members of the JSON object ending
// ("result", out values ...) join its entry.
STANDINKIT_API void __cdecl standinkit_End(long index, const char* ending);
// A line of the engine call trace that a registered function took, with the
// signature "void f(text channel, text text, ptr client)", and the state byte
// it answered: an entry of a call that began and ended now. Its texts are
// kept as they came; the entry is made as it is read: the call's arguments,
// "line" ({"where": channel, "text": text}) and "state".
STANDINKIT_API void __cdecl standinkit_Line(const char* function, const char* channel, const char* text,
                                            const void* client, int state);
// Empties the log; the times of the entries after it count from now.
STANDINKIT_API void __cdecl standinkit_Restart(void);
STANDINKIT_API long __cdecl standinkit_Count(void);
// An entry as a JSON object: its own members and "us" (microseconds since the
// restart when it began), "endUs" (when it ended; missing while it runs),
// "depth" (0 for a call nobody logged made) and "thread".
STANDINKIT_API const char* __cdecl standinkit_Entry(long index);

// ---- Outcomes ----

// A stand-in's function: its library and its signature
// ("bool K4QOR_IsRootPlan(id chartId, tid transId)", standinkit/Signature.h).
STANDINKIT_API void __cdecl standinkit_Register(const char* library, const char* signature);
// The signature of a registered function ("" for none), and the library.
STANDINKIT_API const char* __cdecl standinkit_Signature(const char* function);
STANDINKIT_API const char* __cdecl standinkit_Library(const char* function);
// Every registered function's name, as a JSON array.
STANDINKIT_API const char* __cdecl standinkit_Functions(void);

// Sets an outcome, a JSON object of texts by name ({"result": "true"}, or
// {"throw": "std", "what": "..."}): once for the next call without an outcome
// of its own (queued behind earlier ones), else for every call. -1 for a
// function nobody registered.
STANDINKIT_API int __cdecl standinkit_SetOutcome(const char* function, int once, const char* outcome);
// Removes the outcomes of a function (of all for null).
STANDINKIT_API void __cdecl standinkit_ClearOutcomes(const char* function);
// Whether the function has an outcome set (no lock taken while no function has one).
STANDINKIT_API int __cdecl standinkit_HasOutcome(const char* function);
// The outcome of the call that begins now, "" for none: the first one queued
// for the next call (taken from the queue), else the one for every call.
STANDINKIT_API const char* __cdecl standinkit_TakeOutcome(const char* function);
// Every outcome set, as a JSON text, and back to a state saved so.
STANDINKIT_API const char* __cdecl standinkit_SaveOutcomes(void);
STANDINKIT_API int __cdecl standinkit_RestoreOutcomes(const char* saved);

} // extern "C"
