// Block types and variable types: records, the variable-input flag, data types
// and the structure elements.
#include "IecFunctionBlockType.h"
#include "IecFunctionType.h"
#include "IecInOutVarType.h"
#include "IecInVarType.h"
#include "IecOutVarType.h"
#include "IecVarTypeElement.h"
#include "InvalidArgException.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

// T0, T1 and T2 differ in hasVariableInputCount, with the values 0, 1 and 2. T1 also has the
// structured input S with three elements and the plain input N with none.
const char kTypes[] = R"({"project": {"name": "P", "children": [{"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "T0", "hasVariableInputCount": 0},
    {"kind": "functionBlockType", "name": "T1", "hasVariableInputCount": 1, "children": [
        {"kind": "inVarType", "name": "S", "dataType": "STRUCT", "children": [
            {"kind": "varTypeElement", "name": "A", "dataType": "INT"},
            {"kind": "varTypeElement", "name": "B", "dataType": "BOOL"},
            {"kind": "varTypeElement", "name": "C", "dataType": "REAL"}]},
        {"kind": "inVarType", "name": "N", "dataType": "INT"}]},
    {"kind": "functionBlockType", "name": "T2", "hasVariableInputCount": 2}]}]}})";

} // namespace

TEST_F(ModelTest, BlockTypesHaveNoChildren)
{
    CIecFunctionBlockType* pPid = Get<CIecFunctionBlockType>("CPU1/PID");
    CIecFunctionType* pMul = Get<CIecFunctionType>("CPU1/MUL");
    EXPECT_TRUE(pPid->GetChildren(nullptr)->empty());
    EXPECT_TRUE(pMul->GetChildren(nullptr)->empty());
    const CIecObject::TKinds none;
    // Even an empty filter is refused here; only nullptr is accepted. Variable types, further
    // below, do take a filter.
    EXPECT_THROW_MESSAGE(pPid->GetChildren(&none), YAV::CInvalidArgException,
                         "Invalid argument exception: pvectorFilter != NULL not yet supported.");
    EXPECT_EQ("PID", pPid->GetName());
    EXPECT_EQ("MUL", pMul->GetName());
    EXPECT_EQ("MUL", RecordText(pMul->GetRecord()->name));
    // Both names came from the types' own records and not from the general properties.
    EXPECT_EQ(0u, Calls("gl_ObjectPropertiesGet"));
    ASSERT_NE(nullptr, pMul->GetTimeStamp());
}

TEST_F(ModelTest, OnlyOneMeansAVariableInputCount)
{
    LoadText(kTypes);
    EXPECT_FALSE(Get<CIecFunctionBlockType>("CPU1/T0")->HasVariableInputCount());
    EXPECT_TRUE(Get<CIecFunctionBlockType>("CPU1/T1")->HasVariableInputCount());
    // The value 2 counts as no: the flag is compared with 1 and not merely tested for being other
    // than 0.
    EXPECT_FALSE(Get<CIecFunctionBlockType>("CPU1/T2")->HasVariableInputCount());
    EXPECT_EQ(3u, Calls("iec_FunctionBlockTypeRead"));
}

