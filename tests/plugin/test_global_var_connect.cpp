// UVX_GlobalVarConnect called as the host calls it: its gates and refusals,
// the symbol-help dialog opened at the current connection and driven by a
// user, what OK and Cancel leave in the host's buffer, the chart's record
// and the registry, and the buffer kept within its size.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BlobGlobalVar.h"
#include "BlobTopLevelVek.h"
#include "ComTest.h"
#include "DialogWatcher.h"
#include "DlgVekMessageBox.h"
#include "EngineState.h"
#include "ModuleFixture.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4gridkit.h"
#include "IQORSymbolHelpDialog.h"
#include "k4livfns_control.h"
#include "k4setlib.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace {

using qortest::DialogView;

// ConnectId compares captions with this text to tell the dialog from message boxes; on a mismatch
// the scripted actions would not run and the window would just get OK.
const char kCaption[] = "Connect Global Variable";

// A CPU with a chart (inputs and outputs of its own, a block in a sub-chart),
// two global variables of one symbol (one of them its alias) and a second
// alias of that symbol; a symbol with aliases of 48 and 49 characters.
const char kProject[] = R"({"project": {"name": "Plant", "children": [
  {"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "PID", "children": [
      {"kind": "inVarType", "name": "PV", "dataType": "REAL"},
      {"kind": "outVarType", "name": "LMN", "dataType": "REAL"}]},
    {"kind": "globalVar", "name": "Tank.Level", "dataType": "REAL"},
    {"kind": "globalVar", "name": "LevelAlias", "dataType": "REAL"},
    {"kind": "globalVar", "name": "Unknown", "dataType": "REAL"},
    {"kind": "chart", "name": "Tank",
     "aliases": {"LevelAlias": "_project.Tank.Level", "LevelA2": "_project.Tank.Level",
                 "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV": "_project.Tank.Flow",
                 "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW": "_project.Tank.Flow"}, "children": [
      {"kind": "chartInVar", "name": "In", "dataType": "REAL"},
      {"kind": "chartInVar", "name": "FromOutput", "dataType": "REAL", "comment": "@Sub.Out"},
      {"kind": "chartOutVar", "name": "Out", "dataType": "REAL", "comment": "@not an input"},
      {"kind": "chart", "name": "Sub", "children": [
        {"kind": "functionBlock", "name": "Ctrl", "type": "PID"}]}]}]}]}})";

const char kSymbols[] = R"({"symbols": [
  {"path": "Plant.Tank", "comment": "the tank"},
  {"path": "Plant.Tank.Level", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": 1},
  {"path": "Plant.Tank.Temp", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": 2},
  {"path": "Plant.Tank.N49", "name": "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "typeName": "REAL",
   "accessFlags": "0x03000000", "id": 3},
  {"path": "Plant.Tank.Flow", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": 4}
]})";

const std::string kAlias48(48, 'V');
const std::string kAlias49(49, 'W');

// The block input lies in the sub-chart and the other two pins directly in the top chart. Changes
// to either kind of input are expected in the record of kTopChart.
const char kBlockInput[] = "CPU1/Tank/Sub/Ctrl/PV";
const char kChartInput[] = "CPU1/Tank/In";
const char kChartOutput[] = "CPU1/Tank/Out";
const char kTopChart[] = "CPU1/Tank";

// The buffer guard: bytes behind maxLen that the command must leave.
const char kGuard = '#';

const unsigned long long kBusy = 0x20125;
const unsigned long long kBadArgument = 0x20103;
const char kTooLong[] = "Connect global variable (jres:1007)";

// What one call of the export left behind, copied out so that the tests can check it after the
// buffer and the watcher are gone.
struct Outcome
{
    // Starts at a value that no test expects, so it cannot pass for the 0, 1 or 2 of the command.
    int status = -1;
    std::string buffer;                 // the host's buffer up to its terminator (within maxLen)
    std::string behind;                 // the guard bytes behind maxLen
    std::vector<DialogView> seen;       // dialogs and message boxes, in the order they opened
    std::vector<std::string> problems;
};

// Presses and releases of F5 that reach the system, kept from the windows.
class RefreshKeys
{
public:
    // Windows calls a low-level keyboard hook in the thread that installed it, while that thread
    // handles messages. The object must therefore exist before the keys are sent, and Events must
    // pump messages before it reads the result.
    RefreshKeys() : m_hHook(SetWindowsHookExA(WH_KEYBOARD_LL, Hook, GetModuleHandleA(nullptr), 0))
    {
        s_events.clear();
        EXPECT_NE(nullptr, m_hHook);
    }
    ~RefreshKeys()
    {
        if (m_hHook)
            UnhookWindowsHookEx(m_hHook);
    }
    RefreshKeys(const RefreshKeys&) = delete;
    RefreshKeys& operator=(const RefreshKeys&) = delete;

