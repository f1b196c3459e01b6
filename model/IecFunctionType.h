#pragma once

#include "IecBlockType.h"
#include "ModelaEngine.h"

namespace Modela {

// The type of function call instances.
class CIecFunctionType : public CIecBlockType
{
public:
    CIecFunctionType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecFunctionType() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const std::string& GetName() override;

    Iec_FunctionType* GetRecord();

    // Not implemented: each raises CIllegalStateException.
    IEC_DATA_TYPE GetResultDataType();
    bool IsExtensible();

private:
    CEngineRecord<Iec_FunctionType> m_record;
};

} // namespace Modela
