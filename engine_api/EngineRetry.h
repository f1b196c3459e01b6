// Engine calls that their callers repeat once when the engine answers the
// transient number 0x20125.
#pragma once

#include <windows.h>

#include <cstdint>

#include "EngineFunctions.h"

struct EngineRetryOutcome
{
    std::uint32_t number;   // error number of the last call
    bool repeated;          // the first call answered 0x20125 and was repeated
    EngineErrorId result;   // the last call's result

    bool Failed() const { return number != kEngineOk; }
    // The call was repeated and the repeat failed too.
    bool RepeatFailed() const { return repeated && Failed(); }
};

// Runs call() and, when it answers 0x20125, runs it once more: at once, or
// after an alertable wait of dwWaitMs.
template <class Call>
EngineRetryOutcome callRepeatingTransient(Call&& call, DWORD dwWaitMs = 0)
{
    EngineErrorId rc = call();
    std::uint32_t number = gl_ErrorIdGet(rc);
    if (number != kEngineTransient)
        return EngineRetryOutcome{number, false, rc};
    if (dwWaitMs)
        SleepEx(dwWaitMs, TRUE);
    rc = call();
    return EngineRetryOutcome{gl_ErrorIdGet(rc), true, rc};
}
