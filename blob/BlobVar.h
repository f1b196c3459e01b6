#pragma once
// The blob records of variables: of a block's inputs and outputs (CBlobVar) and
// of variable elements (CBlobVarElement), read for their version only and never
// stored; and of a chart's interface variables (CBlobVekVar), with the pin's
// comment per language.

#include "BlobObject.h"

// A variable record without keys: read for its version only, never stored.
template <class Record>
class CBlobKeylessVar : public CBlobRecord<Record, CBlobVarBase>
{
public:
    // Stores nothing.
    void Write(ObjectId, unsigned short) override
    {
        if (CBlobObject::IsDumpEnabled())
            static_cast<Record&>(*this).Dump_i(this->WriteName());
    }
    void Clear_i()
    {
        ClearGuarded(ClearName(), kUnexpectedException, [this] { this->ResetFlags(); });
    }
    template <class V>
    void Keys(V&)
    {
    }

private:
    static const char* ClearName()
    {
        static const std::string name = std::string(Record::kClassName) + "::Clear_i";
        return name.c_str();
    }
};

class CBlobVar : public CBlobKeylessVar<CBlobVar>
{
public:
    static constexpr char kClassName[] = "CBlobVar";
    enum { kVersion = 5 };

    CBlobVar();
    CBlobVar(ObjectId objectId, unsigned short transId);
    ~CBlobVar() override;

    // Reads through the owning model object when not loaded.
    void Load() override;
    // A location trace line, without text.
    void Dump_i(const char* pszFunction);
};

class CBlobVekVar : public CBlobRecord<CBlobVekVar, CBlobVarBase>
{
public:
    static constexpr char kClassName[] = "CBlobVekVar";
    enum { kVersion = 4 };

    CBlobVekVar();
    CBlobVekVar(ObjectId objectId, unsigned short transId);
    ~CBlobVekVar() override;

    // Marks the record loaded without reading.
    void Load() override;

    CString GetLibPinComment(LONG nLanguageId);
    void SetLibPinComment(LONG nLanguageId, const CString& text);
    const CMapStringToString& GetLibPinComments();

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_STRING_MAP>("libPinComment", m_mapLibPinComment);
    }

private:
    CMapStringToString m_mapLibPinComment;
};

class CBlobVarElement : public CBlobKeylessVar<CBlobVarElement>
{
public:
    static constexpr char kClassName[] = "CBlobVarElement";
    enum { kVersion = 4 };

    CBlobVarElement();
    CBlobVarElement(ObjectId objectId, unsigned short transId);
    ~CBlobVarElement() override;

    // Traced as "CBlobVar:Element:Read".
    void Read(ObjectId objectId, unsigned short transId) override;
    // Does nothing.
    void Load() override;
    void Dump_i(const char* pszFunction);
};
