// Chart container initialisation: checks, imports, the five units of new
// global declarations and the location trace.
#include "ModuleFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "q9sim.h"

namespace {

using qortest::CallLog;
using qortest::FormattedLine;
using qortest::FormattedTraceLines;
using qortest::LoggedCall;

// In decimal this is 4660, the form in which the parameter trace shows it.
const unsigned short TRANS_ID = 0x1234;

// Runs the chart container export on an initialised module. The helpers read the three places
// where its effects show: the k4chrtfn call log, the units in the engine and the formatted trace.
class ChartContainerInitTest : public qortest::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        Initialize();
        // Calls made while the module was loaded and initialised are dropped, so the counts and
        // lists in the tests cover the run alone.
        CallLog::Clear();
    }

    int Run(ObjectId cpuId) { return QOR_EXPORT(UVX_ChartContainerInit)(m_hWindow, cpuId, TRANS_ID); }

    static std::vector<std::string> Functions()
    {
        std::vector<std::string> names;
        // The version check and the time query are left out, so the lists hold just the remaining
        // steps. A run refused by the version check therefore gives an empty list.
        for (const std::string& name : CallLog::FunctionsOf("k4chrtfn"))
            if (name != "K4QOR_CheckVersionVEK_V70" && name != "K4QOR_GetTime")
                names.push_back(name);
        return names;
    }

    // The units of the project's global declarations, in their order.
    static std::vector<std::string> Units()
    {
        std::vector<std::string> names;
        // The engine is asked directly because Id() would fail the test for a missing object. Here
        // a missing declaration is a normal outcome and gives an empty list, the same as a
        // declaration without units.
        ObjectId units = q9sim_Id("Global declarations/Units");
        if (!units)
            return names;
        nlohmann::json node = nlohmann::json::parse(q9sim_DumpObject(units));
        for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
            names.push_back(child["name"].get<std::string>());
        return names;
    }

    // Formatted lines of a function (the location prefix begins with its name).
    static std::vector<FormattedLine> LinesOf(const std::string& function)
    {
        std::vector<FormattedLine> lines;
        // The comparison covers the name plus the two characters " [", for AddAdditionalUnits 18 +
        // 2 = 20. A function whose longer name merely starts the same way is not matched.
        for (const FormattedLine& line : FormattedTraceLines())
            if (line.location.compare(0, function.size() + 2, function + " [") == 0)
                lines.push_back(line);
        return lines;
    }

    static std::vector<std::string> TextsOf(const std::string& function)
    {
        std::vector<std::string> texts;
        for (const FormattedLine& line : LinesOf(function))
            texts.push_back(line.text);
        return texts;
    }
};

// The order counts, because the vectors are compared element by element.
const std::vector<std::string> ALL_UNITS = {"ms", "mm", "m", "Nms^2", "Kgm^2"};

TEST_F(ChartContainerInitTest, ChecksImportsAndCreatesTheUnitsInOrder)
{
    EXPECT_EQ(0, Run(m_cpuId));
    EXPECT_EQ((std::vector<std::string>{"K4QOR_CheckResource", "K4QOR_SetQORVersion", "K4QOR_ASTaskImport",
                                        "K4QOR_CheckDataVersion", "K4QOR_ASBlockTypeImport"}),
              Functions());
    const std::vector<LoggedCall> stamp = CallLog::Of("K4QOR_SetQORVersion");
    ASSERT_EQ(1u, stamp.size());
    EXPECT_EQ(0u, stamp[0].IdIn("chartId")) << "the CPU's version, no chart";
    // The version check is passed over here, so nothing is required of its arguments. The stamp
    // call must carry the transaction id but is exempt from the message flag.
    for (const LoggedCall& call : CallLog::OfLibrary("k4chrtfn")) {
        if (call.Function() == "K4QOR_CheckVersionVEK_V70")
            continue;
        EXPECT_EQ(TRANS_ID, call.In("transId")) << call.Function() << " gets the transaction id";
        if (call.Function() != "K4QOR_SetQORVersion") {
            EXPECT_EQ(true, call.In("bShowMessage")) << call.Function() << " may show its message";
        }
    }

    EXPECT_EQ(ALL_UNITS, Units());

    const std::string parameters = "hParentWindow = " + qortest::WindowText(m_hWindow) +
                                   ", cpuId = " + std::to_string(m_cpuId) + ", transId = 4660";
    EXPECT_EQ((std::vector<std::string>{parameters, "silent copy or silent import"}),
              TextsOf("UVX_ChartContainerInit"));
    // A run without errors leaves this one line from AddAdditionalUnits; an error adds a second
    // one at level 4.
    EXPECT_EQ((std::vector<std::string>{"ExtFuncs"}), TextsOf("AddAdditionalUnits"));
    for (const FormattedLine& line : LinesOf("UVX_ChartContainerInit")) {
        EXPECT_EQ(2, line.level);
        EXPECT_NE(std::string::npos, line.location.find("[ExtFuncs (")) << line.location;
        EXPECT_NE(std::string::npos, line.location.find("module: ExtFuncs.dll")) << line.location;
    }
}

