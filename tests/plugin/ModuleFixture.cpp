#include "ModuleFixture.h"

#include "DialogDriver.h"
#include "TraceLines.h"
#include "k4chrtfn_control.h"
#include "k4gridkit_control.h"
#include "k4livfns_control.h"
#include "k4setlib.h"
#include "k4tracer_control.h"
#include "q9sim.h"

namespace qortest {

namespace {

// One CPU with a task, a chart with a block and a sub-chart, no global declarations.
const char PROJECT[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {
    "name": "Plant", "path": "C:\\Projects\\Plant", "file": "Plant.prj",
    "children": [
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "functionBlockType", "name": "ADD", "children": [
          {"kind": "inVarType", "name": "IN1", "dataType": "INT"},
          {"kind": "outVarType", "name": "OUT", "dataType": "INT"}]},
        {"kind": "chart", "name": "Line", "children": [
          {"kind": "functionBlock", "name": "Sum", "type": "ADD"},
          {"kind": "chart", "name": "Detail"}]},
        {"kind": "task", "name": "Fast", "children": [
          {"kind": "processingGroup", "name": "Line", "chart": "CPU1/Line", "runSeq": ["CPU1/Line/Sum"]}]}]}]
  }
})";

} // namespace

std::vector<FormattedLine> FormattedTraceLines()
{
    std::vector<FormattedLine> lines;
    for (const TraceLine& line : TraceLines())
        if (line.formatted)
            lines.push_back(FormattedLine{line.level, line.function, line.text});
    return lines;
}

void ModuleTest::SetUp()
{
    RegistryTest::SetUp();
    K4CF_Reset();
    k4livfns_Reset();
    k4gridkit_Reset();
    k4tracer_Reset();
    ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
    m_cpuId = Id("CPU1");
    // The module's dialogs keep the focus on a desktop of the thread's own (the
    // host's window comes first on it).
    UseOwnDesktop();
    // Without WS_VISIBLE the window stays hidden; it just supplies a valid parent handle.
    m_hWindow = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, m_hWindow);
    Load();
}

void ModuleTest::TearDown()
{
    Unload();
    if (m_hWindow)
        DestroyWindow(m_hWindow);
    RegistryTest::TearDown();
}

void ModuleTest::Load()
{
    // Windows counts the loads of a DLL and Unload gives back one, so calling Load twice in a row
    // leaves the DLL mapped after a single Unload.
    m_hModule = LoadLibraryA("ExtFuncs.dll");
    ASSERT_NE(nullptr, m_hModule) << GetLastError();
}

void ModuleTest::Unload()
{
    if (m_hModule) {
        EXPECT_TRUE(FreeLibrary(m_hModule));
    }
    // With the handle cleared, a later Unload does nothing and Export fails the test instead of
    // searching a freed module.
    m_hModule = nullptr;
}

void ModuleTest::Initialize()
{
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_EQ(0, QOR_EXPORT(UVX_Initialize)());
}

ObjectId ModuleTest::Id(const char* path)
{
    ObjectId id = q9sim_Id(path);
    EXPECT_NE(0u, id) << path << ": " << q9sim_LastError();
    return id;
}

void ModuleTest::SetQorDword(const char* name, DWORD value)
{
    WriteRegDword(HKEY_LOCAL_MACHINE, (std::string(K4TL_GetRegKeyRoot()) + "\\QOR").c_str(), name, value);
}

} // namespace qortest
