// qorhost.exe run on small scripts: what it prints and its exit status.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Object paths in the scripts join these names with slashes, as in "CPU1/Chart 1/Sub", so renaming
// an object here breaks scripts and expected output in many tests. The raw string hands the
// backslash pairs to the JSON parser unchanged: the alias Inlet stands for _device\Io.Valve1 with
// a single backslash.
const char PROJECT[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {"name": "P", "path": "C:\\P", "file": "P.prj", "children": [
    {"kind": "resource", "name": "CPU1", "children": [
      {"kind": "chart", "name": "Chart 1", "aliases": {"Inlet": "_device\\Io.Valve1"},
       "children": [{"kind": "chart", "name": "Sub"}]}]}]}
})";

// SetUp does not write this table; a test that needs it writes it as symbols.json itself.
const char SYMBOLS[] = R"({"format": "k4symbrw-symbols", "version": 1, "symbols": [
  {"path": "Io.Valve1", "typeName": "BOOL", "flags": 2, "accessFlags": "0x02000000", "id": 1}]})";

// A block input to connect, an alias of its chart and a global variable, with
// texts of the ANSI code page (1252) that the module works in.
const char STATION[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {"name": "Wasserwerk", "path": "C:\\Wasserwerk", "children": [
    {"kind": "resource", "name": "Station", "children": [
      {"kind": "functionBlockType", "name": "MOTOR",
       "children": [{"kind": "inVarType", "name": "START", "dataType": "BOOL"}]},
      {"kind": "globalVar", "name": "Lüfter", "dataType": "BOOL", "comment": "Zuluft über Dach"},
      {"kind": "chart", "name": "Pumpen Süd", "aliases": {"Förderung": "_device\\Pumpe1.Freigabe"},
       "children": [{"kind": "functionBlock", "name": "Pumpe1", "type": "MOTOR",
                     "children": [{"kind": "inVar", "name": "START"}]}]}]}]}
})";

// The path begins with the resource's name, Station, where the alias in the project has "_device\"
// in front of Pumpe1.Freigabe. The comment's umlauts are there to be found again in the dialog's
// text. The tests that load this table expect it to be accepted without the format and version
// members that SYMBOLS has.
const char STATION_SYMBOLS[] = R"({"symbols": [
  {"path": "Station.Pumpe1.Freigabe", "typeName": "BOOL", "flags": 2, "accessFlags": "0x03000000",
   "comment": "Freigabe über Schütz", "id": 1}]})";

// The station loaded, the module initialised, the symbol-help dialog opening at the pump's release.
const char STATION_START[] = "project station.json\nsymbols station-symbols.json\nload\ncall UVX_Initialize\n"
                             "registry PathInSymbolHelp \"_device\\\\Pumpe1.Freigabe\"\n";
// The connection command on the pump's input, with the buffer's preset text.
std::string Connect(const std::string& name = "''")
{
    // The name goes between double quotes as it is, so quotes or backslashes in it must already be
    // escaped for the script. The default is two single quotes, which reach the buffer as text, so
    // the preset is not empty. The line ends with its newline and can be followed directly by the
    // next step.
    return "call UVX_GlobalVarConnect cpuId=Station parameterId=\"Station/Pumpen Süd/Pumpe1/START\" parameterType=1 "
           "name=\"" + name + "\" maxLen=50\n";
}

// What one run of the host leaves behind for the checks. Host fills it in completely only when the
// process could be started.
struct HostRun
{
    // The preset is none of the statuses the tests expect, so a host that did not start cannot
    // pass for a run. The tests know 0 for a script that held, 1 for failed expectations or
    // statuses an export cannot give, 2 for a fault in the script and 3 for a crash or hang in a
    // sweep.
    DWORD exitCode = 0xFFFFFFFF;
    // Standard output and standard error together, byte for byte as the host wrote them; expected
    // line ends are therefore "\r\n".
    std::string output;
};

// Gives each test a folder with the common project files and a way to run the host on a script in
// it. The folder is named after the process, so tests run by one process share it and find the
// files of earlier ones still there. A test that needs more than the three files of SetUp, or
// other contents, must write them itself.
class QorHostTest : public ::testing::Test
{
protected:
    // Google Test calls this before each test on a new fixture object, so the three files are back
    // to their original text even if an earlier test wrote over them.
    void SetUp() override
    {
        // GetTempPathA gives a path that ends in a backslash, so the folder's name can be appended
        // directly.
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "qorhost-test-" + std::to_string(GetCurrentProcessId()) + "\\";
        // From the second test of a process on, the folder exists and this call fails, which makes
        // no difference to the writes below.
        CreateDirectoryA(m_folder.c_str(), nullptr);
        Write("project.json", PROJECT);
        Write("station.json", STATION);
        Write("station-symbols.json", STATION_SYMBOLS);
    }

    // Replaces a file of that name, since an ofstream truncates by default.
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps each "\n" a single byte and the UTF-8 texts untouched; in text mode
        // Windows would turn the line ends into "\r\n".
        std::ofstream file(m_folder + name, std::ios::binary);
        file << text;
    }

    // Runs qorhost.exe (beside this test) on a script with the given lines.
    HostRun Host(const std::string& script, const std::string& options = "")
    {
        // The script's name is fixed, so a test that runs the host several times replaces it each
        // time. The host's messages start with this name and a line number counted from 1, as in
        // "test.qorhost:4:", which is what the tests search for.
        Write("test.qorhost", script);
        char exe[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string folder(exe);
        // Cuts the program's name off and keeps the backslash, so that "qorhost.exe" can be
        // appended. Without a backslash find_last_of gives npos, npos + 1 is 0, and the folder
        // becomes empty.
        folder.erase(folder.find_last_of('\\') + 1);
        // Both paths are quoted because the build or temp folder may contain spaces. The options
        // are not, so that a text such as "--calls --trace" arrives as two arguments.
        std::string command = "\"" + folder + "qorhost.exe\" " + options + " \"" + m_folder + "test.qorhost\"";

        // TRUE makes the handles of the pipe inheritable, which the write end must be to reach the
        // host as its output.
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE hRead = nullptr, hWrite = nullptr;
        EXPECT_TRUE(CreatePipe(&hRead, &hWrite, &sa, 0));
        // Takes the read end out of the inheritance again; it stays with this process alone.
        SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // Without this flag CreateProcess ignores the three handles set below. They also need the
        // inheritance that the call switches on with its TRUE.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        // Errors go into the same pipe as the output, so both appear in the order in which they
        // were written.
        si.hStdError = hWrite;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION pi = {};
        HostRun run;
        // With no application name given, the program is taken from the first quoted part of the
        // command line. The host's current folder is its own and not the script's; the tests
        // nevertheless find files such as state.json beside the script, because the host resolves
        // a script's file names from there.
        BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si,
                                      &pi);
        // This process must give up its copy of the write end. As long as it is open the pipe has
        // a writer, and PeekNamedPipe below could not fail to report that the last one is gone.
        CloseHandle(hWrite);
        EXPECT_TRUE(started) << command;
        // If the start failed, pi holds no handles to wait for or close, and the run goes back
        // with its preset exit code and no output.
        if (started) {
            // Read until the host has ended, then what it left in the pipe: processes that
            // Wine starts from it (a desktop's explorer.exe) hold the pipe for longer.
            for (bool ended = false;;) {
                DWORD waiting = 0;
                // Peeking returns at once, even on an empty pipe. A plain ReadFile would block
                // there for as long as some other process keeps the write end open, even after the
                // host has ended.
                if (!PeekNamedPipe(hRead, nullptr, 0, nullptr, &waiting, nullptr))
                    break;   // no writer left
                if (waiting) {
                    char buffer[4096];
                    DWORD n = 0;
                    // Asks for no more than is waiting, so the read does not block, and for no
                    // more than the buffer holds. With 10000 bytes waiting, three rounds take
                    // 4096, 4096 and 1808 bytes.
                    if (!ReadFile(hRead, buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &n, nullptr))
                        break;
                    // Appends by length, so a zero byte in the output does not cut it short.
                    run.output.append(buffer, n);
                } else if (ended) {
                    // The pipe was found empty in a round that began after the host's end was
                    // seen, so nothing the host wrote is still missing.
                    break;
                } else {
                    // Waits up to 20 ms for the host to end, which also paces the polling. The
                    // loop does not stop here: the end is only noted and the pipe looked at once
                    // more, since the host may have written between the peek and its end.
                    ended = WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0;
                }
            }
            // The loop can also end because no writer is left, and a process may close its output
            // before it ends. Without this wait GetExitCodeProcess could then give STILL_ACTIVE
            // (259) in place of the exit status.
            WaitForSingleObject(pi.hProcess, INFINITE);
            GetExitCodeProcess(pi.hProcess, &run.exitCode);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        CloseHandle(hRead);
        return run;
    }

    // Ends in a backslash, so file names are appended to it without a separator.
    std::string m_folder;
};

