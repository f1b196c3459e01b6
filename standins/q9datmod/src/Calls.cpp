#include "Calls.h"

#include <cstdio>
#include <cstring>

#include "Hex.h"

namespace q9 {

namespace {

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

} // namespace

const char* FnName(Fn fn) { return kFnNames[static_cast<std::size_t>(fn)]; }

bool FindFn(const std::string& name, Fn& fn)
{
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
    static const bool started = (simulator.StartUp(), true);
    (void)started;
    return simulator;
}

// ---- CallArgs ----

void CallArgs::Add(const char* name, ObjectId id)
{
    if (m_primary == 0)
        m_primary = id;
    if (m_keep)
        m_args[name] = IdText(id);
}

void CallArgs::Add(const char* name, ObjectId* id)
{
    if (m_keep)
        m_args[name] = id ? Json(IdText(*id)) : Json();
}

void CallArgs::AddResult(const char* name, EngineErrorId rc)
{
    if (m_keep)
        m_args[name] = ResultText(rc);
}

void CallArgs::Add(const char* name, const char* text)
{
    if (!m_keep || std::strcmp(name, "largeObject") == 0)
        return;
    if (!text) {
        m_args[name] = nullptr;
        return;
    }
    const std::size_t length = strnlen(text, kLoggedTextMax);
    m_args[name] = std::string(text, length);
}

void CallArgs::Add(const char* name, const SYSTEMTIME& t)
{
    if (!m_keep)
        return;
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    m_args[name] = text;
}

void CallArgs::Add(const char* name, const GlUda* uda)
{
    if (!m_keep)
        return;
    if (!uda) {
        m_args[name] = nullptr;
        return;
    }
    m_args[name] = Json{{"key", RecordText(uda->key)}, {"value", RecordText(uda->value)}};
}

void CallArgs::Add(const char* name, const GlElemList* list)
{
    if (!m_keep)
        return;
    if (!list) {
        m_args[name] = nullptr;
        return;
    }
    Json ids = Json::array();
    for (std::uint32_t i = 0; list->elements && i < list->count && i < kLoggedIdsMax; ++i)
        ids.push_back(IdText(list->elements[i]));
    m_args[name] = ids;
}

void CallArgs::Bytes(const char* name, const void* data, std::size_t size)
{
    m_args[name] = data ? Json(ToHex(data, size)) : Json();
}

// ---- Calls ----

void Calls::Reset()
{
    ClearCalls();
    m_faults.clear();
}

void Calls::ClearCalls()
{
    m_counts.fill(0);
    ClearLog();
}

void Calls::ClearLog()
{
    m_log.clear();
    m_dropped = 0;
}

std::optional<Fault> Calls::Begin(Fn fn, CallArgs& args)
{
    ++m_counts[static_cast<std::size_t>(fn)];
    ++m_seq;
    if (logging) {
        if (m_log.size() < logLimit)
            m_log.push_back(Entry{m_seq, fn, GetCurrentThreadId(), args.Take(), 0, std::string()});
        else
            ++m_dropped;
    }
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

void Calls::End(EngineErrorId rc, const std::string& why)
{
    if (!logging || m_log.empty() || m_log.back().seq != m_seq)
        return;
    m_log.back().result = rc;
    m_log.back().why = why;
}

Json Calls::CountsJson() const
{
    Json counts = Json::object();
    for (std::size_t i = 0; i < kFnCount; ++i)
        if (m_counts[i])
            counts[kFnNames[i]] = m_counts[i];
    return counts;
}

Json Calls::LogJson() const
{
    Json log = Json::array();
    for (const Entry& entry : m_log) {
        Json item{{"seq", entry.seq},
                  {"function", kFnNames[static_cast<std::size_t>(entry.fn)]},
                  {"thread", entry.thread},
                  {"args", entry.args},
                  {"result", ResultText(entry.result)},
                  {"number", static_cast<std::uint32_t>(entry.result & 0xFFFFFF)}};
        if (!entry.why.empty())
            item["why"] = entry.why;
        log.push_back(std::move(item));
    }
    if (m_dropped)
        log.push_back(Json{{"dropped", m_dropped}});
    return log;
}

} // namespace q9
