// The module's life cycle as the host drives it: load, exports refused before
// UVX_Initialize, initialise, uninitialise, the chart menu's own trace object,
// unload.
#include "ModuleFixture.h"

#include <ole2.h>

#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4gridkit_control.h"
#include "k4livfns_control.h"

namespace {

using qortest::CallLog;
using qortest::LoggedCall;
using qortest::ModuleTest;

class LifecycleTest : public ModuleTest
{
protected:
    // The edit item getter: its status, and whether it wrote the item.
    int GetEditItem(UINT32& available)
    {
        char text[50];
        UINT32 id = 99, flag = 99;
        return QOR_EXPORT(UVX_EditMenuItemGetV6_1)(m_hWindow, m_cpuId, 1, 0, &available, text, &id, &flag);
    }
    int GetChartItem(UINT32& available)
    {
        char text[50];
        UINT32 id = 99, flag = 99;
        return QOR_EXPORT(UVX_ChartMenuItemGet)(m_hWindow, m_cpuId, 1, 0, &available, text, &id, &flag);
    }
    int LinesOf(const char* function)
    {
        int n = 0;
        for (const qortest::TraceLine& line : qortest::TraceLines())
            n += line.function == function;
        return n;
    }
};

TEST_F(LifecycleTest, StartUpLoadsTheLanguageLibraryAndUnloadFreesIt)
{
    Unload();
    ASSERT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll"));
    CallLog::Clear();
    Load();

    HMODULE hLanguage = GetModuleHandleA("k4plugrs.dll");
    EXPECT_NE(nullptr, hLanguage) << "language library loaded at start-up";
    char path[MAX_PATH] = "";
    GetModuleFileNameA(hLanguage, path, MAX_PATH);
    char own[MAX_PATH] = "";
    GetModuleFileNameA(m_hModule, own, MAX_PATH);
    std::string folder(own);
    folder.erase(folder.find_last_of('\\') + 1);
    EXPECT_STRCASEEQ((folder + "k4plugrs.dll").c_str(), path) << "beside the module";

    const std::vector<LoggedCall> help = CallLog::Of("K4QOR_SetHelpFileName");
    ASSERT_EQ(1u, help.size());
    EXPECT_EQ("k4qormhx", help[0].In("lpszBaseName"));

    // The installed trace object opens on the first line.
    EXPECT_EQ(0u, qortest::CountTraceCalls("traceapi_Init2"));
    Initialize();
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_Init2"));
    std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(22u, lines[0].moduleId);
    EXPECT_EQ(6u, lines[0].componentId);
    EXPECT_EQ(2, lines[0].level);
    EXPECT_EQ("UVX_Initialize", lines[0].function);
    EXPECT_EQ("ExtFuncs", lines[0].text);

    // Uninitialize removes and deletes it; later lines go nowhere.
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_DeInit2"));
    const size_t count = qortest::TraceLines().size();
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    EXPECT_EQ(count, qortest::TraceLines().size());
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_DeInit2"));

    Unload();
    EXPECT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll")) << "language library freed at unload";
}

TEST_F(LifecycleTest, LoadRefuseInitializeUninitializeUnload)
{
    // Start-up: the grid kit is started for the class library 0x600, with defaults.
    const std::vector<LoggedCall> inits = CallLog::Of("GXInit", "k4gridkit");
    ASSERT_EQ(1u, inits.size());
    EXPECT_EQ(0x600, inits[0].In("nLibraryVersion"));
    EXPECT_TRUE(inits[0].In("pszLanguage").is_null() && inits[0].In("pszPath").is_null());
    EXPECT_EQ(0u, CallLog::Count("GXForceTerminate", "k4gridkit"));

    // Before UVX_Initialize every version check refuses, silently.
    UINT32 available = 77;
    EXPECT_EQ(1, GetEditItem(available));
    EXPECT_EQ(77u, available) << "refused before its work";
    EXPECT_EQ(1, QOR_EXPORT(UVX_ChartContainerInit)(m_hWindow, m_cpuId, 5));
    EXPECT_EQ(0u, CallLog::Count("K4QOR_CheckResource"));

    Initialize();
    EXPECT_EQ(0, GetEditItem(available));
    EXPECT_EQ(1u, available);
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_Init2")) << "the trace object opened on its first line";

    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_DeInit2"));

    // Without a trace object the exports still serve, and trace nothing...
    const size_t lines = qortest::TraceLines().size();
    UINT32 active = 5;
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 1, 0, m_cpuId, &active, 3));
    EXPECT_EQ(0u, active);
    EXPECT_EQ(lines, qortest::TraceLines().size());

    // ...until a chart-menu export installs a new one, once.
    EXPECT_EQ(0, GetChartItem(available));
    EXPECT_EQ(1u, available);
    EXPECT_EQ(2u, qortest::CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(1, LinesOf("UVX_ChartMenuItemGet"));
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 1, 0, m_cpuId, &active, 3));
    EXPECT_EQ(1, LinesOf("UVX_EditMenuItemContextCheck"));
    EXPECT_EQ(0, GetChartItem(available));
    EXPECT_EQ(2u, qortest::CountTraceCalls("traceapi_Init2"));
    EXPECT_EQ(2, LinesOf("UVX_ChartMenuItemGet"));

    // A second UVX_Uninitialize removes that one and answers 0 again.
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    EXPECT_EQ(2u, qortest::CountTraceCalls("traceapi_DeInit2"));
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());

    Unload();
    EXPECT_EQ(1u, CallLog::Count("GXForceTerminate", "k4gridkit"));
    EXPECT_EQ(0, k4gridkit_IsStarted());
    EXPECT_EQ(nullptr, GetModuleHandleA("k4plugrs.dll"));
}

