#pragma once

#include "IecVarType.h"

namespace Modela {

// The type of a block type's output.
class CIecOutVarType : public TIecVarTypeOf<Iec_OutVarType>
{
public:
    CIecOutVarType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecOutVarType() override;

    void Accept(IIecObjectVisitor& visitor) override;

    // Not implemented: raises CIllegalStateException.
    bool IsRetained();
};

} // namespace Modela
