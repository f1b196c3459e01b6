#pragma once
// CBlobMap: one stored blob of an engine object, with its engine input and output.
//
// Bytes (little-endian): u32 version, u64 object id, the attribute count in the
// class library's count form, then per attribute its key (text form, ANSI) and
// a CBlobAttribute object (object form: u32 body length, body). The writer
// emits the attributes in the string map's iteration order.

#include <windows.h>

#include <vector>

#include "BlobAttribute.h"
#include "EngineTypes.h"
#include "classlib/collections.h"
#include "classlib/cstring.h"

class CBlobMap
{
public:
    // The longest blob the engine may announce.
    static const long kMaxBlobLength = 64L * 1024 * 1024;

    CBlobMap();
    CBlobMap(const CBlobMap&) = delete;
    CBlobMap& operator=(const CBlobMap&) = delete;
    virtual ~CBlobMap();

    template <BLOBATTR_TYPE Tag>
    void SetAttribute(const CString& key, const BlobValueT<Tag>& value)
    {
        SetAt(key, new CBlobAttribute(CBlobTag<Tag>(), value));
    }

    // False when the key is absent, stored under another tag, or its value is
    // absent (see CQORArchive); the out value is then untouched. Scalars, GUIDs,
    // texts and VARIANTs replace it, vectors append to it, a string map and an
    // object list add to it. A damaged VARIANT, object list or string map
    // throws CArchiveException.
    template <BLOBATTR_TYPE Tag>
    bool GetAttribute(const CString& key, BlobValueT<Tag>* pValue);

    // Takes the attribute (also when it throws); the key's earlier attribute is deleted.
    void SetAt(const CString& key, CBlobAttribute* pAttribute);

    DWORD GetVersion() const { return m_dwVersion; }
    void SetVersion(DWORD dwVersion) { m_dwVersion = dwVersion; }
    ObjectId GetObjectId() const { return m_objectId; }
    int GetCount() const { return m_attributes.GetCount(); }

    // Stores the map as the blob of objectId; raises Modela::CModelaException
    // when the engine refuses.
    bool Write(ObjectId objectId, unsigned short transId);
    // Reads the blob of objectId into the map; *pEmpty tells whether none was
    // stored. False when the engine stayed busy (reported through its error
    // handler). Other engine failures, and lengths the engine cannot have
    // meant, raise Modela::CModelaException.
    bool Read(ObjectId objectId, bool* pEmpty, unsigned short transId);

    // The bytes that Write stores for objectId (it becomes the map's id), and
    // their reading: the version and object id (missing bytes 0), then every
    // attribute read whole until the first damaged one.
    std::vector<BYTE> Encode(ObjectId objectId);
    void Decode(const BYTE* pBytes, ULONGLONG nLength);

private:
    CBlobAttribute* Find(const CString& key) const;

    DWORD m_dwVersion;
    ObjectId m_objectId;
    CMapStringToOb m_attributes;
};

template <BLOBATTR_TYPE Tag>
bool CBlobMap::GetAttribute(const CString& key, BlobValueT<Tag>* pValue)
{
    CBlobAttribute* pAttribute = Find(key);
    if (!pAttribute || !pValue)
        return false;
    DWORD tag = 0;
    CQORArchive* pArchive = pAttribute->ReadTag(tag);
    // Every extractor changes the value only once the whole value was read.
    return pArchive && tag == Tag && pArchive->Extract(*pValue);
}