    // "down" and "up" of F5 in order, once the thread's messages ran.
    std::vector<std::string> Events()
    {
        // Twenty rounds of pumping and a 10 ms sleep give late key events about 200 ms to arrive.
        // The full time is spent even if they come at once.
        for (int i = 0; i < 20; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(10);
        }
        return s_events;
    }

private:
    // The hook callback gets no user pointer, so the events are kept in a static vector. Two
    // RefreshKeys objects at a time would share it, and the second would empty it.
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const KBDLLHOOKSTRUCT* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        // Other keys, and calls whose code is not HC_ACTION, go on to the next hook.
        if (nCode == HC_ACTION && pKey->vkCode == VK_F5) {
            s_events.push_back(wParam == WM_KEYUP || wParam == WM_SYSKEYUP ? "up" : "down");
            // A non-zero result swallows the key, so F5 is noted but does not reach the window
            // with the focus.
            return 1;
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static std::vector<std::string> s_events;
    HHOOK m_hHook;
};
std::vector<std::string> RefreshKeys::s_events;

class GlobalVarConnectTest : public qortest::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        qortest::StartComStandIns();
        ASSERT_EQ(0, q9sim_LoadText(kProject)) << q9sim_LastError();
        ASSERT_EQ(0, k4symbrw_LoadSymbolsText(kSymbols)) << k4symbrw_LastError();
        m_cpuId = Id("CPU1");
        SetFullPath("Tank.Level", "_project.Tank.Level");
        SetFullPath("LevelAlias", "*");
        SetFullPath("Unknown", "*");
        qortest::CallLog::Forget("engine");
        Initialize();
    }

    void TearDown() override
    {
        // OLE is closed last, so the base fixture is still torn down with it initialised.
        ModuleTest::TearDown();
        OleUninitialize();
    }

    // Calls the export with a buffer of maxLen bytes that holds text (cut to
    // maxLen, with the terminator when it fits) and guard bytes behind it; in
    // the symbol-help dialog a user does the actions, and each message box is
    // answered with OK.
    Outcome Connect(const char* parameter, const std::string& text, UINT32 maxLen = 49,
                    qortest::Actions actions = {qortest::Click(IDCANCEL)}, int parameterType = IEC_REAL)
    {
        return ConnectId(Id(parameter), text, maxLen, std::move(actions), parameterType);
    }

    // Takes a raw ID, so a test can also pass one that belongs to no object.
    Outcome ConnectId(ObjectId parameterId, const std::string& text, UINT32 maxLen, qortest::Actions actions,
                      int parameterType = IEC_REAL)
    {
        // The whole buffer starts as guard bytes, then the first maxLen bytes get the text padded
        // with zeros. With 'Tank.Level' in quotes, which is 12 characters, and maxLen 12, there is
        // no terminator and a '#' follows directly.
        std::vector<char> buffer(maxLen + 8, kGuard);
        for (size_t i = 0; i < maxLen; ++i)
            buffer[i] = i < text.size() ? text[i] : '\0';
        Outcome outcome;
        // The watcher must be in place before the export is called, because the call does not
        // return while a dialog is open. The actions are captured by reference and used within
        // this function.
        qortest::DialogWatcher watcher([&](const DialogView& view) {
            if (view.caption == kCaption)
                return actions;
            return qortest::Actions{qortest::Click(IDOK)};
        });
        outcome.status = QOR_EXPORT(UVX_GlobalVarConnect)(m_hWindow, m_cpuId, parameterId, parameterType,
                                                          buffer.data(), maxLen);
        outcome.seen = watcher.Seen();
        outcome.problems = watcher.Problems();
        // The search stops at maxLen, so a result without a terminator is not read into the guard
        // bytes, and maxLen 0 gives an empty text.
        size_t end = 0;
        while (end < maxLen && buffer[end] != '\0')
            ++end;
        outcome.buffer.assign(buffer.data(), end);
        // These eight bytes should still all be '#'; a write past maxLen would show here.
        outcome.behind.assign(buffer.data() + maxLen, 8);
        return outcome;
    }

    // The symbol browser's selection as the dialog opened, noted by a user's look.
    qortest::Action NoteSelection(std::string& selected)
    {
        // The string is filled while the dialog is open and must outlive the call. Put this action
        // before any that selects a symbol, or it notes the user's choice instead of the
        // preselection.
        return qortest::Check("selection", [&selected](const DialogView&) { selected = k4symbrw_Selected(); });
    }

    // The texts that the browser read as the dialog's preselection.
    static std::vector<std::string> SymbolTextsAsked()
    {
        std::vector<std::string> texts;
        for (const qortest::LoggedCall& call : qortest::CallLog::Of("GetSymbolText", "k4symbrw"))
            texts.push_back(call["text"].is_string() ? call["text"].get<std::string>() : "?");
        return texts;
    }

    // The command's getAlias calls: those before the dialog's set-up asks for the project.
    static int CommandAliasReads()
    {
        int n = 0;
        for (const std::string& method : qortest::CallLog::FunctionsOf("k4vekacc")) {
            if (method == "GetProjectObject")
                break;
            n += method == "getAlias";
        }
        return n;
    }

    // The alias grid's current alias as the dialog opened.
    static qortest::Action NoteCurrentAlias(std::string& alias)
    {
        return qortest::Check("current alias", [&alias](const DialogView& view) {
            HWND hGrid = GetDlgItem(view.hwnd, IDC_QOR_ALIAS_GRID);
            ROWCOL row = 0, col = 0;
            // The value stays empty when the grid has no current cell, so an empty alias means
            // that no row was preselected. The alias name is read from column 1.
            char value[128] = "";
            if (k4grid_GetCurrentCell(hGrid, &row, &col))
                k4grid_GetValueRowCol(hGrid, row, 1, value, sizeof value);
            alias = value;
        });
    }

    static qortest::Action SelectSymbol(const std::string& path)
    {
        // The path is captured by value because the action runs later, inside the dialog, when the
        // caller's string may be gone.
        return qortest::Check("select " + path,
                              [path](const DialogView&) { ASSERT_EQ(0, k4symbrw_ClickSymbol(path.c_str())); });
    }

    // A click on the alias grid's first row.
    static qortest::Action ClickFirstAlias() { return qortest::Click(IDC_QOR_ALIAS_GRID, POINT{4, 4}); }
    // The symbol selected and the n-th of its aliases (1: the first) made the grid's current cell.
    static qortest::Actions ChooseAlias(const std::string& symbol, int n)
    {
        qortest::Actions actions = {SelectSymbol(symbol), ClickFirstAlias()};
        for (int i = 1; i < n; ++i)
            actions.push_back(qortest::Key(VK_DOWN));
        return actions;
    }
    static qortest::Actions Then(qortest::Actions actions, std::initializer_list<qortest::Action> more)
    {
        actions.insert(actions.end(), more);
        return actions;
    }

    // Faults of the engine added as the user is about to press OK, so that
    // only the calls from OK on meet them.
    static qortest::Action FaultsFromHere(std::function<void()> add)
    {
        return qortest::Check("faults", [add](const DialogView&) { add(); });
    }

    // The chart's aliases in the engine, as JSON (alias to symbol path).
    nlohmann::json ChartAliases() { return nlohmann::json::parse(q9sim_Aliases(Id(kTopChart))); }
    // The insert of the message box: its second text area.
    static std::string SecondText(const DialogView& view)
    {
        return view.Control(YAV::CDlgVekMessageBox::IDC_VEKMSG_TEXT2).text;
    }
    // The captions of what opened after the dialog.
    static std::vector<std::string> Messages(const Outcome& outcome)
    {
        std::vector<std::string> captions;
        for (const DialogView& view : outcome.seen)
            if (view.caption != kCaption)
                captions.push_back(view.caption);
        return captions;
    }

    void SetFullPath(const char* name, const char* fullPath)
    {
        // Fills a record that starts from ID 0 and writes it to the variable found by its name
        // below CPU1, so the variable must already be in the project.
        CBlobGlobalVar record(0, kNoTransaction);
        record.SetFullPath(fullPath);
        record.Write(Id((std::string("CPU1/") + name).c_str()), kNoTransaction);
    }

    static std::string FullPathOf(const char* name)
    {
        CBlobGlobalVar record(q9sim_Id((std::string("CPU1/") + name).c_str()), kNoTransaction);
        return record.GetFullPath().str();
    }

    // The pins recorded in the top-level chart's blob record.
    std::vector<ObjectId> ChangedPins()
    {
        // Reads the record afresh on each call, so it shows what the command really stored.
        CBlobTopLevelVek record(Id(kTopChart), kNoTransaction);
        return record.GetChangedPins();
    }

    // "PathInSymbolHelp" under "\QOR"; "<none>" when it is not there.
    static std::string PathInSymbolHelp()
    {
        char value[512] = "";
        DWORD size = sizeof value;
        const std::string key = std::string(K4TL_GetRegKeyRoot()) + "\\QOR";
        if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "PathInSymbolHelp", RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return "<none>";
        return value;
    }

    static void SetPathInSymbolHelp(const char* path)
    {
        ASSERT_EQ(0u, K4TL_K4PutKeyData("\\QOR", "PathInSymbolHelp", 0, path));
    }

    // The stand-ins back at their start for the next case.
    void Reset()
    {
        K4CF_Reset();
        k4livfns_Reset();
        k4vekacc_Reset();
        m_calls.Clear();
        ASSERT_EQ(0, q9sim_FaultsClear());
        SetQorDword("OnlineGlobalEnabled", 0);
    }

    static size_t Calls(const char* function) { return qortest::CallLog::Count(function, "k4chrtfn"); }
};

