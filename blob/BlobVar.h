#pragma once
// The blob records of variables: of a block's inputs and outputs (CBlobVar) and
// of variable elements (CBlobVarElement), read for their version only and never
// stored; and of a chart's interface variables (CBlobVekVar), with the pin's
// comment per language.

#include "BlobObject.h"

class CBlobVar : public CBlobVarBase
{
public:
    enum { kVersion = 5 };

    CBlobVar();
    CBlobVar(ObjectId objectId, unsigned short transId);
    ~CBlobVar() override;

    void Read(ObjectId objectId, unsigned short transId) override;
    // Stores nothing.
    void Write(ObjectId objectId, unsigned short transId) override;
    // Reads through the owning model object when not loaded.
    void Load() override;

    void Clear_i();
    void Clear() { ClearKeepingLoaded(*this); }
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V&)
    {
    }
};

class CBlobVekVar : public CBlobVarBase
{
public:
    enum { kVersion = 4 };

    CBlobVekVar();
    CBlobVekVar(ObjectId objectId, unsigned short transId);
    ~CBlobVekVar() override;

    void Read(ObjectId objectId, unsigned short transId) override;
    void Write(ObjectId objectId, unsigned short transId) override;
    // Marks the record loaded without reading.
    void Load() override;

    CString GetLibPinComment(LONG nLanguageId);
    void SetLibPinComment(LONG nLanguageId, const CString& text);
    const CMapStringToString& GetLibPinComments();

    void Clear_i();
    void Clear() { ClearKeepingLoaded(*this); }
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_STRING_MAP>("libPinComment", m_mapLibPinComment);
    }

private:
    CMapStringToString m_mapLibPinComment;
};

class CBlobVarElement : public CBlobVarBase
{
public:
    enum { kVersion = 4 };

    CBlobVarElement();
    CBlobVarElement(ObjectId objectId, unsigned short transId);
    ~CBlobVarElement() override;

    void Read(ObjectId objectId, unsigned short transId) override;
    // Stores nothing.
    void Write(ObjectId objectId, unsigned short transId) override;
    // Does nothing.
    void Load() override;

    void Clear_i();
    void Clear() { ClearKeepingLoaded(*this); }
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V&)
    {
    }
};