TEST_F(ModelTest, VariableTypesListTheirElementsAnewOnEveryRequest)
{
    LoadText(kTypes);
    CIecInVarType* pS = Get<CIecInVarType>("CPU1/T1/S");
    // Gives the thread an id other than 0xFFFF, without which the check of the walk's transaction
    // id below would prove nothing.
    Manager()->SetTransactionId(7);
    ClearCalls();
    const CIecObject::TKinds none, elements{IEC_OBJ_VAR_TYPE_ELEMENT}, others{IEC_OBJ_VAR_ELEMENT};
    // If the filter is empty or lacks IEC_OBJ_VAR_TYPE_ELEMENT, the answer is an empty list
    // without a walk, hence no engine call.
    EXPECT_TRUE(pS->GetChildren(&none)->empty());
    EXPECT_TRUE(pS->GetChildren(&others)->empty());
    EXPECT_EQ(0u, AllCalls());

    // The caller owns the returned list, so both lists can be held side by side and compared.
    const std::unique_ptr<CIecObject::TObjects> first = pS->GetChildren(&elements);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(*first));
    EXPECT_EQ(3u, Calls("iec_StructureElementsGet"));  // 0, 0, 166
    const std::unique_ptr<CIecObject::TObjects> second = pS->GetChildren(nullptr);
    // The walk was repeated, three calls each time, yet it gives the same elements in the same
    // order.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(6u, Calls("iec_StructureElementsGet"));

    // The walk passes no transaction id, whatever the thread's is.
    for (const qortest::LoggedCall& call : qortest::CallLog::Of("iec_StructureElementsGet", "engine"))
        EXPECT_EQ(0xFFFF, call.In("prevTransactionId").get<int>());

    // N is a plain INT, so its list is empty even without a filter.
    EXPECT_TRUE(Get<CIecInVarType>("CPU1/T1/N")->GetChildren(nullptr)->empty());
}

TEST_F(ModelTest, FailingStructureElementWalkEndsTheListQuietly)
{
    LoadText(kTypes);
    CIecInVarType* pS = Get<CIecInVarType>("CPU1/T1/S");
    // Makes the second call of the walk fail. A came with the first call and stays in the list; B
    // and C are missing, and no exception tells the caller that the list is short.
    Fault("iec_StructureElementsGet", 0x20199, 2);
    EXPECT_EQ((std::vector<std::string>{"A"}), Names(*pS->GetChildren(nullptr)));
    // The 1 counts from here, not from the start of the test, so the very next call fails and the
    // list stays empty.
    Fault("iec_StructureElementsGet", 36, 1);
    EXPECT_TRUE(pS->GetChildren(nullptr)->empty());
    // With the fault used up, the walk finds all three ids again: a list cut short by an error is
    // not remembered.
    EXPECT_EQ(3u, pS->GetStructureElementIds_i()->size());
}

TEST_F(ModelTest, VariableTypesKnowTheirDataType)
{
    struct Case
    {
        const char* path;
        IEC_DATA_TYPE dataType;
        const char* name;
    };
    const Case cases[] = {
        {"CPU1/PID/SP", IEC_REAL, "SP"},
        {"CPU1/PID/LMN", IEC_REAL, "LMN"},
        {"CPU1/PID/PAR", IEC_STRUCT, "PAR"},
        {"CPU1/PID/PAR/I2I", IEC_TIME, "I2I"},
        {"CPU1/MUL/A", IEC_DINT, "A"},
    };
    for (const Case& c : cases) {
        // Read through the common base class, so inputs, outputs, in/out variables and structure
        // elements are checked by the same code.
        CIecVarType* p = Get<CIecVarType>(c.path);
        EXPECT_EQ(c.dataType, p->GetDataType()) << c.path;
        EXPECT_EQ(c.name, p->GetName()) << c.path;
        // Variable types have no time stamp and say so with a null pointer, unlike the block types
        // above.
        EXPECT_EQ(nullptr, p->GetTimeStamp());
    }
    EXPECT_EQ(IEC_REAL, Get<CIecOutVarType>("CPU1/PID/LMN")->GetRecord()->dataType);
    EXPECT_EQ("PAR", RecordText(Get<CIecInOutVarType>("CPU1/PID/PAR")->GetRecord()->name));

    // An element takes its name from the properties, its data type from its own record.
    CIecVarTypeElement* pGain = Get<CIecVarTypeElement>("CPU1/PID/PAR/GAIN");
    ClearCalls();
    EXPECT_EQ("GAIN", pGain->GetName());
    EXPECT_EQ(1u, Calls("gl_ObjectPropertiesGet"));
    // The record is not read until the data type is asked for, as the next two checks show.
    EXPECT_EQ(0u, Calls("iec_VarTypeElementRead"));
    EXPECT_EQ(IEC_REAL, pGain->GetDataType());
    EXPECT_EQ(1u, Calls("iec_VarTypeElementRead"));
}