// Passes if the text occurs anywhere in the output and otherwise shows the whole output, which is
// usually needed to see what happened. The argument run is expanded twice, so pass a variable and
// not a call of Host.
#define EXPECT_OUTPUT(run, text) EXPECT_NE(std::string::npos, (run).output.find(text)) << (run).output

// The basic run: call lines with their out values, an echo, and a closing count. The script has 12
// lines and the host counts each as a step, the echo and the expectations included.
TEST_F(QorHostTest, PrintsEachCallAndPasses)
{
    // The "#" in the echo line must come out as text. CPU1 is given once bare and once in quotes,
    // and both forms must mean the same object.
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\nexpect status=0\n"
                   "echo == the chart menu: items # 0 and 1\n"
                   "call UVX_ChartMenuItemGet cpuId=CPU1 index=0\nexpect available=1 flag=1 id=6415\n"
                   "call UVX_ChartMenuItemGet cpuId=\"CPU1\" index=1\nexpect available=0 text=\"\"\n"
                   "call UVX_Uninitialize\nunload\nexpect calls GXForceTerminate=1\n");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_OUTPUT(run, "UVX_Initialize() -> 0\r\n");
    // Pins the layout of a call line: the arguments from the script, the status after the arrow,
    // then the out values in the order of the parameters. Texts stand in quotes, names of objects
    // without a space do not.
    EXPECT_OUTPUT(run, "UVX_ChartMenuItemGet(cpuId=CPU1, index=0) -> 0  available=1 text=\"Upload values\" id=6415 "
                       "flag=1\r\n");
    // The line end in front of the text proves that the echo starts a line of its own.
    EXPECT_OUTPUT(run, "\r\n== the chart menu: items # 0 and 1\r\n");
    EXPECT_OUTPUT(run, "OK: 12 steps");
}

TEST_F(QorHostTest, FailedExpectationStopsTheRunWithItsLine)
{
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\nexpect status=1\ncall UVX_Uninitialize\n");
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_OUTPUT(run, "test.qorhost:4: expectation failed: UVX_Initialize: status is \"0\", expected = \"1\"");
    // The search cannot hit the call that did run, because "UVX_Uninitialize" is not contained in
    // "UVX_Initialize".
    EXPECT_EQ(std::string::npos, run.output.find("UVX_Uninitialize")) << "stopped";
    EXPECT_OUTPUT(run, "unload ExtFuncs.dll (end of script)");
}

TEST_F(QorHostTest, KeepGoingCountsTheFailures)
{
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\nexpect status=1\nexpect status!=0\n"
                   "expect object CPU1/Nothing\nexpect no object \"CPU1/Chart 1\"\nexpect children CPU1 Chart\n",
                   "--keep-going");
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_OUTPUT(run, ":6: expectation failed: no object \"CPU1/Nothing\"");
    EXPECT_OUTPUT(run, ":7: expectation failed: object \"CPU1/Chart 1\" exists");
    EXPECT_OUTPUT(run, ":8: expectation failed: children of \"CPU1\" are [\"Chart 1\"], expected [\"Chart\"]");
    EXPECT_OUTPUT(run, "FAILED: 5 expectation(s) did not hold");
}

// Separates a script that is wrong from an expectation that fails: a wrong step gives exit status
// 2 and a message with "error" where a failed expectation gives 1.
TEST_F(QorHostTest, ScriptFaultsEndWithTwo)
{
    struct Case
    {
        const char* script;
        // The part of the output to find. It starts at the colon before the line number, and some
        // entries stop early, so only the beginning of the message is fixed.
        const char* message;
    };
    const Case cases[] = {
        {"project project.json\nload\ncall UVX_Nothing\n", ":3: error: the host knows no export \"UVX_Nothing\""},
        {"project project.json\nload\ncall UVX_ChartContainerInit cpuId=CPU9\n",
         ":3: error: no object \"CPU9\" in the project"},
        {"project project.json\nload\ncall UVX_ChartContainerInit cpu=CPU1\n",
         ":3: error: UVX_ChartContainerInit: \"cpu=CPU1\" is no argument; the parameters are hParentWindow cpuId "
         "transId"},
        {"load\ncall UVX_Initialize\nexpect size=x\n", ":3: error: UVX_Initialize has no value \"size\""},
        {"frobnicate\n", ":1: error: \"frobnicate\" is no step"},
        {"project missing.json\n", ":1: error: the engine refuses the project"},
        {"call UVX_Initialize\n", ":1: error: no module is loaded (load)"},
        {"answer Maybe\n", ":1: error: \"Maybe\" is no button"},
        {"dialog frobnicate\n", ":1: error: \"frobnicate\" is no action"},
        {"dialog click\n", ":1: error: click takes a control"},
        {"dialog click 6677 at 5\n", ":1: error: at takes a point of the control: X,Y in pixels"},
        {"dialog Shift+click OK at -1,2\n", ":1: error: at takes a point of the control"},
        {"dialog Alt+click OK\n", ":1: error: \"Alt+click\": a click takes Shift+ and Ctrl+ only"},
        {"dialog Shift+focus OK\n", ":1: error: \"Shift+focus\" is no action"},
        {"dialog key Hyper\n", ":1: error: key takes a key"},
        {"dialog check 6601\n", ":1: error: check takes a control and FIELD=VALUE"},
        {"dialog check 6601 colour=red\n", ":1: error: \"colour\" is no field of a control"},
        {"returns Nothing result=1\n", ":1: error: \"Nothing\" is no function of a stand-in library"},
        {"returns gl_ObjectNameGet result=0\n", ":1: error: \"gl_ObjectNameGet\" is no function of a stand-in library"},
        {"returns K4QOR_IsRootPlan\n", ":1: error: usage: returns FUNCTION [next] NAME=VALUE ... | returns FUNCTION "
                                         "default"},
        {"returns K4QOR_IsRootPlan chartId=1\n", ":1: error: K4QOR_IsRootPlan has no value \"chartId\" to set; its "
                                               "values are result"},
        {"returns K4QOR_IsRootPlan result=maybe\n", ":1: error: K4QOR_IsRootPlan: result takes true or false, not "
                                                  "\"maybe\""},
        {"returns K4QOR_IsCompatible pMessageId=many\n", ":1: error: K4QOR_IsCompatible: pMessageId takes a number, "
                                                       "not \"many\""},
        {"project project.json\nreturns K4QOR_RootPlanFromVarOrBlock rootChartId=CPU9\n",
         ":2: error: no object \"CPU9\" in the project"},
        {"throws K4QOR_IsRootPlan weird\n", ":1: error: usage: throws FUNCTION [next] [std|bad_alloc|classlib|unknown] "
                                          "[\"TEXT\"]"},
        {"show calls\n", ":1: error: usage: show trace|calls on|off | show calls FILE"},
        {"project project.json\nload\ncall UVX_EditMenuItemGetV6_1 cpuId=CPU1 index[2]=0\n",
         ":3: error: UVX_EditMenuItemGetV6_1: \"index[2]\": only a char[N] or u16[N] parameter takes a size"},
        {"project project.json\nload\ncall UVX_EditMenuItemGetV6_1 cpuId=CPU1 text[x]=\"\"\n",
         ":3: error: UVX_EditMenuItemGetV6_1: \"text[x]\": only a char[N] or u16[N] parameter takes a size"},
        {"project project.json\nload\ncall UVX_BlockDialog cpuId=CPU1 objectId=CPU1 pOffline[1]=1,2\n",
         ":3: error: parameter pOffline: more than 1 words"},
        {"com Nothing hr=E_FAIL\n", ":1: error: \"Nothing\" is no method of a COM stand-in"},
        {"com GetIdDevice hr=E_FAIL status=1\n", ":1: error: GetIdDevice has no status word to set"},
        {"com setAlias hr=maybe\n", ":1: error: setAlias: hr takes an HRESULT (S_OK, S_FALSE, E_FAIL, ... or a "
                                    "number), not \"maybe\""},
        {"com setAlias next status=1\n", ":1: error: setAlias: an answer gives hr=HRESULT"},
        {"com setAlias hr=E_FAIL later\n", ":1: error: usage: com METHOD [next] hr=HRESULT [status=N] [run]"},
        {"com refuse Nothing\n", ":1: error: \"Nothing\" is no class of a COM stand-in"},
        {"com refuse VEKAccess hr=S_OK\n", ":1: error: com refuse: hr takes a failure"},
        {"com serve\n", ":1: error: usage: com refuse CLASS [hr=HRESULT] | com serve CLASS"},
        {"returns getAliases result=0\n", ":1: error: getAliases is a method of a COM stand-in; the com step sets its "
                                          "answers"},
        {"throws keybd_event\n", ":1: error: keybd_event is a Windows function that the host logs; it takes no "
                                 "outcomes"},
        {"expect com.nothing=1\n", ":1: error: \"com.nothing=1\": the COM stand-ins' values are com.live"},
    };
    for (const Case& c : cases) {
        // Each case is a process of its own, so nothing one script sets up can hide the fault of
        // the next.
        HostRun run = Host(c.script);
        EXPECT_EQ(2u, run.exitCode) << c.script;
        EXPECT_OUTPUT(run, c.message);
    }
}

