/*
 * Declares the C interface through which the host drives the module, from start-up over connection
 * checks and menu items to copying and moving. Answers travel back as the status and through
 * pointers into the host's storage; UVX_GlobalVarConnect, for example, answers 2 when the user
 * cancels its dialog. C linkage keeps parameter types out of the exported names, so a signature
 * changed on one side only still links and then misreads its arguments. UVX_Initialize has to run
 * first, because the shared version check refuses until then.
 */
#pragma once
// The exports of ExtFuncs.dll that the host calls: cdecl, exported under
// their plain names (ExtFuncs.def). Every one but SpecButtonFunc answers an
// export status (ExportFrame.h).

#include <windows.h>

extern "C" {

int __cdecl UVX_Initialize();
int __cdecl UVX_Uninitialize();
void __cdecl SpecButtonFunc();

// Ids cross the interface as plain 64-bit integers, so the compiler cannot notice cpuId, parentId
// and objectId passed in the wrong order.
int __cdecl UVX_ObjectCreate(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 parentId,
                             unsigned __int64 objectId, unsigned short transId);
int __cdecl UVX_ObjectDelete(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 objectId,
                             unsigned short transId);
// pOffline and pOnline point to 16-bit values, whereas the menu exports use 32-bit ones; the
// host's variables must have the matching width.
int __cdecl UVX_BlockDialog(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 objectId,
                            unsigned short sizeSelect, unsigned short* pOffline, unsigned short* pOnline,
                            unsigned short transId);
int __cdecl UVX_ChartHelp(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 chartId);

// The values a and b are not read.
int __cdecl UVX_IsConnectable(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 idA, UINT32 a,
                              unsigned __int64 idB, UINT32 b, unsigned short* pResult, unsigned short transId);
int __cdecl UVX_IsAssignable(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 idA, UINT32 a,
                             unsigned __int64 idB, UINT32 b, unsigned short* pResult, unsigned short transId);
// The host passes further arguments, which are not read.
int __cdecl UVX_PostConnect(HWND hParentWindow);
int __cdecl UVX_PostAssign(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 varId,
                           unsigned __int64 vekVarId, unsigned short transId);

// name is the host's buffer of maxLen bytes: the connection text in, the new name out.
int __cdecl UVX_GlobalVarConnect(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 parameterId,
                                 int parameterType, char* name, UINT32 maxLen);

int __cdecl UVX_ChartContainerInit(HWND hParentWindow, unsigned __int64 cpuId, unsigned short transId);

// Neither an object nor a transaction is passed here, so an answer that depends on the selected
// object has to come from UVX_EditMenuItemContextCheck.
int __cdecl UVX_EditMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                    unsigned short index, UINT32* available, char* text, UINT32* id, UINT32* flag);
int __cdecl UVX_EditMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                         unsigned short index, unsigned __int64 objectId, UINT32* active,
                                         unsigned short transId);
int __cdecl UVX_OnEditMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                               unsigned short index, unsigned __int64 objectId, UINT32* update,
                               unsigned short transId);
// The Extras items have no flag, no object id and no context check, so their command works without
// an object from the host.
int __cdecl UVX_ExtrasMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                      unsigned short index, UINT32* available, char* text, UINT32* id);
int __cdecl UVX_OnExtrasMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                 unsigned short index, UINT32* update, unsigned short transId);
int __cdecl UVX_ChartMenuItemGet(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                 unsigned short index, UINT32* available, char* text, UINT32* id, UINT32* flag);
int __cdecl UVX_ChartMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                          unsigned short index, unsigned __int64 objectId, UINT32 n,
                                          UINT32* active, unsigned short transId);
int __cdecl UVX_OnChartMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                unsigned short index, unsigned __int64 objectId, UINT32 n, UINT32* update,
                                unsigned short transId);

// Before the copy only the future parent can be named, as the new object has no id yet;
// UVX_ObjectCopyPost carries the old and the new id so that the two can be matched.
int __cdecl UVX_ObjectCopyPre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                              unsigned __int64 objectId, unsigned short transId);
int __cdecl UVX_ObjectCopyPost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                               unsigned __int64 oldObjectId, unsigned __int64 newObjectId, unsigned short transId);
// The target is a CPU here, not a parent object, and pResult carries an answer besides the status.
int __cdecl UVX_BlockTypeCopy(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 destinationCpuId,
                              unsigned __int64 blockTypeId, unsigned short* pResult, unsigned short transId);
int __cdecl UVX_TaskCopy(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 destinationCpuId,
                         unsigned __int64 taskId, unsigned short* pResult, unsigned short transId);
// The move pair has the same parameters as the copy pair. The old and the new object id are passed
// separately, so code must not assume that an id survives the move.
int __cdecl UVX_ObjectMovePre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                              unsigned __int64 objectId, unsigned short transId);
int __cdecl UVX_ObjectMovePost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                               unsigned __int64 oldObjectId, unsigned __int64 newObjectId, unsigned short transId);

} // extern "C"