using GlobalVarConnectGates = GlobalVarConnectTest;
using GlobalVarConnectDialog = GlobalVarConnectTest;
using GlobalVarConnectBuffer = GlobalVarConnectTest;

// ---- Gates and refusals ----

TEST_F(GlobalVarConnectGates, AParameterThatNoLongerExistsRefreshesTheEditorOnce)
{
    RefreshKeys keys;
    // The offset moves the ID away from the objects of the small project. No dialog actions are
    // given, since the command should end before it opens anything.
    const Outcome outcome = ConnectId(Id(kBlockInput) + 0x100000, "'Tank.Level'", 49, {});
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ((std::vector<std::string>{"down", "up"}), keys.Events());
    EXPECT_TRUE(outcome.seen.empty());
    EXPECT_EQ(0u, Calls("K4QOR_CheckDataVersion")) << "the object check comes first";
}

TEST_F(GlobalVarConnectGates, TheProductFactoryIsInstalledBeforeTheObjectCheck)
{
    const ObjectId missing = Id(kBlockInput) + 0x100000;
    RefreshKeys keys;
    EXPECT_EQ(1, ConnectId(missing, "''", 49, {}).status);
    EXPECT_EQ(1, ConnectId(missing, "''", 49, {}).status);
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_INFO, "CYavIecObjFactory::CYavIecObjFactory",
                                          "CYavIecObjFactory constructor."))
        << "made once, at the first call";
    // Each call sends its own F5 press and release, while the constructor line above appears once
    // for both.
    EXPECT_EQ((std::vector<std::string>{"down", "up", "down", "up"}), keys.Events());
}

