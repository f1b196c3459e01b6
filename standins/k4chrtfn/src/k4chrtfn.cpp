// Stand-in of the chart function library: configured answers; its calls go into the call log.
#include "k4chrtfn_control.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "CopyMoveData.h"
#include "EngineLink.h"
#include "standinkit/Call.h"

// How the library's own types show in the call log, and how a script's text
// becomes one: a text, and move-block records as
// "block,group,place,tpName;..." (ids as numbers).
namespace standinkit {

// The library's texts are ANSI and the log's are UTF-8, so both directions convert. Parsing
// accepts any text.
template <>
struct Value<CString>
{
    static constexpr bool kKnown = true;
    static Json Show(const CString& value) { return Utf8FromAnsi(value.str()); }
    static bool Parse(const std::string& text, CString& value)
    {
        value = AnsiFromUtf8(text).c_str();
        return true;
    }
};

// Shows records as JSON objects and reads them from the compact text form, so Parse does not take
// back what Show gives.
template <>
struct Value<std::vector<MoveBlockInfoT>>
{
    static constexpr bool kKnown = true;
    static Json Show(const std::vector<MoveBlockInfoT>& blocks)
    {
        Json shown = Json::array();
        for (const MoveBlockInfoT& info : blocks) {
            UINT32 place = 0;
            // The place lies in a byte array, so it is copied out rather than read through a cast
            // pointer, which would break the aliasing rules and might be misaligned.
            std::memcpy(&place, info.head + 16, sizeof place);
            shown.push_back(Json{{"block", FormatString("0x%I64x", K4MoveBlockId(info))},
                                 {"group", FormatString("0x%I64x", K4MoveBlockGroupId(info))},
                                 {"place", place},
                                 {"tpName", Utf8FromAnsi(K4MoveBlockTpName(info))}});
        }
        return shown;
    }
    static bool Parse(const std::string& text, std::vector<MoveBlockInfoT>& blocks)
    {
        // Records are gathered apart and assigned at the end, so blocks keeps its old content when
        // a later record is refused.
        std::vector<MoveBlockInfoT> parsed;
        std::string::size_type start = 0;
        // Empty text gives an empty list, and a single ";" after the last record is accepted
        // because start then equals the text's size.
        while (start < text.size()) {
            std::string::size_type end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string record = text.substr(start, end - start);
            start = end + 1;
            // For "16,32,3,Fast" the commas are at 2, 5 and 7, giving block 16, group 32, place 3
            // and the name "Fast". The name takes everything after the third comma, so it may
            // itself contain commas but no ";".
            const std::string::size_type c1 = record.find(','), c2 = record.find(',', c1 + 1),
                                         c3 = record.find(',', c2 + 1);
            if (c3 == std::string::npos)
                return false;
            K4U64 block = 0, group = 0;
            UINT32 place = 0;
            if (!Value<K4U64>::Parse(record.substr(0, c1), block) ||
                !Value<K4U64>::Parse(record.substr(c1 + 1, c2 - c1 - 1), group) ||
                !Value<UINT32>::Parse(record.substr(c2 + 1, c3 - c2 - 1), place))
                return false;
            MoveBlockInfoT info = {};
            std::memcpy(info.head, &block, sizeof block);
            std::memcpy(info.head + 8, &group, sizeof group);
            std::memcpy(info.head + 16, &place, sizeof place);
            const std::string tpName = AnsiFromUtf8(record.substr(c3 + 1));
            // A name that would fill the field is refused, not cut. The zeroed record then
            // supplies the terminator, and the length is counted in ANSI bytes, after the
            // conversion.
            if (tpName.size() >= sizeof info.tpName)
                return false;
            std::memcpy(info.tpName, tpName.data(), tpName.size());
            parsed.push_back(info);
        }
        blocks = parsed;
        return true;
    }
};

} // namespace standinkit

