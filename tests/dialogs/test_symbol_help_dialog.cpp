// The symbol-help dialog: its set-up with the host's objects and the symbol
// browser, the symbol a user selects, OK for a symbol with every refusal, the
// search, the keys, help, and the closing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SymbolHelpDialogTest.h"
#include "k4chrtfn_control.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace {

using Json = nlohmann::json;
using qortest::DialogView;
using namespace symbolhelptest;

using SymbolHelpSetUp = SymbolHelpDialogTest;
using SymbolHelpSymbols = SymbolHelpDialogTest;
using SymbolHelpOk = SymbolHelpDialogTest;
using SymbolHelpSearch = SymbolHelpDialogTest;
using SymbolHelpKeys = SymbolHelpDialogTest;

// Fetches the inputs of a browser call that a test expects to find exactly once in the log. The
// count is checked with EXPECT because ASSERT needs a function that returns void. With no logged
// call the result is a null Json, and with several it is the first one, after the failure has been
// recorded. Tests that run several dialogs must clear the log before each one, or the count would
// include earlier runs.
Json OnlyCall(const char* method)
{
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of(method, "k4symbrw");
    EXPECT_EQ(1u, calls.size()) << method;
    return calls.empty() ? Json() : calls[0].Ins();
}

// ---- Set-up ----

TEST_F(SymbolHelpSetUp, TheBrowserIsInitialisedWithTheRootChartAndShowsTheSymbolsOfTheParameter)
{
    // The order is the same throughout the tests: construct the dialog with its owner window, let
    // Prepare hand it the host's parameter, then let Run show it and play the actions. The
    // returned result keeps a picture of the opened dialog, so controls can still be compared
    // after it has closed.
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    const RunResult run = Run(dialog, {qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    // The streamed front() is evaluated only when the expectation fails, which means there is at
    // least one problem; a passing run does not touch the empty list.
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
    EXPECT_EQ(kCaption, run.opened.caption);

    // Chart and project from the chart's logical path, the chart's 16-byte id as GUID text.
    EXPECT_EQ(Json::parse(R"({"chartName": "Tank", "projectName": "Plant",
                              "chartId": "{0001000A-1000-0010-9DA0-56454B494401}",
                              "reserved": false, "project": true, "callback": true})"),
              OnlyCall("Init"));
    // In hexadecimal the filter 16777216 is 0x01000000 and the mask 67108863 is 0x03FFFFFF, the
    // values that the two table tests below give for an input and for an ordinary type.
    EXPECT_EQ(Json::parse(R"({"browseType": "REAL", "browse": 4, "accessFilter": 16777216, "typeMask": 67108863,
                              "browseMode": 2, "reserved1": 0, "reserved2": 0})"),
              OnlyCall("ShowSymbols"));
    const std::vector<qortest::LoggedCall> roots = qortest::CallLog::Of("K4QOR_RootPlanFromVarOrBlock");
    ASSERT_EQ(1u, roots.size());
    EXPECT_EQ(65535, roots[0].In("transId")) << "no transaction";

    // Captions from the language library; the icons of the buttons.
    EXPECT_EQ("&Connect", run.opened.Control(IDOK).text);
    EXPECT_EQ("Cancel", run.opened.Control(IDCANCEL).text);
    EXPECT_EQ("&Help", run.opened.Control(IDHELP).text);
    // The candidate ids among which a button's icon is looked up. The list is longer than the five
    // icons expected, so that a button showing one of the others is reported with that icon's id.
    const std::vector<int> icons = {117, 118, 120, 121, 122, 123, 124, 125, 126, 127};
    const std::pair<int, int> shown[] = {{6700, 127}, {6701, 126}, {6702, 120}, {6703, 121}, {6704, 122}};
    for (const auto& button : shown)
        EXPECT_EQ(button.second, qortest::IconResource(run.opened.Control(button.first).icon, host.hLanguage, icons))
            << button.first;
}

