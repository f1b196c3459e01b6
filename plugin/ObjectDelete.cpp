// The delete event: the CPU object cannot be deleted while its resource
// record marks it online.
#include "BlobResource.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"

namespace {

const char kObjectDelete[] = "UVX_ObjectDelete";

// The CPU's online flag; a record that cannot be read marks nothing (traced).
bool IsCpuOnline(ObjectId cpuId, unsigned short transId)
{
    try {
        return CBlobResource(cpuId, transId).GetVekOnlineState();
    } catch (const YAV::CException& e) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectDelete, "%s", e.GetMessage().c_str());
    } catch (::CException* e) {
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectDelete, "BlobResource could not be read");
    }
    return false;
}

int ObjectDelete(ObjectId cpuId, ObjectId objectId, unsigned short transId)
{
    if (!CheckCpuDataVersion(cpuId, transId))
        return kUvxFurther;
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(objectId, kind, transId).Succeeded())
        return kUvxDone;
    if (IsCpuOnline(cpuId, transId))
        return kind == IEC_OBJ_RESOURCE ? kUvxFailed : kUvxDone;
    return kUvxDone;
}

} // namespace

extern "C" int __cdecl UVX_ObjectDelete(HWND, unsigned __int64 cpuId, unsigned __int64 objectId,
                                        unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kObjectDelete, [&] { return ObjectDelete(cpuId, objectId, transId); });
}
