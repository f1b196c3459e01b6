#include "EngineLink.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "standinkit/Text.h"

namespace k4cf {

namespace {

// F is deduced from the field, so the cast fits its signature; a missing export leaves null.
template <class F>
void Bind(HMODULE hEngine, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hEngine, name)));
}

} // namespace

const EngineControl* Engine()
{
    // Initialised once, on the first call; later calls reuse that result, even a failed one.
    static const EngineControl control = [] {
        EngineControl c;
        HMODULE hEngine = GetModuleHandleA("Q9DATMOD.DLL");
        if (!hEngine)
            hEngine = LoadLibraryA("Q9DATMOD.DLL");
        if (hEngine) {
            Bind(hEngine, "q9sim_Kind", c.kind);
            Bind(hEngine, "q9sim_Path", c.path);
            Bind(hEngine, "q9sim_Id", c.id);
            Bind(hEngine, "q9sim_Create", c.create);
            Bind(hEngine, "q9sim_DumpObject", c.dumpObject);
            Bind(hEngine, "q9sim_RecordGet", c.recordGet);
            Bind(hEngine, "gl_RunSeqElemsMove", c.runSeqElemsMove);
        }
        return c;
    }();
    // A partly bound table counts as no engine, so callers need not test single entries.
    return control.kind && control.path && control.id && control.create && control.dumpObject &&
                   control.recordGet && control.runSeqElemsMove
               ? &control
               : nullptr;
}

bool ImportIntoCpu(K4U64 cpuId, const std::vector<std::string>& specs)
{
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(cpuId) != KIND_RESOURCE)
        return false;
    const std::string cpuPath = engine->path(cpuId);
    for (const std::string& spec : specs) {
        const nlohmann::json node = nlohmann::json::parse(spec, nullptr, false);
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
            return false;
        // An object's JSON texts are UTF-8, the engine's paths in the code page.
        const std::string path = cpuPath + "/" + standinkit::AnsiFromUtf8(node["name"].get<std::string>());
        if (engine->id(path.c_str()) == 0 &&
            engine->create(cpuId, spec.c_str()) == 0)
            return false;
    }
    return true;
}

bool FindGlobalVarOfCpu(K4U64 cpuId, const std::string& name, K4U64& varId, std::string& text)
{
    const EngineControl* engine = Engine();
    // A slash in the name would address an object deeper than the CPU's own level.
    if (!engine || engine->kind(cpuId) != KIND_RESOURCE || name.empty() || name.find('/') != std::string::npos)
        return false;
    const K4U64 id = engine->id((std::string(engine->path(cpuId)) + "/" + name).c_str());
    Iec_GlobalVar record = {};
    unsigned actual = 0;
    if (id == 0 || engine->kind(id) != KIND_GLOBAL_VAR ||
        engine->recordGet(id, &record, sizeof record, &actual) != 0)
        return false;
    varId = id;
    text = RecordText(record.secondText);
    return true;
}

} // namespace k4cf
