#pragma once

#include "IecNamedRecord.h"
#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

// What the variable types of block types and the elements of structured types
// share: a data type, and the structure elements as children.
class CIecVarType : public CIecObject
{
public:
    CIecVarType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVarType() override;

    // The structure elements (kind 26), read anew on every call.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    virtual IEC_DATA_TYPE GetDataType() = 0;

    std::unique_ptr<TObjectIds> GetStructureElementIds_i();

    // Not implemented: each raises CIllegalStateException.
    std::string GetInitialValue();
    std::string GetUnit();
    bool IsArray();
};

// A variable type with its engine record R.
template <class R>
using TIecVarTypeOf = TIecNamedRecordOf<CIecVarType, R>;

} // namespace Modela
