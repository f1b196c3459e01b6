#pragma once

#include "IecNamedRecord.h"
#include "IecSink.h"
#include "IecSource.h"
#include "IecVarBase.h"

namespace Modela {

// A global variable of a resource: the source and the sink end of connections,
// without an owning block and without a value.
class CIecGlobalVar : public TIecNamedRecordOf<TIecSinkOf<TIecSourceOf<CIecVarBase>>, Iec_GlobalVar>
{
public:
    CIecGlobalVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecGlobalVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const IEC_DateAndTime* GetTimeStamp() override;
    // Raises CIllegalStateException.
    const char* GetValue() override;

    // Not implemented: each raises CIllegalStateException.
    void SetDataType(IEC_DATA_TYPE dataType);
    std::string GetAlias();
    void SetAlias(const std::string& alias);
};

} // namespace Modela