// The cut looks for a backslash from the second character on. Plant\Site becomes Plant, while
// \Plant keeps its leading backslash and stays whole.
TEST_F(SymbolHelpSetUp, TheProjectNameEndsBeforeABackslashAfterItsFirstCharacter)
{
    const struct
    {
        const char* project;
        // The two columns are escaped differently. The project name passes through a C++ literal
        // and then through JSON, so four backslashes in the source are one in the name; the
        // expected text passes through C++ alone and needs two.
        const char* shown;
    } cases[] = {{"Plant\\\\Site", "Plant"}, {"\\\\Plant", "\\Plant"}, {"Plant", "Plant"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        // Each case shows a dialog of its own and so logs its own Init. Without clearing, OnlyCall
        // would count two calls in the second case and return the first case's inputs.
        qortest::CallLog::Clear();
        // The rename has to come before the dialog runs, because the project name is handed to the
        // browser during the set-up. ASSERT stops here if the engine refuses the JSON, as the
        // cases after it would then compare the wrong name.
        ASSERT_EQ(0, q9sim_Update(Id(""), (std::string(R"({"name": ")") + c.project + "\"}").c_str()))
            << q9sim_LastError();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kBlockInput);
        Run(dialog, {qortest::Click(IDCANCEL)});
        EXPECT_EQ(c.shown, OnlyCall("Init")["projectName"]);
    }
}

// The direction of the parameter decides both values, and whether it belongs to a block or to the
// chart makes no difference: inputs give 0x01000000 with mode 2, outputs 0x02000000 with mode 1.
// In-outs give 0 for both, and so does the last path, which is none of the six parameter
// constants.
TEST_F(SymbolHelpSetUp, TheParameterKindChoosesAccessFilterAndBrowseMode)
{
    const struct
    {
        const char* parameter;
        long accessFilter;
        long browseMode;
    } cases[] = {
        {kBlockInput, 0x01000000, 2}, {kChartInput, 0x01000000, 2}, {kBlockOutput, 0x02000000, 1},
        {kChartOutput, 0x02000000, 1}, {kBlockInOut, 0, 0},         {kChartInOut, 0, 0},
        {"CPU1/Tank/Sub/Ctrl", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        qortest::CallLog::Clear();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, c.parameter);
        Run(dialog, {qortest::Click(IDCANCEL)});
        const Json shown = OnlyCall("ShowSymbols");
        EXPECT_EQ(c.accessFilter, shown["accessFilter"]);
        EXPECT_EQ(c.browseMode, shown["browseMode"]);
    }
}

// A type name from the chart library wins over the data type: code 8 alone browses REAL, but
// together with TEMPERATURE it browses TEMPERATURE. Without such a name the code is translated,
// several codes may share one result (8 and 81 are both REAL), and codes 3 and 0 end at ANY. The
// ENUM name is passed on whole and widens the mask from 0x03FFFFFF to 0x07FFFFFF, one more bit.
TEST_F(SymbolHelpSetUp, TheBrowseTypeComesFromTheChartLibraryOrTheDataType)
{
    const struct
    {
        unsigned dataType;
        const char* typeName;   // of the chart library
        const char* browseType;
        long typeMask;
    } cases[] = {
        {8, "", "REAL", 0x03FFFFFF},          {72, "", "DATE", 0x03FFFFFF},
        {81, "", "REAL", 0x03FFFFFF},         {16, "", "DATE", 0x03FFFFFF},
        {35, "", "IEC_ANY", 0x03FFFFFF},      {85, "", "AnyObject", 0x03FFFFFF},
        {3, "", "ANY", 0x03FFFFFF},           {0, "", "ANY", 0x03FFFFFF},
        {8, "TEMPERATURE", "TEMPERATURE", 0x03FFFFFF},
        {7, "Colour ENUM/DINT", "Colour ENUM/DINT", 0x07FFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataType);
        qortest::CallLog::Clear();
        // The answer lives in the control shared by the loop's dialogs, so each row sets it, the
        // empty ones too; otherwise a name from an earlier row would hide the translation of the
        // data type.
        K4CF_Control()->answers.typeName = c.typeName;
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kBlockInput, static_cast<IEC_DATA_TYPE>(c.dataType));
        Run(dialog, {qortest::Click(IDCANCEL)});
        const Json shown = OnlyCall("ShowSymbols");
        EXPECT_EQ(c.browseType, shown["browseType"]);
        EXPECT_EQ(c.typeMask, shown["typeMask"]);
    }
}

