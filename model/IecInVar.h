#pragma once

#include <string>

#include "IecSink.h"
#include "IecVar.h"

namespace Modela {

// An input of a block instance; the sink end of the connection that feeds it.
class CIecInVar : public TIecSinkOf<TIecBlockVarOf<Iec_InVar>>
{
public:
    CIecInVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecInVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // Writes the value (at most 256 characters) and reads the records back.
    virtual void SetValue(const std::string& value);
    // Reads the records anew and answers the value text.
    virtual const char* RefreshValue();
    virtual void SetValue(const char* value);
};

} // namespace Modela
