// Block variables, chart variables, global variables, variable elements and the
// connections their source and sink lists register.
#include <functional>

#include "IecBlock.h"
#include "IecConnection.h"
#include "IecGlobalVar.h"
#include "IecInOutVar.h"
#include "IecInVar.h"
#include "IecOutVar.h"
#include "IecVarElement.h"
#include "IecVarType.h"
#include "IecVek.h"
#include "IecVekInOutVar.h"
#include "IecVekInVar.h"
#include "IecVekOutVar.h"
#include "IllegalStateException.h"
#include "ModelTest.h"
#include "ModelaException.h"

using namespace Modela;

namespace {

// The tests load this small project into a simulated engine, ask the model objects for names,
// values and links, and compare the answers with the engine's own records and with the number of
// engine calls made. ClearCalls sets the zero point of such a count, Calls reads it, and Fault
// makes a coming engine call fail. B lists no OUT and B2 no children, so the OUT variables that
// the links use come from type T. The link into B/IN is a bare path, while the one into g sets
// type and flag itself.
const char kVariables[] = R"({"project": {"name": "P", "children": [{"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "T", "children": [
        {"kind": "inVarType", "name": "IN", "dataType": "INT"},
        {"kind": "outVarType", "name": "OUT", "dataType": "INT"},
        {"kind": "inOutVarType", "name": "IO", "dataType": "INT"}]},
    {"kind": "globalVar", "name": "v", "dataType": "STRUCT", "children": [
        {"kind": "varElement", "name": "I2I"},
        {"kind": "varElement", "name": "I1I", "children": [
            {"kind": "varElement", "name": "I1II2I"}, {"kind": "varElement", "name": "y"}]},
        {"kind": "varElement", "name": "x"},
        {"kind": "varElement", "name": "I"}, {"kind": "varElement", "name": "IX"},
        {"kind": "varElement", "name": "X"}, {"kind": "varElement", "name": "XI"},
        {"kind": "varElement", "name": "I3I"}, {"kind": "varElement", "name": "II"}]},
    {"kind": "globalVar", "name": "g", "dataType": "INT", "sources": [{"from": "CPU1/C/B/OUT", "type": 2, "flag": 0}]},
    {"kind": "chart", "name": "C", "children": [
        {"kind": "chartInVar", "name": "ci", "dataType": "INT", "value": "1"},
        {"kind": "chartOutVar", "name": "co", "dataType": "INT"},
        {"kind": "chartInOutVar", "name": "cio", "dataType": "INT", "value": "5"},
        {"kind": "functionBlock", "name": "B", "type": "T", "children": [
            {"kind": "inVar", "name": "IN", "dataType": "INT", "value": "7", "sources": ["CPU1/C/B2/OUT"]},
            {"kind": "inOutVar", "name": "IO", "dataType": "INT", "value": "9"}]},
        {"kind": "functionBlock", "name": "B2", "type": "T"}]}]}]}})";

class VariableTest : public ModelTest
{
protected:
    // Loads the text after the base class has been set up, so the start values a test expects,
    // such as "7" for B/IN, can be read straight from kVariables.
    void SetUp() override
    {
        ModelTest::SetUp();
        LoadText(kVariables);
    }
};

// The value field of a variable's record as the engine holds it.
template <class R>
std::string EngineValue(ObjectId id)
{
    // R must be the record type that belongs to the object's kind. The record is fetched past the
    // model objects, which lets a test see when their copy and the engine differ. After a failed
    // read the function goes on with the zeroed record, because ASSERT cannot be used in a
    // function that returns a value.
    R record = {};
    unsigned actual = 0;
    EXPECT_EQ(0, q9sim_RecordGet(id, &record, sizeof record, &actual)) << q9sim_LastError();
    return RecordText(record.value);
}

} // namespace

