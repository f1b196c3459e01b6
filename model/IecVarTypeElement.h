#pragma once

#include "IecVarType.h"

namespace Modela {

// An element of a structured type.
class CIecVarTypeElement : public TIecVarTypeOf<Iec_VarTypeElement>
{
public:
    CIecVarTypeElement(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVarTypeElement() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // From the properties record, not from the element's own record.
    const std::string& GetName() override;

    // Not implemented: raises CIllegalStateException.
    std::string GetElementComment();
};

} // namespace Modela