// A message box must be answered by the script or count as a failure. The four runs cover a
// fitting answer, none at all, one for a button the dialog lacks, and one too many; the last three
// end with status 1.
TEST_F(QorHostTest, DialogsAreAnsweredFromTheScriptOnly)
{
    const std::string start = "project project.json\nload\ncall UVX_Initialize\n";
    // The null pointer for update makes the module report an internal error in a message box with
    // only an OK button and return 1, which gives the tests a dialog at will.
    const std::string refused = "call UVX_OnExtrasMenuItem cpuId=CPU1 update=null\n";

    HostRun answered = Host(start + "answer OK\n" + refused + "expect status=1 dialogs=1 dialog.answer=OK "
                                                          "dialog.text~\"<update> == NULL\" dialog.icon=hand "
                                                          "dialog.buttons=OK\n");
    EXPECT_EQ(0u, answered.exitCode) << answered.output;
    EXPECT_OUTPUT(answered, "    dialog \"QOR Charts (jres:510)\" icon=hand buttons=OK \"An internal error occurred");

    HostRun unanswered = Host(start + refused);
    EXPECT_EQ(1u, unanswered.exitCode);
    EXPECT_OUTPUT(unanswered, ":4: expectation failed: dialog \"QOR Charts (jres:510)\": no answer was queued");

    HostRun noSuchButton = Host(start + "answer Yes\n" + refused);
    EXPECT_EQ(1u, noSuchButton.exitCode);
    EXPECT_OUTPUT(noSuchButton, "Yes: the dialog has no such control");

    HostRun leftOver = Host(start + "answer OK OK\n" + refused);
    EXPECT_EQ(1u, leftOver.exitCode);
    EXPECT_OUTPUT(leftOver, ":5: expectation failed: 1 queued answer(s) found no dialog");
}

// A dialog step queues a list of actions and checks that run when the next dialog opens. The first
// run checks the text and the focused button and closes the box with Enter; the second has a check
// that does not hold.
TEST_F(QorHostTest, DialogStepsActAsAUserAndCheckWhatTheDialogShows)
{
    const std::string start = "project project.json\nload\ncall UVX_Initialize\n";
    const std::string refused = "call UVX_OnExtrasMenuItem cpuId=CPU1 update=null\n";

    HostRun driven = Host(start + "dialog check 6601 text~\"internal error\" visible=1 enabled=1 check OK focused=1 "
                                  "key Enter\n" +
                          refused + "expect status=1 dialogs=1 dialog.answer~\"key Enter\"\n");
    EXPECT_EQ(0u, driven.exitCode) << driven.output;
    // The dialog's line lists the actions as they were carried out, separated by commas and with
    // the quotes of the script removed.
    EXPECT_OUTPUT(driven, "-> check 6601 text~internal error visible=1 enabled=1, check OK focused=1, key Enter");

    HostRun wrong = Host(start + "dialog check 6601 text=Nothing click OK\n" + refused);
    EXPECT_EQ(1u, wrong.exitCode);
    EXPECT_OUTPUT(wrong, ":5: expectation failed: dialog \"QOR Charts (jres:510)\": check 6601 text=Nothing: text is "
                         "\"An internal error occurred while the command was carried out.\", expected = \"Nothing\"");
}

// Covers both forms of the step: with a file name the whole state goes to that file, with an
// object its part goes to the output, where the child Sub shows that children are included.
TEST_F(QorHostTest, DumpsTheEngineState)
{
    HostRun run = Host("project project.json\ndump state.json\ndump object \"CPU1/Chart 1\"\n");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, "\"name\": \"Sub\"");
    std::ifstream file(m_folder + "state.json");
    // The parentheses around the first iterator are needed: without them C++ reads the line as the
    // declaration of a function named text.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("\"format\": \"q9datmod-project\"")) << text;
}

TEST_F(QorHostTest, ARunHasTheComStandInsAliasesAndASymbolTable)
{
    Write("symbols.json", SYMBOLS);
    // A symbol with an id but no path, which the symbol browser has to refuse.
    Write("broken.json", R"({"symbols": [{"id": 1}]})");
    HostRun run = Host("project project.json\nsymbols symbols.json\n"
                       "expect object \"CPU1/Chart 1\" aliases~\"Inlet\"\n");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, "symbols symbols.json\r\n");
    // The host registered the COM stand-ins beside it.
    char path[MAX_PATH] = "";
    LONG size = sizeof path;
    // ASSERT ends the test here if the key is missing, so the path is not examined without having
    // been filled. The size goes in as the buffer's length in bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT,
                                            "CLSID\\{204380BE-3445-4001-B3DF-49BF74F9CDC8}\\InprocServer32",
                                            path, &size));
    const std::string registered(path);
    EXPECT_NE(std::string::npos, registered.find("k4symbrw.dll")) << registered;

    HostRun broken = Host("symbols broken.json\n");
    EXPECT_EQ(2u, broken.exitCode);
    // A refused table is a fault of the script, hence status 2. The text after the colon comes
    // with the place in the JSON document: /symbols/0/path is the path of the first symbol.
    EXPECT_OUTPUT(broken, ":1: error: the symbol browser refuses the table: ");
    EXPECT_OUTPUT(broken, "/symbols/0/path: a symbol has a path");
}

// Calls the same export under two setups. With ScriptCopyPaste set to 1 no block types are
// imported and five units are created; with the value deleted and the import told to fail, the
// import is called once, the export returns 1 and no unit is created.
TEST_F(QorHostTest, StandInsAndRegistryAreSetUpFromTheScript)
{
    // The counts of "expect calls" are those of the latest export call and not of the whole
    // script: gl_UnitCreate is 5 after the first ChartContainerInit and 0 after the second.
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\n"
                       "chartlib tasks CPU1 Fast Slow\n"
                       "registry ScriptCopyPaste 1\n"
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\n"
                       "expect status=0\nexpect calls K4QOR_ASBlockTypeImport=0 gl_UnitCreate=5\n"
                       "expect children CPU1 Fast Slow \"Chart 1\"\n"
                       "registry delete ScriptCopyPaste\nchartlib response blockTypeImport failed\n"
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\nexpect status=1\n"
                       "expect calls K4QOR_ASBlockTypeImport=1 gl_UnitCreate=0\n"
                       "testmode CPU1 on\ncall UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n"
                       "expect update=1\nexpect calls OnlRenameBlock=1\n",
                       "--calls --trace");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, " ms k4chrtfn K4QOR_ASTaskImport(hParent=main, cpuId=CPU1, bShowMessage=true, transId=3) -> "
                       "RESPONSE_OK\r\n");
    // A log line gives the library, the function and its arguments. An out parameter shows its
    // value before and after the call, so unitId=0x0->... means that it went in as zero and came
    // back as the new unit, written as the object's path.
    EXPECT_OUTPUT(run, " ms engine gl_UnitCreate(unitsId=Global declarations/Units, unitName=\"ms\", "
                       "unitId=0x0->Global declarations/Units/ms, prevTransactionId=3) -> 0\r\n");
    EXPECT_OUTPUT(run, " ms trace 2 UVX_ChartContainerInit [ExtFuncs (");
    EXPECT_OUTPUT(run, " ms k4livfns OnlRenameBlock(hParent=main, cpuId=CPU1, objectId=CPU1/Chart 1, transId=65535) -> "
                       "RESPONSE_OK\r\n");
}

