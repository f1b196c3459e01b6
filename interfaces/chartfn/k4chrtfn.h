#pragma once
// k4chrtfn: the chart function library. The callee removes the arguments
// (stdcall); CString and std::string cross the boundary (one toolchain).

#include <windows.h>

#include <cstddef>

#include <string>
#include <vector>

#include "classlib/cstring.h"
#include "k4response.h"

#ifdef K4CHRTFN_BUILD
#define K4CHRTFN_API __declspec(dllexport)
#else
#define K4CHRTFN_API __declspec(dllimport)
#endif

struct IVEKMsgLog;

#pragma pack(push, 4)
// One block to be put back in place after a chart was moved.
struct MoveBlockInfoT
{
    unsigned char head[20];      // the library's
    char tpName[24];             // NUL-terminated, at most 23 characters; sort key
    unsigned char tail[4];       // the library's
};
#pragma pack(pop)
static_assert(sizeof(MoveBlockInfoT) == 48, "MoveBlockInfoT is 48 bytes");
static_assert(offsetof(MoveBlockInfoT, tpName) == 20, "tpName at byte 20");
static_assert(offsetof(MoveBlockInfoT, tail) == 44, "tail at byte 44");

typedef unsigned __int64 K4U64;
typedef unsigned short K4TID;

K4CHRTFN_API bool __stdcall K4QOR_CheckVersionVEK_V70(bool& bShowMessage);
K4CHRTFN_API bool __stdcall K4QOR_CheckDataVersion(K4U64 cpuId, K4TID transId, bool bShowMessage, CString* pMessage);
K4CHRTFN_API bool __stdcall K4QOR_CheckQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, bool& bFlag,
                                                  bool bShowMessage, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_SetQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_RootPlanFromVarOrBlock(K4U64 objectId, K4U64& rootChartId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_IsRootPlan(K4U64 chartId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_IsCompatible(HWND hParent, K4U64 cpuId, DWORD dwReserved, K4U64 idA, K4U64 idB,
                                               unsigned short* pVerdict, DWORD* pMessageId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_CheckResource(HWND hParent, K4U64 cpuId, bool& bFlag, bool bShowMessage,
                                                K4TID transId);
K4CHRTFN_API RESPONSE __stdcall K4QOR_ASTaskImport(HWND hParent, K4U64 cpuId, bool bShowMessage, K4TID transId);
K4CHRTFN_API RESPONSE __stdcall K4QOR_ASBlockTypeImport(HWND hParent, K4U64 cpuId, bool bShowMessage, int* pOut,
                                                        K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_CopyBlockTypeImport(HWND hParent, K4U64 chartId, K4U64 destinationCpuId,
                                                      K4U64 sourceCpuId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_GetTaskNamebyObjectId(K4U64 taskId, K4U64 objectId, std::string& name);
K4CHRTFN_API bool __stdcall K4QOR_SearchMoveBlocks(K4U64 chartId, std::vector<MoveBlockInfoT>& blocks, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_SortTpName(std::vector<MoveBlockInfoT>& blocks);
K4CHRTFN_API bool __stdcall K4QOR_GetGroupPos(std::vector<MoveBlockInfoT>& blocks, K4U64 parentId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_GetChart(CString name, K4U64 cpuId, K4U64& chartId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_ActivePlanFromTitle(HWND hParent, K4U64 cpuId, K4U64& chartId, std::string& title,
                                                      K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_TypeNameFromVarId(K4U64 varId, K4U64& typeId, std::string& typeName, bool* pFlag,
                                                    K4TID transId);
K4CHRTFN_API bool __stdcall FindGlobalVar(K4U64 cpuId, CString name, CString& text, K4U64& varId, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_ReplaceGlobVar(K4U64 objectId, CString oldName, CString newName, K4TID transId);
K4CHRTFN_API bool __stdcall K4QOR_IsProzessAbbild(std::string name, std::string& address, DWORD& dwFirst,
                                                  DWORD& dwSecond, std::string& text, bool& bFlag);
K4CHRTFN_API std::string __stdcall K4QOR_GetTime();
K4CHRTFN_API bool __stdcall K4QOR_LogSummary(IVEKMsgLog* pMsgLog, HINSTANCE hLanguage, const std::string& startTime,
                                             const std::string& endTime);
K4CHRTFN_API BOOL __stdcall K4QOR_ShowHelp(HWND hWnd, DWORD dwReserved, DWORD dwHelpContext, DWORD dwCommand);
// Stores in lpszPath the full help file path, allocated for the caller's free; 0 on success.
K4CHRTFN_API int __stdcall K4QOR_SetHelpFileName(const char* lpszBaseName, const char*& lpszPath);
