// The resource: its record, its three id lists and its children.
#include <cstring>

#include "IecGlobalVar.h"
#include "IecResource.h"
#include "IecTask.h"
#include "IecVek.h"
#include "InvalidArgException.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

// The error numbers the engine answered to the calls of function, in order.
std::vector<std::uint32_t> Answers(const char* function)
{
    // Holds one number per call, including the answer that ended a walk. Its length thus tells how
    // many calls a list took, and its last element how the walk ended.
    std::vector<std::uint32_t> numbers;
    for (const qortest::LoggedCall& call : qortest::CallLog::Of(function, "engine"))
        numbers.push_back(call["number"].get<std::uint32_t>());
    return numbers;
}

// A resource with one task, one chart and no global variable. The two time stamps lie a day apart,
// so a mix-up of them would show.
const char kSmallCpu[] = R"({"project": {"name": "P", "children": [
    {"kind": "resource", "name": "CPU1", "altered": "2024-05-01T00:00:00.000",
     "structureAltered": "2024-05-02T00:00:00.000",
     "children": [{"kind": "task", "name": "OnlyTask"}, {"kind": "chart", "name": "C1"}]}]}})";

} // namespace

TEST_F(ModelTest, ResourceChildrenComeInTheOrderGlobalVariablesChartsTasks)
{
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    // Finding the resource causes calls of its own, which must not count below.
    ClearCalls();
    EXPECT_EQ((std::vector<std::string>{"Level", "Pump", "Flags", "Tank", "Empty", "OB1", "OB35"}),
              Names(*pCpu->GetChildren(nullptr)));
    // Taken after the first full listing; the second one must not add to it.
    const unsigned long long calls = AllCalls();
    // The lists are read once.
    EXPECT_EQ(7u, pCpu->GetChildren(nullptr)->size());
    EXPECT_EQ(calls, AllCalls());

    struct Case
    {
        CIecObject::TKinds filter;
        std::vector<std::string> names;
    };
    // The filter selects kinds but does not order them: {TASK, GLOBAL_VAR} still gives the
    // variables first. An empty filter selects nothing, whereas nullptr selects everything.
    const Case cases[] = {
        {{IEC_OBJ_TASK}, {"OB1", "OB35"}},
        {{IEC_OBJ_TASK, IEC_OBJ_GLOBAL_VAR}, {"Level", "Pump", "Flags", "OB1", "OB35"}},
        {{IEC_OBJ_VEK}, {"Tank", "Empty"}},
        {{IEC_OBJ_FUNCTION}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, Names(*pCpu->GetChildren(&c.filter)));

    EXPECT_EQ((std::vector<std::string>{"Level", "Pump", "Flags"}), Names(*pCpu->GetGlobalVars()));
    EXPECT_EQ((std::vector<std::string>{"Tank", "Empty"}), Names(*pCpu->GetVeks()));
    EXPECT_EQ((std::vector<std::string>{"OB1", "OB35"}), Names(*pCpu->GetTasks()));
    EXPECT_EQ(3u, pCpu->GetGlobalVarIds().size());
    // The id lists follow the same order as the children: Tank is the first chart, OB35 the second
    // task.
    EXPECT_EQ(Id("CPU1/Tank"), pCpu->GetVekIds(IEC_SELECT_IS_VEK).at(0));
    EXPECT_EQ(Id("CPU1/OB35"), pCpu->GetTaskIds().at(1));
}

TEST_F(ModelTest, ResourceListsOfNoneAndOfOneElement)
{
    LoadText(kSmallCpu);
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    ClearCalls();
    EXPECT_EQ((std::vector<std::string>{"C1", "OnlyTask"}), Names(*pCpu->GetChildren(nullptr)));
    // An empty list is answered with 36 at the first call. A list of one element gives its element
    // together with 166, also at the first call, so the element must be taken although the number
    // is not 0.
    EXPECT_EQ((std::vector<std::uint32_t>{36}), Answers("iec_GlobalVarsGet"));
    EXPECT_EQ((std::vector<std::uint32_t>{166}), Answers("iec_TasksGet"));
    EXPECT_EQ((std::vector<std::uint32_t>{166}), Answers("iec_ChartsGet"));
    EXPECT_TRUE(pCpu->GetGlobalVarIds().empty());
}

TEST_F(ModelTest, ResourceChartListTakesOnlyTheChartFilter)
{
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    ClearCalls();
    EXPECT_THROW_MESSAGE(pCpu->GetVekIds(IEC_SELECT_IS_FUNCTION_BLOCK), YAV::CInvalidArgException,
                         "Invalid argument exception: <Filter> must be IEC_SELECT_IS_VEK.");
    // The filter is checked before the engine is asked.
    EXPECT_EQ(0u, AllCalls());
}

TEST_F(ModelTest, ResourceNameAndTimeStampsAreReadOnce)
{
    LoadText(kSmallCpu);
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    ClearCalls();
    EXPECT_EQ("CPU1", pCpu->GetName());
    EXPECT_EQ("CPU1", pCpu->GetName());
    EXPECT_EQ("CPU1", RecordText(pCpu->GetRecord()->name));
    EXPECT_EQ(1u, Calls("iec_ResourceRead"));
    // The name comes from the resource's own record, so the general properties are not read for
    // it.
    EXPECT_EQ(0u, Calls("gl_ObjectPropertiesGet"));

    const IEC_DateAndTime altered = pCpu->GetAlterationTimeStamp();
    const IEC_DateAndTime structure = pCpu->GetStructureAlterationTimeStamp();
    // Repeated on purpose: the counts of 1 below hold only if both stamps are kept after the first
    // request.
    pCpu->GetAlterationTimeStamp();
    pCpu->GetStructureAlterationTimeStamp();
    EXPECT_EQ(1u, Calls("gl_TimeStampAlterationGet"));
    EXPECT_EQ(1u, Calls("gl_TimeStampAsStructureAlterationGet"));
    // The text has 2024-05-01 for the alteration and 2024-05-02 for the structure, so the days 1
    // and 2 tell the stamps apart.
    EXPECT_EQ(1, CIecObject::IecToSystemTime(&altered)->wDay);
    EXPECT_EQ(2, CIecObject::IecToSystemTime(&structure)->wDay);
    EXPECT_EQ(5, CIecObject::IecToSystemTime(&structure)->wMonth);
    ASSERT_NE(nullptr, pCpu->GetTimeStamp());
    EXPECT_EQ(pCpu->GetTimeStamp(), pCpu->GetTimeStamp_i());
}
