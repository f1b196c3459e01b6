#pragma once

#include "IecVekVar.h"

namespace Modela {

// A chart output; it has no value.
class CIecVekOutVar : public TIecVekVarOf<Iec_VekOutVar>
{
public:
    CIecVekOutVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVekOutVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // Raises CIllegalStateException.
    const char* GetValue() override;

    // Not implemented: each raises CIllegalStateException.
    void SetValue(const char* value);
    std::string GetDefaultValue();
};

} // namespace Modela
