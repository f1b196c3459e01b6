// SweepProbe.dll: a module for the host's tests whose exports answer a failed
// engine call the way the sweep must catch: a status no export may give, a
// crash, a hang. Each reads the object's kind and answers 0 when it can.
// UVX_ChartHelp asks the online-function library without a handler of its
// own, so that what the library throws leaves the export; two more write in
// front of a buffer and print to the console.
#include <windows.h>

#include "EngineFunctions.h"
#include "k4livfns.h"

namespace {

bool KindReadFails(ObjectId objectId, unsigned short transId)
{
    static const auto read = reinterpret_cast<iec_ObjectTypeGet_t>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("Q9DATMOD.DLL"), "iec_ObjectTypeGet")));
    IEC_OBJECT_TYPE kind = IEC_OBJ_NULL;
    return (read(objectId, &kind, transId) & 0xFFFFFF) != 0;
}

} // namespace

extern "C" {

int __cdecl UVX_ObjectDelete(HWND, unsigned __int64, unsigned __int64 objectId, unsigned short transId)
{
    return KindReadFails(objectId, transId) ? 7 : 0;
}

int __cdecl UVX_ObjectCreate(HWND, unsigned __int64, unsigned __int64, unsigned __int64 objectId,
                             unsigned short transId)
{
    if (KindReadFails(objectId, transId))
        RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}

int __cdecl UVX_ObjectMovePre(HWND, unsigned __int64, unsigned __int64, unsigned __int64 objectId,
                              unsigned short transId)
{
    if (KindReadFails(objectId, transId))
        for (;;)
            Sleep(100);
    return 0;
}

int __cdecl UVX_ChartHelp(HWND, unsigned __int64 cpuId, unsigned __int64)
{
    return IsInTestMode(cpuId) ? 2 : 1;
}

// Writes as many bytes as index says in front of its text buffer.
int __cdecl UVX_ExtrasMenuItemGetV6_1(HWND, unsigned __int64, unsigned short, unsigned short index,
                                      unsigned* available, char* text, unsigned*)
{
    for (unsigned short i = 1; i <= index; ++i)
        text[-static_cast<int>(i)] = 'u';
    *available = 0;
    return 0;
}

// Prints a line of its own as it runs, as a module's output to the console would.
int __cdecl UVX_PostAssign(HWND, unsigned __int64, unsigned __int64 varId, unsigned __int64, unsigned short transId)
{
    const bool bFailed = KindReadFails(varId, transId);
    static const char line[] = "probe: the kind was read\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
    return bFailed ? 1 : 0;
}

} // extern "C"
