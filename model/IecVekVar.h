#pragma once

#include "IecSink.h"
#include "IecSource.h"
#include "IecVarBase.h"

namespace Modela {

// A variable of a chart's interface: its own input, output or in-out.
class CIecVekVar : public CIecVarBase
{
public:
    CIecVekVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVekVar() override;

    // The chart that owns the variable.
    CIecBlockBase* GetBlock() override;

    // Not implemented: raises CIllegalStateException.
    void SetPosition(int x, int y);
};

// A chart variable with its engine record R (name, data type) read on first
// request; it is the source and the sink end of connections.
template <class R>
class TIecVekVarOf : public TIecSinkOf<TIecSourceOf<CIecVekVar>>
{
public:
    TIecVekVarOf(ObjectId id, IEC_OBJECT_TYPE kind, const SRecordRead<R>& read)
        : TIecSinkOf<TIecSourceOf<CIecVekVar>>(id, kind), m_read(read)
    {
    }

    const std::string& GetName() override
    {
        return CacheName([this] { return RecordText(GetRecord()->name); });
    }
    IEC_DATA_TYPE GetDataType() override { return GetRecord()->dataType; }
    R* GetRecord() { return m_record.Get(GetId(), m_read); }

private:
    const SRecordRead<R>& m_read;
    CEngineRecord<R> m_record;
};

} // namespace Modela
