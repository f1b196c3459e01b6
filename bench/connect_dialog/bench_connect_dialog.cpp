// Prints how the connection dialog (UVX_GlobalVarConnect through the symbol-help
// dialog, driven as a user drives it) grows with the project: for charts of a
// number of aliases and symbol tables of a number of symbols, the time from the
// export call to the dialog being ready, of an alias search after an alias was
// made, and from OK to the export's return, each beside the first size's.
//
//   bench_connect_dialog [rounds] [aliases:symbols ...]
//
// Defaults: 3 rounds (the best counts), sizes 10:100 1000:100 10000:100
// 10:10000 1000:10000 10000:10000.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "EngineTypes.h"
#include "ExtFuncs.h"
#include "IQORSymbolHelpDialog.h"
#include "RegistrySandbox.h"
#include "comkit/Registration.h"
#include "k4gridkit.h"
#include "k4qwtkw_control.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kCaption[] = "Connect Global Variable";
const char kParameter[] = "CPU1/Tank/Ctrl/PV";
const int kSymbolsPerFolder = 100;
const int kSearchScopeAliases = 6690;
const int kSearchEdit = 6689;

struct Size
{
    int aliases;
    int symbols;
};

struct Figures
{
    double readyMs = 0;
    double searchMs = 0;
    double okMs = 0;
};

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string Numbered(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Symbol k: Plant.Gggg.Vvv, a readable and writable REAL of the project.
std::string SymbolPath(int k)
{
    return Numbered("Plant.G%03d", k / kSymbolsPerFolder) + Numbered(".V%02d", k % kSymbolsPerFolder);
}

// The path as the dialog writes it for a project symbol.
std::string DialogPath(int k)
{
    return "_project" + SymbolPath(k).substr(std::string("Plant").size());
}

std::string AliasName(int i)
{
    return Numbered("Alias%05d", i);
}

std::string SymbolTable(int symbols)
{
    std::string text = R"({"symbols": [)";
    for (int k = 0; k < symbols; ++k)
        text += std::string(k ? "," : "") + R"({"path": ")" + SymbolPath(k) +
                R"(", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": )" +
                std::to_string(k + 1) + "}";
    return text + "]}";
}

// A CPU with a chart of the aliases (alias i stands for symbol i modulo the
// symbols) and a block whose input is connected.
std::string Project(const Size& size)
{
    std::string aliases;
    for (int i = 0; i < size.aliases; ++i)
        aliases += std::string(i ? "," : "") + "\"" + AliasName(i) + "\": \"" + DialogPath(i % size.symbols) + "\"";
    return R"({"project": {"name": "Plant", "children": [
  {"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "PID", "children": [
      {"kind": "inVarType", "name": "PV", "dataType": "REAL"}]},
    {"kind": "chart", "name": "Tank", "aliases": {)" +
           aliases + R"(}, "children": [
      {"kind": "functionBlock", "name": "Ctrl", "type": "PID"}]}]}]}})";
}

// The alias that the search index holds last: the greatest alias of the
// greatest symbol path that has aliases.
std::string LastIndexedAlias(const Size& size)
{
    const int symbol = std::min(size.aliases, size.symbols) - 1;
    int last = symbol;
    while (last + size.symbols < size.aliases)
        last += size.symbols;
    return AliasName(last);
}

std::string CurrentAlias(HWND hDialog)
{
    HWND hGrid = GetDlgItem(hDialog, IDC_QOR_ALIAS_GRID);
    ROWCOL row = 0, col = 0;
    char value[128] = "";
    if (k4grid_GetCurrentCell(hGrid, &row, &col))
        k4grid_GetValueRowCol(hGrid, row, 1, value, sizeof value);
    return value;
}

