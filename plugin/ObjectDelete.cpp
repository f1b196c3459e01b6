// The delete event: the CPU object cannot be deleted while its resource
// record marks it online, nor while the record cannot be read.
#include "BlobResource.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"

namespace {

const char kObjectDelete[] = "UVX_ObjectDelete";

// The CPU's online state as its resource record gives it. A busy engine
// leaves the record empty (not online); a record that cannot be read for any
// other reason leaves the state unknown (traced).
enum class OnlineState { Offline, Online, Unknown };

OnlineState ReadOnlineState(ObjectId cpuId, unsigned short transId)
{
    try {
        return CBlobResource(cpuId, transId).GetVekOnlineState() ? OnlineState::Online : OnlineState::Offline;
    } catch (const YAV::CException& e) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectDelete, "%s", e.GetMessage().c_str());
    } catch (::CException* e) {
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectDelete, "BlobResource could not be read");
    }
    return OnlineState::Unknown;
}

int ObjectDelete(ObjectId cpuId, ObjectId objectId, unsigned short transId)
{
    if (!CheckCpuDataVersion(cpuId, transId))
        return kUvxFurther;
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(objectId, kind, transId).Succeeded())
        return kUvxDone;
    // A CPU that may be online keeps its object.
    const bool bMayBeOnline = ReadOnlineState(cpuId, transId) != OnlineState::Offline;
    return kind == IEC_OBJ_RESOURCE && bMayBeOnline ? kUvxFailed : kUvxDone;
}

} // namespace

extern "C" int __cdecl UVX_ObjectDelete(HWND, unsigned __int64 cpuId, unsigned __int64 objectId,
                                        unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kObjectDelete, [&] { return ObjectDelete(cpuId, objectId, transId); });
}
