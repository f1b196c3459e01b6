#pragma once

#include <string>

#include "IecBlock.h"

namespace Modela {

// A function block instance.
class CIecFunctionBlock : public CIecBlock
{
public:
    CIecFunctionBlock(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecFunctionBlock() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // Empties the cached name: the next GetName reads it again.
    virtual void ClearName();
    // Replaces the cached name; nothing is written to the engine.
    virtual void SetName(std::string name);

    // Not implemented: each raises CIllegalStateException.
    void ReadInstanceRecord();
    void UpdateInstanceRecord();
    unsigned short GetNumberOfInputs();
};

} // namespace Modela