namespace {

using k4cf::Engine;
using k4cf::EngineControl;
using k4cf::ImportIntoCpu;
using k4cf::KIND_RESOURCE;

// The one control block that the exported functions and the test side share; being a local static,
// it is built on first use.
K4ChrtFnControl& Control()
{
    static K4ChrtFnControl control;
    return control;
}

// One call of a function, in the call log of the process, where a script's
// outcome applies (standinkit/Call.h), with the answers the tests configured.
class Call : public standinkit::Call
{
public:
    template <class... Args>
    Call(const standinkit::Function& function, Args&... args)
        : standinkit::Call(function, args...), answers(Control().answers)
    {
    }
    K4ChrtFnAnswers& answers;
};

const char kLibrary[] = "k4chrtfn";
// Each text below declares one function's name, parameters and result for the call log. The
// parameters must stand in the same order and number as the arguments the function passes to its
// Call, and the name is also the one under which CallsOf finds the call.
const standinkit::Function kCheckVersion(kLibrary, "bool K4QOR_CheckVersionVEK_V70(bool& bShowMessage)");
const standinkit::Function kCheckDataVersion(kLibrary,
                                             "bool K4QOR_CheckDataVersion(id cpuId, tid transId, bool bShowMessage, "
                                             "text* pMessage)");
const standinkit::Function kCheckQORVersion(kLibrary,
                                            "bool K4QOR_CheckQORVersion(HWND hParent, id cpuId, id chartId, "
                                            "bool& bFlag, bool bShowMessage, tid transId)");
const standinkit::Function kSetQORVersion(kLibrary,
                                          "bool K4QOR_SetQORVersion(HWND hParent, id cpuId, id chartId, tid transId)");
const standinkit::Function kRootPlan(kLibrary,
                                     "bool K4QOR_RootPlanFromVarOrBlock(id objectId, id& rootChartId, tid transId)");
const standinkit::Function kIsRootPlan(kLibrary, "bool K4QOR_IsRootPlan(id chartId, tid transId)");
const standinkit::Function kIsCompatible(kLibrary,
                                         "bool K4QOR_IsCompatible(HWND hParent, id cpuId, u32 dwReserved, id idA, "
                                         "id idB, u16* pVerdict, u32* pMessageId, tid transId)");
const standinkit::Function kCheckResource(kLibrary,
                                          "bool K4QOR_CheckResource(HWND hParent, id cpuId, bool& bFlag, "
                                          "bool bShowMessage, tid transId)");
const standinkit::Function kTaskImport(kLibrary,
                                       "response K4QOR_ASTaskImport(HWND hParent, id cpuId, bool bShowMessage, "
                                       "tid transId)");
const standinkit::Function kBlockTypeImport(kLibrary,
                                            "response K4QOR_ASBlockTypeImport(HWND hParent, id cpuId, "
                                            "bool bShowMessage, int* pOut, tid transId)");
const standinkit::Function kCopyBlockTypeImport(kLibrary,
                                                "bool K4QOR_CopyBlockTypeImport(HWND hParent, id chartId, "
                                                "id destinationCpuId, id sourceCpuId, tid transId)");
const standinkit::Function kTaskName(kLibrary, "bool K4QOR_GetTaskNamebyObjectId(id taskId, id objectId, text& name)");
const standinkit::Function kSearchMoveBlocks(kLibrary,
                                             "bool K4QOR_SearchMoveBlocks(id chartId, blocks& blocks, tid transId)");
const standinkit::Function kSortTpName(kLibrary, "bool K4QOR_SortTpName(blocks& blocks)");
const standinkit::Function kGroupPos(kLibrary, "bool K4QOR_GetGroupPos(blocks& blocks, id parentId, tid transId)");
const standinkit::Function kGetChart(kLibrary, "bool K4QOR_GetChart(text name, id cpuId, id& chartId, tid transId)");
const standinkit::Function kActivePlan(kLibrary,
                                       "bool K4QOR_ActivePlanFromTitle(HWND hParent, id cpuId, id& chartId, "
                                       "text& title, tid transId)");
const standinkit::Function kTypeName(kLibrary,
                                     "bool K4QOR_TypeNameFromVarId(id varId, id& typeId, text& typeName, bool* pFlag, "
                                     "tid transId)");
const standinkit::Function kFindGlobalVar(kLibrary,
                                          "bool FindGlobalVar(id cpuId, text name, text& text, id& varId, tid transId)");
const standinkit::Function kReplaceGlobVar(kLibrary,
                                           "bool K4QOR_ReplaceGlobVar(id objectId, text oldName, text newName, "
                                           "tid transId)");
const standinkit::Function kIsProzessAbbild(kLibrary,
                                            "bool K4QOR_IsProzessAbbild(text name, text& address, u32& dwFirst, "
                                            "u32& dwSecond, text& text, bool& bFlag)");
const standinkit::Function kGetTime(kLibrary, "text K4QOR_GetTime()");
const standinkit::Function kLogSummary(kLibrary,
                                       "bool K4QOR_LogSummary(ptr pMsgLog, ptr hLanguage, const text& startTime, "
                                       "const text& endTime)");
const standinkit::Function kShowHelp(kLibrary,
                                     "BOOL K4QOR_ShowHelp(HWND hWnd, u32 dwReserved, u32 dwHelpContext, u32 dwCommand)");
const standinkit::Function kSetHelpFileName(kLibrary, "int K4QOR_SetHelpFileName(text lpszBaseName, text& lpszPath)");

// The folder of the module that contains this code, which need not be that of the program, with
// its trailing separator. Empty when the path cannot be had.
std::string ThisFolder()
{
    HMODULE hModule = nullptr;
    // The module is looked up by an address inside it. Its reference count stays as it was, so
    // there is no handle to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisFolder), &hModule);
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(hModule, path, MAX_PATH);
    // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut; both give
    // an empty folder instead of a wrong one.
    std::string folder(path, n < MAX_PATH ? n : 0);
    std::string::size_type slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Turns "Fast" into {"kind":"task","name":"Fast"}. Building it as JSON escapes quotes and
// backslashes in a name.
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
    // A CPU without an entry gets the configured answer and the engine is not touched.
    auto it = station.find(cpuId);
    if (it == station.end())
        return configured;
    // The creation runs whatever answer is configured, and a failed one overrides it. Task entries
    // are bare names and need wrapping, while block type entries are complete specs already.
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
}

bool __stdcall K4QOR_CheckVersionVEK_V70(bool& bShowMessage)
{
    Call call(kCheckVersion, bShowMessage);
    // Written after the call is recorded, so the record shows the caller's value and not the
    // answer.
    bShowMessage = call.answers.checkVersionShow;
    return call.Return(call.answers.checkVersion);
}

bool __stdcall K4QOR_CheckDataVersion(K4U64 cpuId, K4TID transId, bool bShowMessage, CString* pMessage)
{
    Call call(kCheckDataVersion, cpuId, transId, bShowMessage, pMessage);
    const K4ChrtFnAnswers& a = call.answers;
    // A CPU fits when the general answer is true and it is not in the refused set, so one CPU can
    // be refused while the others pass.
    bool bFits = a.checkDataVersion && a.dataVersionRefused.count(cpuId) == 0;
    // The message is left alone when the version fits, and the pointer may be null.
    if (pMessage && !bFits)
        *pMessage = "The data version of the CPU does not fit.";
    return call.Return(bFits);
}

bool __stdcall K4QOR_CheckQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, bool& bFlag, bool bShowMessage,
                                     K4TID transId)
{
    Call call(kCheckQORVersion, hParent, cpuId, chartId, bFlag, bShowMessage, transId);
    bFlag = call.answers.checkQORVersionFlag;
    return call.Return(call.answers.checkQORVersion);
}

