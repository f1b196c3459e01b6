#pragma once

#include "IecBlock.h"

namespace Modela {

// A function call instance.
class CIecFunction : public CIecBlock
{
public:
    CIecFunction(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecFunction() override;

    void Accept(IIecObjectVisitor& visitor) override;

    // Not implemented: each raises CIllegalStateException.
    unsigned short GetNumberOfInputs();
    void AddInput();
    void RemoveInput();
};

} // namespace Modela
