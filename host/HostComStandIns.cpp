// The COM stand-ins of a run: registered by class id as the host's installer
// registers them, the symbol browser's table, the answers and refusals that
// scripts set, and what scripts expect of them (live objects, open changes).
#include "Host.h"

#include <cstdio>
#include <iostream>

#include "comkit/Registration.h"
#include "k4qwtkw_control.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"

namespace qorhost {

namespace {

// The control exports that every COM stand-in has, of those a script reaches.
struct ComStandIn
{
    const char* name;
    long(__cdecl* liveObjects)();
    int(__cdecl* refuseClassWith)(const char*, long);
};

const ComStandIn kComStandIns[] = {
    {"k4vekacc", &k4vekacc_LiveObjects, &k4vekacc_RefuseClassWith},
    {"k4qwtkw", &k4qwtkw_LiveObjects, &k4qwtkw_RefuseClassWith},
    {"k4symbrw", &k4symbrw_LiveObjects, &k4symbrw_RefuseClassWith},
};

// A value of the COM stand-ins that a script expects ("com.live"); false for no such value.
bool ComValue(const std::string& name, long& value)
{
    if (name == "com.live") {
        value = 0;
        for (const ComStandIn& s : kComStandIns)
            value += s.liveObjects();
        return true;
    }
    for (const ComStandIn& s : kComStandIns)
        if (name == std::string("com.") + s.name + ".live") {
            value = s.liveObjects();
            return true;
        }
    if (name == "com.changes") {
        value = k4vekacc_OpenChanges(0);
        return true;
    }
    if (name == "com.commits") {
        value = k4vekacc_Commits();
        return true;
    }
    return false;
}

} // namespace

bool Host::RegisterComStandIns()
{
    const HRESULT hr = comkit::RegisterStandIns();
    if (FAILED(hr)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
        std::cout << "qorhost: the COM stand-ins cannot be registered (" << text << ")" << std::endl;
    }
    return SUCCEEDED(hr);
}

void Host::Symbols(const std::vector<Word>& words)
{
    if (words.size() != 2)
        throw ScriptError("usage: symbols FILE");
    const std::string path = ScriptRelative(words[1].text);
    if (k4symbrw_LoadSymbolsFile(path.c_str()) != 0)
        throw ScriptError(std::string("the symbol browser refuses the table: ") + k4symbrw_LastError());
    std::cout << "symbols " << words[1].text << std::endl;
}

void Host::Com(const std::vector<Word>& words)
{
    const bool refuse = words.size() > 1 && !words[1].HasOp() && words[1].text == "refuse";
    const bool serve = words.size() > 1 && !words[1].HasOp() && words[1].text == "serve";
    if (!refuse && !serve) {
        SetComAnswer(words);
        return;
    }
    HRESULT hr = refuse ? REGDB_E_CLASSNOTREG : S_OK;
    const bool hasHr = words.size() == 4 && words[3].key == "hr" && words[3].op == "=";
    if (words.size() < 3 || words[2].HasOp() || (words.size() > 3 && !(refuse && hasHr)))
        throw ScriptError("usage: com refuse CLASS [hr=HRESULT] | com serve CLASS");
    if (hasHr && (!ParseHresult(words[3].value, hr) || SUCCEEDED(hr)))
        throw ScriptError("com refuse: hr takes a failure (E_OUTOFMEMORY, REGDB_E_CLASSNOTREG, ... or a number), "
                          "not \"" + words[3].value + "\"");
    for (const ComStandIn& s : kComStandIns)
        if (s.refuseClassWith(words[2].text.c_str(), hr) == 0)
            return;
    throw ScriptError("\"" + words[2].text + "\" is no class of a COM stand-in (docs/com-standins.md)");
}

void Host::ExpectCom(const std::vector<Word>& words)
{
    for (const Word& w : words) {
        long actual = 0;
        if (!w.HasOp() || !ComValue(w.key, actual))
            throw ScriptError("\"" + w.text + "\": the COM stand-ins' values are com.live, com.k4vekacc.live, "
                              "com.k4qwtkw.live, com.k4symbrw.live, com.changes and com.commits");
        if (!Holds(std::to_string(actual), w.op, w.value))
            throw ExpectationFailed(w.key + " is " + std::to_string(actual) + ", expected " + w.op + " " + w.value);
    }
}

} // namespace qorhost
