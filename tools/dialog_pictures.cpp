// dialog_pictures FOLDER: shows the symbol-help dialog over the stand-ins, with
// a symbol selected and its aliases listed, first at its start size and then
// enlarged, and then the module's message box with two long texts, for
// scripts/dialog-pictures.sh to take pictures of. For each state it writes
// FOLDER\<state>.ready (the window's rectangle on the screen: "left top width
// height") and goes on once FOLDER\<state>.done exists.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "DlgQORSymbolHelp.h"
#include "DlgVekMessageBox.h"
#include "comkit/Registration.h"
#include "k4gridkit.h"
#include "k4symbrw_control.h"
#include "q9sim.h"

#include "classlib/module.h"

namespace {

const char kProject[] = R"({"project": {"name": "Plant", "children": [
  {"kind": "resource", "name": "CPU1", "children": [
    {"kind": "functionBlockType", "name": "PID", "children": [
      {"kind": "inVarType", "name": "PV", "dataType": "REAL"}]},
    {"kind": "chart", "name": "Tank", "aliases": {
      "LevelHigh": "_project.Tank.Level", "LevelLow": "_project.Tank.Level", "TankLevel": "_project.Tank.Level",
      "OutletValve": "_device\\Rack.Valve3"},
     "children": [{"kind": "functionBlock", "name": "Ctrl", "type": "PID"}]}]}]}})";

const char kSymbols[] = R"({"symbols": [
  {"path": "Plant.Tank", "comment": "the tank"},
  {"path": "Plant.Tank.Level", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000",
   "comment": "filling level of the tank in m", "id": 1},
  {"path": "Plant.Tank.Temperature", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x01000000",
   "comment": "temperature in the tank", "id": 2},
  {"path": "Plant.Tank.Pressure", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x01000000", "id": 3},
  {"path": "Plant.Pump", "comment": "the feed pump"},
  {"path": "Plant.Pump.Speed", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x03000000", "id": 4},
  {"path": "Plant.Pump.Current", "typeName": "REAL", "flags": "0x100", "accessFlags": "0x01000000", "id": 5},
  {"path": "Io.Rack", "comment": "the I/O rack"},
  {"path": "Io.Rack.Valve3", "typeName": "REAL", "flags": 2, "accessFlags": "0x03000000", "comment": "outlet",
   "id": 6},
  {"path": "Io.Rack.Flow", "typeName": "REAL", "flags": 2, "accessFlags": "0x01000000", "id": 7}
]})";

const SIZE kEnlarged = {260, 170};

// The message box's texts: long enough to wrap over several lines in each area.
const char kBoxText[] =
    "The global variable Tank.Level cannot be connected: a variable of that name belongs to the symbol "
    "_project.Tank.Level of another chart, and the chart's aliases hold it as well.";
const char kBoxDetail[] =
    "Choose another symbol or alias in the symbol-help dialog, or rename the global variable of the other "
    "chart first.\tThe chart editor shows the connection once it was made.";

struct Pictures
{
    std::string folder;
    HWND hWnd = nullptr;   // the window of the state shown
    int step = 0;
    DWORD since = 0;
};
Pictures g_pictures;

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Ready(const char* state)
{
    RECT r;
    GetWindowRect(g_pictures.hWnd, &r);
    const std::string path = g_pictures.folder + "\\" + state + ".ready";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        std::fclose(f);
    }
}

bool Done(const char* state)
{
    return Exists(g_pictures.folder + "\\" + state + ".done");
}

// Once the dialog has stood for a while in a state: painted anew and its
// rectangle written for the picture.
bool Settled(HWND hDialog, DWORD now, const char* state)
{
    // Unsigned subtraction stays right when the tick count wraps: since 0xFFFFFF00 and now 0x500
    // give 0x600, or 1536 ms, which is past the limit.
    if (now - g_pictures.since <= 1500)
        return false;
    // RDW_UPDATENOW paints before the call returns, so the .ready file is written only after the
    // dialog is drawn.
    RedrawWindow(hDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Ready(state);
    return true;
}

// The steps, one a timer tick: the window settles, each state is shown until
// its picture is taken, then the window closes.
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    Pictures& p = g_pictures;
    HWND hDialog = p.hWnd;
    if (!hDialog || !IsWindowVisible(hDialog))
        return;
    const DWORD now = GetTickCount();
    switch (p.step) {
    case 0:
        p.since = now;
        p.step = 1;
        break;
    case 1:   // painted at the start size
        if (Settled(hDialog, now, "start"))
            p.step = 2;
        break;
    case 2:
        if (Done("start")) {
            RECT r;
            GetWindowRect(hDialog, &r);
            SetWindowPos(hDialog, nullptr, r.left - kEnlarged.cx / 2, r.top - kEnlarged.cy / 2,
                         r.right - r.left + kEnlarged.cx, r.bottom - r.top + kEnlarged.cy, SWP_NOZORDER);
            p.since = now;
            p.step = 3;
        }
        break;
    case 3:
        if (Settled(hDialog, now, "resized"))
            p.step = 4;
        break;
    case 4:
        if (Done("resized")) {
            PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
            p.step = 5;
        }
        break;
    case 10:
        p.since = now;
        p.step = 11;
        break;
    case 11:   // the message box
        if (Settled(hDialog, now, "message"))
            p.step = 12;
        break;
    case 12:
        if (Done("message")) {
            PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
            p.step = 13;
        }
        break;
    default:
        break;
    }
}

// The window of a state: the first one activated while none is known.
LRESULT CALLBACK ActivationHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_ACTIVATE && !g_pictures.hWnd)
        g_pictures.hWnd = reinterpret_cast<HWND>(wParam);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_pictures FOLDER\n");
        return 2;
    }
    g_pictures.folder = argv[1];
    if (FAILED(OleInitialize(nullptr)) || FAILED(comkit::RegisterStandIns())) {
        std::fprintf(stderr, "dialog_pictures: COM stand-ins not registered\n");
        return 1;
    }
    HMODULE hLanguage = LoadLibraryA("k4plugrs.dll");
    if (!hLanguage || q9sim_LoadText(kProject) != 0 || k4symbrw_LoadSymbolsText(kSymbols) != 0) {
        std::fprintf(stderr, "dialog_pictures: set-up failed: %s %s\n", q9sim_LastError(), k4symbrw_LastError());
        return 1;
    }
    AfxSetResourceHandle(hLanguage);
    AfxEnableControlContainer();
    GXInit(0x600, nullptr, nullptr);

    int result = 0;
    {
        CDlgQORSymbolHelp dialog(nullptr);
        dialog.m_parameterId = q9sim_Id("CPU1/Tank/Ctrl/PV");
        dialog.m_parameterType = IEC_REAL;
        dialog.m_nMaxNameLength = 49;
        dialog.m_cpuId = q9sim_Id("CPU1");
        dialog.SetSymbolText(L"_project.Tank.Level");
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, Step);
        HHOOK hook = SetWindowsHookExA(WH_CBT, ActivationHook, nullptr, GetCurrentThreadId());
        result = dialog.DoModal() == IDCANCEL ? 0 : 1;
        g_pictures.hWnd = nullptr;
        g_pictures.step = 10;
        if (DoVekMsgBox(nullptr, 510, kBoxText, kBoxDetail, MB_ICONHAND, 0) != IDOK)
            result = 1;
        UnhookWindowsHookEx(hook);
        KillTimer(nullptr, timer);
    }
    GXForceTerminate();
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    FreeLibrary(hLanguage);
    OleUninitialize();
    return result;
}
