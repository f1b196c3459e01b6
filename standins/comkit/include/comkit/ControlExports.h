#pragma once
// The control exports every COM stand-in has, under its own prefix
// (docs/com-standins.md), declared for its control header:
//   prefix_FailMethod(method, hr, status, nth)  the method answers hr (and status) without its work
//   prefix_FaultsClear()                        no faults
//   prefix_RefuseClass(name, refuse)            creating the class answers REGDB_E_CLASSNOTREG
//   prefix_RefuseClassWith(name, hr)            creating it answers hr (a failure; a success serves it)
//   prefix_LiveObjects()                        the stand-in's COM objects alive now
// comkit/StandIn.h defines them (COMKIT_CONTROL_EXPORTS).

#define COMKIT_DECLARE_CONTROL_EXPORTS(prefix, API)                                                    \
    API int __cdecl prefix##_FailMethod(const char* method, long hr, unsigned long status, unsigned nth); \
    API int __cdecl prefix##_FaultsClear(void);                                                        \
    API int __cdecl prefix##_RefuseClass(const char* name, int refuse);                                \
    API int __cdecl prefix##_RefuseClassWith(const char* name, long hr);                               \
    API long __cdecl prefix##_LiveObjects(void);