TEST_F(GlobalVarConnectGates, EachRefusalEndsTheCommandWithItsStatusAndMessage)
{
    // Each row spoils one thing, through its arrange function or through its parameter or type,
    // and leaves the rest as Reset made it, so the status and box belong to that one cause.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        const char* parameter;
        int type;
        int status;
        const char* message;   // caption of the one box shown; "" none
    } cases[] = {
        {"version", [] { K4CF_Control()->answers.checkVersion = false; }, kBlockInput, IEC_REAL, 1, ""},
        {"data version", [this] { K4CF_Control()->answers.dataVersionRefused.insert(m_cpuId); }, kBlockInput,
         IEC_REAL, 1, ""},
        {"test mode", [this] { k4livfns_SetTestMode(m_cpuId, 1); }, kBlockInput, IEC_REAL, 2,
         "Globale Verschaltungen im Testmodus"},
        {"test mode, enabled 2",
         [this] {
             // The value 2 still refuses. Test mode lets the dialog open when the value is 1.
             k4livfns_SetTestMode(m_cpuId, 1);
             SetQorDword("OnlineGlobalEnabled", 2);
         },
         kBlockInput, IEC_REAL, 2, "Globale Verschaltungen im Testmodus"},
        {"kind", [] { qortest::AddFault("iec_ObjectTypeGet", 0x201FF, 1); }, kBlockInput, IEC_REAL, 1, ""},
        {"comment", [] { qortest::AddFault("gl_ObjectCommentGet", 0x201FF, 1); }, kChartInput, IEC_REAL, 1, ""},
        {"@ input", [] {}, "CPU1/Tank/FromOutput", IEC_REAL, 1, "Connect global variable (jres:1021)"},
        {"no chart", [] {}, "CPU1/Tank.Level", IEC_REAL, 1, ""},
        {"product version", [] { K4CF_Control()->answers.checkQORVersion = false; }, kBlockInput, IEC_REAL, 1, ""},
        {"data type", [] {}, kBlockInput, IEC_CHAR, 2, "Connect global variable (jres:1009)"},
        {"access class", [] { k4vekacc_RefuseClass("VEKAccess", 1); }, kBlockInput, IEC_REAL, 1, ""},
        {"open project", [] { k4vekacc_FailMethod("OpenProjectFromVEK_byCPU", E_FAIL, 0, 0); }, kBlockInput,
         IEC_REAL, 1, ""},
        {"device id", [] { k4vekacc_FailMethod("GetIdDevice", E_FAIL, 0, 0); }, kBlockInput, IEC_REAL, 1, ""},
        {"device object", [] { k4vekacc_FailMethod("GetObjectAsync", E_FAIL, 0, 0); }, kBlockInput, IEC_REAL, 1,
         ""},
        {"device interface", [] { k4vekacc_SetInterface("IVEKDevice", 0); }, kBlockInput, IEC_REAL, 2,
         "Connect global variable (jres:1023)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset has to come before arrange, as it would otherwise clear the failure just set up.
        Reset();
        c.arrange();
        const Outcome outcome = Connect(c.parameter, "'Tank.Level'", 49, {}, c.type);
        EXPECT_EQ(c.status, outcome.status);
        if (*c.message) {
            ASSERT_EQ(1u, outcome.seen.size());
            EXPECT_EQ(c.message, outcome.seen[0].caption);
        } else {
            // The caption is streamed just when the check fails, and then there is a first entry
            // to read.
            EXPECT_TRUE(outcome.seen.empty()) << outcome.seen[0].caption;
        }
        EXPECT_EQ("'Tank.Level'", outcome.buffer);
        EXPECT_EQ(0, k4vekacc_LiveObjects()) << "every interface released";
        // The process image is asked about after a new connection was made, so no refusal may get
        // that far.
        EXPECT_EQ(0u, Calls("K4QOR_IsProzessAbbild"));
    }
}

TEST_F(GlobalVarConnectGates, TheTestModeRefusalIsTheBuiltInGermanBox)
{
    k4livfns_SetTestMode(m_cpuId, 1);
    const Outcome outcome = Connect(kBlockInput, "''");
    EXPECT_EQ(2, outcome.status);
    ASSERT_EQ(1u, outcome.seen.size());
    EXPECT_EQ("Globale Verschaltungen im Testmodus", outcome.seen[0].caption);
    // The text is looked for in every control, so the test does not depend on which one carries
    // it. The escape \xFC is the u with umlaut in the Windows code page and ends before the t,
    // which is no hex digit.
    bool bText = false;
    for (const qortest::ControlView& control : outcome.seen[0].controls)
        bText = bText || control.text == "Funktion nicht unterst\xFCtzt";
    EXPECT_TRUE(bText);
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "UVX_GlobalVarConnect",
                                          "Online global enable status: 0"));
}

TEST_F(GlobalVarConnectGates, TestModeWithOnlineGlobalEnabledOpensTheDialog)
{
    k4livfns_SetTestMode(m_cpuId, 1);
    SetQorDword("OnlineGlobalEnabled", 1);
    const Outcome outcome = Connect(kBlockInput, "''");
    EXPECT_EQ(2, outcome.status);
    // Cancel gives 2, just as the test mode refusal does, so the caption has to tell whether the
    // dialog opened.
    ASSERT_EQ(1u, outcome.seen.size());
    EXPECT_EQ(kCaption, outcome.seen[0].caption);
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "UVX_GlobalVarConnect",
                                          "Online global enable status: 1"));
}

TEST_F(GlobalVarConnectGates, OnlyInputsAreRefusedForAnAtSignComment)
{
    // The output's comment also begins with an at sign, yet the dialog opens; the same kind of
    // comment on the input FromOutput ends the command with 1.
    const Outcome outcome = Connect(kChartOutput, "''");
    EXPECT_EQ(2, outcome.status) << "cancelled";
    ASSERT_EQ(1u, outcome.seen.size());
    EXPECT_EQ(kCaption, outcome.seen[0].caption);
}

TEST_F(GlobalVarConnectGates, ConnectableDataTypesReachTheDialog)
{
    // Both outcomes answer 2, one by Cancel and the other by refusal, so the caption decides. For
    // example, type 43 opens the dialog while 42 brings the box with number 1009.
    const struct
    {
        int type;
        bool connectable;
    } cases[] = {{IEC_BOOL, true}, {43, true},  {33, true},  {81, true},  {35, true}, {0, false},
                 {3, false},       {42, false}, {72, false}, {19, false}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Outcome outcome = Connect(kBlockInput, "''", 49, {qortest::Click(IDCANCEL)}, c.type);
        EXPECT_EQ(2, outcome.status);
        ASSERT_EQ(1u, outcome.seen.size());
        EXPECT_EQ(c.connectable ? kCaption : "Connect global variable (jres:1009)", outcome.seen[0].caption);
    }
}

