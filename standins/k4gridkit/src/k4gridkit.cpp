// Stand-in of the grid kit: its start-up and termination, in the call log.
#include "Grid.h"

#include <mutex>

#include "standinkit/Call.h"

namespace {

// Records the kit's start and stop calls, and registers or removes the grid's window class along
// with them. GXInit and GXForceTerminate update one State behind a mutex, and the k4gridkit_
// functions read or clear it. The window class is no part of that state, so k4gridkit_Reset leaves
// it as it is.
const standinkit::Function kInit("k4gridkit", "void GXInit(u32 nLibraryVersion, text pszLanguage, text pszPath)");
const standinkit::Function kTerminate("k4gridkit", "void GXForceTerminate()");

struct State
{
    std::mutex mutex;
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
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().started = true;
    }
    call.Return();
}

void __stdcall GXForceTerminate()
{
    standinkit::Call call(kTerminate);
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().started = false;
        k4grid::Grid::UnregisterClass();
    }
    call.Return();
}

extern "C" {

void k4gridkit_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().started = false;
    S().insertRowsFaults = 0;
}

void k4gridkit_FailInsertRows(int count)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().insertRowsFaults = count > 0 ? count : 0;
}

int k4gridkit_IsStarted(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().started ? 1 : 0;
}

} // extern "C"