// The lines of the call log printed under the step whose line starts with stepLine.
std::vector<std::string> LogOfStep(const std::string& output, const std::string& stepLine)
{
    std::vector<std::string> lines;
    // The newline in front makes the text match at the start of a line only, so the first line of
    // the output itself cannot be found. If several steps start with the same text, the first is
    // taken.
    size_t at = output.find("\n" + stepLine);
    // An unknown step gives an empty list, the same as a step without log lines; a Find in it then
    // returns 0, which is also its size, and the caller's EXPECT_LT fails.
    if (at == std::string::npos)
        return lines;
    // at stood on the newline before the step's line; it moves to the one that ends it, so the
    // loop starts with the line after.
    at = output.find('\n', at + 1);
    // Log lines are told from steps by four leading spaces, and the first line without them ends
    // the list. At the end of the output at + 1 equals its size, which compare accepts as an empty
    // rest that does not match.
    while (at != std::string::npos && output.compare(at + 1, 4, "    ") == 0) {
        const size_t end = output.find('\n', at + 1);
        // If the last line has no newline, end is npos and the length becomes very large; substr
        // then takes what is left, and the loop ends because at is npos.
        std::string line = output.substr(at + 1, end - at - 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The four spaces stay in the stored line; the check of the times skips exactly that many
        // characters.
        lines.push_back(line);
        at = end;
    }
    return lines;
}

// Where in lines the first one after from that contains text stands; lines.size() for none.
size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0)
{
    // Starts at from itself and not after it. A from equal to lines.size() is allowed and gives
    // lines.size() again, so a search that failed makes the searches chained to it fail as well.
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return lines.size();
}