// Breaks one stage of the set-up at a time. The first four faults strike before the browser gets
// Init, the last one after Init but before ShowSymbols. In each case the dialog still opens, and
// OK refuses with the same message as when no symbol is selected.
TEST_F(SymbolHelpSetUp, WithoutTheHostsObjectsTheDialogShowsNoSymbolsAndOkRefuses)
{
    const struct
    {
        const char* what;
        std::function<void()> fault;
        bool initialised;   // the browser got Init
    } cases[] = {
        {"no access object", [] { k4vekacc_RefuseClass("VEKAccess", 1); }, false},
        {"project not opened", [] { k4vekacc_FailMethod("OpenProjectFromVEK_byCPU", E_FAIL, 0, 0); }, false},
        {"no project object", [] { k4vekacc_FailMethod("GetProjectObject", E_FAIL, 0, 0); }, false},
        {"no chart id", [] { k4vekacc_FailMethod("GetIdObject", E_INVALIDARG, 0, 0); }, false},
        {"kind unknown", [] { q9sim_FaultAdd("iec_ObjectTypeGet", 0x20101, 0, 0, 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults and log entries of the previous row are removed before this row's fault is
        // installed. The order matters: a reset after c.fault() would take away the very fault
        // under test.
        k4vekacc_Reset();
        qortest::CallLog::Clear();
        q9sim_FaultsClear();
        c.fault();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kBlockInput);
        const RunResult run = Run(dialog, {qortest::Click(IDOK), ExpectOpen("still open"), qortest::Click(IDCANCEL)});
        EXPECT_EQ(IDCANCEL, run.result);
        EXPECT_TRUE(run.problems.empty());
        EXPECT_EQ(c.initialised ? 1u : 0u, qortest::CallLog::Count("Init", "k4symbrw"));
        EXPECT_EQ(0u, qortest::CallLog::Count("ShowSymbols", "k4symbrw"));
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ("Connect global variable (jres:1013)", run.messages[0].caption);
        // OK is the text the button carries before the set-up replaces it with &Connect. Seeing it
        // here shows that a failed step ends the set-up at once instead of going on to the
        // captions.
        EXPECT_EQ("OK", run.opened.Control(IDOK).text) << "the set-up ended before the captions";
    }
}

// Without an alias the order is 6678, the browser, then 6677, the alias grid; a preset alias swaps
// the two. The focus must follow the order, so that the user starts in the control that comes
// first.
TEST_F(SymbolHelpSetUp, TheBrowserComesFirstUnlessAnAliasIsPreset)
{
    for (const char* alias : {"", "LevelHigh"}) {
        SCOPED_TRACE(alias);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kBlockInput);
        dialog.SetAliasText(alias);
        const bool bPreset = *alias != '\0';
        bool focused = false;
        // The focus is read by a Check while the dialog is open and stored through a captured
        // reference. The order of the controls comes from the picture taken at opening and can be
        // worked out after Run.
        const RunResult run = Run(dialog, {qortest::Check("focus", [&](const DialogView& view) {
                                               focused = view.Control(bPreset ? 6677 : 6678).focused;
                                           }),
                                           qortest::Click(IDCANCEL)});
        std::vector<int> order;
        for (const qortest::ControlView& control : run.opened.controls)
            if (control.id == IDC_QOR_SYMBOL_BROWSER || control.id == IDC_QOR_ALIAS_GRID)
                order.push_back(control.id);
        EXPECT_EQ(bPreset ? (std::vector<int>{6677, 6678}) : (std::vector<int>{6678, 6677}), order);
        EXPECT_TRUE(focused) << "the first in the tab order has the focus";
    }
}

// A control that keeps the callback object after the dialog ended reaches no
// dialog through it: each slot answers E_FAIL.
TEST_F(SymbolHelpSetUp, TheCallbackForgetsTheDialogWhenItEnds)
{
    // Declared outside the inner block so that this reference outlives the dialog object. The
    // callback can then be called at two moments: after the dialog has ended but still exists, and
    // after it has been destroyed.
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> kept;
    // Calls the three slots and expects E_FAIL from each, with the text pointer left null. It
    // returns whether the test has had no failure so far, which also counts failures from before
    // this call, so that the caller can stop in time.
    auto expectNoDialog = [&kept](const char* when) {
        SCOPED_TRACE(when);
        BSTR text = nullptr;
        EXPECT_EQ(E_FAIL, kept->GetSymbolText(&text));
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(E_FAIL, kept->SetSymbolText(L"_project.Tank.Level"));
        SymbolHelpRecord record = {};
        EXPECT_EQ(E_FAIL, kept->OnSymbolChanged(&record));
        return !::testing::Test::HasFailure();
    };
    {
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        const RunResult run = Run(dialog, {qortest::Check("the control keeps the callback",
                                                          [&kept](const DialogView&) {
                                                              // The pointer from the browser is asked for the
                                                              // callback interface, and kept receives its own
                                                              // reference to it. An ASSERT inside this lambda
                                                              // leaves the lambda and not the test, so kept is
                                                              // checked once more after Run.
                                                              YAV::CInterfacePtr<IUnknown> unknown(
                                                                  k4symbrw_KeepCallback());
                                                              ASSERT_TRUE(unknown);
                                                              unknown->QueryInterface(
                                                                  IID_IYAVQORSymbolHelpCallback,
                                                                  reinterpret_cast<void**>(kept.Receive()));
                                                          }),
                                           qortest::Click(IDCANCEL)});
        EXPECT_EQ(IDCANCEL, run.result);
        ASSERT_TRUE(kept);
        // Only a callback without its dialog may be called once the dialog is gone.
        ASSERT_TRUE(expectNoDialog("the dialog ended"));
    }
    expectNoDialog("the dialog destroyed");
}

// The text set before the dialog runs reaches the browser through the callback: the browser asks
// with GetSymbolText, receives _project.Tank.Level and selects Plant.Tank.Level. The user clicks
// nothing but OK, and the variable is still created.
TEST_F(SymbolHelpSetUp, TheCommandsSymbolTextPreselectsTheSymbol)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    dialog.SetSymbolText(L"_project.Tank.Level");
    std::string description;
    std::string selected;
    const RunResult run = Run(dialog, {qortest::Check("description", [&](const DialogView& view) {
                                           description = view.Control(6669).text;
                                           selected = k4symbrw_Selected();
                                       }),
                                       qortest::Click(IDOK)});
    EXPECT_EQ("Plant.Tank.Level", selected);
    EXPECT_EQ("Name: Tank.Level\r\nPath: _project.Tank.Level\r\nType: REAL    Access: RW\r\nComment: tank level",
              description);
    const std::vector<qortest::LoggedCall> asked = qortest::CallLog::Of("GetSymbolText", "k4symbrw");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ("_project.Tank.Level", asked[0]["text"]);
    EXPECT_EQ(IDOK, run.result) << "the browser has the focus: OK takes its symbol";
    EXPECT_EQ("Tank.Level", dialog.GetSelectedName().str());
    // Id gives 0 for an object the engine does not have, so a value other than 0 proves that OK
    // created the variable.
    EXPECT_NE(0u, Id("CPU1/Tank.Level"));
}

