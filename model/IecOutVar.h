#pragma once

#include <string>

#include "IecSource.h"
#include "IecVar.h"

namespace Modela {

// An output of a block instance; the source end of the connections it feeds.
class CIecOutVar : public TIecSourceOf<TIecBlockVarOf<Iec_OutVar>>
{
public:
    CIecOutVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecOutVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // Writes the value (at most 256 characters) and reads the records back.
    virtual void SetValue(const std::string& value);
    virtual void SetValue(const char* value);
};

} // namespace Modela
