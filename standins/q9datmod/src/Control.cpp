// The control interface of q9sim.h.
#include "q9sim.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Calls.h"
#include "HostOps.h"
#include "ProjectJson.h"
#include "standinkit/Text.h"

namespace {

using q9::Engine;
using q9::Sim;
using q9::Simulator;

// Texts handed out per thread. Kept in a map rather than in thread_local strings:
// destructors of thread_local objects in a DLL crash at thread exit with this runtime.
struct ThreadTexts
{
    // Holds the outcome of this thread's latest Control call: the failure text, or empty after a
    // success.
    std::string lastError;
    // Backs the pointers that the text functions return, so such a pointer holds only until the
    // same thread asks for its next text.
    std::string text;
};

ThreadTexts& Mine()
{
    static std::mutex mutex;
    static std::map<DWORD, ThreadTexts> texts;
    // Guards only the lookup. The returned reference outlives the lock because a std::map keeps
    // its elements in place when others are inserted, and each thread uses only the entry under
    // its own id.
    std::lock_guard<std::mutex> lock(mutex);
    return texts[GetCurrentThreadId()];
}

// Runs a control operation under the engine's lock; exceptions become -1 and the last error.
template <class F>
int Control(F&& action)
{
    try {
        Simulator& sim = Sim();
        // Held for the whole action. std::mutex is not recursive, so an action must not call
        // Control or an exported function that does.
        std::lock_guard<std::mutex> lock(sim.mutex);
        action(sim);
        Mine().lastError.clear();
        return 0;
    } catch (const std::exception& e) {
        Mine().lastError = e.what();
    } catch (...) {
        Mine().lastError = "unexpected failure";
    }
    return -1;
}

// JSON answers hold the engine's texts (in the code page) as UTF-8. Of the
// JSON type given: an ordered object made of a keyed one would walk its keys
// at each insert.
template <class JsonT>
std::string JsonText(const JsonT& json, int indent = -1)
{
    // The conversion has to come before dump, which throws on strings that are not valid UTF-8. An
    // indent of -1 puts everything on one line.
    return standinkit::Utf8Texts(json).dump(indent);
}

// Takes Control's result as its argument, so the action has already filled the thread's text when
// this runs. After a failure it answers null instead of handing out an older text.
const char* Text(int rc)
{
    return rc == 0 ? Mine().text.c_str() : nullptr;
}

std::string ReadFile(const char* path)
{
    if (!path)
        throw std::invalid_argument("no file name");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(std::string("cannot open ") + path);
    std::stringstream text;
    // An empty file gives an empty string here, not an error; judging the content is left to the
    // caller.
    text << file.rdbuf();
    return text.str();
}

// The new engine is complete before it gets here: a load that throws never reaches this call, and
// the previous project stays in place. The old engine dies with the assignment, along with
// references into it and its clock.
void Replace(Simulator& sim, std::unique_ptr<Engine> engine)
{
    sim.engine = std::move(engine);
    sim.calls.Reset();
}

int CopyOut(const std::vector<unsigned char>& bytes, void* buffer, unsigned size, unsigned* actual)
{
    // Set before the buffer check and always to the full length, so a caller can detect a short
    // read: 10 bytes read with size 4 copy 4 and report 10. Truncation is not an error.
    if (actual)
        *actual = static_cast<unsigned>(bytes.size());
    if (size && !buffer)
        throw std::invalid_argument("no buffer");
    std::memcpy(buffer, bytes.data(), std::min<std::size_t>(size, bytes.size()));
    return 0;
}

} // namespace