// ---- The symbol a user selects ----

TEST_F(SymbolHelpSymbols, TheSelectedSymbolGivesNamePathAndDescription)
{
    const struct
    {
        const char* path;     // of the browser
        const char* name;     // the dialog's
        const char* symbolPath;
        const char* description;
        bool aliasIcons;      // active new, rename and delete icons
    } cases[] = {
        {"Plant.Tank.Level", "Tank.Level", "_project.Tank.Level",
         "Name: Tank.Level\r\nPath: _project.Tank.Level\r\nType: REAL    Access: RW\r\nComment: tank level", true},
        {"Plant.Tank.Alarm", "Tank.Alarm", "_project.Tank.Alarm",
         "Name: Tank.Alarm\r\nPath: _project.Tank.Alarm\r\nType: REAL    Access: R\r\nComment: alarm", true},
        {"Io.Rack.Valve3", "Rack.Valve3", "_device\\Rack.Valve3",
         "Name: Rack.Valve3\r\nPath: _device\\Rack.Valve3\r\nType: REAL    Access: RW\r\nComment: outlet", true},
        {"Other.Speed", "Speed", "_device.Speed",
         "Name: Speed\r\nPath: _device.Speed\r\nType: REAL    Access: W\r\nComment: ", true},
        {"Other.Temp", "Temp", "_device.Temp",
         "Name: Temp\r\nPath: _device.Temp\r\nType: REAL    Access: RW\r\nComment: ", true},
        {"Solo", ".Solo", "_projectSolo",
         "Name: .Solo\r\nPath: _projectSolo\r\nType: REAL    Access: RW\r\nComment: ", true},
        {"Other.Pct%s", "Pct%s", "_device.Pct%s",
         "Name: Pct%s\r\nPath: _device.Pct%s\r\nType: %s%d    Access: R\r\nComment: %s of %n", true},
        {"Other.Range", "", "_device.Range", "a range", false},
        {"Io.Valve2", "", "_device\\Valve2", "", false},
    };
    // Holds both sets of icons, the active 120 to 122 and the inactive 123 to 125, so that a wrong
    // state is reported by its id.
    const std::vector<int> icons = {120, 121, 122, 123, 124, 125};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInOut, IEC_CHAR);   // symbols of any type
        std::string description;
        std::vector<int> shown;
        const RunResult run = Run(dialog, {SelectSymbol(c.path), qortest::Check("shown", [&](const DialogView& view) {
                                               description = view.Control(6669).text;
                                               for (int id : {6702, 6703, 6704})
                                                   shown.push_back(qortest::IconResource(view.Control(id).icon,
                                                                                         host.hLanguage, icons));
                                           }),
                                           qortest::Click(IDCANCEL)});
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        EXPECT_EQ(c.description, description);
        // The inactive icons are not in the order of the buttons: 6702 has 123, 6703 has 125 and
        // 6704 has 124. The symbols that show them give an empty name, though their symbol path is
        // still filled.
        EXPECT_EQ(c.aliasIcons ? (std::vector<int>{120, 121, 122}) : (std::vector<int>{123, 125, 124}), shown);
        EXPECT_EQ(c.name, dialog.GetSelectedName().str()) << "the browser was used last";
        EXPECT_EQ(c.symbolPath, dialog.m_strSymbolPath.str());
    }
}

