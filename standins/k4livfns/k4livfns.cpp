// Stand-in of the online-function library: configured answers; its calls go to the call log.
#include "k4livfns_control.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "standinkit/Call.h"

namespace {

// Answers the library's five functions from configured values and records each call; no block is
// renamed and no value uploaded. The two enable queries go through AskEnabled and the two commands
// through Command, while IsInTestMode does its own work; all of them log through Record. The
// k4livfns_ functions set the answers and read the record. Everything shared sits in one State,
// and its mutex is held for each access.
const char kLibrary[] = "k4livfns";
const standinkit::Function kIsInTestMode(kLibrary, "bool IsInTestMode(id cpuId)");
const standinkit::Function kRenameEnabled(kLibrary, "response OnlIsRenameBlockEnabled(HWND hParent, id cpuId, "
                                                    "id objectId, int* pEnabled, tid transId)");
const standinkit::Function kUploadEnabled(kLibrary, "response OnlIsUploadValuesEnabled(HWND hParent, id cpuId, "
                                                    "id objectId, int* pEnabled, tid transId)");
const standinkit::Function kRename(kLibrary,
                                   "response OnlRenameBlock(HWND hParent, id cpuId, id objectId, tid transId)");
const standinkit::Function kUpload(kLibrary,
                                   "response OnlUploadValues(HWND hParent, id cpuId, id objectId, tid transId)");

const char* const FUNCTIONS[] = {"IsInTestMode", "OnlIsRenameBlockEnabled", "OnlIsUploadValuesEnabled",
                                 "OnlRenameBlock", "OnlUploadValues"};

struct State
{
    std::mutex mutex;
    std::set<unsigned long long> testModeCpus;
    std::map<std::string, int> enabled;
    std::map<std::string, RESPONSE> responses;
};

State& S()
{
    static State state;
    return state;
}

bool IsFunction(const char* function)
{
    if (!function)
        return false;
    for (const char* known : FUNCTIONS)
        if (std::strcmp(known, function) == 0)
            return true;
    return false;
}

// The function's response. The caller holds the lock.
RESPONSE ResponseOf(const std::string& function)
{
    auto it = S().responses.find(function);
    return it == S().responses.end() ? RESPONSE_OK : it->second;
}

RESPONSE AskEnabled(const standinkit::Function& function, HWND hParent, unsigned long long cpuId,
                    unsigned long long objectId, int* pEnabled, unsigned short transId)
{
    standinkit::Call call(function, hParent, cpuId, objectId, pEnabled, transId);
    RESPONSE response;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        const char* name = function.Name().c_str();
        response = ResponseOf(name);
        if (pEnabled) {
            auto it = S().enabled.find(name);
            *pEnabled = it == S().enabled.end() ? 1 : it->second;
        }
    }
    return call.Return(response);
}

RESPONSE Command(const standinkit::Function& function, HWND hParent, unsigned long long cpuId,
                 unsigned long long objectId, unsigned short transId)
{
    standinkit::Call call(function, hParent, cpuId, objectId, transId);
    RESPONSE response;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        response = ResponseOf(function.Name());
    }
    return call.Return(response);
}

} // namespace

bool __stdcall IsInTestMode(unsigned __int64 cpuId)
{
    standinkit::Call call(kIsInTestMode, cpuId);
    bool bOn;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        bOn = S().testModeCpus.count(cpuId) != 0;
    }
    return call.Return(bOn);
}

RESPONSE __stdcall OnlIsRenameBlockEnabled(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                           int* pEnabled, unsigned short transId)
{
    return AskEnabled(kRenameEnabled, hParent, cpuId, objectId, pEnabled, transId);
}

RESPONSE __stdcall OnlIsUploadValuesEnabled(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                            int* pEnabled, unsigned short transId)
{
    return AskEnabled(kUploadEnabled, hParent, cpuId, objectId, pEnabled, transId);
}

RESPONSE __stdcall OnlRenameBlock(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                  unsigned short transId)
{
    return Command(kRename, hParent, cpuId, objectId, transId);
}

RESPONSE __stdcall OnlUploadValues(HWND hParent, unsigned __int64 cpuId, unsigned __int64 objectId,
                                   unsigned short transId)
{
    return Command(kUpload, hParent, cpuId, objectId, transId);
}

extern "C" {

void k4livfns_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().testModeCpus.clear();
    S().enabled.clear();
    S().responses.clear();
}

// Any nonzero value switches the mode on. Repeating a call changes nothing, as the CPUs form a
// set.
void k4livfns_SetTestMode(unsigned long long cpuId, int on)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (on)
        S().testModeCpus.insert(cpuId);
    else
        S().testModeCpus.erase(cpuId);
}

// The value is stored as given, not reduced to 0 or 1: after setting 2, the query writes 2.
int k4livfns_SetEnabled(const char* function, int enabled)
{
    if (!function || (std::strcmp(function, "OnlIsRenameBlockEnabled") != 0 &&
                      std::strcmp(function, "OnlIsUploadValuesEnabled") != 0))
        return -1;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().enabled[function] = enabled;
    return 0;
}

int k4livfns_SetResponse(const char* function, int response)
{
    // IsInTestMode is a known name but has no response to set, so it is refused like an unknown
    // one.
    if (!IsFunction(function) || std::strcmp(function, "IsInTestMode") == 0)
        return -1;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().responses[function] = static_cast<RESPONSE>(response);
    return 0;
}

} // extern "C"
