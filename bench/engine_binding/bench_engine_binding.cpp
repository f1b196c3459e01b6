// Prints the cost of one engine call made bare through its entry point, through the
// binding's proxy with both trace channels off, and with both channels on and accepting,
// also with the call log of the stand-ins on, as the scripted host runs.
//   bench_engine_binding.exe [calls per round]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "EngineBinding.h"
#include "kvlog_control.h"
#include "standinkit.h"

namespace {

volatile EngineErrorId g_sink;
gl_ObjectCheck_t g_bare;

// A module-side function that only forwards: the cost of the call level alone.
__attribute__((noinline)) EngineErrorId __cdecl forwardOnly(ObjectId objectId, unsigned short prevTransactionId)
{
    return g_bare(objectId, prevTransactionId);
}

template <class Call>
double nanosecondsPerCall(int calls, const Call& call)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    EngineErrorId sum = 0;
    for (int i = 0; i < calls; ++i)
        sum += call(static_cast<ObjectId>(i) + 1);
    QueryPerformanceCounter(&end);
    g_sink = sum;
    return 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) /
        calls;
}

}  // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    const int rounds = 9;
    // Traced calls are slow; fewer of them give the same precision.
    const int onCalls = std::max(1000, calls / 10);

    HMODULE engine = LoadLibraryA(kEngineLibraryName);
    auto bare = engine ? reinterpret_cast<gl_ObjectCheck_t>(
                             reinterpret_cast<void*>(GetProcAddress(engine, "gl_ObjectCheck")))
                       : nullptr;
    if (!bare) {
        std::fprintf(stderr, "no gl_ObjectCheck in %s\n", kEngineLibraryName);
        return 1;
    }
    char enginePath[MAX_PATH] = {};
    GetModuleFileNameA(engine, enginePath, sizeof(enginePath));

    kvlogctl_Reset();
    // The first call binds the library and the function.
    if (gl_ObjectCheck(1, kNoTransaction) != 0) {
        std::fprintf(stderr, "gl_ObjectCheck failed\n");
        return 1;
    }

    g_bare = bare;
    const auto bareCall = [bare](ObjectId id) { return bare(id, kNoTransaction); };
    const auto forwardCall = [](ObjectId id) { return forwardOnly(id, kNoTransaction); };
    const auto proxyCall = [](ObjectId id) { return gl_ObjectCheck(id, kNoTransaction); };

    // Rounds of the variants interleave, so that a busy machine hurts them alike.
    double bareNs = 1e300, forwardNs = 1e300, onNs = 1e300, offNs = 1e300, loggedNs = 1e300;
    const int linesBefore = kvlogctl_LineCount();
    for (int r = 0; r < rounds; ++r) {
        bareNs = std::min(bareNs, nanosecondsPerCall(calls, bareCall));
        forwardNs = std::min(forwardNs, nanosecondsPerCall(calls, forwardCall));
        onNs = std::min(onNs, nanosecondsPerCall(onCalls, proxyCall));
    }
    const double linesPerCall = static_cast<double>(kvlogctl_LineCount() - linesBefore) / (onCalls * rounds);
    // Each round's lines in an empty log.
    standinkit_SetLogging(1);
    long loggedEntries = 0;
    for (int r = 0; r < rounds; ++r) {
        standinkit_Restart();
        loggedNs = std::min(loggedNs, nanosecondsPerCall(onCalls, proxyCall));
        loggedEntries = standinkit_Count();
    }
    standinkit_SetLogging(0);
    standinkit_Restart();

    // A rejected line switches a channel off for good.
    kvlogctl_SetDefaultAnswer(0);
    g_engineTraceDb.Log("off");
    g_engineTraceParams.Log("off");
    if (g_engineTraceDb.IsEnabled() || g_engineTraceParams.IsEnabled()) {
        std::fprintf(stderr, "channels did not switch off\n");
        return 1;
    }
    for (int r = 0; r < rounds; ++r) {
        bareNs = std::min(bareNs, nanosecondsPerCall(calls, bareCall));
        forwardNs = std::min(forwardNs, nanosecondsPerCall(calls, forwardCall));
        offNs = std::min(offNs, nanosecondsPerCall(calls, proxyCall));
    }

    std::printf("engine library: %s\n", enginePath);
    std::printf("function: gl_ObjectCheck, %d calls per round (%d traced), best of %d rounds\n", calls, onCalls,
                rounds);
    std::printf("%-34s %10.1f ns/call  ratio 1.00\n", "bare, through its entry point", bareNs);
    std::printf("%-34s %10.1f ns/call  ratio %.2f  (+%.1f ns)\n", "forwarding function, no binding", forwardNs,
                forwardNs / bareNs, forwardNs - bareNs);
    std::printf("%-34s %10.1f ns/call  ratio %.2f  (+%.1f ns)\n", "proxy, both channels off", offNs,
                offNs / bareNs, offNs - bareNs);
    std::printf("%-34s %10.1f ns/call  ratio %.2f  (%.1f lines per call)\n", "proxy, both channels on", onNs,
                onNs / bareNs, linesPerCall);
    std::printf("%-34s %10.1f ns/call  ratio %.2f  (%.1f log entries per call)\n", "proxy, channels and call log on",
                loggedNs, loggedNs / bareNs, static_cast<double>(loggedEntries) / onCalls);
    return 0;
}