// Calls into different libraries must form one list in calling order and not one list per library.
// The log is switched on by a step in the middle of the script here, and not by --calls.
TEST_F(QorHostTest, TheCallLogIsOneListInTheOrderOfTheCallsWithTheirTimes)
{
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\nregistry ScriptCopyPaste 1\n"
                       "testmode CPU1 on\nshow calls on\nshow calls calls.txt\n"
                       "answer OK\ncall UVX_OnExtrasMenuItem cpuId=CPU1 update=null\n"
                       "call UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n"
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\n");
    ASSERT_EQ(0u, run.exitCode) << run.output;

    // Across the libraries, in the order the module called them.
    const std::vector<std::string> menu = LogOfStep(run.output, "UVX_OnEditMenuItem(");
    const char* const order[] = {
        " ms k4chrtfn K4QOR_GetTime() -> \"",
        " ms k4chrtfn K4QOR_CheckVersionVEK_V70(bShowMessage=false->false) -> true",
        " ms k4chrtfn K4QOR_CheckDataVersion(cpuId=CPU1, transId=65535, bShowMessage=true, pMessage=null->null) -> "
        "true",
        " ms k4livfns IsInTestMode(cpuId=CPU1) -> true",
        " ms k4livfns OnlRenameBlock(hParent=main, cpuId=CPU1, objectId=CPU1/Chart 1, transId=65535) -> RESPONSE_OK",
    };
    size_t at = 0;
    for (const char* text : order) {
        // Continues from where the previous text was found, so the five calls must appear in this
        // order, while other calls may stand between them.
        at = Find(menu, text, at);
        // ASSERT and not EXPECT: once one call is missing, at is past the end and the remaining
        // searches would only repeat the failure.
        ASSERT_LT(at, menu.size()) << text << "\n" << run.output;
    }
    // Each line starts with the time since the export was called; the times do not decrease.
    double last = 0;
    for (const std::string& line : menu) {
        char* end = nullptr;
        // Skips the four spaces and reads the number; strtod passes over further blanks by itself
        // and leaves end at the first character after the number.
        const double ms = std::strtod(line.c_str() + 4, &end);
        // What follows the number must be " ms ", which also catches a line without a time, since
        // strtod then leaves end where it started.
        ASSERT_EQ(0, std::strncmp(end, " ms ", 4)) << line;
        // Equal times are allowed, because two calls can fall into the same step of the clock.
        EXPECT_LE(last, ms) << line;
        last = ms;
    }

    // The registry through the settings library, the engine's out parameters with their presets, a message box.
    const std::vector<std::string> init = LogOfStep(run.output, "UVX_ChartContainerInit(");
    EXPECT_LT(Find(init, " ms k4setlib K4TL_K4GetKeyDataDW(key=\"\\\\QOR\", valueName=\"ScriptCopyPaste\", "
                         "dwReserved=0, value=0->1) -> 0x00000000"),
              init.size())
        << run.output;
    EXPECT_LT(Find(init, " ms engine gl_GlobalDeclCreate(projectPath=\"C:\\\\P\", "
                         "globalDeclId=0x0->Global declarations, enumTypesId=0x0->Global declarations/Enumerations, "
                         "unitsId=0x0->Global declarations/Units, prevTransactionId=3) -> 0"),
              init.size())
        << run.output;
    const std::vector<std::string> refused = LogOfStep(run.output, "UVX_OnExtrasMenuItem(");
    EXPECT_LT(Find(refused, " ms dialog \"QOR Charts (jres:510)\" icon=hand buttons=OK -> OK"), refused.size())
        << run.output;

    // The file holds the steps from "show calls FILE" on, each with its call log.
    std::ifstream file(m_folder + "calls.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Position 0 means that the file starts with the first call after the step that named it, and
    // that the answer step between them adds no line. The plain "\n" is deliberate: the file is
    // read in binary and its lines end without the "\r" that the console output has.
    EXPECT_EQ(0u, text.find("UVX_OnExtrasMenuItem(cpuId=CPU1, update=null) -> 1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nUVX_OnEditMenuItem(cpuId=CPU1, objectId=\"CPU1/Chart 1\") -> 0  "
                                           "update=1\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find(" ms k4livfns IsInTestMode(cpuId=CPU1) -> true\n")) << text;
}

TEST_F(QorHostTest, ReturnsSetsWhatAStandInFunctionAnswersForTheNextOrEveryCall)
{
    const std::string connect = "call UVX_IsConnectable cpuId=CPU1 idA=\"CPU1/Chart 1\" idB=\"CPU1/Chart 1\"\n";
    // The number of OnlRenameBlock calls that follow tells what IsInTestMode answered: 1 for true,
    // 0 for false. No testmode step is used here, so the default answer is false.
    const std::string rename = "call UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n";
    const std::string create =
        "call UVX_ObjectCreate cpuId=CPU1 parentId=\"CPU1/Chart 1\" objectId=\"CPU1/Chart 1/Sub\"\n";
    // The first connect gets the verdict 0 and shows a message; the second is identical and must
    // succeed without a dialog, which proves that the answer was used up. With rename the order is
    // reversed: two calls both see true, and only the step with "default" returns them to false.
    // The two creations at the end differ only in the version check that refuses the second.
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\n"
                       // Verdict and message of the next call only; the message is the language library's.
                       "returns K4QOR_IsCompatible next pVerdict=0 pMessageId=1030\nanswer OK\n" +
                       connect +
                       "expect pResult=0 dialogs=1 dialog.caption~Connect "
                       "dialog.text=\"The data types of the two ends do not fit. | Connect variables of the same "
                       "data type.\"\n" +
                       connect + "expect pResult=1 dialogs=0\n"
                       // Both left as the module preset them.
                       "returns K4QOR_IsCompatible pVerdict=preset pMessageId=preset\n" +
                       connect +
                       "expect pResult=1 dialogs=0\n"
                       // Every call, until the default is back.
                       "returns IsInTestMode result=true\n" +
                       rename + "expect update=1\nexpect calls OnlRenameBlock=1\n" + rename +
                       "expect calls OnlRenameBlock=1\nreturns IsInTestMode default\n" + rename +
                       "expect calls OnlRenameBlock=0\n"
                       // The version check refuses and asks for its message.
                       "returns K4QOR_CheckVersionVEK_V70 next result=false bShowMessage=true\nanswer OK\n"
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\n"
                       "expect status=1 dialogs=1 dialog.text~\"does not fit this module\"\n"
                       // An answer with its out id, then a refusal that the creation passes on.
                       "returns K4QOR_RootPlanFromVarOrBlock next result=true rootChartId=\"CPU1/Chart 1\"\n" +
                       create + "expect status=0\nreturns K4QOR_CheckQORVersion next result=false\n" + create +
                       "expect status=1\n",
                       "--calls");
    ASSERT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, " ms k4chrtfn K4QOR_IsCompatible(hParent=main, cpuId=CPU1, dwReserved=0, idA=CPU1/Chart 1, "
                       "idB=CPU1/Chart 1, pVerdict=1->0, pMessageId=0->1030, transId=65535) -> true  "
                       "scripted=pVerdict,pMessageId\r\n");
    // With preset the values stay as they went in, 1->1 and 0->0, yet they still count as
    // scripted.
    EXPECT_OUTPUT(run, "pVerdict=1->1, pMessageId=0->0, transId=65535) -> true  scripted=pVerdict,pMessageId\r\n");
    EXPECT_OUTPUT(run, " ms k4livfns IsInTestMode(cpuId=CPU1) -> true  scripted=result\r\n");
    EXPECT_OUTPUT(run, " ms k4chrtfn K4QOR_CheckVersionVEK_V70(bShowMessage=false->true) -> false  "
                       "scripted=result,bShowMessage\r\n");
    EXPECT_OUTPUT(run, " ms k4chrtfn K4QOR_RootPlanFromVarOrBlock(objectId=CPU1/Chart 1/Sub, "
                       "rootChartId=0x0->CPU1/Chart 1, transId=65535) -> true  scripted=result,rootChartId\r\n");
    EXPECT_OUTPUT(run, " ms k4chrtfn K4QOR_CheckQORVersion(hParent=main, cpuId=CPU1, chartId=CPU1/Chart 1, "
                       "bFlag=false->false, bShowMessage=true, transId=65535) -> false  scripted=result\r\n");
}

// What the module makes of an outside library that throws: the menu handler's
// message box, and the next call runs as before.
TEST_F(QorHostTest, AStandInFunctionCanBeMadeToThrow)
{
    struct Case
    {
        // Goes into the throws step unchanged, with the quoted text where the kind takes one.
        const char* kind;
        const char* shown;
        const char* logged;
    };
    // Three messages for four kinds: running out of memory is reported in the same words whether
    // it comes as std::bad_alloc or as a CMemoryException pointer, and an int ends in the most
    // general message.
    const Case cases[] = {
        {"std \"boom\"", "An internal error occurred while the command was carried out.",
         "threw=std::runtime_error(\"boom\")"},
        {"bad_alloc", "Out of memory.", "threw=std::bad_alloc"},
        {"classlib", "Out of memory.", "threw=CMemoryException*"},
        {"unknown", "The command could not be carried out.", "threw=int 1"},
    };
    const std::string rename = "call UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n";
    for (const Case& c : cases) {
        // Each script renames twice. The first call meets the exception, gives status 1 and leaves
        // update at 0; the second must succeed, which shows that "next" covered one call and that
        // the module still works. The std::string around c.kind is needed because two plain
        // character pointers cannot be joined with +.
        HostRun run = Host("project project.json\nload\ncall UVX_Initialize\ntestmode CPU1 on\n"
                           "throws IsInTestMode next " + std::string(c.kind) + "\nanswer OK\n" + rename +
                               "expect status=1 update=0 dialogs=1 dialog.text=\"" + c.shown + "\"\n" + rename +
                               "expect status=0 update=1\n",
                           "--calls");
        EXPECT_EQ(0u, run.exitCode) << c.kind << "\n" << run.output;
        // A call that threw has no result, so its line lacks the arrow and names what was thrown.
        EXPECT_OUTPUT(run, std::string(" ms k4livfns IsInTestMode(cpuId=CPU1)  scripted=throw  ") + c.logged + "\r\n");
    }

    // An export that lets it out: the host reports the exception in place of a status.
    HostRun probe = Host("project project.json\nload SweepProbe.dll\nthrows IsInTestMode \"boom\"\n"
                         "call UVX_ChartHelp cpuId=CPU1\nexpect status=exception exception~boom\n");
    EXPECT_EQ(0u, probe.exitCode) << probe.output;
    EXPECT_OUTPUT(probe, "UVX_ChartHelp(cpuId=CPU1) -> exception: std::exception \"boom\"\r\n");
}

// A size in square brackets sets the length of the buffer the module gets, and the host counts the
// bytes changed behind it (overrun) and in front of it (underrun).
TEST_F(QorHostTest, BuffersAndArraysTakeTheSizeTheScriptGives)
{
    // The getter writes 50 bytes although the text has only 22 characters, so a buffer of 0 has 50
    // bytes behind it changed and one of 4 has 50 - 4 = 46, with "Rena" left inside. A buffer of
    // 64 holds everything and reports 0.
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\n"
                       "call UVX_EditMenuItemGetV6_1 cpuId=CPU1 index=0 text[64]=\"x\"\n"
                       "expect text=\"Rename block online...\" text.overrun=0 text.underrun=0 id.overrun=0\n"
                       // The getter writes the 50 bytes of its contract: the host sees what lands behind the buffer.
                       "call UVX_EditMenuItemGetV6_1 cpuId=CPU1 index=0 text[0]=\"\"\n"
                       "expect text=\"\" text.overrun=50 text.underrun=0\n"
                       "call UVX_EditMenuItemGetV6_1 cpuId=CPU1 index=0 text[4]=\"abc\"\n"
                       "expect text=\"Rena\" text.overrun=46\n"
                       "call UVX_BlockDialog cpuId=CPU1 objectId=CPU1 pOffline[2]=1,2 pOnline[0]=\n"
                       "expect pOffline=1,2 pOnline=\"\" pOnline.overrun=0\n");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    // An overrun is printed only when there is one; the underrun, which is 0 here, does not appear
    // in the line, although a script can still expect it.
    EXPECT_OUTPUT(run, "UVX_EditMenuItemGetV6_1(cpuId=CPU1, index=0, text[0]=\"\") -> 0  available=1 text=\"\" "
                       "text.overrun=50 id=1211 flag=0\r\n");
    EXPECT_OUTPUT(run, "UVX_BlockDialog(cpuId=CPU1, objectId=CPU1, pOffline[2]=1,2, pOnline[0]=) -> 0  "
                       "pOffline=1,2 pOnline=\r\n");

    // Bytes written in front of a buffer: the probe writes as many as its index says.
    HostRun probe = Host("project project.json\nload SweepProbe.dll\n"
                         "call UVX_ExtrasMenuItemGetV6_1 cpuId=CPU1 index=3\n"
                         "expect text.underrun=3 text.overrun=0\n"
                         "call UVX_ExtrasMenuItemGetV6_1 cpuId=CPU1 index=0 text[0]=\"\"\n"
                         "expect text.underrun=0\n");
    EXPECT_EQ(0u, probe.exitCode) << probe.output;
    EXPECT_OUTPUT(probe, "UVX_ExtrasMenuItemGetV6_1(cpuId=CPU1, index=3) -> 0  available=0 text=\"\" "
                         "text.underrun=3 id=0\r\n");
}

