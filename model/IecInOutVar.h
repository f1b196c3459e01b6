#pragma once

#include "IecSink.h"
#include "IecVar.h"

namespace Modela {

// An in-out of a block instance; its value is read only.
class CIecInOutVar : public TIecSinkOf<TIecBlockVarOf<Iec_InOutVar>>
{
public:
    CIecInOutVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecInOutVar() override;

    void Accept(IIecObjectVisitor& visitor) override;

    // Not implemented: raises CIllegalStateException.
    void SetValue(const char* value);
};

} // namespace Modela
