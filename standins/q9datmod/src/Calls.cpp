#include "Calls.h"

#include <cstdio>
#include <cstring>

#include "Hex.h"
#include "standinkit/Call.h"

namespace q9 {

namespace {

// FnName indexes this table with the enum value, so the order must match Fn; the assertion below
// checks only the number of names.
const char* const kFnNames[] = {
#define Q9_FN_NAME(name, seq) #name,
    QOR_ENGINE_FUNCTIONS(Q9_FN_NAME)
#undef Q9_FN_NAME
    "gl_CpuIdGet",
    "gl_ErrorIdGet",
    "gl_ErrorHandler",
};
static_assert(sizeof(kFnNames) / sizeof(kFnNames[0]) == kFnCount, "one name per engine function");

const std::size_t kLoggedTextMax = 512;
const std::uint32_t kLoggedIdsMax = 64;

std::string ResultText(EngineErrorId rc)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(rc));
    return text;
}

// Ids in the call log of the process: "0x..." as the stand-ins write them.
std::string HexId(ObjectId id)
{
    return ResultText(id);
}

} // namespace

const char* FnName(Fn fn) { return kFnNames[static_cast<std::size_t>(fn)]; }

bool FindFn(const std::string& name, Fn& fn)
{
    // The match is exact and case-sensitive; on a miss fn keeps its old value.
    for (std::size_t i = 0; i < kFnCount; ++i)
        if (name == kFnNames[i]) {
            fn = static_cast<Fn>(i);
            return true;
        }
    return false;
}

Simulator& Sim()
{
    static Simulator simulator;
    // A static initializer runs once even when threads race, so StartUp has finished before any
    // caller gets the simulator. The comma expression only gives it a value to store.
    static const bool started = (simulator.StartUp(), true);
    (void)started;
    return simulator;
}

// ---- CallArgs ----

void CallArgs::Add(const char* name, ObjectId id)
{
    if (m_primary == 0)
        m_primary = id;
    if (m_share)
        Share(name, "id", HexId(id));
}

void CallArgs::Add(const char* name, ObjectId* id)
{
    if (!m_share)
        return;
    Share(name, "id*", id ? Json(HexId(*id)) : Json());
    Output(name, [id](bool) { return id ? Json(HexId(*id)) : Json(); });
}

void CallArgs::AddResult(const char* name, EngineErrorId rc)
{
    if (m_share)
        Share(name, "result", ResultText(rc));
}

void CallArgs::Add(const char* name, const char* text)
{
    if (!m_share || std::strcmp(name, "largeObject") == 0)
        return;
    const std::string kept = text ? std::string(text, strnlen(text, kLoggedTextMax)) : std::string();
    Share(name, "text", text ? Json(standinkit::Utf8FromAnsi(kept)) : Json());
}

void CallArgs::Add(const char* name, const SYSTEMTIME& t)
{
    if (!m_share)
        return;
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    Share(name, "time", text);
}

namespace {

Json UdaJson(const GlUda* uda)
{
    return uda ? Json{{"key", RecordText(uda->key)}, {"value", RecordText(uda->value)}} : Json();
}

} // namespace

void CallArgs::Add(const char* name, const GlUda* uda)
{
    if (m_share)
        Share(name, "uda", standinkit::Utf8Texts(UdaJson(uda)));
}

void CallArgs::Add(const char* name, GlUda* uda)
{
    Add(name, static_cast<const GlUda*>(uda));
    if (m_share)
        Output(name, [uda](bool) { return standinkit::Utf8Texts(UdaJson(uda)); });
}

void CallArgs::Add(const char* name, const GlElemList* list)
{
    if (!m_share)
        return;
    Json ids = Json::array();
    for (std::uint32_t i = 0; list && list->elements && i < list->count && i < kLoggedIdsMax; ++i)
        ids.push_back(IdText(list->elements[i]));
    Share(name, "ids", list ? ids : Json());
}

void CallArgs::Share(const char* name, const char* type, Json in)
{
    if (m_share)
        m_shared.push_back(Json{{"name", name}, {"type", type}, {"in", std::move(in)}});
}

void CallArgs::Output(const char* name, std::function<Json(bool)> read)
{
    m_outputs.emplace_back(name, std::move(read));
}

Json CallArgs::Outputs(bool done) const
{
    Json outs = Json::array();
    // Readers run only now, in the order the parameters were added. Just the one for text buffers
    // depends on done.
    for (const auto& output : m_outputs)
        outs.push_back(Json{{"name", output.first}, {"out", output.second(done)}});
    return outs;
}

long Share(Fn fn, const CallArgs& args)
{
    if (!args.Shares())
        return -1;
    const Json entry{{"library", "engine"}, {"function", FnName(fn)}, {"kind", "call"}, {"args", args.Shared()}};
    return standinkit_Begin(standinkit::Dumped(entry).c_str());
}

void Shared(long index, const CallArgs& args, EngineErrorId rc, const std::string& why, bool skipped)
{
    if (index < 0)
        return;
    const std::uint32_t number = static_cast<std::uint32_t>(rc & 0xFFFFFF);
    Json ending{{"result", ResultText(rc)}, {"number", number}};
    // Outputs of a call that the engine did not run, or that failed, hold what the caller preset.
    const Json outs = args.Outputs(!skipped && (number == 0 || number == kErrListLast));
    if (!outs.empty())
        ending["outs"] = outs;
    if (!why.empty())
        ending["why"] = standinkit::Utf8FromAnsi(why);
    standinkit_End(index, standinkit::Dumped(ending).c_str());
}

// ---- Calls ----

void Calls::Reset()
{
    ClearCounts();
    m_faults.clear();
}

std::optional<Fault> Calls::Begin(Fn fn, const CallArgs& args)
{
    ++m_counts[static_cast<std::size_t>(fn)];
    std::optional<Fault> fired;
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        if (it->fn != fn || (it->objectId != 0 && it->objectId != args.Primary())) {
            ++it;
            continue;
        }
        ++it->seen;
        const bool fires = it->nth == 0 || it->seen == it->nth;
        if (fires && !fired)
            fired = *it;
        if (fires && it->nth != 0)
            it = m_faults.erase(it);
        else
            ++it;
    }
    return fired;
}

Json Calls::CountsJson() const
{
    Json counts = Json::object();
    for (std::size_t i = 0; i < kFnCount; ++i)
        if (m_counts[i])
            counts[kFnNames[i]] = m_counts[i];
    return counts;
}

} // namespace q9