// ---- The dialog ----

TEST_F(GlobalVarConnectDialog, TheParametersAreTracedWithMaxLenCutTo49)
{
    // The first OK is refused with a message box and leaves the dialog open, so a second action is
    // needed to cancel it. The 200 passed in must appear as 49 in the trace.
    const Outcome outcome = Connect(kBlockInput, "''", 200, {SelectSymbol("Plant.Tank.N49"), qortest::Click(IDOK),
                                                             qortest::Click(IDCANCEL)});
    EXPECT_EQ(2, outcome.status);
    char window[16];
    // The window handle is formatted as eight hex digits, the form that the trace line uses.
    std::snprintf(window, sizeof window, "0x%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m_hWindow)));
    const std::string expected = "hParentWindow = " + std::string(window) + ", cpuId = " + std::to_string(m_cpuId) +
                                 ", parameterId = " + std::to_string(Id(kBlockInput)) +
                                 ", parameterType = 8, maxLen = 49";
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_INFO, "UVX_GlobalVarConnect", expected));
    // A name of 49 characters is one too long for the dialog.
    ASSERT_EQ(2u, outcome.seen.size());
    EXPECT_EQ("Connect global variable (jres:1007)", outcome.seen[1].caption);
    // The box names the longest permitted length, 48 characters, which is one less than the
    // reduced maxLen because the terminator needs a byte.
    EXPECT_NE(std::string::npos, outcome.seen[1].Control(YAV::CDlgVekMessageBox::IDC_VEKMSG_TEXT2).text.find("48"));
}

TEST_F(GlobalVarConnectDialog, AnEnclosedEmptyNameOpensAtTheLastSymbolPath)
{
    // The stored path begins with _project, while the browser is expected to select
    // Plant.Tank.Temp: the placeholder stands for the project's name.
    SetPathInSymbolHelp("_project.Tank.Temp");
    // Two quotes, a single quote and an empty text all count as no name, so each falls back to the
    // stored path.
    for (const char* text : {"''", "'", ""}) {
        SCOPED_TRACE(text);
        std::string selected;
        const Outcome outcome = Connect(kBlockInput, text, 49, {NoteSelection(selected), qortest::Click(IDCANCEL)});
        EXPECT_EQ(2, outcome.status);
        EXPECT_EQ("Plant.Tank.Temp", selected);
    }
}

TEST_F(GlobalVarConnectDialog, OkWithASymbolConnectsItsName)
{
    const Outcome outcome = Connect(kBlockInput, "''", 49, {SelectSymbol("Plant.Tank.Temp"), qortest::Click(IDOK)});
    EXPECT_EQ(0, outcome.status);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ("Tank.Temp", outcome.buffer);
    EXPECT_EQ("_project.Tank.Temp", FullPathOf("Tank.Temp"));
    EXPECT_EQ("_project.Tank.Temp", PathInSymbolHelp());
    EXPECT_EQ(std::vector<ObjectId>{Id(kBlockInput)}, ChangedPins());
    const std::vector<qortest::LoggedCall> processImage = m_calls.Of("K4QOR_IsProzessAbbild");
    ASSERT_EQ(1u, processImage.size());
    EXPECT_EQ("Tank.Temp", processImage[0].In("name"));
    EXPECT_EQ(0, k4vekacc_LiveObjects());
    EXPECT_EQ(0, k4symbrw_LiveObjects());
}

TEST_F(GlobalVarConnectDialog, TheConnectedSymbolChosenAgainWritesTheRecordsAndAnswers2)
{
    std::string selected;
    const Outcome outcome = Connect(kChartInput, "'Tank.Level'", 49,
                                    {NoteSelection(selected), SelectSymbol("Plant.Tank.Level"), qortest::Click(IDOK)});
    // Status 2 does not mean that nothing was written: the symbol path and the changed pin are
    // stored although the connection stays the same. The buffer keeps its quotes because it is not
    // rewritten.
    EXPECT_EQ(2, outcome.status);
    EXPECT_EQ("Plant.Tank.Level", selected) << "opened at the variable's symbol path";
    EXPECT_EQ("'Tank.Level'", outcome.buffer);
    EXPECT_EQ("_project.Tank.Level", PathInSymbolHelp());
    EXPECT_EQ(std::vector<ObjectId>{Id(kChartInput)}, ChangedPins());
    EXPECT_EQ(0u, Calls("K4QOR_IsProzessAbbild"));
}

TEST_F(GlobalVarConnectDialog, AnAliasOpensAtItsSymbolAndAnotherAliasIsConnected)
{
    std::string selected, alias;
    const Outcome outcome = Connect(kBlockInput, "'LevelAlias'", 49,
                                    {NoteSelection(selected), NoteCurrentAlias(alias), ClickFirstAlias(),
                                     qortest::Click(IDOK)});
    EXPECT_EQ(0, outcome.status);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ("Plant.Tank.Level", selected);
    EXPECT_EQ("LevelAlias", alias);
    EXPECT_EQ(1, CommandAliasReads());
    EXPECT_EQ("LevelA2", outcome.buffer);
    EXPECT_EQ("*", FullPathOf("LevelA2"));
    EXPECT_EQ(std::vector<ObjectId>{Id(kBlockInput)}, ChangedPins());
    const std::vector<qortest::LoggedCall> aliases = m_calls.Of("getAlias", "k4vekacc");
    ASSERT_FALSE(aliases.empty());
    EXPECT_EQ("LevelAlias", aliases[0].In("alias"));
}

