#pragma once
// CBlobObject: the base of the blob records, the persistent attribute record of
// one engine object; and the steps that every record's Read and Write share.
//
// A record constructed for an id is read at once; one made by the product
// factory reads itself through its owning model object on first access. A
// record whose read did not reach the stored blob (the engine failed or stayed
// busy) refuses to be written, so that a passing engine failure never replaces
// stored data by defaults.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "BlobMap.h"
#include "EngineTypes.h"
#include "IecObjExtension.h"
#include "Trace.h"

class CBlobObject : public Modela::CIecObjExtension
{
public:
    CBlobObject();
    ~CBlobObject() override;

    virtual void Read(ObjectId objectId, unsigned short transId) = 0;
    virtual void Write(ObjectId objectId, unsigned short transId) = 0;

    bool IsValid() const { return m_bValid; }
    bool IsEmpty() const { return m_bEmpty; }
    bool IsLoaded() const { return m_bLoaded; }
    void SetLoaded(bool bLoaded) { m_bLoaded = bLoaded; }
    // Whether the last read ended without the stored blob.
    bool IsReadFailed() const { return m_bReadFailed; }

    // Loads the record through its owning model object; a stored blob of
    // another version is deleted from the engine.
    void Read_i();
    // Writes the record to its owning model object's blob.
    void Write_i();

    static void SetDumpEnabled(bool bEnabled);
    static bool IsDumpEnabled();

protected:
    // The record's Read and Write. Record offers Clear_i(), Dump_i(function
    // name) and Keys(visitor), which names each key in key order:
    //     v.template Key<BLOBATTR_ENUM>("blockCat", m_enmBlockCat);
    // and v.OwnerKey(key, field) for a key that stores the id written to.
    template <class Record>
    void ReadRecord(Record& record, ObjectId objectId, unsigned short transId, DWORD dwVersion,
                    const char* pszDumpName);
    template <class Record>
    void WriteRecord(Record& record, ObjectId objectId, unsigned short transId, DWORD dwVersion,
                     const char* pszDumpName);

    enum EReadOutcome {
        kReadStopped,  // no blob, or one of another version: the defaults stay
        kReadBusy,     // the engine stayed busy: the defaults stay
        kReadFields,   // a blob of the record's version: read its keys
    };
    // Read steps up to the keys: marks the record loaded and reads the map; a
    // stored blob of one of the versions has fields to read.
    EReadOutcome ReadMap(CBlobMap& map, ObjectId objectId, unsigned short transId,
                         std::initializer_list<DWORD> versions);
    // The constructor's read: for id 0 the record is only marked loaded.
    void ReadOnConstruction(ObjectId objectId, unsigned short transId)
    {
        if (objectId == 0)
            m_bLoaded = true;
        else
            Read(objectId, transId);
    }
    // A record's Clear: its Clear_i with the loaded flag kept.
    template <class Record>
    static void ClearKeepingLoaded(Record& record)
    {
        const bool bLoaded = record.IsLoaded();
        record.Clear_i();
        record.SetLoaded(bLoaded);
    }
    // Raises Modela::CModelaException, after a trace line, when the record must not be written.
    void CheckMayWrite(const char* pszFunction) const;
    // The flags of a cleared record: valid, empty, not loaded.
    void ResetFlags();
    void EnsureLoaded()
    {
        if (!m_bLoaded)
            Read_i();
    }

private:
    bool m_bValid;
    bool m_bEmpty;
    bool m_bLoaded;
    bool m_bReadFailed;
};

// The key visitors of ReadRecord and WriteRecord.
class CBlobKeyReader
{
public:
    explicit CBlobKeyReader(CBlobMap& map) : m_map(map) {}
    template <BLOBATTR_TYPE Tag, class Field>
    void Key(const char* pszKey, Field& field)
    {
        m_map.GetAttribute<Tag>(pszKey, &field);
    }
    void OwnerKey(const char* pszKey, ObjectId& field) { Key<BLOBATTR_INT64>(pszKey, field); }

private:
    CBlobMap& m_map;
};

class CBlobKeyWriter
{
public:
    CBlobKeyWriter(CBlobMap& map, ObjectId objectId) : m_map(map), m_objectId(objectId) {}
    template <BLOBATTR_TYPE Tag, class Field>
    void Key(const char* pszKey, const Field& field)
    {
        m_map.SetAttribute<Tag>(pszKey, field);
    }
    void OwnerKey(const char* pszKey, const ObjectId&) { Key<BLOBATTR_INT64>(pszKey, m_objectId); }

private:
    CBlobMap& m_map;
    ObjectId m_objectId;
};

