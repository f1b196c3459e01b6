#pragma once

#include "IecSink.h"
#include "IecSource.h"
#include "IecVarBase.h"

namespace Modela {

// A global variable of a resource: the source and the sink end of connections,
// without an owning block and without a value.
class CIecGlobalVar : public TIecSinkOf<TIecSourceOf<CIecVarBase>>
{
public:
    CIecGlobalVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecGlobalVar() override;

    void Accept(IIecObjectVisitor& visitor) override;
    const std::string& GetName() override;
    const IEC_DateAndTime* GetTimeStamp() override;
    IEC_DATA_TYPE GetDataType() override;
    // Raises CIllegalStateException.
    const char* GetValue() override;

    Iec_GlobalVar* GetRecord();

    // Not implemented: each raises CIllegalStateException.
    void SetDataType(IEC_DATA_TYPE dataType);
    std::string GetAlias();
    void SetAlias(const std::string& alias);

private:
    CEngineRecord<Iec_GlobalVar> m_record;
};

} // namespace Modela
