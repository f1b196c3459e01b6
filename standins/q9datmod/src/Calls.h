// The frame of every engine function: one lock, call counters, the entry in the
// call log of the process, fault injection, and the engine result built from an error number.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine.h"
#include "EngineFunctions.h"
#include "Hex.h"
#include "standinkit.h"
#include "standinkit/Text.h"

namespace q9 {

using Json = nlohmann::ordered_json;

// The engine functions, in the order of the shared function table.
enum class Fn : int {
#define Q9_FN_ENUM(name, seq) name,
    QOR_ENGINE_FUNCTIONS(Q9_FN_ENUM)
#undef Q9_FN_ENUM
    gl_CpuIdGet,
    gl_ErrorIdGet,
    gl_ErrorHandler,
    Count
};
const std::size_t kFnCount = static_cast<std::size_t>(Fn::Count);

const char* FnName(Fn fn);
bool FindFn(const std::string& name, Fn& fn);

// Module number in the results the engine composes (bits 40-63).
const std::uint32_t kEngineModuleNumber = 0x9DA;

inline EngineErrorId Result(std::uint32_t number)
{
    return number == 0 ? 0 : (number & 0xFFFFFF) | (static_cast<EngineErrorId>(kEngineModuleNumber) << 40);
}

// The arguments of one call as the call log of the process (standinkit.h) shows
// them: every parameter with its type, the values the caller preset in outputs
// and, after the call, what they hold. With the log off it keeps only the first id, for faults.
class CallArgs
{
public:
    explicit CallArgs(bool share) : m_share(share) {}

    void Add(const char* name, ObjectId id);
    void Add(const char* name, ObjectId* id);
    void Add(const char* name, MODE mode) { Number(name, "mode", mode); }
    void Add(const char* name, IEC_SELECT filter) { Number(name, "filter", filter); }
    void Add(const char* name, long value) { Number(name, "long", value); }
    void Add(const char* name, int value) { Number(name, "int", value); }
    void Add(const char* name, unsigned short value) { Number(name, "u16", value); }
    void Add(const char* name, const char* text);
    void Add(const char* name, const SYSTEMTIME& time);
    void Add(const char* name, const GlUda* uda);
    void Add(const char* name, GlUda* uda);  // also shows what the engine wrote into it
    void Add(const char* name, const GlElemList* list);
    // A record handed to the engine: its bytes.
    template <class Record>
    void Add(const char* name, const Record* record)
    {
        if (m_share)
            Share(name, "record", record ? Json(ToHex(record, sizeof(Record))) : Json());
    }
    // An engine result handed in, as "0x..." text.
    void AddResult(const char* name, EngineErrorId rc);
    // Other outputs are the engine's to fill: the call log of the process shows
    // what the caller preset and what they hold after the call (texts only
    // after a call that succeeded, since only then do they end inside their buffer).
    template <class T>
    void Add(const char* name, T* out)
    {
        if (!m_share)
            return;
        if constexpr (std::is_same<T, char>::value) {
            if (std::strcmp(name, "largeObject") == 0)
                return;
            // A text buffer: what it held before the call is not the engine's to read.
            m_shared.push_back(Json{{"name", name}, {"type", "text*"}});
            Output(name, [out](bool done) {
                return out && done ? Json(standinkit::Utf8FromAnsi(out, strnlen(out, 512))) : Json();
            });
        } else if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value) {
            Share(name, "value*", out ? Json(static_cast<long long>(*out)) : Json());
            Output(name, [out](bool) { return out ? Json(static_cast<long long>(*out)) : Json(); });
        } else {
            Share(name, "record*", out ? Json(ToHex(out, sizeof(T))) : Json());
            Output(name, [out](bool) { return out ? Json(ToHex(out, sizeof(T))) : Json(); });
        }
    }
    // The first id passed by value: what a fault's object filter compares.
    Id Primary() const { return m_primary; }
    bool Shares() const { return m_share; }
    // The parameters as the call log of the process shows them, and the outputs
    // after the call (done: it succeeded).
    const Json& Shared() const { return m_shared; }
    Json Outputs(bool done) const;

private:
    template <class T>
    void Number(const char* name, const char* type, T value)
    {
        Share(name, type, value);
    }
    void Share(const char* name, const char* type, Json in);
    void Output(const char* name, std::function<Json(bool)> read);

    bool m_share;
    Id m_primary = 0;
    Json m_shared = Json::array();
    std::vector<std::pair<std::string, std::function<Json(bool)>>> m_outputs;
};

// A function answers result, without running, on its nth matching call after
// the fault was set (every matching call for nth 0); with run set it runs first.
struct Fault
{
    Fn fn;
    EngineErrorId result;
    std::uint32_t nth;
    Id objectId;  // 0: any call; else only calls about this object
    bool run;
    std::uint32_t seen = 0;
};

// The calls are logged in the call log of the process; the engine keeps only a
// counter per function beside it, which costs nothing while the log is off (the
// benchmarks count engine calls per object with the log off, not to measure it).
class Calls
{
public:
    void Reset();
    // Counts the call and answers the fault that fires on it, if any.
    std::optional<Fault> Begin(Fn fn, const CallArgs& args);

    std::uint64_t Count(Fn fn) const { return m_counts[static_cast<std::size_t>(fn)]; }
    Json CountsJson() const;
    void ClearCounts() { m_counts.fill(0); }
    void AddFault(const Fault& fault) { m_faults.push_back(fault); }
    void ClearFaults() { m_faults.clear(); }

private:
    std::array<std::uint64_t, kFnCount> m_counts{};
    std::vector<Fault> m_faults;
};

// The one engine of the process with its lock and bookkeeping.
struct Simulator
{
    std::mutex mutex;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Calls calls;
    std::string loadError;  // of the project named by Q9SIM_PROJECT, if it failed

    // Loads the project that the environment variable Q9SIM_PROJECT names, if any.
    void StartUp();
};
Simulator& Sim();

// A call's entry in the call log of the process (-1 when it keeps none), and its end.
long Share(Fn fn, const CallArgs& args);
void Shared(long index, const CallArgs& args, EngineErrorId rc, const std::string& why, bool skipped);

// Runs an engine function's body under the lock. The body answers an error number
// (Raw: the function's own 32-bit answer) or throws EngineError.
template <bool Raw, class LogArgs, class Body>
EngineErrorId RunCall(Fn fn, LogArgs&& logArgs, Body&& body) noexcept
{
    try {
        Simulator& sim = Sim();
        std::lock_guard<std::mutex> lock(sim.mutex);
        CallArgs args(standinkit_IsLogging() != 0);
        logArgs(args);
        const long shared = Share(fn, args);
        const std::optional<Fault> fault = sim.calls.Begin(fn, args);
        EngineErrorId rc = 0;
        std::string why;
        if (!fault || fault->run) {
            std::uint32_t number;
            try {
                number = body(*sim.engine);
            } catch (const EngineError& e) {
                number = e.Number();
                why = e.what();
            } catch (const std::exception& e) {
                number = kErrInternal;
                why = e.what();
            }
            rc = Raw ? number : Result(number);
        }
        if (fault) {
            rc = fault->result;
            why = "injected fault";
        }
        Shared(shared, args, rc, why, fault && !fault->run);
        return rc;
    } catch (...) {
        return Raw ? kErrInternal : Result(kErrInternal);
    }
}

} // namespace q9
