// The COM stand-ins of a run: registered by class id as the host's installer
// registers them, and the symbol table of the symbol browser control.
#include "Host.h"

#include <cstdio>
#include <iostream>

#include "comkit/Registration.h"
#include "k4symbrw_control.h"

namespace qorhost {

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

} // namespace qorhost
