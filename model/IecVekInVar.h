#pragma once

#include <string>

#include "IecVekVar.h"

namespace Modela {

// A chart input.
class CIecVekInVar : public TIecVekVarOf<Iec_VekInVar>
{
public:
    CIecVekInVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVekInVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const char* GetValue() override;
    // Writes the value (at most 256 characters) into the record and the engine;
    // the record is not read back.
    virtual void SetValue(const std::string& value);
    virtual void SetValue(const char* value);

    // Not implemented: raises CIllegalStateException.
    void SetDefaultValue(const std::string& value);
};

} // namespace Modela
