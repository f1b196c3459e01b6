// The frame of every engine function: one lock, call counters, the call log and
// fault injection, and the engine result built from an error number.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine.h"
#include "EngineFunctions.h"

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

// The arguments of one call as the call log keeps them: values passed in, the
// presets of id outputs, texts and records handed to the engine.
class CallArgs
{
public:
    explicit CallArgs(bool keep) : m_keep(keep) {}

    void Add(const char* name, ObjectId id);
    void Add(const char* name, ObjectId* id);
    void Add(const char* name, MODE mode) { Number(name, mode); }
    void Add(const char* name, IEC_SELECT filter) { Number(name, filter); }
    void Add(const char* name, long value) { Number(name, value); }
    void Add(const char* name, int value) { Number(name, value); }
    void Add(const char* name, unsigned short value) { Number(name, value); }
    void Add(const char* name, const char* text);
    void Add(const char* name, const SYSTEMTIME& time);
    void Add(const char* name, const GlUda* uda);
    void Add(const char* name, GlUda* uda) { Add(name, static_cast<const GlUda*>(uda)); }
    void Add(const char* name, const GlElemList* list);
    // A record handed to the engine: its bytes.
    template <class Record>
    void Add(const char* name, const Record* record)
    {
        if (m_keep)
            Bytes(name, record, sizeof(Record));
    }
    // An engine result handed in, as "0x..." text.
    void AddResult(const char* name, EngineErrorId rc);
    // Other outputs are the engine's to fill: not logged.
    template <class T>
    void Add(const char*, T*) {}

    // The first id passed by value: what a fault's object filter compares.
    Id Primary() const { return m_primary; }
    Json Take() { return std::move(m_args); }

private:
    template <class T>
    void Number(const char* name, T value)
    {
        if (m_keep)
            m_args[name] = value;
    }
    void Bytes(const char* name, const void* data, std::size_t size);

    bool m_keep;
    Id m_primary = 0;
    Json m_args = Json::object();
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

class Calls
{
public:
    void Reset();
    std::optional<Fault> Begin(Fn fn, CallArgs& args);
    void End(EngineErrorId rc, const std::string& why);

    std::uint64_t Count(Fn fn) const { return m_counts[static_cast<std::size_t>(fn)]; }
    Json CountsJson() const;
    Json LogJson() const;
    void ClearLog();
    void ClearCalls();  // counters and log
    void AddFault(const Fault& fault) { m_faults.push_back(fault); }
    void ClearFaults() { m_faults.clear(); }

    bool logging = true;
    std::size_t logLimit = 1000000;

private:
    struct Entry
    {
        std::uint64_t seq;
        Fn fn;
        DWORD thread;
        Json args;
        EngineErrorId result = 0;
        std::string why;
    };
    std::array<std::uint64_t, kFnCount> m_counts{};
    std::vector<Entry> m_log;
    std::uint64_t m_seq = 0;
    std::uint64_t m_dropped = 0;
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

// Runs an engine function's body under the lock. The body answers an error number
// (Raw: the function's own 32-bit answer) or throws EngineError.
template <bool Raw, class LogArgs, class Body>
EngineErrorId RunCall(Fn fn, LogArgs&& logArgs, Body&& body) noexcept
{
    try {
        Simulator& sim = Sim();
        std::lock_guard<std::mutex> lock(sim.mutex);
        CallArgs args(sim.calls.logging);
        logArgs(args);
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
        sim.calls.End(rc, why);
        return rc;
    } catch (...) {
        return Raw ? kErrInternal : Result(kErrInternal);
    }
}

} // namespace q9
