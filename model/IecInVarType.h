#pragma once

#include "IecVarType.h"

namespace Modela {

// The type of a block type's input.
class CIecInVarType : public TIecVarTypeOf<Iec_InVarType>
{
public:
    CIecInVarType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecInVarType() override;

    void Accept(IIecObjectVisitor& visitor) override;

    // Not implemented: raises CIllegalStateException.
    bool IsNegatable();
};

} // namespace Modela