// ---- OK for a symbol ----

TEST_F(SymbolHelpOk, OkCreatesTheVariableWithTheSymbolPath)
{
    const struct
    {
        const char* symbol;
        const char* name;
        const char* fullPath;
    } cases[] = {
        {"Plant.Tank.Level", "Tank.Level", "_project.Tank.Level"},
        {"Io.Rack.Valve3", "Rack.Valve3", "_device\\Rack.Valve3"},
        {"Other.Raw", "[]Raw", "_device.Raw"},
        {"Other.N48", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "_device.N48"},
        {"Io.Padded", "Padded", "_device.Padded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kBlockInput);
        const RunResult run = Run(dialog, {SelectSymbol(c.symbol), qortest::Click(IDOK)});
        EXPECT_EQ(IDOK, run.result);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(c.name, dialog.GetSelectedName().str());
        EXPECT_EQ(c.fullPath, dialog.m_strSymbolPath.str());

        const Iec_GlobalVar record = GlobalVarRecord(c.name);
        // The expected record starts empty and gets just the two members that OK may set.
        // Comparing whole records also finds leftovers behind the end of the name. The symbol path
        // is not part of this record and is checked separately.
        Iec_GlobalVar expected = {};
        SetRecordText(expected.name, c.name);
        expected.dataType = IEC_REAL;
        EXPECT_EQ(0, std::memcmp(&expected, &record, sizeof record)) << "only name and data type are set";
        EXPECT_EQ(c.fullPath, FullPathOf(c.name));
    }
}

// A variable of the same name may be taken over if it has no symbol path or already has the path
// of the selected symbol. A path of another symbol is refused, as the table of refusals shows.
TEST_F(SymbolHelpOk, OkUpdatesAnExistingVariableOfNoOtherSymbol)
{
    for (const char* fullPath : {"", "_project.Tank.Alarm"}) {
        SCOPED_TRACE(fullPath);
        // The project is loaded anew for each case, because the update of the first would
        // otherwise be the starting point of the second. The variable is BOOL while the dialog is
        // prepared for REAL, so a type wrongly taken from the parameter would show.
        ASSERT_EQ(0, q9sim_LoadText(R"({"project": {"name": "Plant", "children": [{"kind": "resource", "name": "CPU1",
            "children": [{"kind": "chart", "name": "Tank", "children": [{"kind": "chartInVar", "name": "In"}]},
                         {"kind": "globalVar", "name": "Tank.Alarm", "dataType": "BOOL",
                          "secondText": "alarm of the tank", "attributeWord": 7}]}]}})"));
        if (*fullPath)
            SetFullPath("Tank.Alarm", fullPath);
        const ObjectId varId = Id("CPU1/Tank.Alarm");
        Iec_GlobalVar before = GlobalVarRecord("Tank.Alarm");
        // The engine's entries are dropped after the variable has been put in place, so that the
        // counts at the end cover what the dialog did and not the preparation.
        qortest::CallLog::Forget("engine");

        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput, IEC_REAL);
        const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Alarm"), qortest::Click(IDOK)});
        EXPECT_EQ(IDOK, run.result);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(varId, Id("CPU1/Tank.Alarm")) << "the same variable";
        Iec_GlobalVar after = GlobalVarRecord("Tank.Alarm");
        EXPECT_EQ(IEC_BOOL, after.dataType) << "an existing variable keeps its data type";
        EXPECT_EQ("alarm of the tank", RecordText(after.secondText)) << "the chart library's text";
        EXPECT_EQ(0u, after.attributeWord);
        // The attribute word goes from 7 to 0, which is the one change allowed in the record.
        // Setting it to 0 in the earlier copy lets the comparison demand that everything else is
        // unchanged.
        before.attributeWord = 0;
        EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
        EXPECT_EQ("_project.Tank.Alarm", FullPathOf("Tank.Alarm"));
        EXPECT_EQ(1u, qortest::CallLog::Count("iec_GlobalVarUpdate", "engine"));
        EXPECT_EQ(0u, qortest::CallLog::Count("iec_GlobalVarWrite", "engine"));
    }
}

