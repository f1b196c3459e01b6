// A tiny engine library for the binding tests: a few functions only, so that the
// others are missing; plus one export outside the binding's list of names.
#include "EngineFunctions.h"

#include <cstring>

extern "C" {

__declspec(dllexport) std::uint32_t __cdecl gl_ErrorIdGet(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc & 0xFFFFFF);
}

__declspec(dllexport) std::uint32_t __cdecl gl_ErrorHandler(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc & 0xFFFFFF) == 0x20125 ? 7 : 0;
}

// 0 for an object id other than 0, else number 0x10003.
__declspec(dllexport) EngineErrorId __cdecl gl_ObjectCheck(ObjectId objectId, unsigned short)
{
    return objectId ? 0 : 0x10003;
}

__declspec(dllexport) EngineErrorId __cdecl gl_ObjectNameGet(ObjectId, char* name, unsigned short)
{
    std::strcpy(name, "Tiny");
    return 0;
}

// Number 23 for a null unit name, else a new unit id.
__declspec(dllexport) EngineErrorId __cdecl gl_UnitCreate(ObjectId, const char* unitName, ObjectId* unitId,
                                                          unsigned short)
{
    if (!unitName)
        return 23;
    *unitId = 0x0001000200000003ull;
    return 0;
}

__declspec(dllexport) int __cdecl tiny_Probe()
{
    return 1;
}
}
