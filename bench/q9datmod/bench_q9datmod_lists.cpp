// Prints the cost of one step of an engine list walk (position kept per thread, and
// carried in iter) for lists of 100 to 100,000 elements: the cost stays flat.
//   bench_q9datmod_lists.exe [elements ...]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFunctions.h"
#include "q9sim.h"

namespace {

bool g_shortWalk = false;

// A resource with n global variables and a chart with n function blocks.
std::string Project(int n)
{
    // The comma goes before each element but the first. The chart follows the variables after a
    // comma of its own, so n must be at least 1 for valid JSON.
    std::string vars, blocks;
    for (int i = 0; i < n; ++i) {
        vars += (i ? "," : "") + std::string(R"({"kind": "globalVar", "name": "V)") + std::to_string(i) + "\"}";
        blocks += (i ? "," : "") + std::string(R"({"kind": "functionBlock", "name": "B)") + std::to_string(i) + "\"}";
    }
    return R"({"project": {"children": [{"kind": "resource", "name": "CPU", "children": [)" + vars +
           R"(, {"kind": "chart", "name": "C", "children": [)" + blocks + "]}]}]}}";
}

template <class Step>
double NanosecondsPerStep(int n, const Step& step)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int steps = 0;
    for (MODE mode = M_FIRST;; mode = M_NEXT) {
        ++steps;
        if ((step(mode) & 0xFFFFFF) != 0)
            break;
    }
    QueryPerformanceCounter(&end);
    if (steps != n) {
        std::fprintf(stderr, "walked %d of %d elements\n", steps, n);
        g_shortWalk = true;
    }
    return 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) /
           steps;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {100, 1000, 10000, 100000};
    std::printf("%10s %18s %18s\n", "elements", "ns/step (thread)", "ns/step (iter)");
    for (int n : sizes) {
        if (q9sim_LoadText(Project(n).c_str()) != 0) {
            std::fprintf(stderr, "%s\n", q9sim_LastError());
            return 1;
        }
        const ObjectId cpu = q9sim_Id("CPU"), chart = q9sim_Id("CPU/C");
        const double thread = NanosecondsPerStep(n, [&](MODE mode) {
            ObjectId var = 0;
            return iec_GlobalVarsGet(mode, cpu, &var, kNoTransaction);
        });
        unsigned long long iter = 0;
        const double carried = NanosecondsPerStep(n, [&](MODE mode) {
            ObjectId block = 0;
            IEC_OBJECT_TYPE kind;
            return iec_VekBlocksGet(mode, IEC_SELECT_IS_FUNCTION_BLOCK, chart, &iter, &block, &kind, kNoTransaction);
        });
        std::printf("%10d %18.0f %18.0f\n", n, thread, carried);
    }
    return g_shortWalk ? 1 : 0;
}
