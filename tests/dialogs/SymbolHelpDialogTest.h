#pragma once
// The symbol-help dialog over the real stand-ins: the simulated engine with a
// CPU, its charts and their parameters, the symbol browser control with a
// symbol table, the host's project access, the grid kit and the language
// library. A user drives the dialog through the dialog driver.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ComTest.h"
#include "DialogHost.h"
#include "DialogWatcher.h"
#include "DlgQORSymbolHelp.h"
#include "EngineRecords.h"

namespace symbolhelptest {

// Paths of the test project in the engine.
constexpr char kCpu[] = "CPU1";
constexpr char kChart[] = "CPU1/Tank";
constexpr char kBlockInput[] = "CPU1/Tank/Sub/Ctrl/PV";       // kind 13, REAL
constexpr char kBlockOutput[] = "CPU1/Tank/Sub/Ctrl/LMN";     // kind 14
constexpr char kBlockInOut[] = "CPU1/Tank/Sub/Ctrl/PAR";      // kind 15
constexpr char kChartInput[] = "CPU1/Tank/In";                // kind 27
constexpr char kChartOutput[] = "CPU1/Tank/Out";              // kind 28
constexpr char kChartInOut[] = "CPU1/Tank/InOut";             // kind 29

constexpr char kCaption[] = "Connect Global Variable";

// A message box the dialog showed.
struct Message
{
    std::string caption;
    std::string text1;
    std::string text2;
    HWND owner = nullptr;
};

struct RunResult
{
    INT_PTR result = 0;
    qortest::DialogView opened;          // the dialog as it had initialised
    std::vector<Message> messages;       // in the order they opened
    std::vector<std::string> problems;
};

class SymbolHelpDialogTest : public qortest::ComTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog's fields as the command sets them for a parameter of the engine.
    void Prepare(CDlgQORSymbolHelp& dialog, const char* parameterPath, IEC_DATA_TYPE type = IEC_REAL,
                 int maxNameLength = 49);
    // Runs the dialog; a user does the actions in it and answers each message box with OK.
    RunResult Run(CDlgQORSymbolHelp& dialog, qortest::Actions actions);

    // A click on the browser's node of a full path, as a user makes it.
    static qortest::Action SelectSymbol(const std::string& path);
    // A check that the dialog is open and shows the dialog's caption.
    static qortest::Action ExpectOpen(const std::string& name);

    // The engine's object of a path, and the record and the blob record's full
    // path of a global variable of the CPU.
    static ObjectId Id(const std::string& path);
    static Iec_GlobalVar GlobalVarRecord(const std::string& name);
    static std::string FullPathOf(const std::string& name);
    // A global variable's blob record with the full path.
    static void SetFullPath(const std::string& name, const char* fullPath);
    // The test project, loaded anew.
    static void LoadProject();
    // The whole engine as JSON.
    static std::string EngineDump();
    // The names of the CPU's global variables, in the engine's order.
    static std::vector<std::string> GlobalVars();
    // The chart's aliases in the engine (alias to symbol path).
    static nlohmann::json ChartAliases();

    qortest::DialogHost host;   // first: the thread's windows on its own desktop
    ObjectId cpuId = 0;
};

// A symbol table for the browser with the symbols the tests select.
std::string SymbolTable();

} // namespace symbolhelptest
