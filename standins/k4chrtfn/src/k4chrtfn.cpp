// Stand-in of the chart function library: configured answers, recorded calls.
#include "k4chrtfn_control.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "CopyMoveData.h"
#include "EngineLink.h"

namespace {

using k4cf::Engine;
using k4cf::EngineControl;
using k4cf::ImportIntoCpu;
using k4cf::KIND_RESOURCE;

K4ChrtFnControl& Control()
{
    static K4ChrtFnControl control;
    return control;
}

std::string ToText(bool b) { return b ? "true" : "false"; }
std::string ToText(unsigned short n) { return FormatString("%hu", n); }
std::string ToText(unsigned long n) { return FormatString("%lu", n); }
std::string ToText(K4U64 id) { return FormatString("0x%I64x", id); }
std::string ToText(const char* psz) { return psz ? psz : "(null)"; }
std::string ToText(const std::string& s) { return s; }
std::string ToText(const CString& s) { return s.str(); }
std::string ToText(const std::vector<MoveBlockInfoT>& v) { return FormatString("%u blocks", static_cast<unsigned>(v.size())); }
template <class T>
std::string ToText(T* p) { return FormatString("%p", static_cast<const void*>(p)); }

// Records one call; the answers are read under the same lock by the caller.
template <class... Args>
K4ChrtFnAnswers& Record(const char* function, const Args&... args)
{
    K4ChrtFnControl& control = Control();
    std::lock_guard<std::mutex> guard(control.lock);
    control.calls.push_back(K4ChrtFnCall{function, {ToText(args)...}});
    return control.answers;
}

std::string ThisFolder()
{
    HMODULE hModule = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisFolder), &hModule);
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(hModule, path, MAX_PATH);
    std::string folder(path, n < MAX_PATH ? n : 0);
    std::string::size_type slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::vector<std::string> TaskSpecs(const std::vector<std::string>& names)
{
    std::vector<std::string> specs;
    for (const std::string& name : names)
        specs.push_back(nlohmann::json{{"kind", "task"}, {"name", name}}.dump());
    return specs;
}

// The answer of an import: the configured one, or a failure when the station
// has objects for the CPU that cannot be imported.
RESPONSE Import(RESPONSE configured, K4U64 cpuId, const std::map<K4U64, std::vector<std::string>>& station,
                bool bTasks)
{
    auto it = station.find(cpuId);
    if (it == station.end())
        return configured;
    return ImportIntoCpu(cpuId, bTasks ? TaskSpecs(it->second) : it->second) ? configured : RESPONSE_FAILED;
}

} // namespace

extern "C" K4ChrtFnControl* __cdecl K4CF_Control()
{
    return &Control();
}

extern "C" void __cdecl K4CF_Reset()
{
    K4ChrtFnControl& control = Control();
    std::lock_guard<std::mutex> guard(control.lock);
    control.answers = K4ChrtFnAnswers();
    control.calls.clear();
    control.groupPositions.clear();
}

bool __stdcall K4QOR_CheckVersionVEK_V70(bool& bShowMessage)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_CheckVersionVEK_V70", bShowMessage);
    bShowMessage = a.checkVersionShow;
    return a.checkVersion;
}

bool __stdcall K4QOR_CheckDataVersion(K4U64 cpuId, K4TID transId, bool bShowMessage, CString* pMessage)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_CheckDataVersion", cpuId, transId, bShowMessage, pMessage);
    bool bFits = a.checkDataVersion && a.dataVersionRefused.count(cpuId) == 0;
    if (pMessage && !bFits)
        *pMessage = "The data version of the CPU does not fit.";
    return bFits;
}

bool __stdcall K4QOR_CheckQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, bool& bFlag, bool bShowMessage,
                                     K4TID transId)
{
    const K4ChrtFnAnswers& a =
        Record("K4QOR_CheckQORVersion", hParent, cpuId, chartId, bFlag, bShowMessage, transId);
    bFlag = a.checkQORVersionFlag;
    return a.checkQORVersion;
}

bool __stdcall K4QOR_SetQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, K4TID transId)
{
    return Record("K4QOR_SetQORVersion", hParent, cpuId, chartId, transId).setQORVersion;
}