TEST_F(SymbolHelpOk, ATextOfTheChartLibraryIsCutToItsField)
{
    // The chart library answers with 100 characters for a field that takes 81, so 19 must be
    // dropped. The data type and the attribute word are checked afterwards because a copy without
    // a limit would run on into other members.
    K4CF_Control()->answers.globalVars["Tank.Alarm"] = K4GlobalVarAnswer{Id("CPU1/Tank.Alarm"),
                                                                         CString(std::string(100, 'T'))};
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput);
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Alarm"), qortest::Click(IDOK)});
    EXPECT_EQ(IDOK, run.result);
    const Iec_GlobalVar record = GlobalVarRecord("Tank.Alarm");
    EXPECT_EQ(std::string(81, 'T'), RecordText(record.secondText));
    EXPECT_EQ(IEC_BOOL, record.dataType) << "nothing written past the text's field";
    EXPECT_EQ(0u, record.attributeWord);
}

TEST_F(SymbolHelpOk, EveryRefusalShowsItsMessageAndChangesNothing)
{
    struct Case
    {
        const char* what;
        const char* symbol;   // nullptr: none selected
        std::function<void()> setUp;
        // The caption carries the number that tells refusals apart where the text does not. The
        // three failed creations share one text, but results 0x10003 and 0x1000B show 1012 while
        // 0x10004 shows 1011.
        const char* caption;
        const char* text1;
    };
    const Case cases[] = {
        {"no symbol", nullptr, [] {}, "Connect global variable (jres:1013)", "Nothing is chosen to connect."},
        {"whole array", "Plant.Tank.Temp[]", [] {}, "Connect global variable (jres:1206)",
         "A whole array cannot be connected."},
        {"name too long", "Other.N49", [] {}, "Connect global variable (jres:1007)", "The name is too long."},
        {"read fails", "Plant.Tank.Alarm", [] { q9sim_FaultAdd("iec_GlobalVarRead", 0x20101, 0, 0, 0); },
         "Connect global variable (jres:1004)", "The global variable of this name could not be read."},
        {"another symbol", "Plant.Tank.Alarm", [] { SetFullPath("Tank.Alarm", "_project.Tank.Level"); },
         "Connect global variable (jres:1022)", "A global variable of this name belongs to another symbol."},
        {"exists", "Plant.Tank.Level", [] { q9sim_FaultAdd("iec_GlobalVarWrite", 0x10003, 0, 0, 0); },
         "Connect global variable (jres:1012)", "The global variable could not be created."},
        {"name refused", "Plant.Tank.Level", [] { q9sim_FaultAdd("iec_GlobalVarWrite", 0x1000B, 0, 0, 0); },
         "Connect global variable (jres:1012)", "The global variable could not be created."},
        {"create fails", "Plant.Tank.Level", [] { q9sim_FaultAdd("iec_GlobalVarWrite", 0x10004, 0, 0, 0); },
         "Connect global variable (jres:1011)", "The global variable could not be created."},
        {"update fails", "Plant.Tank.Alarm", [] { q9sim_FaultAdd("iec_GlobalVarUpdate", 0x20101, 0, 0, 0); },
         "Connect global variable (jres:1010)", "The global variable could not be updated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadProject();
        c.setUp();
        // Taken after setUp, because the row with another symbol itself writes a path into the
        // engine. A dump from before it would differ even if OK changed nothing.
        const std::string engineBefore = EngineDump();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput);
        qortest::Actions actions;
        if (c.symbol)
            actions.push_back(SelectSymbol(c.symbol));
        actions.push_back(qortest::Click(IDOK));
        actions.push_back(ExpectOpen("open after the message"));
        actions.push_back(qortest::Click(IDCANCEL));
        const RunResult run = Run(dialog, actions);
        EXPECT_EQ(IDCANCEL, run.result);
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        ASSERT_EQ(1u, run.messages.size());
        EXPECT_EQ(c.caption, run.messages[0].caption);
        EXPECT_EQ(c.text1, run.messages[0].text1);
        EXPECT_EQ(host.hTop, run.messages[0].owner);
        // Lifts the row's fault once the dialog is done, so that it does not carry over into the
        // next row.
        q9sim_FaultsClear();
        EXPECT_EQ(engineBefore, EngineDump()) << "no variable and no blob changed";
    }
}

