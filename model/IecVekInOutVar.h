#pragma once

#include "IecVekVar.h"

namespace Modela {

// A chart in-out; its value is read only.
class CIecVekInOutVar : public TIecVekVarOf<Iec_VekInOutVar>
{
public:
    CIecVekInOutVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVekInOutVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const char* GetValue() override;

    // Not implemented: each raises CIllegalStateException.
    void SetValue(const char* value);
    std::string GetDefaultValue();
};

} // namespace Modela