TEST_F(ChartContainerInitTest, ExistingDeclarationsGetNoUnits)
{
    ObjectId project = q9sim_Id("");
    // The declarations exist before the run, with a unit that is not among the five. The run must
    // then leave them alone: "s" stays the only unit, and the five are not added to it.
    ASSERT_NE(0u, q9sim_Create(project, R"({"kind": "globalDecl", "name": "Global declarations", "children": [
        {"kind": "units", "name": "Units", "children": [{"kind": "unit", "name": "s"}]}]})"));
    EXPECT_EQ(0, Run(m_cpuId));
    EXPECT_EQ(0u, CallLog::Count("gl_UnitCreate", "engine"));
    EXPECT_EQ((std::vector<std::string>{"s"}), Units());
    // Finding the declarations in place is no error, so no line may rise above level 2.
    for (const FormattedLine& line : FormattedTraceLines())
        EXPECT_EQ(2, line.level) << line.text;
}

// One failing unit creation and what must remain after it. The number of the failing call counts
// from 1 and picks the unit by its place in ALL_UNITS, so 2 hits "mm" and 5 hits "Kgm^2".
struct UnitFault
{
    const char* name;
    unsigned nth;                     // the call of gl_UnitCreate that fails
    unsigned long long result;
    std::vector<std::string> units;   // created
    std::vector<std::string> errors;  // level 4 lines
};

// Deriving from the chart fixture gives the parameterised test Run, Units and LinesOf.
class UnitFaultTest : public ChartContainerInitTest, public ::testing::WithParamInterface<UnitFault>
{
};

TEST_P(UnitFaultTest, EveryUnitIsTriedOnce)
{
    const UnitFault& f = GetParam();
    ASSERT_EQ(0, q9sim_FaultAdd("gl_UnitCreate", f.result, f.nth, 0, 0));
    // A unit that cannot be created does not change the status of the run.
    EXPECT_EQ(0, Run(m_cpuId));
    // Five calls whichever one fails: the loop over the units neither stops at the failure nor
    // tries that unit again.
    EXPECT_EQ(5u, CallLog::Count("gl_UnitCreate", "engine"));
    EXPECT_EQ(f.units, Units());
    std::vector<std::string> errors;
    for (const FormattedLine& line : LinesOf("AddAdditionalUnits"))
        if (line.level == 4)
            errors.push_back(line.text);
    EXPECT_EQ(f.errors, errors);
}

// Result 23 for call 2 leaves "mm" out without an error line, while 0x20108 for call 3 leaves "m"
// out and reports it. The names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitFaultTest,
    ::testing::Values(UnitFault{"ExistsAlready", 2, 23, {"ms", "m", "Nms^2", "Kgm^2"}, {}},
                      UnitFault{"Refused", 3, 0x20108, {"ms", "mm", "Nms^2", "Kgm^2"}, {"error creating unit m"}},
                      UnitFault{"LastRefused", 5, 0x1000B, {"ms", "mm", "m", "Nms^2"},
                                {"error creating unit Kgm^2"}}),
    [](const ::testing::TestParamInfo<UnitFault>& info) { return std::string(info.param.name); });

TEST_F(ChartContainerInitTest, EngineErrorsBeforeTheUnitsEndTheUnitsOnly)
{
    struct Case
    {
        const char* function;
        unsigned long long result;
        // The result is traced in hex without a prefix, so 0x20101 appears as 20101. A refused
        // gl_GlobalDeclCreate is reported under the name gl_UnitsIdGet.
        const char* text;
    };
    // Both cases share one engine. The first fails before any declarations are created, so the
    // second run still gets as far as creating them.
    for (const Case& c : {Case{"gl_ProjectPathGet", 0x20101, "gl_ProjectPathGet failed! result = 20101"},
                          Case{"gl_GlobalDeclCreate", 0x20106, "gl_UnitsIdGet failed"}}) {
        // Lines of the previous case would otherwise be counted in the two expected below.
        qortest::ForgetTraceCalls();
        ASSERT_EQ(0, q9sim_FaultAdd(c.function, c.result, 1, 0, 0));
        EXPECT_EQ(0, Run(m_cpuId)) << c.function;
        EXPECT_EQ(0u, CallLog::Count("gl_UnitCreate", "engine")) << c.function;
        std::vector<FormattedLine> lines = LinesOf("AddAdditionalUnits");
        // The first line is the "ExtFuncs" entry that a good run writes too; the second is the
        // error.
        ASSERT_EQ(2u, lines.size()) << c.function;
        EXPECT_EQ(4, lines[1].level);
        EXPECT_EQ(c.text, lines[1].text);
    }
    EXPECT_TRUE(Units().empty());
}

