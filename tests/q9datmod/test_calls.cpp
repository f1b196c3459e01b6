// The exports, the call counters, the calls in the call log, and injected faults.
#include <windows.h>

#include "EngineTest.h"
#include "standinkit.h"

namespace {

// Checks the engine DLL from outside: which names it exports, how it counts and logs calls, and
// how injected faults change its answers. The fixture tests load plant.json first, make engine
// calls, then read the counters or the call log back. Counters, log and faults are state of the
// engine that outlasts a single call, so the exact counts and log positions expected here depend
// on the order of calls. Objects are looked up with Id(), which goes through a control function
// and adds no log entry.
const char* const kExports[] = {
#define Q9_TEST_NAME(name, seq) #name,
    QOR_ENGINE_FUNCTIONS(Q9_TEST_NAME)
#undef Q9_TEST_NAME
    "gl_CpuIdGet", "gl_ErrorIdGet", "gl_ErrorHandler", QOR_GL_CPUIDGET_EXPORT_NAME,
};

gl_CpuIdGet_t DecoratedCpuIdGet()
{
    // GetModuleHandleA neither loads the DLL nor takes a reference, so the engine must already be
    // in the process. A missing export gives null, which the caller has to check before calling.
    return reinterpret_cast<gl_CpuIdGet_t>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Q9DATMOD.DLL"), kGlCpuIdGetExportName)));
}

} // namespace

TEST(EngineExports, EveryEngineFunctionIsExportedByName)
{
    HMODULE engine = LoadLibraryA("Q9DATMOD.DLL");
    ASSERT_NE(nullptr, engine);
    for (const char* name : kExports)
        EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(engine, name))) << name;
    // Two null pointers would compare equal too, but the loop has already required the plain name
    // to resolve, so equality means that both names reach the same function.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(engine, "gl_CpuIdGet")),
              reinterpret_cast<void*>(GetProcAddress(engine, kGlCpuIdGetExportName)));
    FreeLibrary(engine);
}

TEST_F(EngineTest, TheCpuOfAnObjectIsItsResource)
{
    const gl_CpuIdGet_t cpuIdGet = DecoratedCpuIdGet();
    ASSERT_NE(nullptr, cpuIdGet);
    struct Case
    {
        const char* path;
        const char* cpu;
    };
    for (const Case& c : {Case{"CPU1", "CPU1"}, Case{"CPU1/Tank/Ctrl/PAR/GAIN", "CPU1"}, Case{"CPU2/OB1", "CPU2"}}) {
        // Reset for each case, so that an id left by the previous case cannot pass for this one's
        // answer.
        ObjectId cpu = 0;
        OutCpu out{};
        EXPECT_EQ(0u, Number(cpuIdGet(Id(c.path), cpu, out, kNoTransaction))) << c.path;
        EXPECT_EQ(Id(c.cpu), cpu) << c.path;
    }
    ObjectId cpu = 0;
    OutCpu out{};
    EXPECT_NE(0u, Number(cpuIdGet(q9sim_Id(""), cpu, out, kNoTransaction)));
}

TEST_F(EngineTest, CallsAreCountedAndLoggedWithTheirArguments)
{
    const ObjectId tank = Id("CPU1/Tank");
    char name[64];
    gl_ObjectNameGet(tank, name, 7);
    // No object has this id, so the call fails. The log's reason shows the id as 16 hex digits
    // grouped 4:4:1:7, which makes 0x123 into 0000:0000:0:0000123.
    gl_ObjectNameGet(0x123, name, 7);
    EXPECT_EQ(0u, gl_ErrorIdGet(0));
    EXPECT_EQ(2u, q9sim_CallCount("gl_ObjectNameGet"));
    EXPECT_EQ(1u, q9sim_CallCount("gl_ErrorIdGet"));
    EXPECT_EQ(0u, q9sim_CallCount("iec_TaskRead"));
    EXPECT_EQ(2u, Json::parse(q9sim_CallCounts())["gl_ObjectNameGet"].get<int>());

    const std::vector<qortest::LoggedCall> log = Logged();
    // Two name calls and one gl_ErrorIdGet, in call order; the checks below index the log by that
    // order.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("gl_ObjectNameGet", log[0].Function());
    EXPECT_EQ(tank, log[0].IdIn("objectId"));
    EXPECT_EQ(7, log[0].In("prevTransactionId"));
    EXPECT_EQ("Tank", log[0].Out("name"));
    EXPECT_EQ("0x0", log[0].Result());
    EXPECT_EQ(0x20101, log[1]["number"]);
    EXPECT_NE(std::string::npos, log[1]["why"].get<std::string>().find("0000:0000:0:0000123"));
    EXPECT_EQ(GetCurrentThreadId(), log[2]["thread"].get<DWORD>());

    // The counters count with the call log off too.
    ASSERT_EQ(0, q9sim_CallCountsClear());
    EXPECT_EQ(0u, q9sim_CallCount("gl_ObjectNameGet"));
    // A function without calls is absent from the JSON, not listed with 0.
    EXPECT_EQ("{}", std::string(q9sim_CallCounts()));
    qortest::CallLog::Clear();
    standinkit_SetLogging(0);
    gl_ObjectNameGet(tank, name, 7);
    standinkit_SetLogging(1);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(1u, q9sim_CallCount("gl_ObjectNameGet"));
    EXPECT_EQ(0u, q9sim_CallCount("no_Such"));
}

