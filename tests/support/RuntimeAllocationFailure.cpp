/*
 * Redirects the malloc entry in the import table of the loaded C++ runtime DLL to a function that
 * returns null for large requests and passes the others on. The constructor finds the entry, saves
 * the old pointer and overwrites it; the destructor puts it back. The saved pointer and the size
 * limit are globals, so one instance at a time can be installed.
 */
#include "RuntimeAllocationFailure.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace qortest {

namespace {

typedef void*(__cdecl* MallocFunction)(std::size_t);

const char RUNTIME_DLL[] = "libstdc++-6.dll";
const char CRT_DLL[] = "msvcrt.dll";

MallocFunction g_malloc = nullptr;
std::atomic<std::size_t> g_minSize{0};

void* __cdecl RefusingMalloc(std::size_t size)
{
    // The limit itself is refused: with a limit of 1000, a request of 999 bytes is passed on and
    // one of 1000 gets null.
    return size >= g_minSize.load() ? nullptr : g_malloc(size);
}

// The import address slot of dll!function in module, or null.
void** ImportSlot(HMODULE module, const char* dll, const char* function)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0 || !entry->OriginalFirstThunk)
            continue;
        // Two parallel arrays: the first still holds the names, while the loader has overwritten
        // the second with addresses. The index of a name is therefore the index of its slot.
        auto names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    // The old protection is restored. The last argument must be a valid pointer here too, or the
    // call fails.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

RuntimeAllocationFailure::RuntimeAllocationFailure(std::size_t minSize)
{
    HMODULE runtime = GetModuleHandleA(RUNTIME_DLL);
    void** slot = runtime ? ImportSlot(runtime, CRT_DLL, "malloc") : nullptr;
    // A non-null g_malloc means another instance is installed. This one then leaves m_slot null,
    // so Installed() is false and its destructor changes nothing.
    if (!slot || g_malloc)
        return;
    // Both globals are set before the slot is switched, as another thread may enter RefusingMalloc
    // right after that.
    g_minSize = minSize;
    g_malloc = reinterpret_cast<MallocFunction>(*slot);
    WriteSlot(slot, reinterpret_cast<void*>(&RefusingMalloc));
    m_slot = slot;
}

RuntimeAllocationFailure::~RuntimeAllocationFailure()
{
    if (!m_slot)
        return;
    WriteSlot(m_slot, reinterpret_cast<void*>(g_malloc));
    g_malloc = nullptr;
}

} // namespace qortest
