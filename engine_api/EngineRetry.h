// Engine calls that their callers repeat once, at once, when the engine answers
// the transient number 0x20125.
#pragma once

#include <cstdint>

#include "EngineFunctions.h"

struct EngineRetryOutcome
{
    std::uint32_t number;   // error number of the last call
    bool repeated;          // the first call answered 0x20125 and was repeated

    bool Failed() const { return number != kEngineOk; }
    // The call was repeated and the repeat failed too.
    bool RepeatFailed() const { return repeated && Failed(); }
};

// Runs call() and, when it answers 0x20125, runs it once more.
template <class Call>
EngineRetryOutcome callRepeatingTransient(Call&& call)
{
    std::uint32_t number = gl_ErrorIdGet(call());
    if (number != kEngineTransient)
        return EngineRetryOutcome{number, false};
    number = gl_ErrorIdGet(call());
    return EngineRetryOutcome{number, true};
}