template <class Record>
void CBlobObject::ReadRecord(Record& record, ObjectId objectId, unsigned short transId, DWORD dwVersion,
                             const char* pszDumpName)
{
    CBlobMap map;
    record.Clear_i();
    const EReadOutcome outcome = ReadMap(map, objectId, transId, {dwVersion});
    if (outcome == kReadFields) {
        CBlobKeyReader reader(map);
        record.Keys(reader);
    }
    if (outcome != kReadStopped && IsDumpEnabled())
        record.Dump_i(pszDumpName);
}

template <class Record>
void CBlobObject::WriteRecord(Record& record, ObjectId objectId, unsigned short transId, DWORD dwVersion,
                              const char* pszDumpName)
{
    CheckMayWrite(pszDumpName);
    CBlobMap map;
    map.SetVersion(dwVersion);
    CBlobKeyWriter writer(map, objectId);
    record.Keys(writer);
    map.Write(objectId, transId);
    if (IsDumpEnabled())
        record.Dump_i(pszDumpName);
}

// The key visitors of a record's assignment: the first takes the fields of the
// source in key order, the second assigns them to the target's, which another
// record of the same class names in the same order and types.
class CBlobFieldSource
{
public:
    template <BLOBATTR_TYPE Tag, class Field>
    void Key(const char*, Field& field)
    {
        m_fields.push_back(&field);
    }
    void OwnerKey(const char* pszKey, ObjectId& field) { Key<BLOBATTR_INT64>(pszKey, field); }

    std::vector<const void*> m_fields;
};

class CBlobFieldTarget
{
public:
    explicit CBlobFieldTarget(const CBlobFieldSource& source) : m_source(source) {}
    template <BLOBATTR_TYPE Tag, class Field>
    void Key(const char*, Field& field)
    {
        field = *static_cast<const Field*>(m_source.m_fields.at(m_next++));
    }
    void OwnerKey(const char* pszKey, ObjectId& field) { Key<BLOBATTR_INT64>(pszKey, field); }

private:
    const CBlobFieldSource& m_source;
    std::size_t m_next = 0;
};

// The base of the variable records.
class CBlobVarBase : public CBlobObject
{
public:
    virtual void Load() = 0;
};

// The Read, Write and Clear of a record class (derived from this template):
// its version Record::kVersion, its keys and the function names made of
// Record::kClassName ("CBlobTask::Read").
template <class Record, class Base = CBlobObject>
class CBlobRecord : public Base
{
public:
    void Read(ObjectId objectId, unsigned short transId) override
    {
        this->ReadRecord(Self(), objectId, transId, Record::kVersion, ReadName());
    }
    void Write(ObjectId objectId, unsigned short transId) override
    {
        this->WriteRecord(Self(), objectId, transId, Record::kVersion, WriteName());
    }
    // Clear_i that keeps the loaded flag as it was.
    void Clear() { CBlobObject::ClearKeepingLoaded(Self()); }

protected:
    // A record's assignment: every keyed field of the other record, never the flags.
    void AssignKeyedFields(const Record& other)
    {
        if (&other == &Self())
            return;
        CBlobFieldSource source;
        const_cast<Record&>(other).Keys(source);   // Keys only hands the fields out here
        CBlobFieldTarget target(source);
        Self().Keys(target);
    }

    // "<class name>::Read" and "<class name>::Write".
    static const char* ReadName()
    {
        static const std::string name = std::string(Record::kClassName) + "::Read";
        return name.c_str();
    }
    static const char* WriteName()
    {
        static const std::string name = std::string(Record::kClassName) + "::Write";
        return name.c_str();
    }

private:
    Record& Self() { return static_cast<Record&>(*this); }
};

// Runs a record's reset inside a catch of everything, traced under the record's
// function with the record's text.
template <class Reset>
void ClearGuarded(const char* pszFunction, const char* pszText, Reset&& reset)
{
    try {
        reset();
    } catch (CException* e) {
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, pszFunction, "%s", pszText);
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, pszFunction, "%s", pszText);
    }
}

// In a record's class body: the getter and setter of a field, both loading the
// record first. Get<Name> answers GetType, Set<Name> takes SetType.
#define QOR_BLOB_FIELD(Name, GetType, SetType, field)                                              \
    GetType Get##Name()                                                                            \
    {                                                                                              \
        EnsureLoaded();                                                                            \
        return field;                                                                              \
    }                                                                                              \
    void Set##Name(SetType value)                                                                  \
    {                                                                                              \
        EnsureLoaded();                                                                            \
        field = value;                                                                             \
    }

// Whether var, converted in place to VT_I4, has a bit of mask set; a VARIANT
// without an integer value throws COleException.
bool VariantBitSet(COleVariant& var, LONG mask);

// Texts per language, keyed by the language id in decimal.
CString GetLanguageText(const CMapStringToString& texts, LONG nLanguageId);
void SetLanguageText(CMapStringToString& texts, LONG nLanguageId, const CString& text);

// The level of the records' dump lines.
const int kBlobDumpLevel = 6;
extern const char kUnexpectedException[];
extern const char kUnexpectedError[];
