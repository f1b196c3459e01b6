// A walk of a project with every kind of object, from the resource down to the
// variable elements and the connections.
#include <sstream>

#include "IecConnection.h"
#include "IecFunctionBlockType.h"
#include "IecGlobalVar.h"
#include "IecInVar.h"
#include "IecOutVar.h"
#include "IecProcessingGroup.h"
#include "IecResource.h"
#include "IecVarElement.h"
#include "IecVarTypeElement.h"
#include "IecInOutVarType.h"
#include "IecVekInVar.h"
#include "IecVekInOutVar.h"
#include "IecVek.h"
#include "IecBlock.h"
#include "IecBlockType.h"
#include "IecVar.h"
#include "IecTask.h"
#include "IecVekVar.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

// One line per object: its kind and name, indented by depth; the elements of
// tasks and groups are named only, as the charts list them in full.
void Outline(CIecObject* pObject, int depth, std::ostringstream& out)
{
    // The kind is printed as its number, so the expected text depends on the values of the
    // enumeration. GAIN below CPU1/Tank/Ctrl/PAR has depth 4 and gets eight blanks.
    out << std::string(2 * depth, ' ') << pObject->GetType() << ' ' << pObject->GetName() << '\n';
    // Tasks and groups refer to objects that also have their place in a chart. Going down into
    // them would print those objects a second time.
    const bool listOnly = pObject->GetType() == IEC_OBJ_TASK || pObject->GetType() == IEC_OBJ_PROCESSING_GROUP;
    // With nullptr no kind is filtered out. The returned list belongs to this call, and the
    // recursion goes through the plain pointers in it.
    const std::unique_ptr<CIecObject::TObjects> children = pObject->GetChildren(nullptr);
    for (CIecObject* pChild : *children) {
        if (listOnly)
            out << std::string(2 * depth + 2, ' ') << '-' << pChild->GetType() << ' ' << pChild->GetName() << '\n';
        else
            Outline(pChild, depth + 1, out);
    }
}

// Describes a link by the ids and kinds of its ends and not by the objects behind them, for
// example "CPU1/Level(7) -> CPU1/OB1/Tank(9) type 1 flag".
std::string ConnectionText(CIecConnection* p)
{
    std::ostringstream out;
    out << q9sim_Path(p->GetSourceEnd().GetId()) << '(' << p->GetSourceEnd().GetType() << ") -> "
        << q9sim_Path(p->GetSinkEnd().GetId()) << '(' << p->GetSinkEnd().GetType() << ") type "
        << p->GetConnectionType() << (p->GetConnectionFlag() ? " flag" : "");
    // GetTextualRef throws for other connection types, so the check has to come first.
    if (p->GetConnectionType() == IEC_TEXTUAL_REF)
        out << " '" << p->GetTextualRef() << "'";
    return out.str();
}

// Keeps the order of the list, so a comparison with expected texts checks the order of the links
// too.
std::vector<std::string> ConnectionTexts(const std::vector<CIecConnection*>& connections)
{
    std::vector<std::string> texts;
    for (CIecConnection* p : connections)
        texts.push_back(ConnectionText(p));
    return texts;
}

} // namespace

TEST_F(ModelTest, WalkFromTheResourceReachesEveryObjectInTheOrdersOfTheModel)
{
    std::ostringstream out;
    Outline(Object("CPU1"), 0, out);
    // The text also fixes the order among siblings. Below the resource come global variables (7),
    // charts (10) and tasks (8); within Tank the inputs (27), outputs (28) and in/out variables
    // (29) precede the nested chart and the blocks. Tank shows up twice, as a chart and as the
    // processing group (9) under OB1. Empty and OB35 stand for a chart and a task without
    // children.
    EXPECT_EQ("0 CPU1\n"
              "  7 Level\n"
              "  7 Pump\n"
              "  7 Flags\n"
              "    30 Run\n"
              "    30 I1I\n"
              "      30 X\n"
              "  10 Tank\n"
              "    27 Setpoint\n"
              "    28 Out\n"
              "    29 Mode\n"
              "    10 Sub\n"
              "      10 Deep\n"
              "        12 Mul2\n"
              "          13 A\n"
              "          14 Q\n"
              "      11 Inner\n"
              "        13 IN1\n"
              "        13 IN2\n"
              "        14 OUT\n"
              "    11 Sum\n"
              "      13 IN1\n"
              "      13 IN2\n"
              "      14 OUT\n"
              "    11 Ctrl\n"
              "      13 SP\n"
              "      13 PV\n"
              "      14 LMN\n"
              "      15 PAR\n"
              "        30 GAIN\n"
              "        30 I2I\n"
              "    12 Mul1\n"
              "      13 A\n"
              "      14 Q\n"
              "  10 Empty\n"
              "  8 OB1\n"
              "    -9 Tank\n"
              "    -11 Inner\n"
              "  8 OB35\n",
              out.str());
}

