#pragma once

#include "IecVarType.h"

namespace Modela {

// The type of a block type's in-out.
class CIecInOutVarType : public TIecVarTypeOf<Iec_InOutVarType>
{
public:
    CIecInOutVarType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecInOutVarType() override;

    void Accept(IIecObjectVisitor& visitor) override;

    // Not implemented: raises CIllegalStateException.
    bool IsReference();
};

} // namespace Modela
