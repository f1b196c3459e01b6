// The host's own changes of the engine's objects, made between the module's
// events the way the host framework makes them: copies and moves.
#include "Host.h"

#include <iostream>

#include "q9sim.h"
#include "standinkit/Text.h"

namespace qorhost {

namespace {

[[noreturn]] void Usage(const char* usage)
{
    throw ScriptError(std::string("usage: ") + usage);
}

std::string PathText(unsigned long long id)
{
    const char* path = q9sim_Path(id);
    return path ? standinkit::Utf8FromAnsi(path) : "";
}

std::string EngineRefusal(const char* what)
{
    return std::string("the engine refuses the ") + what + ": " + standinkit::Utf8FromAnsi(q9sim_LastError());
}

} // namespace

void Host::Copy(const std::vector<Word>& words)
{
    const char* usage = "copy PATH NEWPARENT [name=NAME] [blobs] [runseq]";
    if (words.size() < 3)
        Usage(usage);
    const unsigned long long objectId = ResolveId(words[1].text);
    const unsigned long long newParentId = ResolveId(words[2].text);
    std::string name;
    bool bNamed = false;
    unsigned flags = 0;
    for (size_t i = 3; i < words.size(); ++i) {
        const Word& w = words[i];
        if (w.key == "name" && w.op == "=") {
            name = standinkit::AnsiFromUtf8(w.value);
            bNamed = true;
        } else if (!w.HasOp() && w.text == "blobs") {
            flags |= Q9SIM_COPY_BLOBS;
        } else if (!w.HasOp() && w.text == "runseq") {
            flags |= Q9SIM_COPY_RUNSEQ;
        } else {
            Usage(usage);
        }
    }
    const unsigned long long copyId = q9sim_Copy(objectId, newParentId, bNamed ? name.c_str() : nullptr, flags);
    if (copyId == 0)
        throw ScriptError(EngineRefusal("copy"));
    std::cout << "copy " << words[1].text << " -> " << PathText(copyId) << std::endl;
}

void Host::Move(const std::vector<Word>& words)
{
    if (words.size() != 3)
        Usage("move PATH NEWPARENT");
    const unsigned long long movedId = q9sim_Move(ResolveId(words[1].text), ResolveId(words[2].text));
    if (movedId == 0)
        throw ScriptError(EngineRefusal("move"));
    std::cout << "move " << words[1].text << " -> " << PathText(movedId) << std::endl;
}

} // namespace qorhost