bool __stdcall K4QOR_RootPlanFromVarOrBlock(K4U64 objectId, K4U64& rootChartId, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_RootPlanFromVarOrBlock", objectId, rootChartId, transId);
    if (!a.rootPlan)
        return false;
    if (a.rootChartId != 0 || !Engine()) {
        rootChartId = a.rootChartId;
        return true;
    }
    return k4cf::RootChartOf(objectId, rootChartId);
}

bool __stdcall K4QOR_IsRootPlan(K4U64 chartId, K4TID transId)
{
    return Record("K4QOR_IsRootPlan", chartId, transId).isRootPlan;
}

bool __stdcall K4QOR_IsCompatible(HWND hParent, K4U64 cpuId, DWORD dwReserved, K4U64 idA, K4U64 idB,
                                  unsigned short* pVerdict, DWORD* pMessageId, K4TID transId)
{
    const K4ChrtFnAnswers& a =
        Record("K4QOR_IsCompatible", hParent, cpuId, dwReserved, idA, idB, pVerdict, pMessageId, transId);
    if (pVerdict)
        *pVerdict = a.compatibleVerdict;
    if (pMessageId)
        *pMessageId = a.compatibleMessageId;
    return true;
}

bool __stdcall K4QOR_CheckResource(HWND hParent, K4U64 cpuId, bool& bFlag, bool bShowMessage, K4TID transId)
{
    bool bAccepted = Record("K4QOR_CheckResource", hParent, cpuId, bFlag, bShowMessage, transId).checkResource;
    const EngineControl* engine = Engine();
    return bAccepted && (!engine || engine->kind(cpuId) == KIND_RESOURCE);
}

RESPONSE __stdcall K4QOR_ASTaskImport(HWND hParent, K4U64 cpuId, bool bShowMessage, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_ASTaskImport", hParent, cpuId, bShowMessage, transId);
    return Import(a.taskImport, cpuId, a.stationTasks, true);
}

RESPONSE __stdcall K4QOR_ASBlockTypeImport(HWND hParent, K4U64 cpuId, bool bShowMessage, int* pOut, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_ASBlockTypeImport", hParent, cpuId, bShowMessage, pOut, transId);
    if (pOut)
        *pOut = a.blockTypeImportOut;
    return Import(a.blockTypeImport, cpuId, a.stationBlockTypes, false);
}

bool __stdcall K4QOR_CopyBlockTypeImport(HWND hParent, K4U64 chartId, K4U64 destinationCpuId, K4U64 sourceCpuId,
                                         K4TID transId)
{
    bool bAnswer =
        Record("K4QOR_CopyBlockTypeImport", hParent, chartId, destinationCpuId, sourceCpuId, transId)
            .copyBlockTypeImport;
    return bAnswer && (!Engine() || k4cf::ImportChartBlockTypes(chartId, destinationCpuId, sourceCpuId));
}

bool __stdcall K4QOR_GetTaskNamebyObjectId(K4U64 taskId, K4U64 objectId, std::string& name)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_GetTaskNamebyObjectId", taskId, objectId);
    auto it = a.taskNames.find({taskId, objectId});
    if (it == a.taskNames.end())
        return k4cf::TaskNameHolding(taskId, objectId, name);
    name = it->second;
    return true;
}

bool __stdcall K4QOR_SearchMoveBlocks(K4U64 chartId, std::vector<MoveBlockInfoT>& blocks, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_SearchMoveBlocks", chartId, blocks, transId);
    if (!a.moveBlocks.empty() || !Engine()) {
        blocks = a.moveBlocks;
        return true;
    }
    return k4cf::FindMoveBlocks(chartId, blocks);
}

bool __stdcall K4QOR_SortTpName(std::vector<MoveBlockInfoT>& blocks)
{
    Record("K4QOR_SortTpName", blocks);
    std::stable_sort(blocks.begin(), blocks.end(), [](const MoveBlockInfoT& a, const MoveBlockInfoT& b) {
        return std::strncmp(a.tpName, b.tpName, sizeof a.tpName) < 0;
    });
    return true;
}

