#pragma once
// Control interface of the stand-in of the host's project access
// (k4vekacc.dll, docs/com-standins.md): faults, the record of the calls,
// refused classes, which interfaces the objects answer, and the change
// bracket's state. The aliases themselves live with the charts of the
// simulated engine (q9sim_Aliases).

#include <windows.h>

#ifdef K4VEKACC_BUILD
#define K4VEKACC_API __declspec(dllexport)
#else
#define K4VEKACC_API __declspec(dllimport)
#endif

extern "C" {

// Back to the start: no faults, no calls, both classes served, every
// interface answered, no change open, no commit counted.
K4VEKACC_API void __cdecl k4vekacc_Reset(void);

// The method (by its name, as "setAlias") answers hr, and status where it has a
// status word, on its nth call from now (0: every call), without doing its work.
K4VEKACC_API int __cdecl k4vekacc_FailMethod(const char* method, long hr, unsigned long status, unsigned nth);
K4VEKACC_API int __cdecl k4vekacc_FaultsClear(void);
// "VEKAccess" or "VEKChartRefresh": creation answers REGDB_E_CLASSNOTREG while refused.
K4VEKACC_API int __cdecl k4vekacc_RefuseClass(const char* name, int refuse);
// Every call as a JSON array: {"method", "args", "hr", "status"} (status where the method has one).
K4VEKACC_API const char* __cdecl k4vekacc_Calls(void);
K4VEKACC_API int __cdecl k4vekacc_CallCount(const char* method);
K4VEKACC_API int __cdecl k4vekacc_CallsClear(void);
// COM objects of the stand-in alive now.
K4VEKACC_API long __cdecl k4vekacc_LiveObjects(void);

// Whether chart objects answer "IVEKPlan" and the device object "IVEKDevice".
K4VEKACC_API int __cdecl k4vekacc_SetInterface(const char* name, int available);
// Changes begun and not ended, of one object (objectId 0: of all objects).
K4VEKACC_API int __cdecl k4vekacc_OpenChanges(unsigned long long objectId);
// CommitChanges calls that committed.
K4VEKACC_API int __cdecl k4vekacc_Commits(void);

// The 16-byte id that GetIdObject gives an engine object, and the object of one (0: none).
K4VEKACC_API void __cdecl k4vekacc_IdOf(unsigned long long objectId, GUID* pId);
K4VEKACC_API unsigned long long __cdecl k4vekacc_ObjectOf(const GUID* pId);

} // extern "C"
