// The events of a block's dialog (the module clears words of its records) and
// of a chart's help (left to the host).
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"

namespace {

// The words of the block dialog records that the module clears.
const unsigned short kFirstClearedWord = 6;
const unsigned short kLastClearedWord = 11;

// Word k of a block dialog record, 0 for a record that is not there.
unsigned short Word(const unsigned short* pWords, unsigned short sizeSelect, unsigned short k)
{
    return pWords && sizeSelect > k ? pWords[k] : 0;
}

int BlockDialog(HWND hParentWindow, ObjectId cpuId, ObjectId objectId, unsigned short sizeSelect,
                unsigned short* pOffline, unsigned short* pOnline, unsigned short transId)
{
    if (!CheckAppVersion(hParentWindow) || !CheckCpuDataVersion(cpuId, transId))
        return kUvxFailed;
    YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_BlockDialog",
               "hParentWindow = 0x%08X, cpuId = %I64d, objectId = %I64d, sizeSelect = %hu, *pOffline = %hu, "
               "*pOnline = %hu, transId = %hu",
               HwndValue(hParentWindow), cpuId, objectId, sizeSelect, Word(pOffline, sizeSelect, 0),
               Word(pOnline, sizeSelect, 0), transId);
    for (unsigned short k = kFirstClearedWord; k <= kLastClearedWord && k < sizeSelect; ++k) {
        if (pOffline)
            pOffline[k] = 0;
        if (pOnline)
            pOnline[k] = 0;
    }
    return kUvxDone;
}

int ChartHelp(HWND hParentWindow, ObjectId cpuId, ObjectId chartId)
{
    if (!CheckAppVersion(hParentWindow))
        return kUvxFailed;
    YAV::Trace(YAV::TRACE_LEVEL_INFO, "UVX_ChartHelp", "hParentWindow = 0x%08X, cpuId = %I64d, chartId = %I64d, ",
               HwndValue(hParentWindow), cpuId, chartId);
    // Not handled: the host shows its own help.
    return kUvxFurther;
}

} // namespace

extern "C" int __cdecl UVX_BlockDialog(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 objectId,
                                       unsigned short sizeSelect, unsigned short* pOffline, unsigned short* pOnline,
                                       unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_BlockDialog", [&] {
        return BlockDialog(hParentWindow, cpuId, objectId, sizeSelect, pOffline, pOnline, transId);
    });
}

extern "C" int __cdecl UVX_ChartHelp(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 chartId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier("UVX_ChartHelp", [&] { return ChartHelp(hParentWindow, cpuId, chartId); });
}