// The maximum includes one place that a name cannot use: 49 allows 48 characters, and 10 allows 9.
// Tank.Level has 10 characters, so it is refused at 10 and accepted at 20. At 200 the name of 49
// characters passes.
TEST_F(SymbolHelpOk, TheNameTooLongMessageTellsTheMostCharacters)
{
    const struct
    {
        int maxNameLength;
        const char* symbol;
        const char* text2;   // nullptr: accepted
    } cases[] = {
        {49, "Other.N49", "A global variable's name has at most 48 characters."},
        {49, "Other.N48", nullptr},
        {20, "Plant.Tank.Level", nullptr},
        {10, "Plant.Tank.Level", "A global variable's name has at most 9 characters."},
        {200, "Other.N49", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxNameLength);
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInput, IEC_REAL, c.maxNameLength);
        // The last Cancel is there for a refused name, which leaves the dialog open. For an
        // accepted one OK has already ended it, which the result IDOK confirms.
        const RunResult run = Run(dialog, {SelectSymbol(c.symbol), qortest::Click(IDOK), qortest::Click(IDCANCEL)});
        if (c.text2) {
            EXPECT_EQ(IDCANCEL, run.result);
            ASSERT_EQ(1u, run.messages.size());
            EXPECT_EQ(c.text2, run.messages[0].text2);
        } else {
            EXPECT_EQ(IDOK, run.result);
            EXPECT_TRUE(run.messages.empty());
        }
    }
}

// The lower of two limits counts. A maximum of 200 would allow 199 characters, but the record's
// field holds 49, so a name of 50 is refused and the message tells 49.
TEST_F(SymbolHelpOk, ANameLongerThanTheRecordsFieldIsRefusedWhateverTheMaximum)
{
    // The symbol is built here with a name of exactly 50 characters, one more than the field
    // takes. The joined string is a temporary that lives until the end of the full expression,
    // long enough for the call that reads its c_str().
    ASSERT_EQ(0, k4symbrw_LoadSymbolsText(
                     (R"({"symbols": [{"path": "Other.N50", "name": ")" + std::string(50, 'L') +
                      R"(", "typeName": "REAL", "accessFlags": "0x03000000", "id": 1}]})")
                         .c_str()));
    const std::string engineBefore = EngineDump();
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInput, IEC_REAL, 200);
    const RunResult run = Run(dialog, {SelectSymbol("Other.N50"), qortest::Click(IDOK), qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    ASSERT_EQ(1u, run.messages.size());
    EXPECT_EQ("Connect global variable (jres:1007)", run.messages[0].caption);
    EXPECT_EQ("A global variable's name has at most 49 characters.", run.messages[0].text2);
    EXPECT_EQ(engineBefore, EngineDump());
}

// ---- Search ----

TEST_F(SymbolHelpSearch, TheSymbolSearchTakesTheReducedText)
{
    const struct
    {
        const char* typed;
        const char* searched;
    } cases[] = {
        {"A[3].B", "A[].B"}, {"A[1*", "A[*"},       {"A[12].B[4]", "A[].B[4]"}, {"1]x*", "1]*"},
        {"A[3", "A[3"},      {"*]x", "*]x"},        {"Tank*", "Tank*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        qortest::CallLog::Clear();
        CDlgQORSymbolHelp dialog(host.hTop);
        Prepare(dialog, kChartInOut);
        const RunResult run = Run(dialog, {qortest::Type(6689, c.typed), qortest::Click(6686), qortest::Click(IDCANCEL)});
        EXPECT_EQ(Json::parse(std::string(R"({"text": ")") + c.searched + R"(", "direction": 1})"),
                  OnlyCall("Find"));
        ASSERT_EQ(1u, run.messages.size()) << "nothing matches";
        EXPECT_EQ("Search (jres:1027)", run.messages[0].caption);
        // The message quotes the reduced text, the one really searched for, and not what the user
        // typed.
        EXPECT_EQ(std::string("Nothing matches '") + c.searched + "'.", run.messages[0].text1);
    }
}

TEST_F(SymbolHelpSearch, AFoundSymbolIsSelectedInEitherDirection)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInOut, IEC_CHAR);
    std::vector<std::string> selected;
    // Makes an action that records the selection at that moment of the run. Reading it after Run
    // would give just the last selection, as the second search moves it on from the first result.
    auto note = [&](const char* name) {
        return qortest::Check(name, [&](const DialogView&) { selected.push_back(k4symbrw_Selected()); });
    };
    // The click on 6694 between the two searches turns the direction round, and the log shows it
    // as 1 and then 0. The text is typed once and serves both searches.
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Type(6689, "*Valve*"),
                                       qortest::Click(6686), note("forward"), qortest::Click(6694),
                                       qortest::Click(6686), note("backward"), qortest::Click(IDCANCEL)});
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ((std::vector<std::string>{"Io.Rack.Valve3", "Io.Valve2"}), selected)
        << "forward from the selection, then backward round the start";
    const std::vector<qortest::LoggedCall> finds = qortest::CallLog::Of("Find", "k4symbrw");
    ASSERT_EQ(2u, finds.size());
    EXPECT_EQ(1, finds[0].In("direction"));
    EXPECT_EQ(0, finds[1].In("direction"));
}

