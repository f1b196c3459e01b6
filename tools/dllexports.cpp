// Loads a DLL with LoadLibrary, as the host does, and prints its export table.
#include <windows.h>
#include <cstdio>

// Prints the names and ordinals a DLL exports by walking the headers of the loaded image, where an
// address in the table is an offset from the module handle. Exports without a name are neither
// listed nor counted.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dllexports <dll>\n");
        return 2;
    }
    HMODULE h = LoadLibraryA(argv[1]);
    if (!h) {
        std::fprintf(stderr, "dllexports: cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    auto base = reinterpret_cast<const BYTE*>(h);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The DLL was loaded into this process, so its headers have the same 32-bit or 64-bit form as
    // the tool's own.
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    char path[MAX_PATH] = "";
    GetModuleFileNameA(h, path, MAX_PATH);
    std::printf("loaded %s\n", path);
    if (dir.VirtualAddress == 0 || dir.Size == 0) {
        std::printf("exports: none\n");
    } else {
        auto exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
        auto names = reinterpret_cast<const DWORD*>(base + exp->AddressOfNames);
        auto ordinals = reinterpret_cast<const WORD*>(base + exp->AddressOfNameOrdinals);
        std::printf("exports: %lu\n", exp->NumberOfNames);
        // The table holds ordinals less the base: base 1 and entry 0 print as 1.
        for (DWORD i = 0; i < exp->NumberOfNames; ++i)
            std::printf("  %4lu %s\n", exp->Base + ordinals[i],
                        reinterpret_cast<const char*>(base + names[i]));
    }
    FreeLibrary(h);
    std::printf("unloaded\n");
    return 0;
}
