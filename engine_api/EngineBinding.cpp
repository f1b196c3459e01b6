/*
 * Finds engine functions by name in the engine library and packs each failure into a 64-bit result
 * of error number, sub code and module number. BindEngineFunction is the reporting path, taken
 * when a slot is still empty; gl_isSupported uses the same loader silently and reports for itself.
 * The library handle is shared by all callers, while each bound function has a slot of its own.
 */
#include "EngineBinding.h"

#include <cstring>

#include "InstallationError.h"

namespace {

// Set once the library is loaded; never freed.
std::atomic<HMODULE> g_engineLibrary{nullptr};

// Threads that race here may each call LoadLibraryA, but they get the same handle, so the double
// store does no harm. A failed load is not remembered: the next call tries again.
HMODULE EngineLibrary()
{
    HMODULE library = g_engineLibrary.load(std::memory_order_acquire);
    if (!library) {
        library = LoadLibraryA(kEngineLibraryName);
        if (library)
            g_engineLibrary.store(library, std::memory_order_release);
    }
    return library;
}

void ReportLoadFailure(int outcome, const char* name)
{
    if (outcome == kEngineFunctionMissing) {
        if (g_engineTraceDb.IsEnabled())
            g_engineTraceDb.Printf(
                "#####Error: WRAP_PRIV_FUNC_NOT_AVAIL: fktName=%s, wrap_DllName=%s, wrapperVersion=%s",
                name, kEngineLibraryName, kEngineWrapperVersion);
        // The order and count of the inserts belong to the message: three here, two for the
        // missing library, which leaves out the function name.
        const char* const args[] = {name, kEngineLibraryName, kEngineWrapperVersion};
        showInstallationError(kMessageFunctionMissing, args, 3);
    } else if (outcome == kEngineLibraryMissing) {
        if (g_engineTraceDb.IsEnabled())
            g_engineTraceDb.Printf(
                "#####Error: WRAP_PRIV_DLL_NOT_AVAIL: fktName=%s, wrap_DllName=%s, wrapperVersion=%s",
                name, kEngineLibraryName, kEngineWrapperVersion);
        const char* const args[] = {kEngineLibraryName, kEngineWrapperVersion};
        showInstallationError(kMessageLibraryMissing, args, 2);
    }
}

}  // namespace

void composeEngineErrorId(std::uint32_t errorNumber, std::uint16_t subCode, std::uint32_t moduleNumber,
                          EngineErrorId& rc)
{
    // Bits 0-23 hold the number, 24-35 the sub code, 40-63 the module; 36-39 stay 0. Number
    // 0x201EA, sub code 20 and module 0x315E0 give 0x0315E000140201EA. The casts come before the
    // shifts because a shift by 40 needs the 64-bit type.
    rc = static_cast<EngineErrorId>(errorNumber & 0xFFFFFF) |
         (static_cast<EngineErrorId>(subCode & 0xFFF) << 24) |
         (static_cast<EngineErrorId>(moduleNumber & 0xFFFFFF) << 40);
}

int loadEngineFunction(EngineSlot& slot, const char* name, bool report)
{
    int outcome = kEngineLoaded;
    HMODULE library = EngineLibrary();
    if (!library) {
        outcome = kEngineLibraryMissing;
    } else if (!slot.load(std::memory_order_acquire)) {
        // A name that is not found leaves the slot empty, so a later call looks it up, and reports
        // it, again.
        FARPROC entry = GetProcAddress(library, name);
        if (entry)
            slot.store(entry, std::memory_order_release);
        else
            outcome = kEngineFunctionMissing;
    }
    if (report && outcome != kEngineLoaded)
        ReportLoadFailure(outcome, name);
    return outcome;
}