// One run of the command in a fresh module over a fresh engine: the user picks
// the first symbol, makes an alias of it (which sorts first in the search index),
// searches the aliases for the one the index holds last (a whole turn, ending in
// another symbol), and takes it with OK.
bool RunOnce(const Size& size, HWND hHost, Figures& figures, std::string& problem)
{
    if (q9sim_LoadText(Project(size).c_str()) != 0) {
        problem = std::string("project: ") + q9sim_LastError();
        return false;
    }
    k4vekacc_Reset();
    k4qwtkw_Reset();
    const qortest::RegistrySandbox registry;
    HMODULE hModule = LoadLibraryA("ExtFuncs.dll");
    if (!hModule) {
        problem = "ExtFuncs.dll does not load: " + std::to_string(GetLastError());
        return false;
    }
    auto initialize = reinterpret_cast<decltype(&UVX_Initialize)>(
        reinterpret_cast<void*>(GetProcAddress(hModule, "UVX_Initialize")));
    auto uninitialize = reinterpret_cast<decltype(&UVX_Uninitialize)>(
        reinterpret_cast<void*>(GetProcAddress(hModule, "UVX_Uninitialize")));
    auto connect = reinterpret_cast<decltype(&UVX_GlobalVarConnect)>(
        reinterpret_cast<void*>(GetProcAddress(hModule, "UVX_GlobalVarConnect")));
    if (!initialize || !uninitialize || !connect || initialize() != 0) {
        problem = "UVX_Initialize failed";
        FreeLibrary(hModule);
        return false;
    }

    const std::string wanted = LastIndexedAlias(size);
    std::string found;
    Clock::time_point ready, searchStart, searchEnd, okStart;
    auto at = [](const char* name, Clock::time_point& when) {
        return qortest::Check(name, [&when](const qortest::DialogView&) { when = Clock::now(); });
    };
    std::vector<std::string> others;
    qortest::DialogDriver driver(
        [&](const qortest::DialogView& view) -> qortest::Actions {
            if (view.caption != kCaption) {
                others.push_back(view.caption);
                return {qortest::Click(IDOK)};
            }
            ready = Clock::now();
            return {qortest::Check("symbol",
                                   [](const qortest::DialogView&) { k4symbrw_ClickSymbol(SymbolPath(0).c_str()); }),
                    qortest::Click(IDC_QOR_ALIAS_GRID, POINT{4, 4}),
                    qortest::Click(IDC_QOR_NEW_ALIAS),
                    qortest::Type("Aardvark"),
                    qortest::Key(VK_RETURN),
                    qortest::Click(kSearchScopeAliases),
                    qortest::Type(kSearchEdit, "*" + wanted),
                    at("search", searchStart),
                    qortest::Key(VK_F3),
                    at("found", searchEnd),
                    qortest::Check("alias", [&found](const qortest::DialogView& v) { found = CurrentAlias(v.hwnd); }),
                    at("OK", okStart),
                    qortest::Click(IDOK)};
        },
        20000, false);

    char name[49] = "";
    const Clock::time_point start = Clock::now();
    const int status = connect(hHost, q9sim_Id("CPU1"), q9sim_Id(kParameter), IEC_REAL, name, sizeof name);
    const Clock::time_point end = Clock::now();
    uninitialize();
    FreeLibrary(hModule);

    figures = Figures{Ms(start, ready), Ms(searchStart, searchEnd), Ms(okStart, end)};
    const std::vector<std::string> problems = driver.Problems();
    if (!problems.empty())
        problem = problems.front();
    else if (!others.empty())
        problem = "a message box \"" + others.front() + "\" opened";
    else if (found != wanted)
        problem = "the search found \"" + found + "\", not \"" + wanted + "\"";
    else if (status != 0 || wanted != name)
        problem = "the command ended with " + std::to_string(status) + " and \"" + name + "\"";
    return problem.empty();
}

std::vector<Size> Sizes(int argc, char** argv, int first)
{
    std::vector<Size> sizes;
    for (int i = first; i < argc; ++i) {
        Size size = {0, 0};
        if (std::sscanf(argv[i], "%d:%d", &size.aliases, &size.symbols) == 2 && size.aliases > 0 &&
            size.symbols > 0)
            sizes.push_back(size);
        else
            std::fprintf(stderr, "size \"%s\" skipped: aliases:symbols, both above 0\n", argv[i]);
    }
    if (sizes.empty() && first >= argc)
        sizes = {{10, 100}, {1000, 100}, {10000, 100}, {10, 10000}, {1000, 10000}, {10000, 10000}};
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<Size> sizes = Sizes(argc, argv, 2);
    if (sizes.empty())
        return 2;

    // The dialogs get the focus on a desktop of their own; then the host's window.
    qortest::UseOwnDesktop();
    HWND hHost = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
    if (!hHost || FAILED(OleInitialize(nullptr)) || FAILED(comkit::RegisterStandIns())) {
        std::fprintf(stderr, "no host window, OLE or COM stand-ins\n");
        return 1;
    }

    std::printf("bench_connect_dialog: UVX_GlobalVarConnect on a block input, the symbol-help dialog driven as a\n"
                "user does it: the first symbol picked, an alias made for it in the grid, the aliases searched (F3)\n"
                "for the one the search index holds last, which belongs to another symbol, and OK. Times in ms, the\n"
                "best of %d rounds, each in a freshly loaded module, after one run of the first size to warm up; (x)\n"
                "the growth over the first size.\n\n",
                rounds);
    std::printf("%8s %8s | %10s %8s | %10s %8s | %10s %8s\n", "aliases", "symbols", "ready ms", "(x)", "search ms",
                "(x)", "OK ms", "(x)");
    int failed = 0;
    Figures base;
    bool hasBase = false;
    // The first run loads and registers what every later one finds in place.
    Figures warmUp;
    std::string warmUpProblem;
    if (k4symbrw_LoadSymbolsText(SymbolTable(sizes.front().symbols).c_str()) == 0)
        RunOnce(sizes.front(), hHost, warmUp, warmUpProblem);
    for (const Size& size : sizes) {
        if (k4symbrw_LoadSymbolsText(SymbolTable(size.symbols).c_str()) != 0) {
            std::printf("%8d %8d   symbols: %s\n", size.aliases, size.symbols, k4symbrw_LastError());
            ++failed;
            continue;
        }
        Figures best;
        std::string problem;
        for (int r = 0; r < rounds && problem.empty(); ++r) {
            Figures one;
            if (!RunOnce(size, hHost, one, problem))
                break;
            best = r == 0 ? one
                          : Figures{std::min(best.readyMs, one.readyMs), std::min(best.searchMs, one.searchMs),
                                    std::min(best.okMs, one.okMs)};
        }
        if (!problem.empty()) {
            std::printf("%8d %8d   failed: %s\n", size.aliases, size.symbols, problem.c_str());
            ++failed;
            continue;
        }
        if (!hasBase)
            base = best;
        hasBase = true;
        std::printf("%8d %8d | %10.1f %7.1fx | %10.1f %7.1fx | %10.1f %7.1fx\n", size.aliases, size.symbols,
                    best.readyMs, best.readyMs / base.readyMs, best.searchMs, best.searchMs / base.searchMs,
                    best.okMs, best.okMs / base.okMs);
        std::fflush(stdout);
    }
    DestroyWindow(hHost);
    OleUninitialize();
    return failed ? 1 : 0;
}
