/*
 * Loads a small engine project and a browser symbol table for the symbol-help dialog's tests, runs
 * the dialog modally and hands back what a user would have seen. SetUp has to come first, since
 * Prepare copies the CPU id and the host window it left into the dialog's fields. Run then blocks
 * in DoModal while a watcher feeds the user's actions in and answers message boxes. The remaining
 * helpers read or write engine objects by path, so a test can compare the engine before and after
 * a run.
 */
#include "SymbolHelpDialogTest.h"

#include <cstring>

#include "BlobGlobalVar.h"
#include "DlgVekMessageBox.h"
#include "k4chrtfn_control.h"
#include "k4gridkit.h"
#include "k4symbrw_control.h"
#include "q9sim.h"

#include "classlib/module.h"

namespace symbolhelptest {

namespace {

// In a raw string the doubled backslash reaches the JSON parser, which makes one of it: the
// chart's plant path is read as Site\Area. Ctrl lists no parameters of its own; PV, LMN and PAR
// stand at its type PID. Alarm_A is both a global variable and an alias, and two aliases share the
// Level symbol.
const char kProject[] = R"({"project": {"name": "Plant", "children": [
  {"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "PID", "children": [
      {"kind": "inVarType", "name": "PV", "dataType": "REAL"},
      {"kind": "outVarType", "name": "LMN", "dataType": "REAL"},
      {"kind": "inOutVarType", "name": "PAR", "dataType": "REAL"}]},
    {"kind": "globalVar", "name": "Tank.Alarm", "dataType": "BOOL", "secondText": "alarm of the tank",
     "attributeWord": 7},
    {"kind": "globalVar", "name": "Alarm_A", "dataType": "BOOL"},
    {"kind": "chart", "name": "Tank", "id": "0001:000a:1:0000010", "plantPath": "Site\\Area",
     "aliases": {"LevelHigh": "_project.Tank.Level", "LevelLow": "_project.Tank.Level",
                 "Alarm_A": "_project.Tank.Alarm", "TankAlias": "_project.Tank",
                 "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV": "_device\\Rack.Valve3",
                 "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW": "_device\\Rack.Valve3"},
     "children": [
      {"kind": "chartInVar", "name": "In", "dataType": "REAL"},
      {"kind": "chartOutVar", "name": "Out", "dataType": "REAL"},
      {"kind": "chartInOutVar", "name": "InOut", "dataType": "REAL"},
      {"kind": "chart", "name": "Sub", "children": [
        {"kind": "functionBlock", "name": "Ctrl", "type": "PID"}]}]}]}]}})";

// Both conditions have to hold. A dialog that lacks the message id mark in its caption is taken
// for the dialog under test, and then receives the test's actions.
bool IsMessageBox(const qortest::DialogView& view)
{
    return view.Has(YAV::CDlgVekMessageBox::IDC_VEKMSG_TEXT1) && view.caption.find("(jres:") != std::string::npos;
}

} // namespace

std::string SymbolTable()
{
    // The two lengths lie at the default name limit of Prepare, 49: one name is a character below
    // it, the other reaches it exactly.
    const std::string n48(48, 'N');
    const std::string n49(49, 'M');
    // The table mixes ordinary symbols with edge cases: null name, type and comment, brackets and
    // a range in names, blanks around a name, and printf patterns that must come through as plain
    // text. The raw literal is closed and reopened around n48 and n49.
    return R"({"symbols": [
      {"path": "Plant.Tank", "flags": "0x100", "comment": "the tank"},
      {"path": "Plant.Tank.Level", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000",
       "comment": "tank level", "id": 1},
      {"path": "Plant.Tank.Alarm", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x01000000",
       "comment": "alarm", "id": 2},
      {"path": "Plant.Tank.Temp[]", "name": "Temp[]", "typeName": "REAL", "flags": "0x100",
       "accessFlags": "0x03000000", "id": 3},
      {"path": "Io.Rack.Valve3", "typeName": "REAL", "flags": 2, "accessFlags": "0x03000000",
       "comment": "outlet", "id": 4},
      {"path": "Io.Valve2", "name": null, "typeName": null, "flags": 2, "accessFlags": "0x03000000",
       "comment": null, "id": 5},
      {"path": "Other.Speed", "typeName": "REAL", "accessFlags": "0x02000000", "id": 6},
      {"path": "Other.Temp", "name": "Temp[1..8]", "typeName": "REAL", "accessFlags": "0x03000000", "id": 7},
      {"path": "Other.Range", "name": "A..B", "typeName": "REAL", "accessFlags": "0x03000000",
       "comment": "a range", "id": 8},
      {"path": "Other.Raw", "name": "[]Raw", "typeName": "REAL", "accessFlags": "0x03000000", "id": 9},
      {"path": "Other.N48", "name": ")" + n48 + R"(", "typeName": "REAL", "accessFlags": "0x03000000", "id": 10},
      {"path": "Other.N49", "name": ")" + n49 + R"(", "typeName": "REAL", "accessFlags": "0x03000000", "id": 11},
      {"path": "Solo", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": 12},
      {"path": "Io.Padded", "name": "  Padded ", "typeName": "REAL", "accessFlags": "0x03000000", "id": 13},
      {"path": "Other.Pct%s", "typeName": "%s%d", "accessFlags": "0x01000000", "comment": "%s of %n", "id": 14}
    ]})";
}