bool __stdcall K4QOR_GetGroupPos(std::vector<MoveBlockInfoT>& blocks, K4U64 parentId, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_GetGroupPos", blocks, parentId, transId);
    {
        std::lock_guard<std::mutex> guard(Control().lock);
        Control().groupPositions.push_back(K4GroupPosCall{blocks, parentId});
    }
    return a.positionGroups && (!Engine() || k4cf::PositionBlocks(blocks, parentId, transId));
}

bool __stdcall K4QOR_GetChart(CString name, K4U64 cpuId, K4U64& chartId, K4TID transId)
{
    chartId = Record("K4QOR_GetChart", name, cpuId, chartId, transId).chartId;
    if (chartId == 0)
        chartId = k4cf::FindChart(name.str(), cpuId);
    return chartId != 0;
}

bool __stdcall K4QOR_ActivePlanFromTitle(HWND hParent, K4U64 cpuId, K4U64& chartId, std::string& title,
                                         K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_ActivePlanFromTitle", hParent, cpuId, chartId, title, transId);
    chartId = a.activeChartId;
    title = a.activeChartTitle;
    return chartId != 0;
}

bool __stdcall K4QOR_TypeNameFromVarId(K4U64 varId, K4U64& typeId, std::string& typeName, bool* pFlag,
                                       K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_TypeNameFromVarId", varId, typeId, typeName, pFlag, transId);
    typeId = a.typeId;
    typeName = a.typeName;
    if (pFlag)
        *pFlag = !typeName.empty();
    return !typeName.empty();
}

bool __stdcall FindGlobalVar(K4U64 cpuId, CString name, CString& text, K4U64& varId, K4TID transId)
{
    const K4ChrtFnAnswers& a = Record("FindGlobalVar", cpuId, name, text, varId, transId);
    auto it = a.globalVars.find(name.str());
    if (it != a.globalVars.end()) {
        varId = it->second.varId;
        text = it->second.text;
        return true;
    }
    std::string found;
    if (!a.globalVarsOfEngine || !k4cf::FindGlobalVarOfCpu(cpuId, name.str(), varId, found))
        return false;
    text = found.c_str();
    return true;
}

bool __stdcall K4QOR_ReplaceGlobVar(K4U64 objectId, CString oldName, CString newName, K4TID transId)
{
    return Record("K4QOR_ReplaceGlobVar", objectId, oldName, newName, transId).replaceGlobVar;
}

bool __stdcall K4QOR_IsProzessAbbild(std::string name, std::string& address, DWORD& dwFirst, DWORD& dwSecond,
                                     std::string& text, bool& bFlag)
{
    const K4ChrtFnAnswers& a = Record("K4QOR_IsProzessAbbild", name);
    address.clear();
    text.clear();
    dwFirst = dwSecond = 0;
    bFlag = a.isProzessAbbild;
    return a.isProzessAbbild;
}

std::string __stdcall K4QOR_GetTime()
{
    K4ChrtFnAnswers& a = Record("K4QOR_GetTime");
    std::string text;
    {
        std::lock_guard<std::mutex> guard(Control().lock);
        if (!a.times.empty()) {
            text = a.times.front();
            a.times.pop_front();
        }
    }
    if (text.empty()) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        text = FormatString("%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    }
    return text;
}

bool __stdcall K4QOR_LogSummary(IVEKMsgLog* pMsgLog, HINSTANCE hLanguage, const std::string& startTime,
                                const std::string& endTime)
{
    Record("K4QOR_LogSummary", pMsgLog, hLanguage, startTime, endTime);
    return true;
}

BOOL __stdcall K4QOR_ShowHelp(HWND hWnd, DWORD dwReserved, DWORD dwHelpContext, DWORD dwCommand)
{
    Record("K4QOR_ShowHelp", hWnd, dwReserved, dwHelpContext, dwCommand);
    return TRUE;
}

int __stdcall K4QOR_SetHelpFileName(const char* lpszBaseName, const char*& lpszPath)
{
    std::string path = ThisFolder() + (lpszBaseName ? lpszBaseName : "") + ".chm";
    bool give = Record("K4QOR_SetHelpFileName", lpszBaseName, path).setHelpFileName;
    if (!give || !lpszBaseName)
        return 1;
    lpszPath = _strdup(path.c_str());
    return 0;
}