TEST_F(GlobalVarConnectDialog, TheAliasItselfChosenAgainAnswers2)
{
    // The click lands on LevelA2 in the first row and the down key moves on to LevelAlias, so the
    // user actively chooses the alias that is already connected.
    const Outcome outcome = Connect(kBlockInput, "'LevelAlias'", 49,
                                    {ClickFirstAlias(), qortest::Key(VK_DOWN), qortest::Click(IDOK)});
    EXPECT_EQ(2, outcome.status);
    EXPECT_EQ("'LevelAlias'", outcome.buffer);
    // As with a symbol chosen again, the pin is recorded even though the answer is 2.
    EXPECT_EQ(std::vector<ObjectId>{Id(kBlockInput)}, ChangedPins());
}

TEST_F(GlobalVarConnectDialog, CancelWritesNothing)
{
    // A known path is stored first, so a path written in spite of Cancel would show as a
    // difference.
    SetPathInSymbolHelp("_project.Tank.Level");
    const Outcome outcome =
        Connect(kBlockInput, "''", 49, {SelectSymbol("Plant.Tank.Temp"), qortest::Click(IDCANCEL)});
    EXPECT_EQ(2, outcome.status);
    EXPECT_EQ("''", outcome.buffer);
    EXPECT_EQ("_project.Tank.Level", PathInSymbolHelp());
    EXPECT_TRUE(ChangedPins().empty());
    // ID 0 means that no such variable exists, so the selected symbol was not created either.
    EXPECT_EQ(0u, q9sim_Id("CPU1/Tank.Temp"));
    EXPECT_EQ(0, k4vekacc_LiveObjects());
}