bool BindEngineFunction(EngineSlot& slot, const char* name, EngineErrorId& rc)
{
    switch (loadEngineFunction(slot, name, true)) {
    case kEngineLoaded:
        // The number and sub code are 0 but the module bits are set, so rc as a whole is not 0
        // after a first binding; go by the return value or errorIdNumber.
        composeEngineErrorId(0, 0, kBindingModuleNumber, rc);
        return true;
    case kEngineLibraryMissing:
        composeEngineErrorId(kEngineNotBound, kSubCodeLibraryMissing, kBindingModuleNumber, rc);
        return false;
    case kEngineFunctionMissing:
        composeEngineErrorId(kEngineNotBound, kSubCodeFunctionMissing, kBindingModuleNumber, rc);
        return false;
    default:
        composeEngineErrorId(kEngineNotBound, kSubCodeOtherLoadFailure, kBindingModuleNumber, rc);
        return false;
    }
}

std::uint32_t __cdecl gl_ErrorIdGet(EngineErrorId rc)
{
    static EngineSlot slot{nullptr};
    if (g_engineTraceDb.IsEnabled())
        TraceEngineBegin("gl_ErrorIdGet");
    EngineErrorId bindRc;
    // Without the engine the answer is the binding's own error number, whatever rc holds.
    const std::uint32_t number = resolveEngineFunction(slot, "gl_ErrorIdGet", bindRc)
        ? reinterpret_cast<gl_ErrorIdGet_t>(reinterpret_cast<void*>(slot.load()))(rc)
        : static_cast<std::uint32_t>(kEngineNotBound);
    if (g_engineTraceDb.IsEnabled())
        TraceEngineEnd("gl_ErrorIdGet");
    return number;
}

std::uint32_t __cdecl gl_ErrorHandler(EngineErrorId rc)
{
    static EngineSlot slot{nullptr};
    if (g_engineTraceDb.IsEnabled())
        TraceEngineBegin("gl_ErrorHandler");
    std::uint32_t answer = 1;
    EngineErrorId bindRc;
    // The number is tested first: a result that already says "not bound" gets the answer 1 without
    // another binding attempt, and so without another message box.
    if (errorIdNumber(rc) != kEngineNotBound && resolveEngineFunction(slot, "gl_ErrorHandler", bindRc))
        answer = reinterpret_cast<gl_ErrorHandler_t>(reinterpret_cast<void*>(slot.load()))(rc);
    if (g_engineTraceDb.IsEnabled())
        TraceEngineEnd("gl_ErrorHandler");
    return answer;
}

EngineErrorId gl_isSupported(const char* name, BOOL* supported)
{
    EngineErrorId rc;
    composeEngineErrorId(0, 0, kIsSupportedModuleNumber, rc);
    if (g_engineTraceDb.IsEnabled())
        TraceEngineBegin("gl_isSupported");
    BOOL found = FALSE;
    // A name in the table is answered without loading the library. A null name skips both the
    // table and the probe and ends as not supported, with error number 0.
    for (const char* const* entry = kEngineSupportedNames; name && **entry; ++entry)
        if (std::strcmp(*entry, name) == 0) {
            found = TRUE;
            break;
        }
    if (!found && name) {
        // The probe slot starts empty to force a lookup and is then dropped; the function's real
        // slot is still filled by its own first call.
        EngineSlot probe{nullptr};
        switch (loadEngineFunction(probe, name, false)) {
        case kEngineLoaded:
            found = TRUE;
            composeEngineErrorId(0, kSubCodeProbed, kIsSupportedModuleNumber, rc);
            break;
        // A missing function is a valid answer here, not an error: the number stays 0, and the sub
        // code shows that the library was asked.
        case kEngineFunctionMissing:
            composeEngineErrorId(0, kSubCodeProbed, kIsSupportedModuleNumber, rc);
            break;
        // The loader was told not to report, so that a missing function shows no box; the missing
        // library is therefore reported here.
        default: {
            const char* const args[] = {kEngineLibraryName, kEngineWrapperVersion};
            showInstallationError(kMessageLibraryMissing, args, 2);
            composeEngineErrorId(kEngineNotBound, 0, kIsSupportedModuleNumber, rc);
            break;
        }
        }
    }
    if (supported)
        *supported = found;
    if (g_engineTraceDb.IsEnabled())
        TraceEngineEnd("gl_isSupported", rc);
    return rc;
}