void SymbolHelpDialogTest::SetUp()
{
    ComTest::SetUp();
    ASSERT_TRUE(host.Ready());
    AfxEnableControlContainer();
    GXInit(0x600, nullptr, nullptr);
    K4CF_Reset();
    LoadProject();
    ASSERT_EQ(0, k4symbrw_LoadSymbolsText(SymbolTable().c_str())) << k4symbrw_LastError();
    // The lookup needs the loaded project, so it stands after LoadProject.
    cpuId = Id(kCpu);
}

void SymbolHelpDialogTest::TearDown()
{
    // The grid kit ends before the base class takes down what SetUp built first.
    GXForceTerminate();
    ComTest::TearDown();
}

void SymbolHelpDialogTest::Prepare(CDlgQORSymbolHelp& dialog, const char* parameterPath, IEC_DATA_TYPE type,
                                   int maxNameLength)
{
    dialog.m_parameterId = Id(parameterPath);
    dialog.m_parameterType = type;
    dialog.m_nMaxNameLength = maxNameLength;
    dialog.m_hParentWindow = host.hChild;
    dialog.m_cpuId = cpuId;
}

RunResult SymbolHelpDialogTest::Run(CDlgQORSymbolHelp& dialog, qortest::Actions actions)
{
    RunResult run;
    // The watcher has to exist before DoModal, which returns only when the dialog has closed. The
    // lambda writes into run by reference, so run must outlive it.
    qortest::DialogWatcher watcher([&](const qortest::DialogView& view) {
        if (IsMessageBox(view)) {
            run.messages.push_back(Message{view.caption, view.Control(YAV::CDlgVekMessageBox::IDC_VEKMSG_TEXT1).text,
                                           view.Control(YAV::CDlgVekMessageBox::IDC_VEKMSG_TEXT2).text,
                                           view.owner});
            return qortest::Actions{qortest::Click(IDOK)};
        }
        // Whatever is not a message box lands here, and its snapshot replaces an earlier one.
        run.opened = view;
        return actions;
    });
    run.result = dialog.DoModal();
    run.problems = watcher.Problems();
    return run;
}

qortest::Action SymbolHelpDialogTest::SelectSymbol(const std::string& path)
{
    // The path is captured by value because the action runs later, when the caller's string may be
    // gone.
    return qortest::Check("select " + path,
                          [path](const qortest::DialogView&) { ASSERT_EQ(0, k4symbrw_ClickSymbol(path.c_str())); });
}

qortest::Action SymbolHelpDialogTest::ExpectOpen(const std::string& name)
{
    return qortest::Check(name, [](const qortest::DialogView& view) {
        EXPECT_EQ(kCaption, view.caption);
        EXPECT_TRUE(IsWindowVisible(view.hwnd));
    });
}

ObjectId SymbolHelpDialogTest::Id(const std::string& path)
{
    return q9sim_Id(path.c_str());
}

Iec_GlobalVar SymbolHelpDialogTest::GlobalVarRecord(const std::string& name)
{
    Iec_GlobalVar record;
    // Bytes the engine does not write keep 0xCC instead of passing for zeros.
    std::memset(&record, 0xCC, sizeof record);
    unsigned actual = 0;
    // EXPECT is used because a fatal ASSERT needs a function that returns void.
    EXPECT_EQ(0, q9sim_RecordGet(Id(std::string(kCpu) + "/" + name), &record, sizeof record, &actual)) << name;
    EXPECT_EQ(sizeof record, actual);
    return record;
}

std::string SymbolHelpDialogTest::FullPathOf(const std::string& name)
{
    CBlobGlobalVar blob(Id(std::string(kCpu) + "/" + name), kNoTransaction);
    return blob.GetFullPath().str();
}

void SymbolHelpDialogTest::SetFullPath(const std::string& name, const char* fullPath)
{
    const ObjectId id = Id(std::string(kCpu) + "/" + name);
    // The blob starts from id 0; the variable it belongs to is named only in Write. Reading it
    // back afterwards proves the path was stored.
    CBlobGlobalVar blob(0, kNoTransaction);
    blob.SetFullPath(fullPath);
    blob.Write(id, kNoTransaction);
    ASSERT_EQ(fullPath, FullPathOf(name));
}

void SymbolHelpDialogTest::LoadProject()
{
    ASSERT_EQ(0, q9sim_LoadText(kProject)) << q9sim_LastError();
}

std::string SymbolHelpDialogTest::EngineDump()
{
    return q9sim_Dump();
}

std::vector<std::string> SymbolHelpDialogTest::GlobalVars()
{
    std::vector<std::string> names;
    const nlohmann::json cpu = nlohmann::json::parse(q9sim_DumpObject(Id(kCpu)));
    // Only direct children count. For the project as loaded this gives Tank.Alarm and Alarm_A,
    // while the type PID and the chart Tank are passed over. The range-for keeps the temporary
    // array alive.
    for (const nlohmann::json& child : cpu.value("children", nlohmann::json::array()))
        if (child.value("kind", "") == "globalVar")
            names.push_back(child.value("name", ""));
    return names;
}

nlohmann::json SymbolHelpDialogTest::ChartAliases()
{
    return nlohmann::json::parse(q9sim_Aliases(Id(kChart)));
}

} // namespace symbolhelptest