// The methods of the COM stand-ins answer what a script sets, with their work
// skipped or done; classes are refused as CoCreateInstance refuses them; the
// stand-ins' objects and open changes are values to expect.
TEST_F(QorHostTest, ComMethodsAndClassesAnswerAsTheScriptSays)
{
    // The connection is tried again and again, each time with a failure at a later point: the
    // class refused, the device id, the opening of the project, the alias being set, and finally
    // the alias being read. com.live=0 in between checks that the module has released its objects
    // on the way out.
    HostRun run = Host("project station.json\nsymbols station-symbols.json\nload\n"
                       // The methods are known from the stand-ins' load on, before any object was made.
                       "expect calls getAliases=0 GetIdDevice=0 CoCreateInstance=0\nexpect com.live=0\n"
                       "call UVX_Initialize\nregistry PathInSymbolHelp \"_device\\\\Pumpe1.Freigabe\"\n"
                       "com refuse VEKAccess\n" +
                           Connect() + "expect status=1\nexpect calls CoCreateInstance=1 OpenProjectFromVEK_byCPU=0\n"
                       "com refuse VEKAccess hr=E_OUTOFMEMORY\n" +
                           Connect() + "expect status=1\ncom serve VEKAccess\n"
                       // The next call only.
                       "com GetIdDevice next hr=E_FAIL\n" +
                           Connect() + "expect status=1\nexpect calls GetIdDevice=1 GetObjectAsync=0\n"
                       "expect com.live=0 com.k4vekacc.live=0\n"
                       // Every call, until the stand-in answers by itself again.
                       "com OpenProjectFromVEK_byCPU hr=E_UNEXPECTED\n" +
                           Connect() + "expect status=1\n" + Connect() +
                           "expect status=1\ncom OpenProjectFromVEK_byCPU default\n"
                       // S_FALSE with the work done: the chart has the alias, the module takes the answer
                       // as a refusal (1204) and ends the change. The edit stays open: the click on Cancel
                       // ends it as a grid window does, and that second setAlias is committed.
                       "com setAlias next hr=S_FALSE run\n"
                       "dialog click 6702 type \"Zulauf\" key Enter click Cancel\nanswer OK\n" +
                           Connect() + "expect status=2 dialogs=2 dialog.caption~jres:1204\n"
                       "expect object \"Station/Pumpen Süd\" aliases~\"Zulauf\"\n"
                       "expect com.live=0 com.changes=0 com.commits=1\n"
                       // Skipped, with a status word.
                       "com getAlias next hr=S_OK status=2\ndialog click Cancel\n" +
                           Connect("'Förderung'") + "expect status=2\n",
                       "--calls");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    // Without an hr the refusal is 0x80040154, the standard code for a class that is not
    // registered; the step with E_OUTOFMEMORY gives 0x8007000E below. In both cases the out
    // pointer stays null.
    EXPECT_OUTPUT(run, " ms ole32 CoCreateInstance(rclsid=VEKAccess, pUnkOuter=null, dwClsContext=CLSCTX_ALL, "
                       "riid=IVEKAccess, ppv=null->null) -> 0x80040154\r\n");
    EXPECT_OUTPUT(run, "riid=IVEKAccess, ppv=null->null) -> 0x8007000E\r\n");
    // Skipped work means that the method returned the scripted code (E_FAIL is 0x80004005) without
    // doing anything, so the id stays GUID_NULL.
    EXPECT_OUTPUT(run, " ms k4vekacc GetIdDevice(pId=GUID_NULL->GUID_NULL) -> 0x80004005  scripted=hr  "
                       "work=\"skipped\"\r\n");
    EXPECT_OUTPUT(run, " ms k4vekacc OpenProjectFromVEK_byCPU(cpuId=Station, transId=65535) -> 0x8000FFFF  "
                       "scripted=hr  work=\"skipped\"\r\n");
    // The word "run" in the script makes the difference: the method does its work and only its
    // result is replaced, by S_FALSE, which is 0x00000001.
    EXPECT_OUTPUT(run, " ms k4vekacc setAlias(chart=\"Station/Pumpen Süd\", symbolPath=\"_device\\\\Pumpe1.Freigabe\", "
                       "alias=\"Zulauf\", status=0->0) -> 0x00000001  scripted=hr  work=\"done\"\r\n");
    // The call itself succeeds and only the status word reports a problem, 0->2, so both hr and
    // status are listed as scripted.
    EXPECT_OUTPUT(run, " ms k4vekacc getAlias(chart=\"Station/Pumpen Süd\", alias=\"Förderung\", "
                       "symbolPath=null->null, status=0->2) -> 0x00000000  scripted=hr,status  work=\"skipped\"\r\n");
}

// The call log shows the keys the module sends, the owner of each message box,
// the class context of each creation and what the COM methods are given.
TEST_F(QorHostTest, TheCallLogShowsKeysOwnersClassContextsAndComArguments)
{
    // Three connections: one stopped by a failed engine call, which sends a key press and release;
    // one cancelled in the dialog; and one in test mode, where a message box appears. An
    // hParentWindow left out of the script means the host's main window, and only the explicit
    // null in the last call gives a box without an owner.
    HostRun run = Host(std::string(STATION_START) + "fault gl_ObjectCheck 0x20108 nth=1\n" + Connect() +
                           "expect status=1\nexpect calls keybd_event=2\n"
                           "dialog click Cancel\n" +
                           Connect() + "expect status=2 dialog.owner=main\n"
                           "testmode Station on\nanswer OK\n"
                           "call UVX_GlobalVarConnect hParentWindow=null cpuId=Station "
                           "parameterId=\"Station/Pumpen Süd/Pumpe1/START\" parameterType=1 name=\"''\" maxLen=50\n"
                           "expect status=2 dialog.owner=null\n",
                       "--calls");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    // F5 pressed, then released.
    const std::vector<std::string> refused = LogOfStep(run.output, "UVX_GlobalVarConnect(");
    // LogOfStep returns the first of the three connections, which is the one with the fault.
    const size_t press = Find(refused, " ms user32 keybd_event(bVk=F5, bScan=0, dwFlags=0, dwExtraInfo=0)");
    // The search starts at the press, so a release that came earlier does not count. If the press
    // is missing, press is lines.size(), release becomes the same and the check fails.
    const size_t release =
        Find(refused, " ms user32 keybd_event(bVk=F5, bScan=0, dwFlags=KEYEVENTF_KEYUP, dwExtraInfo=0)", press);
    EXPECT_LT(release, refused.size()) << run.output;
    // The expected text stops after "0x" because the address of the new object differs from run to
    // run. The next check has the same class created once more with another class context.
    EXPECT_OUTPUT(run, " ms ole32 CoCreateInstance(rclsid=VEKAccess, pUnkOuter=null, dwClsContext=CLSCTX_ALL, "
                       "riid=IVEKAccess, ppv=null->0x");
    EXPECT_OUTPUT(run, " ms ole32 CoCreateInstance(rclsid=VEKAccess, pUnkOuter=null, "
                       "dwClsContext=CLSCTX_INPROC_SERVER, riid=IVEKAccess, ppv=null->0x");
    EXPECT_OUTPUT(run, " ms ole32 CoCreateInstance(rclsid=QORSymbolBrowser, pUnkOuter=null, "
                       "dwClsContext=CLSCTX_INPROC_SERVER, riid=IOleObject, ppv=null->0x");
    EXPECT_OUTPUT(run, " ms k4vekacc OpenProjectFromVEK_byCPU(cpuId=Station, transId=65535) -> 0x00000000\r\n");
    // A GUID that belongs to an object of the project is printed as the path of that object, so
    // the log does not depend on the ids of a run.
    EXPECT_OUTPUT(run, " ms k4vekacc GetIdDevice(pId=GUID_NULL->Station) -> 0x00000000\r\n");
    EXPECT_OUTPUT(run, " ms k4vekacc GetIdObject(objectId=Station/Pumpen Süd, pId=GUID_NULL->Station/Pumpen Süd) -> "
                       "0x00000000\r\n");
    EXPECT_OUTPUT(run, " ms dialog \"Connect Global Variable\" icon=k4plugrs:127 buttons=");
    EXPECT_OUTPUT(run, "-> click Cancel  owner=main\r\n");
    EXPECT_OUTPUT(run, " ms dialog \"Globale Verschaltungen im Testmodus\" icon=none buttons=OK -> OK  owner=null\r\n");
}