bool __stdcall K4QOR_SetQORVersion(HWND hParent, K4U64 cpuId, K4U64 chartId, K4TID transId)
{
    Call call(kSetQORVersion, hParent, cpuId, chartId, transId);
    return call.Return(call.answers.setQORVersion);
}

bool __stdcall K4QOR_RootPlanFromVarOrBlock(K4U64 objectId, K4U64& rootChartId, K4TID transId)
{
    Call call(kRootPlan, objectId, rootChartId, transId);
    const K4ChrtFnAnswers& a = call.answers;
    // A configured refusal comes first and leaves rootChartId unchanged.
    if (!a.rootPlan)
        return call.Return(false);
    // A configured chart wins over the engine. Without either, the caller gets true with chart 0,
    // the same answer as for an object that lies in no chart.
    if (a.rootChartId != 0 || !Engine()) {
        rootChartId = a.rootChartId;
        return call.Return(true);
    }
    return call.Return(k4cf::RootChartOf(objectId, rootChartId));
}

bool __stdcall K4QOR_IsRootPlan(K4U64 chartId, K4TID transId)
{
    Call call(kIsRootPlan, chartId, transId);
    return call.Return(call.answers.isRootPlan);
}

// The verdict and the message id travel through the two pointers, either of which may be null; the
// result passed on is true even for an unfavourable verdict.
bool __stdcall K4QOR_IsCompatible(HWND hParent, K4U64 cpuId, DWORD dwReserved, K4U64 idA, K4U64 idB,
                                  unsigned short* pVerdict, DWORD* pMessageId, K4TID transId)
{
    Call call(kIsCompatible, hParent, cpuId, dwReserved, idA, idB, pVerdict, pMessageId, transId);
    if (pVerdict)
        *pVerdict = call.answers.compatibleVerdict;
    if (pMessageId)
        *pMessageId = call.answers.compatibleMessageId;
    return call.Return(true);
}

