#pragma once

#include <string>

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

// An object whose name and data type come from its engine record R, read on
// first request and kept.
template <class Base, class R>
class TIecNamedRecordOf : public Base
{
public:
    TIecNamedRecordOf(ObjectId id, IEC_OBJECT_TYPE kind, const SRecordRead<R>& read) : Base(id, kind), m_read(read) {}

    const std::string& GetName() override
    {
        return this->CacheName([this] { return RecordText(GetRecord()->name); });
    }
    IEC_DATA_TYPE GetDataType() override { return GetRecord()->dataType; }
    R* GetRecord() { return m_record.Get(this->GetId(), m_read); }

private:
    const SRecordRead<R>& m_read;
    CEngineRecord<R> m_record;
};

} // namespace Modela
