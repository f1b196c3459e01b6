#pragma once

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

// What the variable types of block types and the elements of structured types
// share: a data type, and the structure elements as children.
class CIecVarType : public CIecObject
{
public:
    CIecVarType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVarType() override;

    // The structure elements (kind 26), read anew on every call.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    virtual IEC_DATA_TYPE GetDataType() = 0;

    std::unique_ptr<TObjectIds> GetStructureElementIds_i();

    // Not implemented: each raises CIllegalStateException.
    std::string GetInitialValue();
    std::string GetUnit();
    bool IsArray();
};

// A variable type with its engine record R (a name and a data type) read on first request.
template <class R>
class TIecVarTypeOf : public CIecVarType
{
public:
    TIecVarTypeOf(ObjectId id, IEC_OBJECT_TYPE kind, const SRecordRead<R>& read)
        : CIecVarType(id, kind), m_read(read)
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