bool __stdcall K4QOR_CheckResource(HWND hParent, K4U64 cpuId, bool& bFlag, bool bShowMessage, K4TID transId)
{
    Call call(kCheckResource, hParent, cpuId, bFlag, bShowMessage, transId);
    const EngineControl* engine = Engine();
    // With the engine present both conditions must hold: a configured true does not get an unknown
    // id through, and a configured false refuses a real resource.
    return call.Return(call.answers.checkResource && (!engine || engine->kind(cpuId) == KIND_RESOURCE));
}

RESPONSE __stdcall K4QOR_ASTaskImport(HWND hParent, K4U64 cpuId, bool bShowMessage, K4TID transId)
{
    Call call(kTaskImport, hParent, cpuId, bShowMessage, transId);
    return call.Return(Import(call.answers.taskImport, cpuId, call.answers.stationTasks, true));
}

// The output number is configured separately and is written before the import, so it does not tell
// whether the creation succeeded.
RESPONSE __stdcall K4QOR_ASBlockTypeImport(HWND hParent, K4U64 cpuId, bool bShowMessage, int* pOut, K4TID transId)
{
    Call call(kBlockTypeImport, hParent, cpuId, bShowMessage, pOut, transId);
    const K4ChrtFnAnswers& a = call.answers;
    if (pOut)
        *pOut = a.blockTypeImportOut;
    return call.Return(Import(a.blockTypeImport, cpuId, a.stationBlockTypes, false));
}

bool __stdcall K4QOR_CopyBlockTypeImport(HWND hParent, K4U64 chartId, K4U64 destinationCpuId, K4U64 sourceCpuId,
                                         K4TID transId)
{
    Call call(kCopyBlockTypeImport, hParent, chartId, destinationCpuId, sourceCpuId, transId);
    // The order matters: a configured false stops before ImportChartBlockTypes, so nothing is
    // created in the destination CPU.
    return call.Return(call.answers.copyBlockTypeImport &&
                       (!Engine() || k4cf::ImportChartBlockTypes(chartId, destinationCpuId, sourceCpuId)));
}

bool __stdcall K4QOR_GetTaskNamebyObjectId(K4U64 taskId, K4U64 objectId, std::string& name)
{
    Call call(kTaskName, taskId, objectId, name);
    // Answers are configured for the pair of task and object, so one object can be named
    // differently for two tasks. The engine is asked when the pair has no entry, and name stays as
    // it was if that search fails.
    auto it = call.answers.taskNames.find({taskId, objectId});
    if (it == call.answers.taskNames.end())
        return call.Return(k4cf::TaskNameHolding(taskId, objectId, name));
    name = it->second;
    return call.Return(true);
}

// Replaces what the caller had in blocks. Configured records are returned as they are, whichever
// chart is asked for; without them and without the engine, the answer is true with an empty list.
bool __stdcall K4QOR_SearchMoveBlocks(K4U64 chartId, std::vector<MoveBlockInfoT>& blocks, K4TID transId)
{
    Call call(kSearchMoveBlocks, chartId, blocks, transId);
    if (!call.answers.moveBlocks.empty() || !Engine()) {
        blocks = call.answers.moveBlocks;
        return call.Return(true);
    }
    return call.Return(k4cf::FindMoveBlocks(chartId, blocks));
}

bool __stdcall K4QOR_SortTpName(std::vector<MoveBlockInfoT>& blocks)
{
    Call call(kSortTpName, blocks);
    // Stable, so records with equal names keep the order they came in, which is the order in which
    // K4QOR_GetGroupPos moves them. The comparison goes by bytes, so "B" sorts before "b", and it
    // is bounded by the field's size, so a name that fills the field is not read past its end.
    std::stable_sort(blocks.begin(), blocks.end(), [](const MoveBlockInfoT& a, const MoveBlockInfoT& b) {
        return std::strncmp(a.tpName, b.tpName, sizeof a.tpName) < 0;
    });
    return call.Return(true);
}

bool __stdcall K4QOR_GetGroupPos(std::vector<MoveBlockInfoT>& blocks, K4U64 parentId, K4TID transId)
{
    Call call(kGroupPos, blocks, parentId, transId);
    return call.Return(call.answers.positionGroups && (!Engine() || k4cf::PositionBlocks(blocks, parentId, transId)));
}

bool __stdcall K4QOR_GetChart(CString name, K4U64 cpuId, K4U64& chartId, K4TID transId)
{
    Call call(kGetChart, name, cpuId, chartId, transId);
    // chartId is overwritten in any case: a configured id wins, then the engine is searched by
    // name, and 0 remains when neither has the chart.
    chartId = call.answers.chartId;
    if (chartId == 0)
        chartId = k4cf::FindChart(name.str(), cpuId);
    return call.Return(chartId != 0);
}

