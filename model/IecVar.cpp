/*
 * Links a block variable to its block and its variable type, both found by id, and keeps string
 * copies of its two ident texts. The data type is not stored here but asked of the variable type.
 */
#include "IecVar.h"

#include "IecVarType.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {
const char kFile[] = "IecVar";
} // namespace

CIecVar::CIecVar(ObjectId id, IEC_OBJECT_TYPE kind, IEC_OBJECT_TYPE varTypeKind)
    : CIecVarBase(id, kind), m_varTypeId(0), m_varTypeKind(varTypeKind)
{
}

CIecVar::~CIecVar() = default;

IEC_DATA_TYPE CIecVar::GetDataType()
{
    return GetVarType()->GetDataType();
}

CIecBlockBase* CIecVar::GetBlock()
{
    return FindBlock(kFile, __LINE__);
}

ObjectId CIecVar::GetVarTypeId()
{
    return CachedRelation(m_varTypeId, kFile, {"iec_VarTypeGet failed.", __LINE__},
                          [this](ObjectId* pId) { return iec_VarTypeGet(GetId(), pId, TransactionId()); });
}

CIecVarType* CIecVar::GetVarType()
{
    // The expected kind is the one given to the constructor, so inputs, outputs and in-outs can
    // share this lookup.
    return FindAs<CIecVarType>(
        GetVarTypeId(), m_varTypeKind, kFile,
        {"CIecVarType-Object expected to be returned by CIecObjManager::FindIecObject.", __LINE__});
}

const std::string& CIecVar::GetIdentText1String()
{
    // Empty stands for not yet copied, so an empty text is fetched again at each call.
    if (m_identText1Cache.empty())
        m_identText1Cache = GetIdentText1();
    return m_identText1Cache;
}

const std::string& CIecVar::GetIdentText2String()
{
    if (m_identText2Cache.empty())
        m_identText2Cache = GetIdentText2();
    return m_identText2Cache;
}

void CIecVar::SetVarType(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
bool CIecVar::IsVisible() { ThrowNotImplemented(kFile, __LINE__); }
void CIecVar::SetVisible(bool) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