TEST_F(ChartContainerInitTest, ScriptCopyPasteSkipsDataVersionAndBlockTypes)
{
    SetQorDword("ScriptCopyPaste", 1);
    K4CF_Control()->answers.taskImport = RESPONSE_FAILED;
    // If the data version were still checked, this refusal would end the run before the units. The
    // list of functions and the created units show that the check is not reached.
    K4CF_Control()->answers.dataVersionRefused.insert(m_cpuId);
    EXPECT_EQ(RESPONSE_FAILED, Run(m_cpuId)) << "the task import's response";
    EXPECT_EQ((std::vector<std::string>{"K4QOR_CheckResource", "K4QOR_SetQORVersion", "K4QOR_ASTaskImport"}),
              Functions());
    // The failed task import decides the status but does not hold back the units.
    EXPECT_EQ(ALL_UNITS, Units());
    EXPECT_EQ("silent copy or silent import", TextsOf("UVX_ChartContainerInit").back());
}

TEST_F(ChartContainerInitTest, ScriptCopyPasteZeroImportsBlockTypes)
{
    // A value of 0 has the same effect as a missing one: the run goes on to the block types. Their
    // response then replaces the failed one of the task import.
    SetQorDword("ScriptCopyPaste", 0);
    K4CF_Control()->answers.taskImport = RESPONSE_FAILED;
    EXPECT_EQ(RESPONSE_OK, Run(m_cpuId)) << "the block-type import's response";
    EXPECT_EQ(1u, CallLog::Count("K4QOR_ASBlockTypeImport"));
}

TEST_F(ChartContainerInitTest, BlockTypeImportResponseIsTheStatusAndUnitsFollow)
{
    K4CF_Control()->answers.blockTypeImport = RESPONSE_FAILED;
    EXPECT_EQ(RESPONSE_FAILED, Run(m_cpuId));
    EXPECT_EQ(ALL_UNITS, Units());
}

TEST_F(ChartContainerInitTest, RefusedChecksEndWithOne)
{
    struct Case
    {
        const char* name;
        // The id is passed by reference so that a case can swap it, as "resource" does by putting
        // a chart in place of the CPU.
        void (*arrange)(ObjectId& cpuId);
        std::vector<std::string> functions;
    };
    // Each list ends with the check that refuses, which shows that nothing after it is called. For
    // "version" it is empty, because Functions() leaves that check out.
    const Case cases[] = {
        {"version", [](ObjectId&) { K4CF_Control()->answers.checkVersion = false; }, {}},
        {"resource", [](ObjectId& cpuId) { cpuId = q9sim_Id("CPU1/Line"); }, {"K4QOR_CheckResource"}},
        {"data version",
         [](ObjectId& cpuId) { K4CF_Control()->answers.dataVersionRefused.insert(cpuId); },
         {"K4QOR_CheckResource", "K4QOR_SetQORVersion", "K4QOR_ASTaskImport", "K4QOR_CheckDataVersion"}},
    };
    for (const Case& c : cases) {
        // The refusal set up by the previous case is taken back, so each case fails for its own
        // reason.
        K4CF_Reset();
        CallLog::Clear();
        // A fresh copy for each case keeps a swapped id from reaching the next one.
        ObjectId cpuId = m_cpuId;
        c.arrange(cpuId);
        EXPECT_EQ(1, Run(cpuId)) << c.name;
        EXPECT_EQ(c.functions, Functions()) << c.name;
        EXPECT_EQ(0u, CallLog::Count("gl_GlobalDeclCreate", "engine")) << c.name;
    }
    EXPECT_TRUE(Units().empty());
}

TEST_F(ChartContainerInitTest, StationTasksAndBlockTypesAreImportedIntoTheEngine)
{
    K4ChrtFnAnswers& a = K4CF_Control()->answers;
    // "Fast" is already in the project and "Slow" is not, so finding "Slow" afterwards proves the
    // import.
    a.stationTasks[m_cpuId] = {"Fast", "Slow"};
    a.stationBlockTypes[m_cpuId] = {R"({"kind": "functionBlockType", "name": "MUX", "hasVariableInputCount": 1})"};
    EXPECT_EQ(0, Run(m_cpuId));
    EXPECT_NE(0u, q9sim_Id("CPU1/Slow"));
    EXPECT_EQ(IEC_OBJ_FUNCTION_BLOCK_TYPE, q9sim_Kind(q9sim_Id("CPU1/MUX")));

    // A block type that the engine refuses fails the import.
    a.stationBlockTypes[m_cpuId] = {R"({"kind": "unit", "name": "s"})"};
    EXPECT_EQ(RESPONSE_FAILED, Run(m_cpuId));
}

} // namespace
