/*
 * Pairs a name with an unsigned number and lists both in Keys, the one place that ties each field
 * to its key name and attribute type.
 */
#pragma once
// The blob record of a task; carried.

#include "BlobObject.h"

class CBlobTask : public CBlobRecord<CBlobTask>
{
public:
    static constexpr char kClassName[] = "CBlobTask";
    enum { kVersion = 4 };

    CBlobTask();
    CBlobTask(ObjectId objectId, unsigned short transId);
    ~CBlobTask() override;


    QOR_BLOB_FIELD(Name, const CString&, const CString&, m_strName)
    QOR_BLOB_FIELD(TaskId, UINT, UINT, m_taskID)

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        // A record already stored carries these key names, so a renamed key no longer matches it.
        v.template Key<BLOBATTR_STRING>("name", m_strName);
        v.template Key<BLOBATTR_UINT>("taskId", m_taskID);
    }

private:
    CString m_strName;
    UINT m_taskID;
};