// A text of the code page (1252) goes from the project document (UTF-8)
// through the engine, the COM stand-ins and the module's buffers and dialogs
// to the dump, the printed lines and the expectations; "type" types what the
// script's text means.
TEST_F(QorHostTest, TextsOfTheCodePageGoThroughProjectModuleDumpAndExpectations)
{
    // The umlauts are checked at each border: after loading, in the dialog, in the buffer on the
    // way in and out, in the log and in the dump. At the end the dump is loaded as a project, and
    // the copied chart must still have its alias, so a text damaged in either direction would be
    // noticed.
    HostRun run = Host("project station.json\nsymbols station-symbols.json\n"
                       "expect object \"Station/Pumpen Süd\" aliases~\"Förderung\"\n"
                       "expect object Station/Lüfter comment=\"Zuluft über Dach\"\n"
                       "expect children Station MOTOR Lüfter \"Pumpen Süd\"\n"
                       "load\ncall UVX_Initialize\nregistry PathInSymbolHelp \"_device\\\\Pumpe1.Freigabe\"\n"
                       "dialog check 6669 text~\"über Schütz\" click 6702 type \"Zulauf_Süd\" key Enter click OK\n" +
                           Connect() + "expect status=0 name=\"Zulauf_Süd\" dialogs=1 dialog.text~\"über Schütz\"\n"
                       "expect object \"Station/Pumpen Süd\" aliases~Zulauf_Süd\n"
                       "expect object Station/Zulauf_Süd kind=globalVar\n"
                       // The buffer's text reaches the module in the code page: the dialog opens at the alias.
                       "dialog click Cancel\n" +
                           Connect("'Förderung'") + "expect status=2 name=\"'Förderung'\"\n"
                       "copy \"Station/Pumpen Süd\" Station name=\"Pumpen Süd 2\"\n"
                       "dump state.json\nproject state.json\n"
                       "expect object \"Station/Pumpen Süd 2\" aliases~\"Zulauf_Süd\"\n",
                       "--calls");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, "UVX_GlobalVarConnect(cpuId=Station, parameterId=\"Station/Pumpen Süd/Pumpe1/START\", "
                       "parameterType=1, name=\"''\", maxLen=50) -> 0  name=\"Zulauf_Süd\"\r\n");
    // The typed text keeps its quotes in this line while the text of the check loses them.
    EXPECT_OUTPUT(run, "-> check 6669 text~über Schütz, click 6702, type \"Zulauf_Süd\", key Enter, click OK");
    EXPECT_OUTPUT(run, " ms k4vekacc getAliases(chart=\"Station/Pumpen Süd\", aliases=null->0x");
    EXPECT_OUTPUT(run, "status=0->0) -> 0x00000000  value=[\"Förderung\"]\r\n");
    // Log and script both double a backslash in a quoted text, so the four backslashes of the C++
    // literal are two in the output and one in the symbol's path.
    EXPECT_OUTPUT(run, " ms k4vekacc setAlias(chart=\"Station/Pumpen Süd\", symbolPath=\"_device\\\\Pumpe1.Freigabe\", "
                       "alias=\"Zulauf_Süd\", status=0->0) -> 0x00000000\r\n");
    EXPECT_OUTPUT(run, "copy Station/Pumpen Süd -> Station/Pumpen Süd 2\r\n");
    std::ifstream file(m_folder + "state.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("\"name\": \"Pumpen Süd\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"Zulauf_Süd\": \"_device\\\\Pumpe1.Freigabe\"")) << text;
}

// The sweep: each export call again with each engine call failed in turn and
// each pointer argument null, from the engine state before the call; the
// script goes on from the state after it.
TEST_F(QorHostTest, SweepRerunsEachCallFromTheStateBeforeIt)
{
    // ChartContainerInit returns 0 in each rerun, but the expect step after it must see the units
    // of the normal run, so the state is put back before each rerun and set to the normal result
    // at the end. The fault step before the last call excludes that call from the sweep.
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\n"
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\n"
                       "expect children \"Global declarations/Units\" ms mm m Nms^2 Kgm^2\n"
                       "call UVX_BlockTypeCopy cpuId=CPU1 destinationCpuId=CPU1 blockTypeId=CPU1 transId=4\n"
                       "fault iec_ObjectTypeGet 0x201FF nth=5\n"
                       "call UVX_ObjectDelete cpuId=CPU1 objectId=CPU1\n",
                       "--sweep");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    // Each engine call is failed in three ways: for good, busy once and busy twice. The number
    // after "#" counts the calls of that function within the export.
    EXPECT_OUTPUT(run, "UVX_ChartContainerInit(cpuId=CPU1, transId=3) -> 0\r\n"
                       "    sweep gl_ProjectPathGet#1 failed -> 0  unchanged\r\n"
                       "    sweep gl_ProjectPathGet#1 busy once -> 0  unchanged\r\n"
                       "    sweep gl_ProjectPathGet#1 busy twice -> 0  unchanged\r\n"
                       "    sweep gl_GlobalDeclCreate#1 failed -> 0  unchanged\r\n");
    // Busy twice: the units ms and m fail, the others are made.
    EXPECT_OUTPUT(run, "    sweep gl_UnitCreate#2 busy twice -> 0  changed: +Global declarations, "
                       "+Global declarations/Enumerations, +Global declarations/Units, "
                       "+Global declarations/Units/Kgm^2, +Global declarations/Units/Nms^2, "
                       "+Global declarations/Units/ms\r\n");
    // The fifth unit, Kgm^2, is the one missing. The list is sorted, shows six changes and gives
    // the rest as a number: seven objects were added, so "1 more" stands for the unit ms.
    EXPECT_OUTPUT(run, "    sweep gl_UnitCreate#5 failed -> 0  changed: +Global declarations, "
                       "+Global declarations/Enumerations, +Global declarations/Units, "
                       "+Global declarations/Units/Nms^2, +Global declarations/Units/m, "
                       "+Global declarations/Units/mm and 1 more\r\n");
    EXPECT_OUTPUT(run, "pResult=0\r\n    sweep pResult=null -> 0  unchanged\r\n");
    // "unload" directly after the call's line proves that no sweep lines were printed for the call
    // after the fault step.
    EXPECT_OUTPUT(run, "UVX_ObjectDelete(cpuId=CPU1, objectId=CPU1) -> 0\r\nunload");
    // The 21 runs fit seven engine calls, one for the project path, one for the declarations and
    // five for the units, times three ways to fail. The null run is pResult of UVX_BlockTypeCopy.
    // The text ends at "time " because the duration varies.
    EXPECT_OUTPUT(run, "sweep: 22 runs: 21 with a failed engine call, 1 with a null pointer; time ");
    // The parts add up to the 22 runs: 7 unchanged, 0 as unfaulted and 15 otherwise, where 15 is
    // five units times three failures. The reruns are not steps, so the count at the end is the 8
    // lines of the script.
    EXPECT_OUTPUT(run, "sweep: export calls swept 3, not swept after a fault step 1\r\n"
                       "sweep: statuses 0: 22\r\n"
                       "sweep: engine state unchanged 7, changed as unfaulted 0, changed otherwise 15\r\n"
                       "sweep: statuses that the exports cannot give: 0\r\n"
                       "OK: 8 steps");
}

// SweepProbe.dll answers a failed kind read with status 7 (UVX_ObjectDelete),
// a crash (UVX_ObjectCreate) or a hang (UVX_ObjectMovePre).
TEST_F(QorHostTest, SweepCatchesStatusesCrashesAndHangs)
{
    // Only the hang has the short run limit: on a loaded machine another run may take as long.
    struct Case
    {
        const char* call;
        const char* options;
        // A status that the export cannot give is counted and the sweep goes on to the end, which
        // gives 1. A crash or a hang ends the host at once with 3.
        DWORD exitCode;
        std::vector<const char*> output;
    };
    // The probe reads the kind once and does not try again, so "busy once" is already a failure
    // for it, and all three runs of UVX_ObjectDelete return 7, hence the count of 3. The other two
    // entries expect only the first run, since the host does not get past it.
    const Case cases[] = {
        {"UVX_ObjectDelete cpuId=CPU1 objectId=CPU1", "--sweep", 1,
         {"    sweep iec_ObjectTypeGet#1 busy twice -> 7  unchanged\r\n"
          "    sweep: FAILED: UVX_ObjectDelete cannot give status 7 (only 0 1 2)\r\n"
          "unload SweepProbe.dll (end of script)\r\n",
          "sweep: statuses that the exports cannot give: 3\r\n"
          "FAILED: 3 status(es) that the exports cannot give\r\n"}},
        {"UVX_ObjectCreate cpuId=CPU1 parentId=CPU1 objectId=CPU1", "--sweep", 3,
         {"    sweep iec_ObjectTypeGet#1 failed\r\n"
          "sweep: crash (exception 0xC0000005) in UVX_ObjectCreate, run iec_ObjectTypeGet#1 failed\r\n"}},
        {"UVX_ObjectMovePre cpuId=CPU1 newParentId=CPU1 objectId=CPU1", "--sweep --run-limit=1", 3,
         {"    sweep iec_ObjectTypeGet#1 failed\r\n"
          "sweep: hang: UVX_ObjectMovePre, run iec_ObjectTypeGet#1 failed still runs after 1 s\r\n"}},
    };
    for (const Case& c : cases) {
        HostRun run = Host(std::string("project project.json\nload SweepProbe.dll\ncall ") + c.call + "\n",
                           c.options);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.call;
        for (const char* text : c.output)
            EXPECT_OUTPUT(run, text);
    }
}

