// Initialisation of a CPU's chart container: checks, product version, task
// and block-type import, and the engineering units of new global declarations.
#include <cstdint>

#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"
#include "TraceLocation.h"
#include "k4chrtfn.h"

namespace {

const char kTraceSource[] = "ExtFuncs";

// Error numbers of the unit creation.
const std::uint32_t kErrorGlobalDeclExists = 0x10003;
const std::uint32_t kErrorUnitExists = 23;

// Units of new global declarations, in the order of their creation.
const char* const kAdditionalUnits[] = {"ms", "mm", "m", "Nms^2", "Kgm^2"};

// Creates the project's global declarations and the units in them, unless the
// declarations exist already; engine errors are traced, never answered.
void AddAdditionalUnits(ObjectId cpuId, unsigned short transId)
{
    CTraceLocation trace(kTraceSource, "AddAdditionalUnits");
    trace.level = YAV::TRACE_LEVEL_INFO;
    trace.line = __LINE__;
    trace.Trace("ExtFuncs");

    char projectPath[MAX_PATH] = "";
    char projectFile[MAX_PATH] = "";
    const EngineResult path(gl_ProjectPathGet(cpuId, projectPath, projectFile, transId));
    if (!path.Succeeded()) {
        trace.level = YAV::TRACE_LEVEL_ERROR;
        trace.line = __LINE__;
        // The result goes to a 32-bit place-holder: its low half, passed as such.
        trace.Trace("gl_ProjectPathGet failed! result = %x", static_cast<unsigned>(path.Value()));
        return;
    }

    ObjectId globalDeclId = 0, enumTypesId = 0, unitsId = 0;
    const EngineResult declarations(gl_GlobalDeclCreate(projectPath, &globalDeclId, &enumTypesId, &unitsId, transId));
    if (declarations.Number() == kErrorGlobalDeclExists)
        return;
    if (!declarations.Succeeded()) {
        trace.level = YAV::TRACE_LEVEL_ERROR;
        trace.line = __LINE__;
        trace.Trace("gl_UnitsIdGet failed");
        return;
    }

    for (const char* unit : kAdditionalUnits) {
        ObjectId unitId = 0;
        const EngineResult created(gl_UnitCreate(unitsId, unit, &unitId, transId));
        if (!created.Succeeded() && created.Number() != kErrorUnitExists) {
            trace.level = YAV::TRACE_LEVEL_ERROR;
            trace.line = __LINE__;
            trace.Trace("error creating unit %s", unit);
        }
    }
}

int ChartContainerInit(HWND hParentWindow, ObjectId cpuId, unsigned short transId)
{
    if (!CheckAppVersion(hParentWindow))
        return kUvxFailed;

    CTraceLocation trace(kTraceSource, "UVX_ChartContainerInit");
    trace.level = YAV::TRACE_LEVEL_INFO;
    trace.line = __LINE__;
    trace.Trace("hParentWindow = 0x%08X, cpuId = %I64d, transId = %hu", HwndValue(hParentWindow), cpuId, transId);

    bool bFlag = false;
    if (!K4QOR_CheckResource(hParentWindow, cpuId, bFlag, true, transId))
        return kUvxFailed;
    K4QOR_SetQORVersion(hParentWindow, cpuId, 0, transId);
    RESPONSE response = K4QOR_ASTaskImport(hParentWindow, cpuId, true, transId);

    DWORD dwScriptCopyPaste = 0;
    ReadQorDword(kSettingScriptCopyPaste, dwScriptCopyPaste);
    if (dwScriptCopyPaste == 0) {
        if (!CheckCpuDataVersion(cpuId, transId))
            return kUvxFailed;
        int nImported = 0;
        response = K4QOR_ASBlockTypeImport(hParentWindow, cpuId, true, &nImported, transId);
    }
    trace.line = __LINE__;
    trace.Trace("silent copy or silent import");

    AddAdditionalUnits(cpuId, transId);
    return static_cast<int>(response);
}

} // namespace

extern "C" int __cdecl UVX_ChartContainerInit(HWND hParentWindow, unsigned __int64 cpuId, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CExportWaitCursor waitCursor;
    return RunExportBarrier("UVX_ChartContainerInit",
                            [&] { return ChartContainerInit(hParentWindow, cpuId, transId); });
}