extern "C" {

const char* __cdecl q9sim_LastError(void) { return Mine().lastError.c_str(); }

const char* __cdecl q9sim_StartupError(void)
{
    // Bypasses Control, so the thread's last error stays as it was. Replace does not touch
    // loadError, so a later successful load leaves this text standing.
    Mine().text = Sim().loadError;
    return Mine().text.c_str();
}

int __cdecl q9sim_Reset(void)
{
    return Control([](Simulator& sim) { Replace(sim, std::make_unique<Engine>()); });
}

int __cdecl q9sim_LoadFile(const char* path)
{
    return Control([&](Simulator& sim) {
        const std::string text = ReadFile(path);
        // Adds the path to format errors only, since LoadProject sees just the text. A null path
        // has already thrown in ReadFile, so building a string from it below is valid.
        try {
            Replace(sim, q9::LoadProject(text));
        } catch (const q9::FormatError& e) {
            throw q9::FormatError(std::string(path) + ": " + e.what());
        }
    });
}

int __cdecl q9sim_LoadText(const char* json)
{
    return Control([&](Simulator& sim) {
        if (!json)
            throw std::invalid_argument("no text");
        Replace(sim, q9::LoadProject(json));
    });
}

const char* __cdecl q9sim_Dump(void)
{
    return Text(Control([](Simulator& sim) { Mine().text = JsonText(q9::DumpProject(*sim.engine), 2); }));
}

int __cdecl q9sim_DumpFile(const char* path)
{
    return Control([&](Simulator& sim) {
        if (!path)
            throw std::invalid_argument("no file name");
        std::ofstream file(path, std::ios::binary);
        file << JsonText(q9::DumpProject(*sim.engine), 2) << '\n';
        // Also catches a file that could not be opened, because the stream then stays failed and
        // ignores the output.
        if (!file)
            throw std::runtime_error(std::string("cannot write ") + path);
    });
}

const char* __cdecl q9sim_DumpObject(unsigned long long id)
{
    return Text(Control([&](Simulator& sim) {
        Mine().text = JsonText(q9::DumpObject(*sim.engine, sim.engine->Get(id)), 2);
    }));
}

int __cdecl q9sim_SetClock(const char* time)
{
    return Control([&](Simulator& sim) {
        q9::Time t;
        // Parses into a local first, so a bad text leaves the clock unchanged.
        if (!time || !q9::ParseTimeText(time, t))
            throw std::invalid_argument("a time is a text like \"2024-01-01T12:00:00.000\" from 1984 on");
        sim.engine->clock = t;
    });
}

unsigned long long __cdecl q9sim_Id(const char* path)
{
    // Stays 0 when the lookup throws; Control's result is dropped and the reason is in the last
    // error. An empty path is valid and names the project, while a null one is refused.
    unsigned long long id = 0;
    Control([&](Simulator& sim) {
        const q9::Object* object = path ? sim.engine->Lookup(path) : nullptr;
        if (!object)
            throw std::invalid_argument(std::string("no object has the path \"") + (path ? path : "") + "\"");
        id = object->id;
    });
    return id;
}

const char* __cdecl q9sim_Path(unsigned long long id)
{
    // The project's own path is empty, so an empty text is an answer and only null means failure.
    return Text(Control([&](Simulator& sim) { Mine().text = sim.engine->PathOf(sim.engine->Get(id)); }));
}

const char* __cdecl q9sim_IdText(unsigned long long id)
{
    // Pure formatting without lock or lookup, so the id need not belong to an object. Kind 10,
    // resource 1, serial 5 gives "0001:000a:1:0000005".
    Mine().text = q9::IdText(id);
    return Mine().text.c_str();
}

int __cdecl q9sim_Kind(unsigned long long id)
{
    // Remains -1 if the id is unknown.
    int kind = -1;
    Control([&](Simulator& sim) { kind = static_cast<int>(sim.engine->Get(id).kind); });
    return kind;
}

unsigned long long __cdecl q9sim_Create(unsigned long long parentId, const char* spec)
{
    unsigned long long id = 0;
    Control([&](Simulator& sim) {
        if (!spec)
            throw std::invalid_argument("no spec");
        id = q9::CreateFromSpec(*sim.engine, sim.engine->Get(parentId), spec);
    });
    return id;
}

int __cdecl q9sim_Update(unsigned long long id, const char* patch)
{
    return Control([&](Simulator& sim) {
        if (!patch)
            throw std::invalid_argument("no patch");
        q9::UpdateFromSpec(*sim.engine, sim.engine->Get(id), patch);
    });
}

int __cdecl q9sim_Remove(unsigned long long id)
{
    return Control([&](Simulator& sim) { sim.engine->Remove(sim.engine->Get(id)); });
}

unsigned long long __cdecl q9sim_Move(unsigned long long id, unsigned long long newParentId)
{
    unsigned long long moved = 0;
    Control([&](Simulator& sim) {
        // Callers must go on with the returned id: a move into another resource replaces the
        // object by a copy, and the old id no longer stands for it.
        moved = q9::MoveObject(*sim.engine, sim.engine->Get(id), sim.engine->Get(newParentId));
    });
    return moved;
}

unsigned long long __cdecl q9sim_Copy(unsigned long long id, unsigned long long newParentId, const char* newName,
                                      unsigned flags)
{
    unsigned long long copy = 0;
    Control([&](Simulator& sim) {
        copy = q9::CopyObject(*sim.engine, sim.engine->Get(id), sim.engine->Get(newParentId),
                              newName ? newName : "", flags);
    });
    return copy;
}

int __cdecl q9sim_RecordGet(unsigned long long id, void* buffer, unsigned size, unsigned* actual)
{
    return Control([&](Simulator& sim) { CopyOut(sim.engine->Get(id).record, buffer, size, actual); });
}

int __cdecl q9sim_RecordSet(unsigned long long id, const void* bytes, unsigned size)
{
    return Control([&](Simulator& sim) {
        q9::Object& object = sim.engine->Get(id);
        // Records are written whole; a shorter or longer size is refused before anything changes.
        if (!bytes || size != object.record.size())
            throw std::invalid_argument("the record of " + sim.engine->PathOf(object) + " has " +
                                        std::to_string(object.record.size()) + " bytes");
        sim.engine->StoreRecord(object, static_cast<const unsigned char*>(bytes));
    });
}

int __cdecl q9sim_BlobGet(unsigned long long id, void* buffer, unsigned size, unsigned* actual)
{
    return Control([&](Simulator& sim) { CopyOut(sim.engine->Get(id).blob, buffer, size, actual); });
}

int __cdecl q9sim_BlobSet(unsigned long long id, const void* bytes, unsigned size)
{
    return Control([&](Simulator& sim) {
        // Null is accepted with size 0, which empties the blob.
        if (size && !bytes)
            throw std::invalid_argument("no bytes");
        q9::Object& object = sim.engine->Get(id);
        const auto* begin = static_cast<const unsigned char*>(bytes);
        object.blob.assign(begin, begin + size);
        // The blob is assigned directly, so the change has to be marked here; it is not a
        // structural one.
        sim.engine->Touch(object, false);
    });
}

const char* __cdecl q9sim_Aliases(unsigned long long chartId)
{
    return Text(Control([&](Simulator& sim) {
        // Keyed like the chart's map, by name: each insert is a lookup, not a walk.
        nlohmann::json aliases = nlohmann::json::object();
        for (const auto& alias : sim.engine->Get(chartId, IEC_OBJ_VEK).aliases)
            aliases[alias.first] = alias.second;
        Mine().text = JsonText(aliases);
    }));
}

const char* __cdecl q9sim_AliasGet(unsigned long long chartId, const char* alias)
{
    return Text(Control([&](Simulator& sim) {
        const q9::Object& chart = sim.engine->Get(chartId, IEC_OBJ_VEK);
        auto it = alias ? chart.aliases.find(alias) : chart.aliases.end();
        if (it == chart.aliases.end())
            throw std::invalid_argument(sim.engine->PathOf(chart) + " has no alias \"" + (alias ? alias : "") + "\"");
        // Handed out as stored, whereas q9sim_Aliases converts its texts to UTF-8.
        Mine().text = it->second;
    }));
}

int __cdecl q9sim_AliasSet(unsigned long long chartId, const char* alias, const char* symbolPath)
{
    return Control([&](Simulator& sim) {
        // A null symbol path becomes empty and so removes the alias.
        sim.engine->SetAlias(sim.engine->Get(chartId), alias ? alias : "", symbolPath ? symbolPath : "");
    });
}

unsigned long long __cdecl q9sim_CallCount(const char* function)
{
    // 0 is also the answer for an unknown function name; the last error is empty only when the
    // count is real.
    unsigned long long count = 0;
    Control([&](Simulator& sim) {
        q9::Fn fn;
        if (!function || !q9::FindFn(function, fn))
            throw std::invalid_argument(std::string("no engine function is named ") + (function ? function : ""));
        count = sim.calls.Count(fn);
    });
    return count;
}

const char* __cdecl q9sim_CallCounts(void)
{
    return Text(Control([](Simulator& sim) { Mine().text = sim.calls.CountsJson().dump(); }));
}

int __cdecl q9sim_CallCountsClear(void)
{
    return Control([](Simulator& sim) { sim.calls.ClearCounts(); });
}

int __cdecl q9sim_FaultAdd(const char* function, unsigned long long result, unsigned nth,
                           unsigned long long objectId, int run)
{
    return Control([&](Simulator& sim) {
        q9::Fn fn;
        if (!function || !q9::FindFn(function, fn))
            throw std::invalid_argument(std::string("no engine function is named ") + (function ? function : ""));
        // Reached only with a known function name, so a refused call adds no fault.
        sim.calls.AddFault(q9::Fault{fn, result, nth, objectId, run != 0});
    });
}

int __cdecl q9sim_FaultsClear(void)
{
    return Control([](Simulator& sim) { sim.calls.ClearFaults(); });
}

} // extern "C"

namespace q9 {

void Simulator::StartUp()
{
    const char* path = std::getenv("Q9SIM_PROJECT");
    // Unset and empty both mean that no project is loaded and the engine stays as it is.
    if (!path || !*path)
        return;
    try {
        // LoadProject finishes before the assignment, so a failure keeps the existing engine. The
        // error goes to loadError, not to a thread's last error.
        engine = LoadProject(ReadFile(path));
    } catch (const std::exception& e) {
        loadError = std::string(path) + ": " + e.what();
        std::fprintf(stderr, "Q9DATMOD: %s\n", loadError.c_str());
    }
}

} // namespace q9