TEST_F(ModelTest, WalkReadsTheRecordFieldsOfEveryKind)
{
    // No text is loaded here, so the test runs on the project that ModelTest itself provides.
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    EXPECT_EQ("CPU1", pCpu->GetName());

    CIecGlobalVar* pLevel = Get<CIecGlobalVar>("CPU1/Level");
    EXPECT_EQ(IEC_REAL, pLevel->GetDataType());
    EXPECT_EQ("tank level", RecordText(pLevel->GetRecord()->secondText));

    CIecProcessingGroup* pGroup = Get<CIecProcessingGroup>("CPU1/OB1/Tank");
    EXPECT_EQ("runs the tank", pGroup->GetSecondText());
    EXPECT_EQ(3, pGroup->GetGroupNumber1());
    // A group number can be negative, so it has to be read as a signed value.
    EXPECT_EQ(-2, pGroup->GetGroupNumber2());
    EXPECT_EQ("OB1", pGroup->GetTask()->GetName());

    CIecVekInVar* pSetpoint = Get<CIecVekInVar>("CPU1/Tank/Setpoint");
    EXPECT_STREQ("50.0", pSetpoint->GetValue());
    EXPECT_EQ(IEC_REAL, pSetpoint->GetDataType());
    EXPECT_STREQ("2", Get<CIecVekInOutVar>("CPU1/Tank/Mode")->GetValue());
    EXPECT_EQ("Tank", pSetpoint->GetBlock()->GetName());

    CIecInVar* pIn1 = Get<CIecInVar>("CPU1/Tank/Sum/IN1");
    EXPECT_STREQ("3", pIn1->GetValue());
    EXPECT_EQ(IEC_INT, pIn1->GetDataType());
    EXPECT_EQ("IN1", pIn1->GetVarType()->GetName());
    EXPECT_EQ("Sum", pIn1->GetBlock()->GetName());

    CIecBlock* pSum = Get<CIecBlock>("CPU1/Tank/Sum");
    CIecBlock* pCtrl = Get<CIecBlock>("CPU1/Tank/Ctrl");
    // GetBlockType returns the general block type, and the question about the input count needs
    // the function block type, hence the cast. Sum and Ctrl cover both answers.
    EXPECT_TRUE(dynamic_cast<CIecFunctionBlockType*>(pSum->GetBlockType())->HasVariableInputCount());
    EXPECT_FALSE(dynamic_cast<CIecFunctionBlockType*>(pCtrl->GetBlockType())->HasVariableInputCount());
    EXPECT_EQ("MUL", Get<CIecBlock>("CPU1/Tank/Mul1")->GetBlockType()->GetName());

    CIecVar* pPar = Get<CIecVar>("CPU1/Tank/Ctrl/PAR");
    EXPECT_EQ(IEC_STRUCT, pPar->GetDataType());
    CIecInOutVarType* pParType = dynamic_cast<CIecInOutVarType*>(pPar->GetVarType());
    // The next line uses the pointer, so the test has to stop here if the type is of another
    // class.
    ASSERT_NE(nullptr, pParType);
    // The type describes the same structure as the variable: both have the elements GAIN and I2I.
    EXPECT_EQ((std::vector<std::string>{"GAIN", "I2I"}), Names(*pParType->GetChildren(nullptr)));
    EXPECT_EQ(IEC_TIME, Get<CIecVarTypeElement>("CPU1/PID/PAR/I2I")->GetDataType());

    EXPECT_EQ("PAR.GAIN", Get<CIecVarElement>("CPU1/Tank/Ctrl/PAR/GAIN")->GetFullName());
    // The full name starts at the variable, without its block or chart, and turns I2I into an
    // index: PAR[2].
    EXPECT_EQ("PAR[2]", Get<CIecVarElement>("CPU1/Tank/Ctrl/PAR/I2I")->GetFullName());
    EXPECT_EQ(IEC_REAL, Get<CIecVarElement>("CPU1/Tank/Ctrl/PAR/GAIN")->GetDataType());
    CIecVarElement* pX = Get<CIecVarElement>("CPU1/Flags/I1I/X");
    EXPECT_EQ("Flags[1].X", pX->GetFullName());
    // From X, two levels down, GetVar must arrive at the global variable Flags. Its kind is
    // compared with that of Level, which is known to be a global variable.
    EXPECT_EQ(pLevel->GetType(), pX->GetVar()->GetType());
    // An element has the block of its variable. Flags is global and has none, while PAR belongs to
    // Ctrl, as the check on GAIN below shows.
    EXPECT_EQ(nullptr, pX->GetBlock());
    EXPECT_STREQ("TRUE", Get<CIecVarElement>("CPU1/Flags/Run")->GetValue());
    EXPECT_EQ("Ctrl", Get<CIecVarElement>("CPU1/Tank/Ctrl/PAR/GAIN")->GetBlock()->GetName());

    CIecVek* pDeep = Get<CIecVek>("CPU1/Tank/Sub/Deep");
    // Deep lies in Sub and Sub in Tank, so the parent is one step up and the root two.
    EXPECT_EQ("Sub", pDeep->GetParentVek()->GetName());
    EXPECT_EQ("Tank", pDeep->GetRootVek()->GetName());
    // The search may start from any depth, here from an input of a block inside the nested charts.
    EXPECT_EQ("Tank", CIecObjManager::GetTopLevelVek(Object("CPU1/Tank/Sub/Deep/Mul2/A"))->GetName());
}

