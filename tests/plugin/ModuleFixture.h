#pragma once
// ExtFuncs.dll loaded the way the host loads it, beside a small project in the
// simulated engine, with every stand-in back at its start and a registry of
// its own. Exports are called by name through their declared types.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CallLog.h"
#include "EngineTypes.h"
#include "ExtFuncs.h"
#include "RegistrySandbox.h"

namespace qortest {

// A line that the location path formatted: level, location prefix, text.
struct FormattedLine
{
    int level;
    std::string location;
    std::string text;
};
std::vector<FormattedLine> FormattedTraceLines();

class ModuleTest : public RegistryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads ExtFuncs.dll (the fixture has loaded it once already).
    void Load();
    void Unload();
    // UVX_Initialize, which must answer 0.
    void Initialize();

    template <class F>
    F* Export(const char* name)
    {
        FARPROC p = m_hModule ? GetProcAddress(m_hModule, name) : nullptr;
        EXPECT_NE(nullptr, p) << "ExtFuncs.dll exports " << name;
        return reinterpret_cast<F*>(reinterpret_cast<void*>(p));
    }

    // The id of an object of the project; fails the test when there is none.
    static ObjectId Id(const char* path);
    // Writes a DWORD under the module's settings key "\QOR".
    static void SetQorDword(const char* name, DWORD value);

    // The calls of the stand-ins and the engine, from the fixture's start on.
    CallLog m_calls;
    HMODULE m_hModule = nullptr;
    HWND m_hWindow = nullptr;   // the host's main window
    ObjectId m_cpuId = 0;
};

} // namespace qortest

// The export of that name, typed by its declaration.
#define QOR_EXPORT(name) Export<decltype(name)>(#name)
