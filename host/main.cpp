// qorhost: runs a host script against ExtFuncs.dll (docs/scripted-host.md).
#include <cstring>
#include <iostream>

#include "Host.h"

namespace {

const char USAGE[] =
    "usage: qorhost [--trace] [--calls] [--keep-going] SCRIPT\n"
    "  --trace       print the module's trace lines of every step\n"
    "  --calls       print the calls of the stand-ins and the engine of every step\n"
    "  --keep-going  go on after a failed expectation\n"
    "Exit status: 0 all steps ran and held, 1 an expectation failed, 2 a fault in the script.\n";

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
        else if (argv[i][0] != '-' && !script)
            script = argv[i];
        else {
            std::cout << USAGE;
            return 2;
        }
    }
    if (!script) {
        std::cout << USAGE;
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
