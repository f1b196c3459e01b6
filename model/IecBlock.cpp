/*
 * Answers questions about a block on a chart from the engine's relations: which variables it has
 * and which block type it is an instance of. The variable queries all go through GetVarIds of the
 * base class, which keeps the id lists, and turn the ids into objects on each call. The type's id
 * is kept here after it is read, and GetBlockType builds on it.
 */
#include "IecBlock.h"

#include "IecBlockType.h"
#include "IecInOutVar.h"
#include "IecInVar.h"
#include "IecOutVar.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecBlock";

// Sets the order of the children: inputs, then outputs, then in-outs.
const IEC_OBJECT_TYPE kVarKinds[] = {IEC_OBJ_IN_VAR, IEC_OBJ_OUT_VAR, IEC_OBJ_IN_OUT_VAR};

} // namespace

// A type id of 0 means that it has not been read yet.
CIecBlock::CIecBlock(ObjectId id, IEC_OBJECT_TYPE kind, IEC_OBJECT_TYPE blockTypeKind)
    : CIecBlockBase(id, kind), m_blockTypeId(0), m_blockTypeKind(blockTypeKind)
{
}

CIecBlock::~CIecBlock() = default;

// The filter works on whole kinds: the ids of a kind it leaves out are not even requested.
std::unique_ptr<CIecObject::TObjects> CIecBlock::GetChildren(const TKinds* pvectorFilter)
{
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", __LINE__});
    // A block variable's kind is also the filter of its list.
    for (IEC_OBJECT_TYPE kind : kVarKinds)
        if (FilterSelects(pvectorFilter, kind))
            AppendObjects(*children, GetVarIds(kind), "CIecObject", kind);
    return children;
}

ObjectId CIecBlock::GetBlockTypeId()
{
    return CachedRelation(m_blockTypeId, kFile, {"iec_BlockTypeGet failed.", __LINE__},
                          [this](ObjectId* pId) { return iec_BlockTypeGet(GetId(), pId, TransactionId()); });
}

// The engine call yields just an id, so the kind needed for the lookup is the one given to the
// constructor.
CIecBlockType* CIecBlock::GetBlockType()
{
    return FindAs<CIecBlockType>(
        GetBlockTypeId(), m_blockTypeKind, kFile,
        {"CIecBlockType-Object expected to be returned by CIecObjManager::FindIecObject.", __LINE__});
}

std::unique_ptr<std::vector<CIecInVar*>> CIecBlock::GetInVars()
{
    return ToObjects<CIecInVar>(GetVarIds(IEC_SELECT_IS_IN_VAR), "CIecInVar", IEC_OBJ_IN_VAR);
}

std::unique_ptr<std::vector<CIecOutVar*>> CIecBlock::GetOutVars()
{
    return ToObjects<CIecOutVar>(GetVarIds(IEC_SELECT_IS_OUT_VAR), "CIecOutVar", IEC_OBJ_OUT_VAR);
}

std::unique_ptr<std::vector<CIecInOutVar*>> CIecBlock::GetInOutVars()
{
    return ToObjects<CIecInOutVar>(GetVarIds(IEC_SELECT_IS_IN_OUT_VAR), "CIecInOutVar", IEC_OBJ_IN_OUT_VAR);
}

void CIecBlock::SetBlockType(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecBlock::MoveTo(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecBlock::AddToProcGroup(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecBlock::RemoveFromProcGroup(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
