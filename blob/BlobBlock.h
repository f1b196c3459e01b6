/*
 * Holds three values of a function block and, in Keys, pairs each with its stored name and type
 * tag for whatever visitor is passed in.
 */
#pragma once
// The blob record of a function block instance; carried.

#include "BlobObject.h"

class CBlobBlock : public CBlobRecord<CBlobBlock>
{
public:
    static constexpr char kClassName[] = "CBlobBlock";
    enum { kVersion = 1 };

    CBlobBlock();
    CBlobBlock(ObjectId objectId, unsigned short transId);
    ~CBlobBlock() override;


    QOR_BLOB_FIELD(XMLid, LONG, LONG, m_XMLid)
    QOR_BLOB_FIELD(FullName, const CString&, const CString&, m_strFullName)
    QOR_BLOB_FIELD(OwnerId, ObjectId, ObjectId, m_ownerId)

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        // The names are part of the stored data and differ in case, as in "fullName" and
        // "OwnerId", so they must stay as spelled.
        v.template Key<BLOBATTR_LONG>("XMLid", m_XMLid);
        v.template Key<BLOBATTR_STRING>("fullName", m_strFullName);
        v.template Key<BLOBATTR_INT64>("OwnerId", m_ownerId);
    }

private:
    LONG m_XMLid;
    CString m_strFullName;
    ObjectId m_ownerId;
};
