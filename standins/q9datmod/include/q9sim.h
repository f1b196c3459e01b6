/* Control interface of the simulated chart engine Q9DATMOD.DLL, for tests and the
 * scripted host: load and dump the engine's state, find objects, change them as a
 * host would, read records and blobs, count and log calls, and inject faults.
 *
 * Functions answering int give 0 when done and -1 when refused; functions answering
 * an id give 0 when refused. q9sim_LastError then tells why (per thread).
 * Texts answered by the engine stay valid until the next q9sim_ call on the same thread.
 * The state's JSON format is described in docs/simulated-engine.md. */
#ifndef Q9SIM_H
#define Q9SIM_H

#ifdef Q9SIM_BUILD
#define Q9SIM_API __declspec(dllexport)
#else
#define Q9SIM_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of q9sim_Copy. */
#define Q9SIM_COPY_BLOBS 1u   /* the copies get the blobs of their originals */
#define Q9SIM_COPY_RUNSEQ 2u  /* the copies are installed beside their originals (new groups for groups) */

Q9SIM_API const char* __cdecl q9sim_LastError(void);
/* Why the project named by the environment variable Q9SIM_PROJECT did not load; "" when it did. */
Q9SIM_API const char* __cdecl q9sim_StartupError(void);

/* State: an empty project, a project document from a file or a text, the whole state. Loading
 * replaces the state and clears counters, call log, faults and walks; a failed load changes nothing. */
Q9SIM_API int __cdecl q9sim_Reset(void);
Q9SIM_API int __cdecl q9sim_LoadFile(const char* path);
Q9SIM_API int __cdecl q9sim_LoadText(const char* json);
Q9SIM_API const char* __cdecl q9sim_Dump(void);
Q9SIM_API int __cdecl q9sim_DumpFile(const char* path);
Q9SIM_API const char* __cdecl q9sim_DumpObject(unsigned long long id);
Q9SIM_API int __cdecl q9sim_SetClock(const char* time);

/* Objects: by path of names from the project down ("CPU1/Chart1/Block1/IN1"; the project is ""). */
Q9SIM_API unsigned long long __cdecl q9sim_Id(const char* path);
Q9SIM_API const char* __cdecl q9sim_Path(unsigned long long id);
Q9SIM_API const char* __cdecl q9sim_IdText(unsigned long long id);
Q9SIM_API int __cdecl q9sim_Kind(unsigned long long id); /* -1 for no object */

/* Changes as the host makes them: create from an object spec, patch, remove, move, copy. */
Q9SIM_API unsigned long long __cdecl q9sim_Create(unsigned long long parentId, const char* spec);
Q9SIM_API int __cdecl q9sim_Update(unsigned long long id, const char* patch);
Q9SIM_API int __cdecl q9sim_Remove(unsigned long long id);
/* Answers the moved object's id: the same inside a resource, a new one into another resource. */
Q9SIM_API unsigned long long __cdecl q9sim_Move(unsigned long long id, unsigned long long newParentId);
/* newName NULL: the original's name, with "(n)" behind it where the parent has that name already. */
Q9SIM_API unsigned long long __cdecl q9sim_Copy(unsigned long long id, unsigned long long newParentId,
                                                const char* newName, unsigned flags);

/* Record and blob bytes. Get copies at most size bytes and tells the full length in *actual. */
Q9SIM_API int __cdecl q9sim_RecordGet(unsigned long long id, void* buffer, unsigned size, unsigned* actual);
Q9SIM_API int __cdecl q9sim_RecordSet(unsigned long long id, const void* bytes, unsigned size);
Q9SIM_API int __cdecl q9sim_BlobGet(unsigned long long id, void* buffer, unsigned size, unsigned* actual);
Q9SIM_API int __cdecl q9sim_BlobSet(unsigned long long id, const void* bytes, unsigned size);

/* Aliases of a chart (alias name to symbol path, by name), which the host keeps with the chart:
 * all of them as a JSON object, one alias's symbol path (NULL when it has none), and setting one;
 * an empty or NULL symbol path removes the alias (refused when there is none). */
Q9SIM_API const char* __cdecl q9sim_Aliases(unsigned long long chartId);
Q9SIM_API const char* __cdecl q9sim_AliasGet(unsigned long long chartId, const char* alias);
Q9SIM_API int __cdecl q9sim_AliasSet(unsigned long long chartId, const char* alias, const char* symbolPath);

/* Calls of the engine functions: counters since the last load, reset or clear, one per function
 * and all of them as a JSON object. The calls themselves, with their arguments and results, are
 * in the call log of the process (standinkit.h), which tests and the scripted host read. The
 * counters stay beside it for what counts calls with the log off: the benchmarks print engine
 * calls per object, and turning the log on for them would measure the log. */
Q9SIM_API unsigned long long __cdecl q9sim_CallCount(const char* function);
Q9SIM_API const char* __cdecl q9sim_CallCounts(void);
Q9SIM_API int __cdecl q9sim_CallCountsClear(void);

/* Faults: function answers result on its nth call from now (nth 0: on every call) that concerns
 * objectId (0: any call). With run 0 the function does nothing else; with run 1 it does its work
 * first and only its answer is replaced. A fault with nth > 0 fires once. */
Q9SIM_API int __cdecl q9sim_FaultAdd(const char* function, unsigned long long result, unsigned nth,
                                     unsigned long long objectId, int run);
Q9SIM_API int __cdecl q9sim_FaultsClear(void);

#ifdef __cplusplus
}
#endif

#endif