TEST_F(VariableTest, SinkFedByOneOutputRegistersOneConnection)
{
    CIecInVar* pIn = Get<CIecInVar>("CPU1/C/B/IN");
    // Cleared after the lookup, so that only the calls for the connections are counted.
    ClearCalls();
    const std::unique_ptr<std::vector<CIecConnection*>> connections = pIn->GetSourceConnections();
    ASSERT_EQ(1u, connections->size());
    EXPECT_EQ(1u, Calls("iec_SourcesGetV6_0"));
    CIecConnection* p = connections->at(0);
    EXPECT_EQ(Id("CPU1/C/B2/OUT"), p->GetSourceEnd().GetId());
    EXPECT_EQ(IEC_OBJ_OUT_VAR, p->GetSourceEnd().GetType());
    EXPECT_EQ(IEC_OBJ_IN_VAR, p->GetSinkEnd().GetType());
    // The source was given as a bare path, and such a link gets this type and a set flag.
    EXPECT_EQ(IEC_CONNECTION, p->GetConnectionType());
    EXPECT_TRUE(p->GetConnectionFlag());
    EXPECT_EQ((std::vector<std::string>{"OUT"}), Names(*pIn->GetSources()));
    // Still one call: the sources are taken from the connection list that is already cached.
    EXPECT_EQ(1u, Calls("iec_SourcesGetV6_0"));

    // The reset drops the variable's list but not the connection objects. The list is read a
    // second time, yet it yields the same pointer and the manager still counts one connection, so
    // a pointer held across a reset stays usable.
    pIn->ResetConnectionCache();
    EXPECT_EQ(p, pIn->GetSourceConnections()->at(0));
    EXPECT_EQ(2u, Calls("iec_SourcesGetV6_0"));
    EXPECT_EQ(1u, Manager()->GetConnectionCount());

    // The output sees the same link from its side.
    EXPECT_EQ(p, Get<CIecOutVar>("CPU1/C/B2/OUT")->GetSinkConnections()->at(0));
    EXPECT_TRUE(pIn->GetSinkConnections()->empty());
}

TEST_F(VariableTest, SinksReadFromTheSourceSideCarryTypeAndFlagButNoText)
{
    // The link is declared at g with type 2 and flag 0. Read from its source B/OUT it must show
    // the same two values, here IEC_NO_CONNECTION and false.
    CIecOutVar* pOut = Get<CIecOutVar>("CPU1/C/B/OUT");
    const std::unique_ptr<std::vector<CIecConnection*>> connections = pOut->GetSinkConnections();
    ASSERT_EQ(1u, connections->size());
    CIecConnection* p = connections->at(0);
    EXPECT_EQ(IEC_NO_CONNECTION, p->GetConnectionType());
    EXPECT_FALSE(p->GetConnectionFlag());
    EXPECT_EQ(IEC_OBJ_GLOBAL_VAR, p->GetSinkEnd().GetType());
    EXPECT_EQ("g", p->GetSink()->GetName());
    EXPECT_EQ("OUT", p->GetSource()->GetName());
    // Asking for the text of any other connection type is an error, so a caller has to check the
    // type first.
    EXPECT_THROW_MESSAGE(p->GetTextualRef(), YAV::CIllegalStateException,
                         "Illegal state exception: Connection Type must be IEC_TEXTUAL_REF.");
    EXPECT_EQ((std::vector<std::string>{"g"}), Names(*pOut->GetSinks()));

    ClearCalls();
    pOut->ResetConnectionCache();
    // Going straight to the sinks after a reset fills the connection list again, at the price of
    // one engine call.
    EXPECT_EQ(1u, pOut->GetSinks()->size());
    EXPECT_EQ(1u, Calls("iec_SinksGet"));
    // The global variable's source list finds the link registered from the other side.
    EXPECT_EQ(p, Get<CIecGlobalVar>("CPU1/g")->GetSourceConnections()->at(0));
}

