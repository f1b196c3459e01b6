#pragma once

#include "IecBlockType.h"
#include "ModelaEngine.h"

namespace Modela {

// The type of function block instances.
class CIecFunctionBlockType : public CIecBlockType
{
public:
    CIecFunctionBlockType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecFunctionBlockType() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const std::string& GetName() override;
    // Whether instances have a variable number of inputs: the record says 1.
    virtual bool HasVariableInputCount();

    Iec_FunctionBlockType* GetRecord();

    // Not implemented: each raises CIllegalStateException.
    unsigned short GetMinInputCount();
    unsigned short GetMaxInputCount();

private:
    CEngineRecord<Iec_FunctionBlockType> m_record;
};

} // namespace Modela
