// Charts and blocks: the chart that holds them, their variables, a chart's
// nested charts and blocks, a block's type.
#include "IecBlock.h"
#include "IecBlockType.h"
#include "IecInOutVar.h"
#include "IecOutVar.h"
#include "IecFunction.h"
#include "IecFunctionBlock.h"
#include "IecInVar.h"
#include "IecVek.h"
#include "IecVekInOutVar.h"
#include "IecVekInVar.h"
#include "IecVekOutVar.h"
#include "InvalidArgException.h"
#include "ModelTest.h"

using namespace Modela;

TEST_F(ModelTest, TopLevelChartHasNoParentAndIsItsOwnRoot)
{
    CIecVek* pTank = Get<CIecVek>("CPU1/Tank");
    // Finding the object may itself call the engine, so the counters are cleared only after it.
    ClearCalls();
    // Zero is a real answer here, meaning no chart, and has to be kept like any other. If zero
    // also stood for "not yet read", the second call and GetParentVek would ask the engine again
    // and the count would exceed one.
    EXPECT_EQ(0u, pTank->GetVekId());
    EXPECT_EQ(0u, pTank->GetVekId());
    EXPECT_EQ(nullptr, pTank->GetParentVek());
    EXPECT_EQ(1u, Calls("iec_BlockVekGet"));
    // Known to lie in no chart, it is its own root without asking again.
    EXPECT_EQ(pTank->GetId(), pTank->GetVekIdRoot());
    EXPECT_EQ(pTank, pTank->GetRootVek());
    EXPECT_EQ(1u, Calls("iec_BlockVekGet"));
    EXPECT_EQ(nullptr, pTank->GetTask());
}

TEST_F(ModelTest, BlockInANestedChartClimbsToTheTop)
{
    CIecBlock* pInner = Get<CIecBlock>("CPU1/Tank/Sub/Inner");
    ClearCalls();
    // The immediate chart is Sub, not the top-level Tank; only the root functions climb further.
    EXPECT_EQ(Id("CPU1/Tank/Sub"), pInner->GetVekId());
    EXPECT_EQ(1u, Calls("iec_BlockVekGet"));
    // The climb asks about Inner again although GetVekId has just done so, which adds three calls
    // to the one already counted: 1 + 3 = 4.
    EXPECT_EQ(Id("CPU1/Tank"), pInner->GetVekIdRoot());
    EXPECT_EQ(4u, Calls("iec_BlockVekGet"));  // the root is not kept: Inner, Sub, Tank answering 27
    EXPECT_EQ("Sub", pInner->GetParentVek()->GetName());
    EXPECT_EQ("Tank", pInner->GetRootVek()->GetName());
    EXPECT_EQ(nullptr, pInner->GetTask());
}

TEST_F(ModelTest, RootOfABlockInNoChartIsLookedUpAsAChart)
{
    const ObjectId sum = Id("CPU1/Tank/Sum");
    CIecBlock* pSum = Get<CIecBlock>("CPU1/Tank/Sum");
    // Only the next query about Sum gets error 27, which the model takes as "in no chart". Later
    // queries would answer Tank again, so the results below also show that the first answer is
    // kept.
    Fault("iec_BlockVekGet", 27, 1, sum);
    EXPECT_EQ(0u, pSum->GetVekId());
    EXPECT_EQ(nullptr, pSum->GetParentVek());
    // With no chart above it, the climb ends where it began and gives the block's own id.
    EXPECT_EQ(sum, pSum->GetVekIdRoot());
    // That id is then looked up as a chart, but it belongs to a function block, so the manager
    // refuses it instead of handing out an object of the wrong kind.
    EXPECT_THROW_MESSAGE(pSum->GetRootVek(), YAV::CInvalidArgException,
                         "Invalid argument exception: The object identified by <roid> is not of the type specified "
                         "in <iecObjectType>.");
}