// A step whose dialogs went otherwise than the script meant drops what was
// queued for it: the answers of its dialogs that no dialog took, and the next
// answers of the stand-ins that no call took; the next call starts clean.
TEST_F(QorHostTest, AStepThatFailsOnItsDialogsLeavesNothingQueued)
{
    HostRun run = Host("project project.json\nload\ncall UVX_Initialize\n"
                       "returns IsInTestMode next result=true\nanswer Yes OK\n"
                       "call UVX_OnExtrasMenuItem cpuId=CPU1 update=null\n"
                       "call UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n"
                       "expect dialogs=0\nexpect calls IsInTestMode=1 OnlRenameBlock=0\n",
                       "--keep-going");
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_OUTPUT(run, ":6: expectation failed: dialog \"QOR Charts (jres:510)\": Yes: the dialog has no such control; "
                       "cancelled; 1 queued answer(s) found no dialog; the next answer(s) of IsInTestMode were not "
                       "used and are dropped\r\n");
    // The three complaints belong to one step and count as one failed expectation.
    EXPECT_OUTPUT(run, "FAILED: 1 expectation(s) did not hold");
}

// A project step starts a new scenario: the registry values and the answers
// that the stand-ins were given before it are gone.
TEST_F(QorHostTest, AProjectStepStartsFromTheDefaults)
{
    // Each setting before the second project step would show in the expectations if it survived:
    // the registry value would suppress the import, the failed response would give status 1, the
    // exception from K4QOR_GetTime would bring up a message box, and the answer true would lead
    // towards the rename.
    HostRun run = Host("project project.json\nregistry ScriptCopyPaste 1\nreturns IsInTestMode result=true\n"
                       "throws K4QOR_GetTime \"left over\"\ntestmode CPU1 on\nonline rename disabled\n"
                       "chartlib response blockTypeImport failed\n"
                       "project project.json\nload\ncall UVX_Initialize\n"
                       // Without ScriptCopyPaste the block types are imported, and the import succeeds.
                       "call UVX_ChartContainerInit cpuId=CPU1 transId=3\n"
                       "expect status=0\nexpect calls K4QOR_ASBlockTypeImport=1\n"
                       "call UVX_OnEditMenuItem cpuId=CPU1 objectId=\"CPU1/Chart 1\"\n"
                       "expect status=0 dialogs=0\nexpect calls IsInTestMode=1 OnlRenameBlock=0\n");
    EXPECT_EQ(0u, run.exitCode) << run.output;
}

// "load NAME" searches as LoadLibrary does; a name with a folder is a file of the script's folder.
TEST_F(QorHostTest, ALoadedNameWithAFolderIsTheScripts)
{
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string probe(exe);
    // Replaces the name of the test program by that of the probe, which lies in the same folder.
    probe.replace(probe.find_last_of('\\') + 1, std::string::npos, "SweepProbe.dll");
    CreateDirectoryA((m_folder + "modules").c_str(), nullptr);
    // FALSE lets the copy replace a file left by an earlier run. Without the copies the cases
    // below would fail for the wrong reason, so the test stops here if one cannot be made.
    ASSERT_TRUE(CopyFileA(probe.c_str(), (m_folder + "Probe.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(probe.c_str(), (m_folder + "modules\\Probe.dll").c_str(), FALSE));
    struct Case
    {
        const char* name;
        DWORD exitCode;
        const char* output;
    };
    // The bare name fails although Probe.dll lies beside the script: the search of LoadLibrary
    // does not include that folder, and error 126 is Windows' code for a module not found. In the
    // third case the script holds two backslashes inside quotes, which mean one, as the printed
    // line shows.
    const Case cases[] = {
        {"./Probe.dll", 0, "load ./Probe.dll: loaded\r\n"},
        {"modules/Probe.dll", 0, "load modules/Probe.dll: loaded\r\n"},
        {"modules\\\\Probe.dll", 0, "load modules\\Probe.dll: loaded\r\n"},
        {"Probe.dll", 2, ":2: error: cannot load Probe.dll (error 126)"},
    };
    for (const Case& c : cases) {
        // The status 1 of UVX_ChartHelp, its answer outside test mode, shows that the loaded file
        // is really the probe and can be called.
        HostRun run = Host(std::string("project project.json\nload \"") + c.name + "\"\n"
                           "call UVX_ChartHelp cpuId=CPU1\nexpect status=1\n");
        EXPECT_EQ(c.exitCode, run.exitCode) << c.name << "\n" << run.output;
        EXPECT_OUTPUT(run, c.output);
    }
}

// A run's line follows the run: what the module prints while it runs stands on lines of its own.
TEST_F(QorHostTest, SweepPrintsARunsLineAfterTheRun)
{
    // The probe writes its line straight to the standard output during the call. If the host
    // printed the beginning of its own line before the run, the probe's text would land in the
    // middle of it.
    HostRun run = Host("project project.json\nload SweepProbe.dll\n"
                       "call UVX_PostAssign cpuId=CPU1 varId=CPU1 vekVarId=CPU1\n",
                       "--sweep");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_OUTPUT(run, "probe: the kind was read\r\nUVX_PostAssign(cpuId=CPU1, varId=CPU1, vekVarId=CPU1) -> 0\r\n"
                       "probe: the kind was read\r\n    sweep iec_ObjectTypeGet#1 failed -> 1  unchanged\r\n"
                       "probe: the kind was read\r\n    sweep iec_ObjectTypeGet#1 busy once -> 1  unchanged\r\n");
}

// The alias grid of the symbol-help dialog: a click at a row, then further
// rows with Shift or Ctrl held or with Shift+Down; the delete button removes
// the aliases of the rows selected.
TEST_F(QorHostTest, DialogClicksAtAPointWithShiftOrCtrlSelectSeveralRows)
{
    // Three aliases for the same symbol fill three rows of the grid, in the order A1, A2, A3. The
    // chart also has an output variable, High, which the connection needs as its parameter.
    Write("aliases.json", R"({
  "format": "q9datmod-project", "version": 1,
  "project": {"name": "P", "path": "C:\\P", "file": "P.prj", "children": [
    {"kind": "resource", "name": "CPU1", "children": [
      {"kind": "chart", "name": "Chart 1",
       "aliases": {"A1": "_device\\Valve1", "A2": "_device\\Valve1", "A3": "_device\\Valve1"},
       "children": [{"kind": "chartOutVar", "name": "High", "dataType": "BOOL"}]}]}]}
})");
    Write("symbols.json", SYMBOLS);
    struct Case
    {
        // With rows of 19 pixels the heights 9, 28 and 47 lie near the middle of the first, second
        // and third row. Shift from 9 to 28 therefore selects A1 and A2 and leaves A3, Ctrl at 9
        // and 47 selects A1 and A3 and leaves A2, and Shift+Down from the second row adds A3 and
        // leaves A1.
        const char* actions;
        const char* answer;
        // The text is put between double quotes in the script, so it is escaped a second time: \"
        // becomes a quote and four backslashes become two, which is how JSON writes the single
        // backslash of the path.
        const char* left;   // the chart's aliases afterwards
    };
    // Rows of the grid from its top: 19 pixels each.
    const Case cases[] = {
        {"click 6677 at 20,28", "click 6677 at 20,28", R"({\"A1\":\"_device\\\\Valve1\",\"A3\":\"_device\\\\Valve1\"})"},
        {"click 6677 at 20,9 Shift+click 6677 at 20,28", "click 6677 at 20,9, Shift+click 6677 at 20,28",
         R"({\"A3\":\"_device\\\\Valve1\"})"},
        {"click 6677 at 20,9 Ctrl+click 6677 at 20,47", "click 6677 at 20,9, Ctrl+click 6677 at 20,47",
         R"({\"A2\":\"_device\\\\Valve1\"})"},
        {"click 6677 at 20,28 key Shift+Down", "click 6677 at 20,28, key Shift+Down",
         R"({\"A1\":\"_device\\\\Valve1\"})"},
    };
    for (const Case& c : cases) {
        // The dialog is closed with Cancel, so the call returns 2, but the aliases deleted before
        // that must stay deleted.
        HostRun run = Host(std::string("project aliases.json\nsymbols symbols.json\nload\ncall UVX_Initialize\n"
                                       "registry PathInSymbolHelp \"_device\\\\Valve1\"\n"
                                       "dialog check 6669 text~Valve1 ") +
                           c.actions +
                           " click 6704 click Cancel\n"
                           "call UVX_GlobalVarConnect cpuId=CPU1 parameterId=\"CPU1/Chart 1/High\" parameterType=1 "
                           "name=\"''\" maxLen=50\n"
                           "expect status=2 dialog.answer~\"" +
                           c.answer + "\"\nexpect object \"CPU1/Chart 1\" aliases=\"" + c.left + "\"\n");
        EXPECT_EQ(0u, run.exitCode) << c.actions << "\n" << run.output;
    }
}

} // namespace
