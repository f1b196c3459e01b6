#pragma once
// Control interface of the k4chrtfn stand-in: the answers its functions give.
// Its calls are in the call log of the process (standinkit.h).

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "k4chrtfn.h"

// The messages the library names in the message id of K4QOR_IsCompatible; their
// texts are the language library's.
enum K4ChrtFnMessage : DWORD
{
    K4CF_MSG_TYPES_DIFFER = 1030,
    K4CF_MSG_TWO_OUTPUTS = 1031,
    K4CF_MSG_TWO_INPUTS = 1032,
    K4CF_MSG_INPUT_TAKEN = 1033,
    K4CF_MSG_OTHER_CPU = 1034,
    K4CF_MSG_LOOP = 1035,
};

// What the library keeps in its own bytes of a MoveBlockInfoT: the block (bytes
// 0-7), the processing group it was found in (8-15) and its place in that group
// (16-19); bytes 44-47 hold 0.
inline K4U64 K4MoveBlockId(const MoveBlockInfoT& info)
{
    K4U64 id;
    std::memcpy(&id, info.head, sizeof id);
    return id;
}
inline K4U64 K4MoveBlockGroupId(const MoveBlockInfoT& info)
{
    K4U64 id;
    std::memcpy(&id, info.head + 8, sizeof id);
    return id;
}
inline std::string K4MoveBlockTpName(const MoveBlockInfoT& info)
{
    const void* end = std::memchr(info.tpName, 0, sizeof info.tpName);
    return std::string(info.tpName, end ? static_cast<const char*>(end) : info.tpName + sizeof info.tpName);
}

struct K4GlobalVarAnswer
{
    K4U64 varId = 0;
    CString text;
};

// Where the simulated engine Q9DATMOD.DLL is in the process (or beside the
// library), the checks and imports of a CPU work on its data: K4QOR_CheckResource
// refuses an id that is no resource of the engine, and the two imports create
// the CPU's missing station tasks and block types in the engine (a failed
// creation answers RESPONSE_FAILED). Without the engine they give the answers alone.
// The copy and move functions work on the engine's data too, unless an answer
// below is configured: K4QOR_CopyBlockTypeImport creates in the destination CPU
// the block types of the chart's blocks (with those of its sub-charts) that it
// lacks, copied from the source CPU; K4QOR_GetTaskNamebyObjectId names the task
// when the object runs in it or in one of its processing groups;
// K4QOR_RootPlanFromVarOrBlock answers the outermost chart that is or holds the
// object (0 for an object in no chart; false for an id the engine does not
// know); K4QOR_SearchMoveBlocks finds the chart's blocks (with those of its
// sub-charts) that run in a processing group, one record each with the group's
// name as tpName, in run order (task by task, group by group); K4QOR_GetGroupPos moves the blocks of
// its records, in their order, to the end of the parent's run sequence (false
// for parent 0); K4QOR_GetChart finds a chart of the CPU by its name;
// FindGlobalVar finds a name that globalVars does not answer among the CPU's
// global variables, with its record's second text.
struct K4ChrtFnAnswers
{
    bool checkVersion = true;
    bool checkVersionShow = false;
    bool checkDataVersion = true;
    std::set<K4U64> dataVersionRefused;                               // CPUs whose data version does not fit
    bool checkQORVersion = true;
    bool checkQORVersionFlag = false;
    bool setQORVersion = true;
    bool rootPlan = true;
    K4U64 rootChartId = 0;                                        // 0: the engine's outermost chart
    bool isRootPlan = false;
    unsigned short compatibleVerdict = 1;
    DWORD compatibleMessageId = 0;                                // 0 none, else a K4ChrtFnMessage
    bool checkResource = true;
    RESPONSE taskImport = RESPONSE_OK;
    RESPONSE blockTypeImport = RESPONSE_OK;
    int blockTypeImportOut = 0;
    std::map<K4U64, std::vector<std::string>> stationTasks;           // by CPU: task names
    std::map<K4U64, std::vector<std::string>> stationBlockTypes;      // by CPU: object specs of the engine
    bool copyBlockTypeImport = true;
    std::map<std::pair<K4U64, K4U64>, std::string> taskNames;   // (task, object) -> task name; else the engine's
    std::vector<MoveBlockInfoT> moveBlocks;                      // empty: the engine's
    bool positionGroups = true;                                  // false: K4QOR_GetGroupPos moves nothing
    K4U64 chartId = 0;                                           // 0: the engine's chart of that name
    K4U64 activeChartId = 0;
    std::string activeChartTitle;
    K4U64 typeId = 0;
    std::string typeName;
    std::map<std::string, K4GlobalVarAnswer> globalVars;        // by name; then the engine's
    bool globalVarsOfEngine = true;                             // false: only globalVars
    bool replaceGlobVar = true;
    bool isProzessAbbild = false;
    std::deque<std::string> times;                                // handed out first by K4QOR_GetTime
    bool setHelpFileName = true;                                  // false: no path, result 1
};

struct K4ChrtFnControl
{
    std::mutex lock;
    K4ChrtFnAnswers answers;
};

extern "C" K4CHRTFN_API K4ChrtFnControl* __cdecl K4CF_Control();
// Back to the default answers.
extern "C" K4CHRTFN_API void __cdecl K4CF_Reset();