TEST_F(LifecycleTest, ChartCommandInstallsTheTraceObjectOnlyAfterItsDataVersionCheck)
{
    Initialize();
    ASSERT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    UINT32 update = 7;
    K4CF_Control()->answers.dataVersionRefused.insert(m_cpuId);
    EXPECT_EQ(1, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 1, 0, m_cpuId, 1, &update, 4));
    EXPECT_EQ(7u, update);
    EXPECT_EQ(1u, qortest::CountTraceCalls("traceapi_Init2")) << "no trace object installed";

    K4CF_Control()->answers.dataVersionRefused.clear();
    EXPECT_EQ(0, QOR_EXPORT(UVX_OnChartMenuItem)(m_hWindow, m_cpuId, 1, 0, m_cpuId, 1, &update, 4));
    EXPECT_EQ(1u, update);
    UINT32 active = 0;
    EXPECT_EQ(0, QOR_EXPORT(UVX_EditMenuItemContextCheck)(m_hWindow, m_cpuId, 1, 0, m_cpuId, &active, 3));
    EXPECT_EQ(1, LinesOf("UVX_EditMenuItemContextCheck")) << "a trace object is installed";
}

TEST_F(LifecycleTest, FailedOleInitializeIsTracedAndNotUndone)
{
    // A thread in the multi-threaded apartment refuses OleInitialize.
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    Initialize();
    EXPECT_EQ(1, qortest::CountTraceLines(4, "UVX_Initialize", "OleInitialize(NULL) failed"));
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    // Had the module uninitialised OLE, this would start the apartment anew (S_OK).
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
    CoUninitialize();
}

TEST_F(LifecycleTest, OleInitializeSucceedsOnAFreshThread)
{
    Initialize();
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_Initialize", "OleInitialize(NULL) succeeded"));
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    // OLE was uninitialised again: the thread may enter the other apartment.
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
}

TEST_F(LifecycleTest, SecondUninitializeLeavesTheHostsOleAsItIs)
{
    // The host's thread has OLE of its own; the module's OleInitialize adds to it.
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    Initialize();
    EXPECT_EQ(1, qortest::CountTraceLines(2, "UVX_Initialize", "OleInitialize(NULL) succeeded"));
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());
    // Had the module uninitialised OLE twice, the host's would be gone and this would start it anew (S_OK).
    EXPECT_EQ(S_FALSE, OleInitialize(nullptr));
    OleUninitialize();
    OleUninitialize();
}

TEST_F(LifecycleTest, UninitializeDeletesTheObjectManagersAndThenTheFactories)
{
    Initialize();
    // The connection command makes the thread's manager and the product's factory
    // before its data-version check refuses.
    K4CF_Control()->answers.dataVersionRefused.insert(m_cpuId);
    char name[50] = "";
    EXPECT_EQ(1, QOR_EXPORT(UVX_GlobalVarConnect)(m_hWindow, m_cpuId, Id("CPU1/Line/Sum"), 0, name, 50));
    const size_t before = qortest::TraceLines().size();
    EXPECT_EQ(0, QOR_EXPORT(UVX_Uninitialize)());

    const std::string thread = qortest::HexText(GetCurrentThreadId());
    std::vector<std::string> released;
    const std::vector<qortest::TraceLine> lines = qortest::TraceLines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].function != "UVX_Uninitialize")
            released.push_back(lines[i].function + ": " + lines[i].text);
    const std::vector<std::string> expected = {
        "CIecObjManager::Clear_i(): instance for thread " + thread + " cleared",
        "CIecObjManager::DeleteInstance(): instance for thread " + thread + " deleted",
        "CYavIecObjFactory::~CYavIecObjFactory: CYavIecObjFactory destructor.",
    };
    EXPECT_EQ(expected, released);
}

TEST_F(LifecycleTest, SpecButtonFuncDoesNothing)
{
    Initialize();
    const size_t lines = qortest::TraceLines().size();
    size_t chartCalls = CallLog::OfLibrary("k4chrtfn").size();
    QOR_EXPORT(SpecButtonFunc)();
    EXPECT_EQ(lines, qortest::TraceLines().size());
    EXPECT_EQ(chartCalls, CallLog::OfLibrary("k4chrtfn").size());
    EXPECT_TRUE(CallLog::OfLibrary("k4livfns").empty());
}

} // namespace
