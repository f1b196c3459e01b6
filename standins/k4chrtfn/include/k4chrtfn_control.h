#pragma once
// Control interface of the k4chrtfn stand-in: the answers its functions give
// and the record of every call with its arguments as texts.

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "k4chrtfn.h"

struct K4ChrtFnCall
{
    std::string function;
    std::vector<std::string> args;   // in order; numbers decimal, ids "0x..." hex, pointers "%p", bools "true"/"false"
};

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
    K4U64 rootChartId = 0;
    bool isRootPlan = false;
    unsigned short compatibleVerdict = 1;
    DWORD compatibleMessageId = 0;
    bool checkResource = true;
    RESPONSE taskImport = RESPONSE_OK;
    RESPONSE blockTypeImport = RESPONSE_OK;
    int blockTypeImportOut = 0;
    std::map<K4U64, std::vector<std::string>> stationTasks;           // by CPU: task names
    std::map<K4U64, std::vector<std::string>> stationBlockTypes;      // by CPU: object specs of the engine
    bool copyBlockTypeImport = true;
    std::map<std::pair<K4U64, K4U64>, std::string> taskNames;   // (task, object) -> task name
    std::vector<MoveBlockInfoT> moveBlocks;
    K4U64 chartId = 0;
    K4U64 activeChartId = 0;
    std::string activeChartTitle;
    K4U64 typeId = 0;
    std::string typeName;
    std::map<std::string, K4GlobalVarAnswer> globalVars;        // by name
    bool replaceGlobVar = true;
    bool isProzessAbbild = false;
    std::deque<std::string> times;                                // handed out first by K4QOR_GetTime
    bool setHelpFileName = true;                                  // false: no path, result 1
};

struct K4ChrtFnControl
{
    std::mutex lock;
    K4ChrtFnAnswers answers;
    std::vector<K4ChrtFnCall> calls;

    // Calls of one function, in order.
    std::vector<K4ChrtFnCall> CallsOf(const std::string& function)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<K4ChrtFnCall> found;
        for (const K4ChrtFnCall& call : calls)
            if (call.function == function)
                found.push_back(call);
        return found;
    }
};

extern "C" K4CHRTFN_API K4ChrtFnControl* __cdecl K4CF_Control();
// Back to the default answers; the call record emptied.
extern "C" K4CHRTFN_API void __cdecl K4CF_Reset();
