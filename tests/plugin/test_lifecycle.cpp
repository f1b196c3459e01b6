// ExtFuncs.dll loaded and unloaded as the host does it.
#include <gtest/gtest.h>
#include <windows.h>

#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4tracer_control.h"

namespace {

typedef int (*UvxCall)();

// The steps share one load of the module, so their order matters: load, look up the exports,
// initialize, uninitialize twice, then free.
TEST(Lifecycle, LoadStartUninitializeAndUnload)
{
    K4CF_Reset();
    k4tracer_Reset();
    // If the language library were already in the process, the check after loading would pass
    // without the module having loaded it.
    ASSERT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll"));

    HMODULE hModule = LoadLibraryA("ExtFuncs.dll");
    ASSERT_NE(nullptr, hModule) << GetLastError();
    HMODULE hLanguage = GetModuleHandleA("k4plugrs.dll");
    EXPECT_NE(nullptr, hLanguage) << "language library loaded at start-up";
    char path[MAX_PATH] = "";
    GetModuleFileNameA(hLanguage, path, MAX_PATH);
    char own[MAX_PATH] = "";
    GetModuleFileNameA(hModule, own, MAX_PATH);
    std::string folder(own);
    // The erase starts one past the last backslash, so the folder keeps its separator and the file
    // name can be appended directly.
    folder.erase(folder.find_last_of('\\') + 1);
    EXPECT_STRCASEEQ((folder + "k4plugrs.dll").c_str(), path) << "beside the module";

    std::vector<K4ChrtFnCall> help = K4CF_Control()->CallsOf("K4QOR_SetHelpFileName");
    ASSERT_EQ(1u, help.size());
    EXPECT_EQ("k4qormhx", help[0].args[0]);

    // The detour through void* keeps compilers from warning about a cast between unrelated
    // function pointer types.
    auto initialize = reinterpret_cast<UvxCall>(reinterpret_cast<void*>(GetProcAddress(hModule, "UVX_Initialize")));
    auto uninitialize =
        reinterpret_cast<UvxCall>(reinterpret_cast<void*>(GetProcAddress(hModule, "UVX_Uninitialize")));
    ASSERT_TRUE(initialize && uninitialize);

    // The installed trace object opens on the first line.
    EXPECT_EQ(0, k4tracer_InitCount());
    EXPECT_EQ(0, initialize());
    EXPECT_EQ(1, k4tracer_InitCount());
    std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(22u, lines[0].moduleId);
    EXPECT_EQ(6u, lines[0].componentId);
    EXPECT_EQ(2, lines[0].level);
    EXPECT_EQ("UVX_Initialize", lines[0].function);
    EXPECT_EQ("ExtFuncs", lines[0].text);

    // Uninitialize removes and deletes it; later lines go nowhere.
    EXPECT_EQ(0, uninitialize());
    EXPECT_EQ(1, k4tracer_DeInitCount());
    // Taken after the first uninitialize, so the second call must still return 0 while adding no
    // trace line and no second de-initialization.
    int count = k4tracer_LineCount();
    EXPECT_EQ(0, uninitialize());
    EXPECT_EQ(count, k4tracer_LineCount());
    EXPECT_EQ(1, k4tracer_DeInitCount());

    EXPECT_TRUE(FreeLibrary(hModule));
    // GetModuleHandleA took no reference earlier, so the test itself does not keep the language
    // library loaded.
    EXPECT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll")) << "language library freed at unload";
}

} // namespace
