/*
 * Finds the charts around a chart or block and lists its variables, asking the engine on demand.
 * The direct parent and the three variable lists are kept in members after the first answer and
 * are not read again, while the way to the root is walked anew on each call. The methods that
 * return objects build on those that return ids.
 */
#include "IecBlockBase.h"

#include "IecTask.h"
#include "IecVek.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {
const char kFile[] = "IecBlockBase";
} // namespace

// An object counts as possibly lying in a chart until the engine denies it.
CIecBlockBase::CIecBlockBase(ObjectId id, IEC_OBJECT_TYPE kind)
    : CIecObject(id, kind), m_parentVekId(0), m_mayLieInVek(true), m_taskId(0)
{
}

CIecBlockBase::~CIecBlockBase() = default;

// "Not in a chart" is a regular answer and is remembered, so later calls return 0 without asking
// again. Any other failure raises an exception and leaves the members unchanged, so the next call
// asks again.
ObjectId CIecBlockBase::GetVekId()
{
    if (!m_mayLieInVek || m_parentVekId != 0)
        return m_parentVekId;
    ObjectId vekId = 0;
    const EngineResult result(iec_BlockVekGet(GetId(), &vekId, TransactionId()));
    if (result.Number() == kEngineNotInChart)
        m_mayLieInVek = false;
    else if (result.Succeeded())
        m_parentVekId = vekId;
    else
        ThrowEngineFailure(kFile, {"iec_BlockVekGet failed.", __LINE__}, result.Value());
    return m_parentVekId;
}

// Climbs from parent to parent until the engine reports that there is none. For block 7 in chart 5
// in chart 3, current goes 7, 5, 3, and 3 is returned.
ObjectId CIecBlockBase::GetVekIdRoot()
{
    ObjectId current = GetId();
    if (!m_mayLieInVek)
        return current;
    for (;;) {
        ObjectId vekId = 0;
        const EngineResult result(iec_BlockVekGet(current, &vekId, TransactionId()));
        // Tested ahead of the general failure check, since this answer ends the climb and is no
        // error.
        if (result.Number() == kEngineNotInChart)
            return current;
        if (!result.Succeeded())
            ThrowEngineFailure(kFile, {"GetVekIdRoot_i failed.", __LINE__}, result.Value());
        current = vekId;
    }
}

CIecVek* CIecBlockBase::FindVek(ObjectId id)
{
    if (id == 0)
        return nullptr;
    return FindAs<CIecVek>(id, IEC_OBJ_VEK, kFile, {"CIecVek-Object expected to ", __LINE__});
}

CIecVek* CIecBlockBase::GetParentVek()
{
    return FindVek(GetVekId());
}

CIecVek* CIecBlockBase::GetRootVek()
{
    return FindVek(GetVekIdRoot());
}

CIecTask* CIecBlockBase::GetTask()
{
    if (m_taskId == 0)
        return nullptr;
    return FindAs<CIecTask>(m_taskId, IEC_OBJ_TASK, kFile, {"CIecTask-Object expected to ", __LINE__});
}

// Returns a reference to the list held by this object, so it must not be used after the object is
// gone.
const TObjectIds& CIecBlockBase::GetVarIds(std::uint32_t filter)
{
    std::unique_ptr<TObjectIds>* pList = nullptr;
    switch (filter) {
    case IEC_SELECT_IS_IN_VAR: pList = &m_inVarIds; break;
    case IEC_SELECT_IS_OUT_VAR: pList = &m_outVarIds; break;
    case IEC_SELECT_IS_IN_OUT_VAR: pList = &m_inOutVarIds; break;
    default:
        throw YAV::CInvalidArgException(
            "<Filter> must be IEC_SELECT_IS_IN_VAR, IEC_SELECT_IS_OUT_VAR or IEC_SELECT_IS_IN_OUT_VAR.", kFile,
            __LINE__);
    }
    // Null means not read yet; the list is fetched once for each direction.
    if (!*pList)
        *pList = GetVarIds_i(filter);
    return **pList;
}

std::unique_ptr<TObjectIds> CIecBlockBase::GetVarIds_i(std::uint32_t filter)
{
    return ReadIdList<YAV::CIllegalStateException>(
        kFile, {"Cannot create OBJECT ID vector.", __LINE__}, {"iec_VarsGet failed.", __LINE__},
        [this, filter](MODE mode, ObjectId& id) {
            // Filled in by the engine but not used: the filter already fixes the direction.
            IEC_OBJECT_TYPE kind = kObjectTypePreset;
            return iec_VarsGet(mode, static_cast<IEC_SELECT>(filter), GetId(), &id, &kind, TransactionId());
        });
}

} // namespace Modela