TEST_F(VariableTest, ValueWritesAreCutAndReadBack)
{
    const ObjectId inId = Id("CPU1/C/B/IN");
    CIecInVar* pIn = Get<CIecInVar>("CPU1/C/B/IN");
    EXPECT_STREQ("7", pIn->GetValue());
    ClearCalls();
    const std::string text300(300, 'a');
    pIn->SetValue(text300);
    // Values hold at most 256 characters. Of the 300 written, the last 44 are dropped without an
    // error, in the engine as well as in the model.
    EXPECT_EQ(std::string(256, 'a'), EngineValue<Iec_InVar>(inId));
    EXPECT_EQ(std::string(256, 'a'), pIn->GetValue());
    EXPECT_EQ(1u, Calls("iec_InVarUpdate"));
    // One update and one read cover the write and the GetValue after it. EngineValue asks through
    // q9sim_RecordGet instead.
    EXPECT_EQ(1u, Calls("iec_InVarRead"));

    // An empty text is a value like any other and replaces the old one.
    pIn->SetValue(std::string());
    EXPECT_STREQ("", pIn->GetValue());
    EXPECT_EQ("", EngineValue<Iec_InVar>(inId));

    // A failed write: the records hold the new text, the engine the old one.
    pIn->SetValue("12");
    // Armed after "12" has been written, so the fault hits the write of "13".
    Fault("iec_InVarUpdate", 0x20199);
    EXPECT_THROW_MESSAGE(pIn->SetValue("13"), CModelaException, "MODELA exception: iec_InVarUpdate failed.");
    EXPECT_STREQ("13", pIn->GetValue());
    EXPECT_EQ("12", EngineValue<Iec_InVar>(inId));
    // RefreshValue reads the record again and throws away the "13" that did not reach the engine.
    // Until then GetValue keeps returning it, so a caller who catches the exception has to refresh
    // to be in step with the engine.
    EXPECT_STREQ("12", pIn->RefreshValue());
    EXPECT_STREQ("12", pIn->GetValue());

    CIecOutVar* pOut = Get<CIecOutVar>("CPU1/C/B/OUT");
    pOut->SetValue("99");
    EXPECT_EQ("99", EngineValue<Iec_OutVar>(Id("CPU1/C/B/OUT")));
    EXPECT_EQ("99", pOut->GetValueString());
}

