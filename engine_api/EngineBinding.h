// Binding of the engine functions by name at their first call, the engine's result
// fields, and the one proxy that every module-side engine function runs.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "EngineFunctions.h"
#include "EngineTrace.h"
#include "KvLogClient.h"

const char kEngineLibraryName[] = "Q9DATMOD.DLL";
const char kEngineWrapperVersion[] = "V6.2";

const std::uint32_t kBindingModuleNumber = 0x315E0;
const std::uint32_t kIsSupportedModuleNumber = 0x315EA;
const std::uint16_t kSubCodeFunctionMissing = 10;
const std::uint16_t kSubCodeLibraryMissing = 20;
const std::uint16_t kSubCodeOtherLoadFailure = 30;
const std::uint16_t kSubCodeProbed = 0xFFF;

// Outcomes of loadEngineFunction.
enum EngineLoadOutcome { kEngineLoaded = 0, kEngineLibraryMissing = 1, kEngineFunctionMissing = 2 };

// The binding's named operations (composeEngineErrorId, errorIdNumber,
// errorIdSeverity, loadEngineFunction, resolveEngineFunction, and the message
// box's in InstallationError.h) keep the lowerCamel names of the binding's
// interface description; every other free function is UpperCamel.
void composeEngineErrorId(std::uint32_t errorNumber, std::uint16_t subCode, std::uint32_t moduleNumber,
                          EngineErrorId& rc);

inline std::uint32_t errorIdNumber(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc & 0xFFFFFF);
}

inline std::uint32_t errorIdSeverity(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc & 0xFF0000);
}

inline std::uint32_t ErrorIdSubCode(EngineErrorId rc)
{
    return static_cast<std::uint32_t>((rc >> 24) & 0xFFF);
}

inline std::uint32_t ErrorIdModuleNumber(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc >> 40);
}

// An engine function's entry point, empty until found; never cleared once set.
typedef std::atomic<FARPROC> EngineSlot;

// Loads the library (while it is missing) and looks the name up (while the slot is
// empty); with report set, a failure is traced on DB and shown in the box.
int loadEngineFunction(EngineSlot& slot, const char* name, bool report);

// rc is 0 and the answer true when the slot holds the function; otherwise rc is the
// binding's failure (number 0x201EA) and the engine must not be called.
bool BindEngineFunction(EngineSlot& slot, const char* name, EngineErrorId& rc);

inline bool resolveEngineFunction(EngineSlot& slot, const char* name, EngineErrorId& rc)
{
    rc = 0;
    if (slot.load(std::memory_order_acquire))
        return true;
    return BindEngineFunction(slot, name, rc);
}

// Whether the engine function of the given name can be used.
EngineErrorId gl_isSupported(const char* name, BOOL* supported);

// The names that gl_isSupported knows without asking the library, ended by "".
extern const char* const kEngineSupportedNames[];

// The proxy: BEGIN line, "IN:" lines, the bound call (or the binding's failure),
// "OUT:" lines, END line. With both channels off (they never come back on) and the
// function bound, a call costs two flag tests and one slot test more than a bare call.
template <class Function>
struct EngineProxy;

template <class... Args>
struct EngineProxy<EngineErrorId(__cdecl*)(Args...)> {
    typedef EngineErrorId(__cdecl* Function)(Args...);
    typedef engine_trace::ParamTrace Params[sizeof...(Args)];

    static EngineErrorId Call(const char* function, const char* exportName, EngineSlot& slot,
                              const Params& params, Args... args)
    {
        if (__builtin_expect(!g_engineTraceDb.IsEnabled() && !g_engineTraceParams.IsEnabled(), 1)) {
            const FARPROC entry = slot.load(std::memory_order_acquire);
            if (__builtin_expect(entry != nullptr, 1))
                return reinterpret_cast<Function>(reinterpret_cast<void*>(entry))(args...);
        }
        return TracedCall(function, exportName, slot, params, args...);
    }

private:
    __attribute__((noinline)) static EngineErrorId TracedCall(const char* function, const char* exportName,
                                                              EngineSlot& slot, const Params& params,
                                                              Args... args)
    {
        if (g_engineTraceDb.IsEnabled())
            TraceEngineBegin(function);
        if (g_engineTraceParams.IsEnabled())
            TraceArgs(params, false, args...);
        EngineErrorId rc;
        if (resolveEngineFunction(slot, exportName, rc))
            rc = reinterpret_cast<Function>(
                reinterpret_cast<void*>(slot.load(std::memory_order_relaxed)))(args...);
        if (g_engineTraceParams.IsEnabled())
            TraceArgs(params, true, args...);
        if (g_engineTraceDb.IsEnabled())
            TraceEngineEnd(function, rc);
        return rc;
    }

    template <class... A>
    static void TraceArgs(const Params& params, bool out, A&... args)
    {
        const void* const argv[] = {static_cast<const void*>(&args)...};
        engine_trace::TraceParams(params, sizeof...(Args), argv, out);
    }
};