// The browser has the focus from the set-up on, so it counts as used: OK
// without a choice of the user takes the preselected symbol, if there is one.
TEST_F(GlobalVarConnectDialog, OkWithoutAChoiceTakesThePreselectedSymbolOrRefuses)
{
    const struct
    {
        const char* what;
        const char* text;
        qortest::Actions actions;
        size_t updates;                 // of the variable Tank.Level
        std::vector<std::string> messages;
        std::vector<ObjectId> pins;
        const char* pathInSymbolHelp;
    } cases[] = {
        {"nothing preselected", "''", {qortest::Click(IDOK), qortest::Click(IDCANCEL)}, 0,
         {"Connect global variable (jres:1013)"}, {}, "<none>"},
        {"the connected symbol preselected", "'Tank.Level'", {qortest::Click(IDOK)}, 1, {}, {Id(kBlockInput)},
         "_project.Tank.Level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qortest::CallLog::Forget("engine");
        const Outcome outcome = Connect(kBlockInput, c.text, 49, c.actions);
        EXPECT_EQ(2, outcome.status) << "the same name again, or cancelled";
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
        EXPECT_EQ(c.text, outcome.buffer);
        EXPECT_EQ(c.messages, Messages(outcome));
        const std::vector<qortest::LoggedCall> updates = qortest::EngineCalls("iec_GlobalVarUpdate");
        ASSERT_EQ(c.updates, updates.size());
        if (c.updates) {
            EXPECT_EQ(Id("CPU1/Tank.Level"), updates[0].IdIn("globalVarId"));
        }
        EXPECT_TRUE(qortest::EngineCalls("iec_GlobalVarWrite").empty());
        EXPECT_EQ("_project.Tank.Level", FullPathOf("Tank.Level"));
        EXPECT_EQ(c.pins, ChangedPins());
        EXPECT_EQ(c.pathInSymbolHelp, PathInSymbolHelp());
        EXPECT_EQ(0u, Calls("K4QOR_IsProzessAbbild"));
    }
}

TEST_F(GlobalVarConnectDialog, AnAliasWhoseChartCannotBeHadOpensWithoutPreselection)
{
    const struct
    {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"chart id", [] { k4vekacc_FailMethod("GetIdObject", E_FAIL, 0, 1); }},
        {"chart object", [] { k4vekacc_FailMethod("GetObjectAsync", E_FAIL, 0, 2); }},   // the device's first
        {"alias interface", [] { k4vekacc_SetInterface("IVEKPlan", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.arrange();
        // Without the alias interface the dialog's own alias grid reports its failure.
        const Outcome outcome = Connect(kBlockInput, "'LevelAlias'");
        EXPECT_EQ(2, outcome.status);
        bool bOpened = false;
        for (const DialogView& view : outcome.seen)
            bOpened = bOpened || view.caption == kCaption;
        EXPECT_TRUE(bOpened);
        for (const std::string& text : SymbolTextsAsked())
            EXPECT_EQ("", text);
        EXPECT_EQ(0, CommandAliasReads());
        EXPECT_EQ(0, k4vekacc_LiveObjects());
    }
}

TEST_F(GlobalVarConnectDialog, AnAliasThatTheChartDoesNotKnowOpensWithoutASymbol)
{
    // Starts with a mark, so an empty result proves that the look took place and found nothing
    // selected.
    std::string selected = "?";
    const Outcome outcome = Connect(kBlockInput, "'Unknown'", 49, {NoteSelection(selected), qortest::Click(IDCANCEL)});
    EXPECT_EQ(2, outcome.status);
    // The browser is asked exactly once and with an empty text: an alias unknown to the chart is
    // no error.
    EXPECT_EQ((std::vector<std::string>{""}), SymbolTextsAsked());
    EXPECT_EQ("", selected);
}

TEST_F(GlobalVarConnectDialog, AFailedGetAliasEndsTheCommandWith1)
{
    // The chart is reached here and the call itself fails, which is treated as an error: status 1,
    // no dialog, and the interfaces obtained so far are released.
    k4vekacc_FailMethod("getAlias", E_FAIL, 0, 0);
    const Outcome outcome = Connect(kBlockInput, "'LevelAlias'", 49, {});
    EXPECT_EQ(1, outcome.status);
    EXPECT_TRUE(outcome.seen.empty());
    EXPECT_EQ(0, k4vekacc_LiveObjects());
}

// OK ends a running alias edit as Enter would and connects what it left.
TEST_F(GlobalVarConnectDialog, OkDuringAnAliasEditTakesTheEditFirst)
{
    const struct
    {
        const char* what;
        qortest::Actions actions;
        int status;
        const char* buffer;
        const char* message;                // of the refusal, shown (once or more) before Cancel; "" none
        std::vector<std::string> aliases;   // of the chart afterwards, of Tank.Level
    } cases[] = {
        {"a rename", Then(ChooseAlias("Plant.Tank.Level", 1),
                          {qortest::Click(6703), qortest::Type("LevelA3"), qortest::Click(IDOK)}),
         0, "LevelA3", "", {"LevelA3", "LevelAlias"}},
        {"a new alias", {SelectSymbol("Plant.Tank.Level"), qortest::Click(6702), qortest::Type("LevelNew"),
                         qortest::Click(IDOK)},
         0, "LevelNew", "", {"LevelA2", "LevelAlias", "LevelNew"}},
        {"a refused name", Then(ChooseAlias("Plant.Tank.Level", 1),
                                {qortest::Click(6703), qortest::Type("IF"), qortest::Click(IDOK),
                                 qortest::Click(IDCANCEL)}),
         2, "''", "Alias (jres:1202)", {"LevelA2", "LevelAlias"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, q9sim_LoadText(kProject)) << q9sim_LastError();
        qortest::CallLog::Forget("engine");
        const Outcome outcome = Connect(kBlockInput, "''", 49, c.actions);
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
        EXPECT_EQ(c.status, outcome.status);
        EXPECT_EQ(c.buffer, outcome.buffer);
        const std::vector<std::string> messages = Messages(outcome);
        EXPECT_EQ(!*c.message, messages.empty());
        for (const std::string& message : messages)
            EXPECT_EQ(c.message, message);
        std::vector<std::string> aliases;
        const nlohmann::json chartAliases = ChartAliases();
        for (const auto& alias : chartAliases.items())
            if (alias.value() == "_project.Tank.Level")
                aliases.push_back(alias.key());
        EXPECT_EQ(c.aliases, aliases);
        if (c.status == 0) {
            EXPECT_EQ("*", FullPathOf(c.buffer));
        }
        EXPECT_TRUE(qortest::EngineCalls("iec_GlobalVarWrite").size() == (c.status == 0 ? 1u : 0u))
            << "one variable made, of the name connected";
    }
}

// ---- Engine faults ----

// The top-level chart's record, read busy twice, must not be written: the
// command fails and hands no name back; the stored record stays.
TEST_F(GlobalVarConnectDialog, AChartRecordThatCannotBeReadFailsTheCommand)
{
    const ObjectId chartId = Id(kTopChart);
    {
        CBlobTopLevelVek record(0, kNoTransaction);
        record.AddChangedPin(Id(kChartInput));
        record.Write(chartId, kNoTransaction);
    }
    SetPathInSymbolHelp("_project.Tank.Level");
    const Outcome outcome = Connect(kBlockInput, "''", 49,
                                    {SelectSymbol("Plant.Tank.Temp"), FaultsFromHere([chartId] {
                                         qortest::AddFault("iec_BlobLengthGet", kBusy, 1, chartId);
                                         qortest::AddFault("iec_BlobLengthGet", kBusy, 2, chartId);
                                     }),
                                     qortest::Click(IDOK)});
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ("''", outcome.buffer);
    EXPECT_EQ(std::vector<ObjectId>{Id(kChartInput)}, ChangedPins()) << "the stored record as it was";
    EXPECT_EQ("_project.Tank.Level", PathInSymbolHelp());
    EXPECT_EQ(0u, Calls("K4QOR_IsProzessAbbild"));
    EXPECT_EQ(1, qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "CBlobTopLevelVek::Write",
                                          "Blob not written: the stored blob could not be read."));
}

// The record of an existing variable that cannot be read tells nothing about
// its symbol: OK refuses with 1004 and writes nothing.
TEST_F(GlobalVarConnectDialog, AVariableRecordThatCannotBeReadRefusesOk)
{
    const struct
    {
        const char* what;
        unsigned long long result;
        unsigned faults;   // calls that meet it
    } cases[] = {{"busy twice", kBusy, 2}, {"failing", kBadArgument, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFullPath("Tank.Level", "_project.Other.Level");   // another symbol's variable
        const ObjectId varId = Id("CPU1/Tank.Level");
        qortest::CallLog::Forget("engine");
        const Outcome outcome = Connect(kBlockInput, "''", 49,
                                        {SelectSymbol("Plant.Tank.Level"), FaultsFromHere([&c, varId] {
                                             for (unsigned nth = 1; nth <= c.faults; ++nth)
                                                 qortest::AddFault("iec_BlobLengthGet", c.result, nth, varId);
                                         }),
                                         qortest::Click(IDOK), qortest::Click(IDCANCEL)});
        ASSERT_EQ(0, q9sim_FaultsClear());
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
        EXPECT_EQ(2, outcome.status) << "cancelled after the refusal";
        EXPECT_EQ("''", outcome.buffer);
        EXPECT_EQ(std::vector<std::string>{"Connect global variable (jres:1004)"}, Messages(outcome));
        EXPECT_TRUE(qortest::EngineCalls("iec_GlobalVarUpdate").empty());
        EXPECT_EQ("_project.Other.Level", FullPathOf("Tank.Level"));
        EXPECT_TRUE(ChangedPins().empty());
    }
}

// A variable record that the engine does not take is shown; the dialog stays
// open and OK again writes it.
TEST_F(GlobalVarConnectDialog, AVariableRecordThatCannotBeWrittenIsShownAndOkAgainWritesIt)
{
    const struct
    {
        const char* what;
        qortest::Actions choice;
        const char* name;
        const char* fullPath;
    } cases[] = {
        {"a symbol", {SelectSymbol("Plant.Tank.Temp")}, "Tank.Temp", "_project.Tank.Temp"},
        {"an alias", ChooseAlias("Plant.Tank.Level", 1), "LevelA2", "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, q9sim_LoadText(kProject)) << q9sim_LastError();
        std::string fullPathAtTheMessage = "?";
        qortest::Actions actions = c.choice;
        actions.push_back(FaultsFromHere([] { qortest::AddFault("iec_BlobWrite", kBadArgument, 1); }));
        actions.push_back(qortest::Click(IDOK));
        actions.push_back(qortest::Check("the variable's record", [&](const DialogView&) {
            fullPathAtTheMessage = FullPathOf(c.name);
        }));
        actions.push_back(qortest::Click(IDOK));
        const Outcome outcome = Connect(kBlockInput, "''", 49, actions);
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
        ASSERT_EQ(std::vector<std::string>{"The command could not be carried out. (jres:8500)"}, Messages(outcome));
        EXPECT_EQ("", fullPathAtTheMessage) << "the variable stood without its record";
        EXPECT_EQ(0, outcome.status);
        EXPECT_EQ(c.name, outcome.buffer);
        EXPECT_EQ(c.fullPath, FullPathOf(c.name));
    }
}

// ---- The host's buffer ----

// What OK accepts fits the buffer whole: an alias, as a symbol, has at most
// maxLen - 1 characters (and at most 49); a longer one is refused with 1007.
TEST_F(GlobalVarConnectBuffer, AnAliasThatDoesNotFitTheBufferIsRefused)
{
    const struct
    {
        const char* what;
        UINT32 maxLen;
        const char* symbol;
        int row;
        std::string alias;
        const char* limit;   // the insert of 1007; nullptr: accepted
    } cases[] = {
        {"49 characters, maxLen 200", 200, "Plant.Tank.Flow", 2, kAlias49, "48"},
        {"49 characters, maxLen 50", 50, "Plant.Tank.Flow", 2, kAlias49, "48"},
        {"48 characters, maxLen 49", 49, "Plant.Tank.Flow", 1, kAlias48, nullptr},
        {"7 characters, maxLen 8", 8, "Plant.Tank.Level", 1, "LevelA2", nullptr},
        {"7 characters, maxLen 7", 7, "Plant.Tank.Level", 1, "LevelA2", "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, q9sim_LoadText(kProject)) << q9sim_LastError();
        qortest::Actions actions = Then(ChooseAlias(c.symbol, c.row), {qortest::Click(IDOK)});
        if (c.limit)
            actions.push_back(qortest::Click(IDCANCEL));
        const Outcome outcome = Connect(kBlockInput, "''", c.maxLen, actions);
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
        EXPECT_EQ(std::string(8, kGuard), outcome.behind);
        const ObjectId varId = q9sim_Id(("CPU1/" + c.alias).c_str());
        if (!c.limit) {
            EXPECT_EQ(0, outcome.status);
            EXPECT_EQ(c.alias, outcome.buffer);
            EXPECT_NE(0u, varId);
            EXPECT_EQ("*", FullPathOf(c.alias.c_str()));
            continue;
        }
        EXPECT_EQ(2, outcome.status) << "cancelled after the refusal";
        EXPECT_EQ("''", outcome.buffer);
        ASSERT_EQ(std::vector<std::string>{kTooLong}, Messages(outcome));
        EXPECT_EQ("A global variable's name has at most " + std::string(c.limit) + " characters.",
                  SecondText(outcome.seen[1]));
        EXPECT_EQ(0u, varId) << "no variable of the alias";
    }
}

// No buffer of fewer than two bytes takes a name and its terminator.
TEST_F(GlobalVarConnectBuffer, ABufferTooSmallForANameRefusesBeforeTheDialog)
{
    for (UINT32 maxLen : {0u, 1u}) {
        SCOPED_TRACE(maxLen);
        const Outcome outcome = Connect(kBlockInput, "", maxLen,
                                        Then(ChooseAlias("Plant.Tank.Level", 1), {qortest::Click(IDOK)}));
        EXPECT_EQ(1, outcome.status);
        EXPECT_EQ(std::string(8, kGuard), outcome.behind);
        if (maxLen == 1) {
            EXPECT_EQ("", outcome.buffer) << "the host's terminator stays";
        }
        EXPECT_TRUE(outcome.seen.empty());
        EXPECT_EQ(0u, q9sim_Id("CPU1/LevelA2"));
    }
    EXPECT_EQ(1, QOR_EXPORT(UVX_GlobalVarConnect)(m_hWindow, m_cpuId, Id(kBlockInput), IEC_REAL, nullptr, 49));
}

TEST_F(GlobalVarConnectBuffer, AConnectionTextIsReadOnlyWithinTheBuffer)
{
    // No terminator within the 12 bytes: the text ends there.
    std::string selected;
    // The quoted name fills all 12 bytes and a '#' follows. Reading on would add that byte to the
    // name, and the symbol would no longer be found for the preselection.
    const Outcome outcome =
        Connect(kBlockInput, "'Tank.Level'", 12, {NoteSelection(selected), qortest::Click(IDCANCEL)});
    EXPECT_EQ(2, outcome.status);
    EXPECT_EQ("Plant.Tank.Level", selected);
}

} // namespace
