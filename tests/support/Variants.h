#pragma once
// Variant DLLs of the build (build/variants/<target>/<file>), loaded by path.

#include <windows.h>

#include <string>

namespace qortest {

inline HMODULE LoadVariant(const char* target, const char* file)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder = folder.substr(0, folder.find_last_of('\\'));
    // Test programs live in build/bin or in a folder below it.
    for (const char* up : {"\\..\\variants\\", "\\..\\..\\variants\\"}) {
        std::string candidate = folder + up + target + "\\" + file;
        if (HMODULE h = LoadLibraryA(candidate.c_str()))
            return h;
    }
    return nullptr;
}

} // namespace qortest
