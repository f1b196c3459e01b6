/*
 * Gives variable types their structure elements as child objects: the ids are read from the engine
 * on each call and then turned into objects, with nothing kept here between calls.
 */
#include "IecVarType.h"

#include "ModelaImpl.h"

namespace Modela {

namespace {
const char kFile[] = "IecVarType";
} // namespace

CIecVarType::CIecVarType(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind) {}

CIecVarType::~CIecVarType() = default;

std::unique_ptr<CIecObject::TObjects> CIecVarType::GetChildren(const TKinds* pvectorFilter)
{
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", __LINE__});
    // A filter without this kind leaves the vector empty and spares the engine call. The result is
    // never null.
    if (FilterSelects(pvectorFilter, IEC_OBJ_VAR_TYPE_ELEMENT))
        AppendObjects(*children, *GetStructureElementIds_i(), "CIecObject", IEC_OBJ_VAR_TYPE_ELEMENT);
    return children;
}

std::unique_ptr<TObjectIds> CIecVarType::GetStructureElementIds_i()
{
    // The line passed on is reported only if the id vector cannot be created; an engine error
    // merely ends the list, so the answer may be short or empty.
    return ReadStructureElementIds(GetId(), kFile, __LINE__);
}

std::string CIecVarType::GetInitialValue() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVarType::GetUnit() { ThrowNotImplemented(kFile, __LINE__); }
bool CIecVarType::IsArray() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
