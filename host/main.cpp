// qorhost: runs a host script against ExtFuncs.dll (docs/scripted-host.md).
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Host.h"

namespace {

const char kUsage[] =
    "usage: qorhost [--trace] [--calls] [--keep-going] [--sweep [--run-limit=SECONDS]] SCRIPT\n"
    "  --trace       print the module's trace lines of every step\n"
    "  --calls       print the calls of the stand-ins and the engine of every step\n"
    "  --keep-going  go on after a failed expectation\n"
    "  --sweep       run each export call again with each of its engine calls failed in turn\n"
    "                and with each pointer argument null, from the same engine state\n"
    "  --run-limit=SECONDS  a sweep run that takes longer is a hang (default 60)\n"
    "Exit status: 0 all steps ran and held, 1 an expectation failed or a status that the export\n"
    "cannot give, 2 a fault in the script, 3 a sweep run crashed or hung.\n";

} // namespace

int main(int argc, char** argv)
{
    qorhost::HostOptions options;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0)
            options.showTrace = true;
        else if (std::strcmp(argv[i], "--calls") == 0)
            options.showCalls = true;
        else if (std::strcmp(argv[i], "--keep-going") == 0)
            options.keepGoing = true;
        else if (std::strcmp(argv[i], "--sweep") == 0)
            options.sweep = true;
        else if (std::strncmp(argv[i], "--run-limit=", 12) == 0 && std::atoi(argv[i] + 12) > 0)
            options.runLimitSeconds = static_cast<unsigned>(std::atoi(argv[i] + 12));
        else if (argv[i][0] != '-' && !script)
            script = argv[i];
        else {
            std::cout << kUsage;
            return 2;
        }
    }
    if (!script) {
        std::cout << kUsage;
        return 2;
    }
    try {
        qorhost::Host host(script, options);
        return host.Run();
    } catch (const std::exception& e) {
        std::cout << "qorhost: " << e.what() << std::endl;
        return 2;
    }
}