TEST_F(EngineTest, RecordsHandedToTheEngineAreLoggedAsBytes)
{
    Iec_GlobalVar var{};
    SetRecordText(var.name, "AB");
    ObjectId id = 0;
    ASSERT_EQ(0u, Number(iec_GlobalVarWrite(Id("CPU1"), &var, &id, kNoTransaction)));
    const qortest::LoggedCall write = Logged().back();
    // Two hex digits per byte: "AB" is 4142, and the remaining sizeof var - 2 bytes of the zeroed
    // record are 00 each.
    EXPECT_EQ(std::string("4142") + std::string(2 * (sizeof var - 2), '0'), write.In("record").get<std::string>());
    EXPECT_EQ("0x0", write.In("globalVarId")) << "what the caller preset";
    EXPECT_EQ(id, write.IdOut("globalVarId"));
}

TEST_F(EngineTest, AFaultAnswersOnTheNthCallOnly)
{
    const ObjectId tank = Id("CPU1/Tank");
    // The 2 picks the second call and the object id 0 sets no limit to one object. Calls 1, 2 and
    // 3 below therefore answer 0, 0x20125 and 0, and the faulted one leaves chart at 0.
    ASSERT_EQ(0, q9sim_FaultAdd("iec_BlockVekGet", 0x20125, 2, 0, 0)) << q9sim_LastError();
    const ObjectId sum = Id("CPU1/Tank/Sum");
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 3; ++i) {
        ObjectId chart = 0;
        numbers.push_back(Number(iec_BlockVekGet(sum, &chart, kNoTransaction)));
        EXPECT_EQ(numbers.back() == 0 ? tank : 0u, chart);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0x20125, 0}), numbers);
    EXPECT_EQ("injected fault", Logged()[1]["why"]);
}

TEST_F(EngineTest, AFaultOnEveryCallCanBeLimitedToOneObject)
{
    const ObjectId level = Id("CPU1/Level"), pump = Id("CPU1/Pump");
    // Has bits above the 24 that Number() keeps, so the loop compares the whole value to show that
    // an injected error arrives uncut.
    const EngineErrorId hard = 0x0000ABC000020999ull;
    ASSERT_EQ(0, q9sim_FaultAdd("gl_ObjectNameGet", hard, 0, level, 0));
    char name[64] = "untouched";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hard, gl_ObjectNameGet(level, name, kNoTransaction));
    EXPECT_STREQ("untouched", name);
    EXPECT_EQ(0u, Number(gl_ObjectNameGet(pump, name, kNoTransaction)));
    EXPECT_STREQ("Pump", name);
    ASSERT_EQ(0, q9sim_FaultsClear());
    EXPECT_EQ(0u, Number(gl_ObjectNameGet(level, name, kNoTransaction)));
    // An unknown function name is refused when the fault is added.
    EXPECT_EQ(-1, q9sim_FaultAdd("gl_NoSuchFunction", 1, 0, 0, 0));
}

TEST_F(EngineTest, AFaultThatRunsTheCallOnlyReplacesItsAnswer)
{
    // An early list end: the element is delivered as the last one.
    ASSERT_EQ(0, q9sim_FaultAdd("iec_TasksGet", 166, 1, 0, 1));
    ObjectId task = 0;
    EXPECT_EQ(166u, Number(iec_TasksGet(M_FIRST, Id("CPU1"), &task, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/OB1"), task);
    // A write that the engine did, although it answers the transient failure.
    ASSERT_EQ(0, q9sim_FaultAdd("iec_TaskWrite", 0x20125, 1, 0, 1));
    Iec_Task record{};
    SetRecordText(record.name, "OB100");
    ObjectId id = 0;
    EXPECT_EQ(0x20125u, Number(iec_TaskWrite(Id("CPU2"), &record, &id, kNoTransaction)));
    EXPECT_NE(0u, q9sim_Id("CPU2/OB100"));
}
