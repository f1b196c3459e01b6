#pragma once
// The blob record of a processing group: its task and identity, carried over
// to the copy of a group. Its blob always names as owner the group it belongs to.

#include "BlobObject.h"

class CBlobProcessingGroup : public CBlobRecord<CBlobProcessingGroup>
{
public:
    static constexpr char kClassName[] = "CBlobProcessingGroup";
    enum { kVersion = 5, kDefaultXMLid = 65535 };

    CBlobProcessingGroup();
    CBlobProcessingGroup(ObjectId objectId, unsigned short transId);
    ~CBlobProcessingGroup() override;

    // Write stores the id written to as "OwnerId", whatever SetOwnerId was given.

    // Marks the record loaded without reading.
    virtual void Load();

    QOR_BLOB_FIELD(XMLid, LONG, LONG, m_nXMLid)
    QOR_BLOB_FIELD(OwnerId, ObjectId, ObjectId, m_ownerId)
    QOR_BLOB_FIELD(TaskId, ObjectId, ObjectId, m_TaskId)

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_INT64>("taskId", m_TaskId);
        v.template Key<BLOBATTR_LONG>("XMLid", m_nXMLid);
        v.OwnerKey("OwnerId", m_ownerId);
    }

private:
    ObjectId m_TaskId;
    LONG m_nXMLid;
    ObjectId m_ownerId;
};