// ---- Keys, help ----

TEST_F(SymbolHelpKeys, EnterInTheSearchTextAndF3SearchInsteadOfClosing)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInOut);
    const RunResult run = Run(dialog, {qortest::Type(6689, "Level"), qortest::Key(VK_RETURN),
                                       ExpectOpen("Enter searched"), qortest::Focus(6694), qortest::Key(VK_F3),
                                       ExpectOpen("F3 searched"), qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
    const std::vector<qortest::LoggedCall> finds = qortest::CallLog::Of("Find", "k4symbrw");
    ASSERT_EQ(2u, finds.size());
    EXPECT_EQ("Level", finds[0].In("text"));
    EXPECT_EQ("Level", finds[1].In("text"));
    EXPECT_TRUE(run.messages.empty());
}

// In a dialog, Enter normally presses the default button and Escape cancels. While the browser has
// the focus, both keys must pass to its tree instead, once each. The missing variable shows that
// Enter did not connect the selected symbol on the way.
TEST_F(SymbolHelpKeys, EnterAndEscapeInTheBrowserReachItsTree)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInOut);
    const RunResult run = Run(dialog, {SelectSymbol("Plant.Tank.Level"), qortest::Key(VK_RETURN),
                                       qortest::Key(VK_ESCAPE), ExpectOpen("neither closed the dialog"),
                                       qortest::Click(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
    EXPECT_EQ(1, k4symbrw_KeyCount(VK_RETURN));
    EXPECT_EQ(1, k4symbrw_KeyCount(VK_ESCAPE));
    EXPECT_EQ(0u, Id("CPU1/Tank.Level")) << "Enter did not press OK";
}

TEST_F(SymbolHelpKeys, HelpShowsTheTopicAndGivesTheBrowserTheFocus)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kChartInOut);
    bool browserFocused = false;
    HWND hDialog = nullptr;
    // The focus is first moved to the search text. The browser has it from the start when no alias
    // is preset, so without this step the check could not tell whether help moved it.
    const RunResult run = Run(dialog, {qortest::Focus(6689), qortest::Click(IDHELP),
                                       qortest::Check("focus", [&](const DialogView& view) {
                                           // The window handle is noted while the dialog exists,
                                           // since it is needed after Run to check that help was
                                           // called with the dialog's own window.
                                           hDialog = view.hwnd;
                                           browserFocused = view.Control(IDC_QOR_SYMBOL_BROWSER).focused;
                                       }),
                                       qortest::Click(IDCANCEL)});
    const std::vector<qortest::LoggedCall> helps = qortest::CallLog::Of("K4QOR_ShowHelp");
    ASSERT_EQ(1u, helps.size());
    EXPECT_EQ((Json{{"hWnd", qortest::LoggedPointer(hDialog)}, {"dwReserved", 0}, {"dwHelpContext", 131184},
                    {"dwCommand", 1}}),
              helps[0].Ins());
    EXPECT_TRUE(browserFocused);
}

} // namespace
