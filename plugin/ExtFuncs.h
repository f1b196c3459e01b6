#pragma once
// The exports of ExtFuncs.dll that the host calls: cdecl, exported under
// their plain names (ExtFuncs.def). Every one but SpecButtonFunc answers an
// export status (ExportFrame.h).

#include <windows.h>

extern "C" {

int __cdecl UVX_Initialize();
int __cdecl UVX_Uninitialize();
void __cdecl SpecButtonFunc();

int __cdecl UVX_ChartContainerInit(HWND hParentWindow, unsigned __int64 cpuId, unsigned short transId);

int __cdecl UVX_EditMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                    unsigned short index, UINT32* available, char* text, UINT32* id, UINT32* flag);
int __cdecl UVX_EditMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                         unsigned short index, unsigned __int64 objectId, UINT32* active,
                                         unsigned short transId);
int __cdecl UVX_OnEditMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                               unsigned short index, unsigned __int64 objectId, UINT32* update,
                               unsigned short transId);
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

int __cdecl UVX_ObjectCopyPre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                              unsigned __int64 objectId, unsigned short transId);
int __cdecl UVX_ObjectCopyPost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                               unsigned __int64 oldObjectId, unsigned __int64 newObjectId, unsigned short transId);
int __cdecl UVX_BlockTypeCopy(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 destinationCpuId,
                              unsigned __int64 blockTypeId, unsigned short* pResult, unsigned short transId);
int __cdecl UVX_TaskCopy(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 destinationCpuId,
                         unsigned __int64 taskId, unsigned short* pResult, unsigned short transId);
int __cdecl UVX_ObjectMovePre(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 newParentId,
                              unsigned __int64 objectId, unsigned short transId);
int __cdecl UVX_ObjectMovePost(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 oldParentId,
                               unsigned __int64 oldObjectId, unsigned __int64 newObjectId, unsigned short transId);

} // extern "C"
