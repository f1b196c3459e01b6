// An engine library whose blob calls announce and deliver lengths that the
// caller sets: the blob reader must refuse what no engine can have meant.
#include "EngineFunctions.h"

#include <cstring>

namespace {

long g_announced = 0;
long g_delivered = 0;
int g_reads = 0;

} // namespace

extern "C" {

__declspec(dllexport) std::uint32_t __cdecl gl_ErrorIdGet(EngineErrorId rc)
{
    return static_cast<std::uint32_t>(rc & 0xFFFFFF);
}

__declspec(dllexport) std::uint32_t __cdecl gl_ErrorHandler(EngineErrorId)
{
    return 0;
}

__declspec(dllexport) EngineErrorId __cdecl iec_BlobLengthGet(ObjectId, long* blobLenAct, unsigned short)
{
    *blobLenAct = g_announced;
    return 0;
}

// Writes at most blobLen bytes, whatever length it reports.
__declspec(dllexport) EngineErrorId __cdecl iec_BlobRead(ObjectId, long blobLen, long* blobLenAct,
                                                         char* largeObject, unsigned short)
{
    ++g_reads;
    if (blobLen > 0)
        std::memset(largeObject, 0, static_cast<size_t>(blobLen));
    *blobLenAct = g_delivered;
    return 0;
}

__declspec(dllexport) void __cdecl odd_SetLengths(long announced, long delivered)
{
    g_announced = announced;
    g_delivered = delivered;
    g_reads = 0;
}

__declspec(dllexport) int __cdecl odd_Reads()
{
    return g_reads;
}
}
