// Engine calls that their callers repeat once when the engine answers the
// transient number 0x20125.
#pragma once

#include <windows.h>

#include <cstdint>

#include "EngineResult.h"

// The result of the last call.
struct EngineRetryOutcome : EngineResult
{
    EngineRetryOutcome(const EngineResult& last, bool bRepeated) : EngineResult(last), repeated(bRepeated) {}

    bool repeated;   // the first call answered 0x20125 and was repeated

    // The call was repeated and the repeat failed too.
    bool RepeatFailed() const { return repeated && !Succeeded(); }
};

// Runs call() and, when it answers 0x20125, runs it once more: at once, or
// after an alertable wait of dwWaitMs.
template <class Call>
EngineRetryOutcome CallRepeatingTransient(Call&& call, DWORD dwWaitMs = 0)
{
    const EngineResult first(call());
    if (first.Number() != kEngineTransient)
        return EngineRetryOutcome(first, false);
    if (dwWaitMs)
        SleepEx(dwWaitMs, TRUE);
    return EngineRetryOutcome(EngineResult(call()), true);
}