bool __stdcall K4QOR_ActivePlanFromTitle(HWND hParent, K4U64 cpuId, K4U64& chartId, std::string& title,
                                         K4TID transId)
{
    Call call(kActivePlan, hParent, cpuId, chartId, title, transId);
    // Both outputs are written even without an active chart. The id alone decides the result, so a
    // configured title with id 0 still gives false.
    chartId = call.answers.activeChartId;
    title = call.answers.activeChartTitle;
    return call.Return(chartId != 0);
}

bool __stdcall K4QOR_TypeNameFromVarId(K4U64 varId, K4U64& typeId, std::string& typeName, bool* pFlag,
                                       K4TID transId)
{
    Call call(kTypeName, varId, typeId, typeName, pFlag, transId);
    typeId = call.answers.typeId;
    typeName = call.answers.typeName;
    // The flag repeats the result, and both depend on the name: a configured typeId without a
    // typeName counts as not found.
    if (pFlag)
        *pFlag = !typeName.empty();
    return call.Return(!typeName.empty());
}

bool __stdcall FindGlobalVar(K4U64 cpuId, CString name, CString& text, K4U64& varId, K4TID transId)
{
    Call call(kFindGlobalVar, cpuId, name, text, varId, transId);
    const K4ChrtFnAnswers& a = call.answers;
    // Configured names come first, for whatever CPU is asked, and can hide a variable of the
    // engine with the same name.
    auto it = a.globalVars.find(name.str());
    if (it != a.globalVars.end()) {
        varId = it->second.varId;
        text = it->second.text;
        return call.Return(true);
    }
    std::string found;
    // On failure varId and text keep the caller's values, because FindGlobalVarOfCpu sets its
    // outputs on success alone.
    if (!a.globalVarsOfEngine || !k4cf::FindGlobalVarOfCpu(cpuId, name.str(), varId, found))
        return call.Return(false);
    text = found.c_str();
    return call.Return(true);
}

// Renames nothing in the engine; a test sees the request in the call record.
bool __stdcall K4QOR_ReplaceGlobVar(K4U64 objectId, CString oldName, CString newName, K4TID transId)
{
    Call call(kReplaceGlobVar, objectId, oldName, newName, transId);
    return call.Return(call.answers.replaceGlobVar);
}

bool __stdcall K4QOR_IsProzessAbbild(std::string name, std::string& address, DWORD& dwFirst, DWORD& dwSecond,
                                     std::string& text, bool& bFlag)
{
    Call call(kIsProzessAbbild, name, address, dwFirst, dwSecond, text, bFlag);
    // The outputs are emptied whatever the answer is, so a caller that gets true finds an empty
    // address and zero numbers.
    address.clear();
    text.clear();
    dwFirst = dwSecond = 0;
    bFlag = call.answers.isProzessAbbild;
    return call.Return(call.answers.isProzessAbbild);
}

std::string __stdcall K4QOR_GetTime()
{
    Call call(kGetTime);
    std::string text;
    {
        // Reading and removing the first text must be one step under the lock, or two threads
        // could get the same time.
        std::lock_guard<std::mutex> guard(Control().lock);
        if (!call.answers.times.empty()) {
            text = call.answers.times.front();
            call.answers.times.pop_front();
        }
    }
    // Reached when the queue is used up, and also when the text taken from it was empty; the local
    // clock then answers in a form such as "09:05:07".
    if (text.empty()) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        text = FormatString("%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    }
    return call.Return(text);
}

// Writes nothing to the message log; the two times can be checked in the call record.
bool __stdcall K4QOR_LogSummary(IVEKMsgLog* pMsgLog, HINSTANCE hLanguage, const std::string& startTime,
                                const std::string& endTime)
{
    Call call(kLogSummary, pMsgLog, hLanguage, startTime, endTime);
    return call.Return(true);
}

BOOL __stdcall K4QOR_ShowHelp(HWND hWnd, DWORD dwReserved, DWORD dwHelpContext, DWORD dwCommand)
{
    Call call(kShowHelp, hWnd, dwReserved, dwHelpContext, dwCommand);
    return call.Return(TRUE);
}

int __stdcall K4QOR_SetHelpFileName(const char* lpszBaseName, const char*& lpszPath)
{
    Call call(kSetHelpFileName, lpszBaseName, lpszPath);
    if (!call.answers.setHelpFileName || !lpszBaseName)
        return call.Return(1);
    lpszPath = _strdup((ThisFolder() + lpszBaseName + ".chm").c_str());
    return call.Return(0);
}