TEST_F(ModelTest, ChartChildrenFollowTheFilter)
{
    CIecVek* pTank = Get<CIecVek>("CPU1/Tank");
    struct Case
    {
        // Null means no filter, which is not the same as a pointer to an empty set: the first
        // gives all children, the second none.
        const CIecObject::TKinds* pFilter;
        std::vector<std::string> names;
    };
    const CIecObject::TKinds blocks{IEC_OBJ_FUNCTION_BLOCK}, inputsAndFunctions{IEC_OBJ_FUNCTION, IEC_OBJ_VEK_IN_VAR},
        none, others{IEC_OBJ_IN_VAR, IEC_OBJ_TASK};
    // The order is fixed by the chart and not by the filter: inputs, outputs, in-outs, nested
    // charts, function blocks, functions. Setpoint therefore precedes Mul1 even though the filter
    // names functions first. Kinds that a chart does not hold give an empty list and no error.
    const Case cases[] = {
        {nullptr, {"Setpoint", "Out", "Mode", "Sub", "Sum", "Ctrl", "Mul1"}},
        {&blocks, {"Sum", "Ctrl"}},
        {&inputsAndFunctions, {"Setpoint", "Mul1"}},
        {&none, {}},
        {&others, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, Names(*pTank->GetChildren(c.pFilter)));

    EXPECT_EQ((std::vector<std::string>{"Setpoint"}), Names(*pTank->GetVekInVars()));
    EXPECT_EQ((std::vector<std::string>{"Out"}), Names(*pTank->GetVekOutVars()));
    EXPECT_EQ((std::vector<std::string>{"Mode"}), Names(*pTank->GetVekInOutVars()));
    // Nested charts have a list of their own, and GetBlocks below leaves Sub out.
    EXPECT_EQ((std::vector<std::string>{"Sub"}), Names(*pTank->GetVeks()));
    EXPECT_EQ((std::vector<std::string>{"Sum", "Ctrl"}), Names(*pTank->GetFunctionBlocks()));
    EXPECT_EQ((std::vector<std::string>{"Mul1"}), Names(*pTank->GetFunctions()));
    // The functions come first, whatever their place in the chart.
    EXPECT_EQ((std::vector<std::string>{"Mul1", "Sum", "Ctrl"}), Names(*pTank->GetBlocks()));
}

TEST_F(ModelTest, ChartListsAreReadOnceEvenWhenEmpty)
{
    CIecVek* pEmpty = Get<CIecVek>("CPU1/Empty");
    ClearCalls();
    EXPECT_TRUE(pEmpty->GetChildren(nullptr)->empty());
    // One call per selector: inputs, outputs and in-outs here, then function blocks, functions and
    // nested charts through iec_VekBlocksGet.
    EXPECT_EQ(3u, Calls("iec_VarsGet"));
    EXPECT_EQ(3u, Calls("iec_VekBlocksGet"));
    EXPECT_TRUE(pEmpty->GetChildren(nullptr)->empty());
    EXPECT_TRUE(pEmpty->GetBlocks()->empty());
    // Still 3 + 3 from the first read. An empty list must be remembered as read, otherwise each
    // further request would go to the engine again.
    EXPECT_EQ(6u, AllCalls());

    CIecBlock* pMul = Get<CIecBlock>("CPU1/Tank/Mul1");
    ClearCalls();
    // The ids and the objects made from them share one read, so the empty id list also serves
    // GetInOutVars.
    EXPECT_TRUE(pMul->GetVarIds(IEC_SELECT_IS_IN_OUT_VAR).empty());
    EXPECT_TRUE(pMul->GetInOutVars()->empty());
    EXPECT_EQ(1u, Calls("iec_VarsGet"));
}

TEST_F(ModelTest, ChartAndBlockFiltersAreChecked)
{
    CIecVek* pTank = Get<CIecVek>("CPU1/Tank");
    ClearCalls();
    // Neither 16 nor 9 is one of the selectors that the messages list. The check has to come
    // before any engine call, which the zero count at the end confirms.
    EXPECT_THROW_MESSAGE(pTank->GetVarIds(16), YAV::CInvalidArgException,
                         "Invalid argument exception: <Filter> must be IEC_SELECT_IS_IN_VAR, IEC_SELECT_IS_OUT_VAR or "
                         "IEC_SELECT_IS_IN_OUT_VAR.");
    EXPECT_THROW_MESSAGE(pTank->GetBlockIds(9), YAV::CInvalidArgException,
                         "Invalid argument exception: <Filter> must be IEC_SELECT_IS_FUNCTION_BLOCK, "
                         "IEC_SELECT_IS_FUNCTION or IEC_SELECT_IS_VEK.");
    EXPECT_EQ(0u, AllCalls());
}

TEST_F(ModelTest, BlockKnowsItsTypeAndVariables)
{
    CIecFunctionBlock* pCtrl = Get<CIecFunctionBlock>("CPU1/Tank/Ctrl");
    ClearCalls();
    EXPECT_EQ(Id("CPU1/PID"), pCtrl->GetBlockTypeId());
    EXPECT_EQ("PID", pCtrl->GetBlockType()->GetName());
    // Compares pointers: repeated requests hand out the same type object, and the id read first
    // serves them all with a single engine call.
    EXPECT_EQ(pCtrl->GetBlockType(), pCtrl->GetBlockType());
    EXPECT_EQ(1u, Calls("iec_BlockTypeGet"));
    EXPECT_EQ((std::vector<std::string>{"SP", "PV"}), Names(*pCtrl->GetInVars()));
    EXPECT_EQ((std::vector<std::string>{"LMN"}), Names(*pCtrl->GetOutVars()));
    EXPECT_EQ((std::vector<std::string>{"PAR"}), Names(*pCtrl->GetInOutVars()));
    const CIecObject::TKinds outputs{IEC_OBJ_OUT_VAR};
    EXPECT_EQ((std::vector<std::string>{"LMN"}), Names(*pCtrl->GetChildren(&outputs)));
    // A function block answers null, so callers must test the result; the chart further down does
    // have a time stamp.
    EXPECT_EQ(nullptr, pCtrl->GetTimeStamp());
    EXPECT_EQ("MUL", Get<CIecFunction>("CPU1/Tank/Mul1")->GetBlockType()->GetName());

    CIecVek* pTank = Get<CIecVek>("CPU1/Tank");
    ClearCalls();
    EXPECT_EQ("Tank", pTank->GetName());
    EXPECT_EQ("Tank", RecordText(pTank->GetRecord()->name));
    // The name comes from the chart's own record, so GetName and GetRecord share one read and the
    // general properties query is not used. The counts are taken before the time stamp is
    // requested and say nothing about its cost.
    EXPECT_EQ(1u, Calls("iec_VekRead"));
    EXPECT_EQ(0u, Calls("gl_ObjectPropertiesGet"));
    ASSERT_NE(nullptr, pTank->GetTimeStamp());
}
