#pragma once
// Control interface of the stand-in of the host's project access
// (k4vekacc.dll, docs/com-standins.md): faults, the record of the calls,
// refused classes, which interfaces the objects answer, and the change
// bracket's state. The aliases themselves live with the charts of the
// simulated engine (q9sim_Aliases).

#include <windows.h>

#include "comkit/ControlExports.h"

#ifdef K4VEKACC_BUILD
#define K4VEKACC_API __declspec(dllexport)
#else
#define K4VEKACC_API __declspec(dllimport)
#endif

extern "C" {

// Back to the start: no faults, no calls, both classes served, every
// interface answered, no change open, no commit counted.
K4VEKACC_API void __cdecl k4vekacc_Reset(void);

// Methods by their names ("setAlias"); classes "VEKAccess" and "VEKChartRefresh".
COMKIT_DECLARE_CONTROL_EXPORTS(k4vekacc, K4VEKACC_API)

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