TEST_F(VariableTest, ValueWrittenFromTheVariablesOwnTextIsKept)
{
    // The text handed in lies in the very record field that the write fills.
    CIecInVar* pIn = Get<CIecInVar>("CPU1/C/B/IN");
    CIecOutVar* pOut = Get<CIecOutVar>("CPU1/C/B/OUT");
    CIecVekInVar* pCi = Get<CIecVekInVar>("CPU1/C/ci");
    // The two callbacks hide the variable's class and its record type, so one loop can run the
    // same steps on inputs, outputs and chart inputs.
    struct Case
    {
        const char* what;
        CIecVarBase* pVar;
        std::function<void(const char*)> setValue;
        std::function<std::string()> engineValue;
        const char* preset;
        std::size_t skip;  // the write takes the current text from here on
        const char* expected;
    };
    const Case cases[] = {
        {"input", pIn, [=](const char* text) { pIn->SetValue(text); },
         [this] { return EngineValue<Iec_InVar>(Id("CPU1/C/B/IN")); }, "12345", 0, "12345"},
        {"input, its tail", pIn, [=](const char* text) { pIn->SetValue(text); },
         [this] { return EngineValue<Iec_InVar>(Id("CPU1/C/B/IN")); }, "12345", 2, "345"},
        {"output", pOut, [=](const char* text) { pOut->SetValue(text); },
         [this] { return EngineValue<Iec_OutVar>(Id("CPU1/C/B/OUT")); }, "99", 0, "99"},
        {"chart input", pCi, [=](const char* text) { pCi->SetValue(text); },
         [this] { return EngineValue<Iec_VekInVar>(Id("CPU1/C/ci")); }, "4.5", 0, "4.5"},
        {"chart input, its tail", pCi, [=](const char* text) { pCi->SetValue(text); },
         [this] { return EngineValue<Iec_VekInVar>(Id("CPU1/C/ci")); }, "4.5", 1, ".5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a known text into the record field before the field is used as the source of the
        // next write.
        c.setValue(c.preset);
        // With "12345" and a skip of 2 the argument points at "345" inside the field, which must
        // move to its front. A write that cleared the field first would lose the text, and a copy
        // that cannot cope with overlap could garble it.
        c.setValue(c.pVar->GetValue() + c.skip);
        EXPECT_EQ(c.expected, c.engineValue());
        EXPECT_STREQ(c.expected, c.pVar->GetValue());
    }
}

TEST_F(VariableTest, BlockVariablesReadTheirRecordsTogether)
{
    CIecInOutVar* pIo = Get<CIecInOutVar>("CPU1/C/B/IO");
    ClearCalls();
    EXPECT_EQ("IO", pIo->GetName());
    EXPECT_STREQ("9", pIo->GetValue());
    EXPECT_EQ("9", pIo->GetValueString());
    EXPECT_EQ("B", pIo->GetIdentText1String());
    EXPECT_EQ("INT", pIo->GetIdentText2String());
    EXPECT_STREQ("B", pIo->GetIdentText1());
    // The first getter loads the whole record, and name, value and both ident texts are then
    // served from it. The name in particular needs no separate property call.
    EXPECT_EQ(1u, Calls("iec_InOutVarRead"));
    EXPECT_EQ(0u, Calls("gl_ObjectPropertiesGet"));
    EXPECT_EQ("IO", RecordText(pIo->GetIdentRecord()->name));

    EXPECT_EQ(IEC_INT, pIo->GetDataType());
    EXPECT_EQ(Id("CPU1/T/IO"), pIo->GetVarTypeId());
    EXPECT_EQ(pIo->GetVarType(), pIo->GetVarType());
    // The type's id and the type object, asked for twice, share one engine call. The block below
    // is kept in the same way.
    EXPECT_EQ(1u, Calls("iec_VarTypeGet"));
    EXPECT_EQ("B", pIo->GetBlock()->GetName());
    EXPECT_EQ(pIo->GetBlock(), pIo->GetBlock());
    EXPECT_EQ(1u, Calls("iec_VarBlockGet"));

    // An empty set of kinds selects nothing, while nullptr sets no filter. Both lists are empty
    // here, and the two requests together may cost one engine call.
    const CIecObject::TKinds none;
    ClearCalls();
    EXPECT_TRUE(pIo->GetChildren(&none)->empty());
    EXPECT_TRUE(pIo->GetChildren(nullptr)->empty());
    EXPECT_EQ(1u, AllCalls());
}

TEST_F(VariableTest, ChartVariablesAndGlobalVariables)
{
    CIecVekOutVar* pCo = Get<CIecVekOutVar>("CPU1/C/co");
    CIecGlobalVar* pG = Get<CIecGlobalVar>("CPU1/g");
    CIecVekInOutVar* pCio = Get<CIecVekInOutVar>("CPU1/C/cio");
    CIecVekInVar* pCi = Get<CIecVekInVar>("CPU1/C/ci");
    ClearCalls();
    EXPECT_THROW_MESSAGE(pCo->GetValue(), YAV::CIllegalStateException,
                         "Illegal state exception: A VEK output variable doesn't have a value.");
    EXPECT_THROW_MESSAGE(pG->GetValue(), YAV::CIllegalStateException,
                         "Illegal state exception: A global variable doesn't have a value.");
    EXPECT_EQ(nullptr, pG->GetBlock());
    // The refusals and the missing block of a global variable are known from the class alone, so
    // the engine is not asked.
    EXPECT_EQ(0u, AllCalls());

    EXPECT_STREQ("5", pCio->GetValue());
    EXPECT_STREQ("5", pCio->GetValue());
    EXPECT_EQ("cio", pCio->GetName());
    EXPECT_EQ(1u, Calls("iec_VekInOutVarRead"));
    EXPECT_EQ(IEC_INT, pCo->GetDataType());
    EXPECT_EQ("C", pCi->GetBlock()->GetName());
    // For a chart variable the chart itself takes the role of the block.
    EXPECT_EQ(IEC_OBJ_VEK, pCi->GetBlock()->GetType());

    // A chart input's write is kept in its record; the record is not read back.
    EXPECT_STREQ("1", pCi->GetValue());
    ClearCalls();
    pCi->SetValue(std::string(257, 'b'));
    // One character over the limit is cut. As nothing is read back, the model has to shorten its
    // own copy, or it would return 257 characters here.
    EXPECT_EQ(std::string(256, 'b'), pCi->GetValue());
    EXPECT_EQ(std::string(256, 'b'), EngineValue<Iec_VekInVar>(Id("CPU1/C/ci")));
    EXPECT_EQ(0u, Calls("iec_VekInVarRead"));
    Fault("iec_VekInVarUpdate", 0x20199);
    EXPECT_THROW_MESSAGE(pCi->SetValue("2"), CModelaException, "MODELA exception: iec_VekInVarUpdate failed.");
    EXPECT_STREQ("2", pCi->GetValue());
    // After the failed write the model shows "2" while the engine still has the long text, as with
    // a block input.
    EXPECT_EQ(std::string(256, 'b'), EngineValue<Iec_VekInVar>(Id("CPU1/C/ci")));
}

TEST_F(VariableTest, ElementNamesOfTheIndexForm)
{
    struct Case
    {
        const char* path;
        bool index;
        const char* indexText;
        const char* fullName;
    };
    // An index name is made of parts that begin and end with I: "I1II2I" is I1I and I2I, which
    // gives "[1][2]". A lone "I" is too short, and "IX" and "XI" lack one of the two marks. Index
    // text follows the parent without a dot, other names with one. An index element below another
    // one already carries the outer index, so the full name is "v[1][2]" and not "v[1][1][2]".
    const Case cases[] = {
        {"CPU1/v/I2I", true, "[2]", "v[2]"},
        {"CPU1/v/I1I", true, "[1]", "v[1]"},
        {"CPU1/v/I1I/I1II2I", true, "[1][2]", "v[1][2]"},
        {"CPU1/v/I1I/y", false, "", "v[1].y"},
        {"CPU1/v/x", false, "", "v.x"},
        {"CPU1/v/I", false, "", "v.I"},
        {"CPU1/v/IX", false, "", "v.IX"},
        {"CPU1/v/X", false, "", "v.X"},
        {"CPU1/v/XI", false, "", "v.XI"},
        {"CPU1/v/I3I", true, "[3]", "v[3]"},
        {"CPU1/v/II", true, "[]", "v[]"},
    };
    for (const Case& c : cases) {
        CIecVarElement* p = Get<CIecVarElement>(c.path);
        EXPECT_EQ(c.index, p->IsIndexName()) << c.path;
        EXPECT_EQ(c.indexText, p->GetIndexText()) << c.path;
        EXPECT_EQ(c.fullName, p->GetFullName()) << c.path;
    }
    // The full name is built once.
    CIecVarElement* pY = Get<CIecVarElement>("CPU1/v/I1I/y");
    // The loop above has already asked for this name, so the count starts after it was built.
    ClearCalls();
    EXPECT_EQ("v[1].y", pY->GetFullName());
    EXPECT_EQ(0u, AllCalls());
    // GetVar climbs to the variable that holds the whole structure, GetParentVar goes up a single
    // level.
    EXPECT_EQ("v", pY->GetVar()->GetName());
    EXPECT_EQ("I1I", pY->GetParentVar()->GetName());
    EXPECT_EQ(nullptr, pY->GetBlock());
}

TEST_F(VariableTest, ElementWithoutParentStopsItsNameAndHasNoBlock)
{
    CIecVarElement* pY = Get<CIecVarElement>("CPU1/v/I1I/y");
    Fault("iec_VarElementVarGet", 0x20199);
    EXPECT_EQ(nullptr, pY->GetParentVar());
    // The name stops below the parent that is not found.
    Fault("iec_VarElementVarGet", 0x20199, 2);
    // The 2 lets the first lookup, from y to I1I, succeed and fails the second, from I1I to v. The
    // result also shows that the failed lookup before was not remembered, as I1I is found now.
    EXPECT_EQ("[1].y", pY->GetFullName());
    Fault("iec_VarElementVarGet", 0x20199);
    // A parent that cannot be found raises, unlike the nullptr that an element of a global
    // variable returns for its missing block.
    EXPECT_THROW_MESSAGE(pY->GetBlock(), YAV::CIllegalStateException,
                         "Illegal state exception: CIecBlockBase-Object expected to be returned by "
                         "CIecObjManager::FindIecObject.");
}
