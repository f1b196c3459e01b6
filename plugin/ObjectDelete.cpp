// The delete event: the CPU object cannot be deleted while its resource
// record marks it online.
#include "BlobResource.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"

namespace {

const char OBJECT_DELETE[] = "UVX_ObjectDelete";

// The CPU's online flag; a record that cannot be read marks nothing (traced).
bool IsCpuOnline(ObjectId cpuId, unsigned short transId)
{
    try {
        return CBlobResource(cpuId, transId).GetVekOnlineState();
    } catch (const YAV::CException& e) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, OBJECT_DELETE, "%s", e.GetMessage().c_str());
    } catch (::CException* e) {
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, OBJECT_DELETE, "BlobResource could not be read");
    }
    return false;
}

int ObjectDelete(ObjectId cpuId, ObjectId objectId, unsigned short transId)
{
    if (!CheckCpuDataVersion(cpuId, transId))
        return UVX_FURTHER;
    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(objectId, kind, transId).Succeeded())
        return UVX_DONE;
    if (IsCpuOnline(cpuId, transId))
        return kind == IEC_OBJ_RESOURCE ? UVX_FAILED : UVX_DONE;
    return UVX_DONE;
}

} // namespace

extern "C" int __cdecl UVX_ObjectDelete(HWND, unsigned __int64 cpuId, unsigned __int64 objectId,
                                        unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(OBJECT_DELETE, [&] { return ObjectDelete(cpuId, objectId, transId); });
}