TEST_F(ModelTest, WalkFindsTheEndsOfEveryConnection)
{
    CIecGlobalVar* pLevel = Get<CIecGlobalVar>("CPU1/Level");
    // A global variable can feed a processing group as well as a block input, and the names below
    // come in the same order as these links.
    EXPECT_EQ((std::vector<std::string>{"CPU1/Level(7) -> CPU1/OB1/Tank(9) type 1 flag",
                                        "CPU1/Level(7) -> CPU1/Tank/Ctrl/PV(13) type 1 flag"}),
              ConnectionTexts(*pLevel->GetSinkConnections()));
    EXPECT_EQ((std::vector<std::string>{"Tank", "PV"}), Names(*pLevel->GetSinks()));
    EXPECT_TRUE(pLevel->GetSourceConnections()->empty());

    CIecProcessingGroup* pGroup = Get<CIecProcessingGroup>("CPU1/OB1/Tank");
    // The list is copied because the getter hands over a temporary one that is gone after this
    // statement. The connections it points to live on.
    const std::vector<CIecConnection*> groupSources = *pGroup->GetSourceConnections();
    ASSERT_EQ(2u, groupSources.size());
    EXPECT_EQ("CPU1/Level(7) -> CPU1/OB1/Tank(9) type 1 flag", ConnectionText(groupSources[0]));
    // A textual reference has no source object in the project: its end has the null kind,
    // GetSource returns nullptr, and the text alone says what is meant.
    EXPECT_EQ(IEC_OBJ_NULL, groupSources[1]->GetSourceEnd().GetType());
    EXPECT_EQ(IEC_TEXTUAL_REF, groupSources[1]->GetConnectionType());
    EXPECT_EQ("Other\\Release", groupSources[1]->GetTextualRef());
    EXPECT_EQ(nullptr, groupSources[1]->GetSource());
    // The missing object stays in the list as a null entry and keeps the places in step with the
    // connections. Code that walks the sources must be ready for it.
    EXPECT_EQ((std::vector<std::string>{"Level", "(null)"}), Names(*pGroup->GetSources()));
    // The group's link from Level is the one the global variable registered.
    EXPECT_EQ(pLevel->GetSinkConnections()->at(0), groupSources[0]);

    CIecInVar* pSp = Get<CIecInVar>("CPU1/Tank/Ctrl/SP");
    // Seen from inside its chart, a chart input is a source.
    EXPECT_EQ((std::vector<std::string>{"CPU1/Tank/Setpoint(27) -> CPU1/Tank/Ctrl/SP(13) type 1 flag"}),
              ConnectionTexts(*pSp->GetSourceConnections()));
    EXPECT_EQ((std::vector<std::string>{"Setpoint"}), Names(*pSp->GetSources()));

    CIecOutVar* pOut = Get<CIecOutVar>("CPU1/Tank/Sum/OUT");
    EXPECT_EQ((std::vector<std::string>{"CPU1/Tank/Sum/OUT(14) -> CPU1/Pump(7) type 1 flag"}),
              ConnectionTexts(*pOut->GetSinkConnections()));
    CIecConnection* pToPump = pOut->GetSinkConnections()->at(0);
    EXPECT_EQ("OUT", pToPump->GetSource()->GetName());
    EXPECT_EQ("Pump", pToPump->GetSink()->GetName());

    CIecInVar* pIn2 = Get<CIecInVar>("CPU1/Tank/Sub/Inner/IN2");
    const std::vector<CIecConnection*> textual = *pIn2->GetSourceConnections();
    ASSERT_EQ(1u, textual.size());
    EXPECT_EQ(IEC_TEXTUAL_REF, textual[0]->GetConnectionType());
    EXPECT_EQ("Other\\X.Y", textual[0]->GetTextualRef());
    // A textual link lacks an object at its source end, but its sink is found as usual.
    EXPECT_EQ("IN2", textual[0]->GetSink()->GetName());
    EXPECT_EQ((std::vector<std::string>{"(null)"}), Names(*pIn2->GetSources()));

    CIecVekVar* pChartOut = Get<CIecVekVar>("CPU1/Tank/Out");
    // A chart output works the other way round from a chart input: within the chart it is a sink,
    // fed here by the block output LMN.
    EXPECT_EQ((std::vector<std::string>{"LMN"}), Names(*pChartOut->GetSources()));
}
