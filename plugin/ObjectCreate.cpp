// The event of a new object: an extensible block takes the input count of its
// block type's record.
#include <cstdint>

#include "BlobBlockType.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "Trace.h"
#include "k4chrtfn.h"

#include "classlib/cstring.h"

namespace {

const char kObjectCreate[] = "UVX_ObjectCreate";
const UINT kIdsCommandFailed = 8500;

// Traces a failed call of the engine function lpszFunction as "error %x in <function>";
// true when it failed.
bool CallFailed(const EngineResult& result, const char* lpszFunction)
{
    if (result.Succeeded())
        return false;
    YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, "error %x in %s", result.Number(), lpszFunction);
    return true;
}

// The product version of the new object's chart: the CPU's own for an object
// directly under the CPU (and stamped on it), else its root chart's.
bool CheckProductVersion(HWND hParentWindow, ObjectId cpuId, ObjectId parentId, ObjectId objectId,
                         unsigned short transId)
{
    bool bFlag = false;
    if (parentId == cpuId) {
        const bool bFits = K4QOR_CheckQORVersion(hParentWindow, cpuId, 0, bFlag, true, transId);
        K4QOR_SetQORVersion(hParentWindow, cpuId, objectId, transId);
        return bFits;
    }
    K4U64 rootChartId = 0;
    if (!K4QOR_RootPlanFromVarOrBlock(objectId, rootChartId, transId))
        return false;
    return K4QOR_CheckQORVersion(hParentWindow, cpuId, rootChartId, bFlag, true, transId);
}

// The input count of the block type's record; false (traced) when the record
// gives none: another version, or a record that cannot be read.
bool ReadInputCount(ObjectId blockTypeId, unsigned short transId, int& nInputCount)
{
    try {
        CBlobBlockType record(blockTypeId, transId);
        if (!record.IsValid()) {
            YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, "BlobBlockType Version missmatch");
            return false;
        }
        nInputCount = record.GetInputCount();
        return true;
    } catch (const YAV::CException& e) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, "%s", e.GetMessage().c_str());
    } catch (::CException* e) {
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, "BlobBlockType could not be read");
    }
    return false;
}

// Gives a new instance of a block type with a variable number of inputs the
// input count of the type's record. Engine errors are traced and change nothing.
void SetInputCount(ObjectId objectId, unsigned short transId)
{
    IEC_OBJECT_TYPE kind;
    if (CallFailed(ReadObjectType(objectId, kind, transId), "iec_ObjectTypeGet") ||
        kind != IEC_OBJ_FUNCTION_BLOCK)
        return;

    ObjectId blockTypeId = 0;
    if (CallFailed(EngineResult(iec_BlockTypeGet(objectId, &blockTypeId, transId)), "iec_BlockTypeGet"))
        return;
    Iec_FunctionBlockType blockType = {};
    if (CallFailed(EngineResult(iec_FunctionBlockTypeRead(blockTypeId, &blockType, transId)),
                   "iec_FunctionBlockTypeRead") ||
        blockType.hasVariableInputCount == 0)
        return;

    Iec_FunctionBlock block = {};
    Iec_BlockInfo blockInfo = {};
    if (CallFailed(EngineResult(iec_FunctionBlockRead(objectId, &block, &blockInfo, transId)),
                   "iec_FunctionBlockRead"))
        return;

    int nInputCount = 0;
    if (!ReadInputCount(blockTypeId, transId, nInputCount))
        return;
    if (nInputCount <= CBlobBlockType::kDefaultInputCount) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, " illegal value in inputCount: %d", nInputCount);
        return;
    }
    block.numberInVars = static_cast<std::uint16_t>(nInputCount);
    const EngineResult update(iec_FunctionBlockUpdate(objectId, &block, transId));
    if (!update.Succeeded())
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, kObjectCreate, "error %x in iec_FunctionBlockUpdate, numberInVars: %d",
                   update.Number(), nInputCount);
}

int ObjectCreate(HWND hParentWindow, ObjectId cpuId, ObjectId parentId, ObjectId objectId, unsigned short transId)
{
    CExportContext ctx(kObjectCreate, hParentWindow, kIdsCommandFailed, true);
    if (!CheckAppVersion(hParentWindow) || !CheckCpuDataVersion(cpuId, transId))
        return kUvxFailed;
    CString parameters;
    parameters.Format("hParentWindow = 0x%08X, cpuId = %I64d, parentId = %I64x,  new objectId %I64x",
                      HwndValue(hParentWindow), cpuId, parentId, objectId);
    YAV::Trace(YAV::TRACE_LEVEL_INFO, kObjectCreate, "%s", parameters.GetString());

    if (!CheckProductVersion(hParentWindow, cpuId, parentId, objectId, transId))
        return kUvxFailed;
    SetInputCount(objectId, transId);
    return kUvxDone;
}

} // namespace

extern "C" int __cdecl UVX_ObjectCreate(HWND hParentWindow, unsigned __int64 cpuId, unsigned __int64 parentId,
                                        unsigned __int64 objectId, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExportBarrier(kObjectCreate,
                            [&] { return ObjectCreate(hParentWindow, cpuId, parentId, objectId, transId); });
}
