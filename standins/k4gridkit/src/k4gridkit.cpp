// Stand-in of the grid kit: its start-up and termination, recorded.
#include "Grid.h"

#include <mutex>
#include <vector>

#include "standinkit/Call.h"

namespace {

const standinkit::Function kInit("k4gridkit", "void GXInit(u32 nLibraryVersion, text pszLanguage, text pszPath)");
const standinkit::Function kTerminate("k4gridkit", "void GXForceTerminate()");

struct State
{
    std::mutex mutex;
    std::vector<K4GRIDKIT_INIT_CALL> inits;
    int terminates = 0;
    bool started = false;
    int insertRowsFaults = 0;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

bool k4grid::TakeInsertRowsFault()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().insertRowsFaults == 0)
        return false;
    --S().insertRowsFaults;
    return true;
}

void __stdcall GXInit(UINT nLibraryVersion, LPCSTR pszLanguage, LPCSTR pszPath)
{
    standinkit::Call call(kInit, nLibraryVersion, pszLanguage, pszPath);
    k4grid::Grid::RegisterClass();
    try {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().inits.push_back(K4GRIDKIT_INIT_CALL{nLibraryVersion, pszLanguage == nullptr, pszPath == nullptr});
        S().started = true;
    } catch (...) {
        // Not recorded; the kit runs all the same.
    }
    call.Return();
}

void __stdcall GXForceTerminate()
{
    standinkit::Call call(kTerminate);
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        ++S().terminates;
        S().started = false;
        k4grid::Grid::UnregisterClass();
    }
    call.Return();
}

extern "C" {

void k4gridkit_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().inits.clear();
    S().terminates = 0;
    S().started = false;
    S().insertRowsFaults = 0;
}

void k4gridkit_FailInsertRows(int count)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().insertRowsFaults = count > 0 ? count : 0;
}

int k4gridkit_InitCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().inits.size());
}

int k4gridkit_GetInitCall(int index, K4GRIDKIT_INIT_CALL* call)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!call || index < 0 || index >= static_cast<int>(S().inits.size()))
        return 0;
    *call = S().inits[static_cast<size_t>(index)];
    return 1;
}

int k4gridkit_TerminateCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().terminates;
}

int k4gridkit_IsStarted(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().started ? 1 : 0;
}

} // extern "C"
