#pragma once

#include <memory>
#include <string>

#include "IecVarBase.h"

namespace Modela {

class CIecVarType;

// A block variable: an input, output or in-out of a block instance. It knows its
// variable type and carries a value text.
class CIecVar : public CIecVarBase
{
public:
    CIecVar(ObjectId id, IEC_OBJECT_TYPE kind, IEC_OBJECT_TYPE varTypeKind);
    ~CIecVar() override;

    // The variable type's data type.
    IEC_DATA_TYPE GetDataType() override;
    CIecBlockBase* GetBlock() override;
    virtual const char* GetIdentText2() = 0;
    virtual const char* GetIdentText1() = 0;

    ObjectId GetVarTypeId();
    CIecVarType* GetVarType();
    const std::string& GetIdentText1String();
    const std::string& GetIdentText2String();

    // Not implemented: each raises CIllegalStateException.
    void SetVarType(ObjectId varTypeId);
    bool IsVisible();
    void SetVisible(bool visible);

private:
    std::string m_identText2Cache;
    std::string m_identText1Cache;
    ObjectId m_varTypeId;
    IEC_OBJECT_TYPE m_varTypeKind;
};

// How the records of a block variable with variable record R are read.
template <class R>
struct SBlockVarRead
{
    EngineErrorId(__cdecl* read)(ObjectId, R*, Iec_VarIdent*, unsigned short);
    const char* file;
    SFailure createRecord;
    SFailure createIdent;
    SFailure fail;
};

// A block variable with its variable record R and its identification record,
// read together, and read anew after each value write.
template <class R>
class TIecBlockVarOf : public CIecVar
{
public:
    TIecBlockVarOf(ObjectId id, IEC_OBJECT_TYPE kind, IEC_OBJECT_TYPE varTypeKind, const SBlockVarRead<R>& read)
        : CIecVar(id, kind, varTypeKind), m_read(read)
    {
    }

    // From the identification record.
    const std::string& GetName() override
    {
        return CacheName([this] { return RecordText(GetIdentRecord()->name); });
    }
    const char* GetValue() override { return ValueText(GetRecord()->value); }
    const char* GetIdentText2() override { return GetIdentRecord()->identText2; }
    const char* GetIdentText1() override { return GetIdentRecord()->identText1; }

    R* GetRecord()
    {
        if (!m_record)
            ReadRecords();
        return m_record.get();
    }
    Iec_VarIdent* GetIdentRecord()
    {
        if (!m_ident)
            ReadRecords();
        return m_ident.get();
    }
    // Reads both records anew; a failure keeps the records held before.
    void ReadRecords()
    {
        std::unique_ptr<R> record = Create<R>(m_read.file, m_read.createRecord);
        std::unique_ptr<Iec_VarIdent> ident = Create<Iec_VarIdent>(m_read.file, m_read.createIdent);
        CheckEngineResult(m_read.read(GetId(), record.get(), ident.get(), TransactionId()), m_read.file,
                          m_read.fail);
        // The identification texts are handed out as C strings: each ends inside its field.
        ident->identText1[sizeof(ident->identText1) - 1] = 0;
        ident->identText2[sizeof(ident->identText2) - 1] = 0;
        m_record = std::move(record);
        m_ident = std::move(ident);
    }

protected:
    // Writes the value text (cut after 256 characters) and reads the records back.
    void WriteValue(const char* text, EngineErrorId(__cdecl* update)(ObjectId, const R*, unsigned short),
                    SFailure failure)
    {
        R* record = GetRecord();
        CopyValueText(record->value, text);
        CheckEngineResult(update(GetId(), record, TransactionId()), m_read.file, failure);
        ReadRecords();
    }

private:
    const SBlockVarRead<R>& m_read;
    std::unique_ptr<R> m_record;
    std::unique_ptr<Iec_VarIdent> m_ident;
};

} // namespace Modela
