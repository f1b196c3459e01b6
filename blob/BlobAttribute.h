#pragma once
// One typed value of a stored blob: the type tag and the value bytes, encoded
// once when the attribute is made and decoded from the tag on every read.

#include <windows.h>

#include <memory>
#include <vector>

#include "EngineRecords.h"
#include "QORArchive.h"
#include "classlib/file.h"
#include "classlib/object.h"

// The u32 type tag in front of every stored value.
enum BLOBATTR_TYPE : DWORD {
    BLOBATTR_INT = 0,
    BLOBATTR_UINT = 1,
    BLOBATTR_BOOL = 2,
    BLOBATTR_ENUM = 3,
    BLOBATTR_UINT_VECTOR = 4,
    BLOBATTR_STRING = 5,
    BLOBATTR_STRING_VECTOR = 6,
    BLOBATTR_GUID = 7,
    BLOBATTR_INT64 = 8,
    BLOBATTR_DATE_AND_TIME = 9,
    BLOBATTR_VARIANT = 10,
    BLOBATTR_LONG = 11,
    BLOBATTR_OBJECT_LIST = 12,
    BLOBATTR_STRING_MAP = 13,
    BLOBATTR_INT64_VECTOR = 14,
    BLOBATTR_LONG_VECTOR = 15,
    BLOBATTR_GUID_VECTOR = 16,
    BLOBATTR_GUID_VECTOR_VECTOR = 17,
    BLOBATTR_BOOL_VECTOR = 18,
};

// The value type of each tag.
template <BLOBATTR_TYPE Tag>
struct CBlobValue;

#define QOR_BLOB_VALUE(tag, T)                                                                     \
    template <>                                                                                    \
    struct CBlobValue<tag> {                                                                       \
        typedef T type;                                                                            \
    };

QOR_BLOB_VALUE(BLOBATTR_INT, int)
QOR_BLOB_VALUE(BLOBATTR_UINT, UINT)
QOR_BLOB_VALUE(BLOBATTR_BOOL, bool)
QOR_BLOB_VALUE(BLOBATTR_ENUM, int)
QOR_BLOB_VALUE(BLOBATTR_UINT_VECTOR, std::vector<UINT>)
QOR_BLOB_VALUE(BLOBATTR_STRING, CString)
QOR_BLOB_VALUE(BLOBATTR_STRING_VECTOR, std::vector<CString>)
QOR_BLOB_VALUE(BLOBATTR_GUID, GUID)
QOR_BLOB_VALUE(BLOBATTR_INT64, ULONGLONG)
QOR_BLOB_VALUE(BLOBATTR_DATE_AND_TIME, IEC_DateAndTime)
QOR_BLOB_VALUE(BLOBATTR_VARIANT, COleVariant)
QOR_BLOB_VALUE(BLOBATTR_LONG, LONG)
QOR_BLOB_VALUE(BLOBATTR_OBJECT_LIST, CObList)
QOR_BLOB_VALUE(BLOBATTR_STRING_MAP, CMapStringToString)
QOR_BLOB_VALUE(BLOBATTR_INT64_VECTOR, std::vector<ULONGLONG>)
QOR_BLOB_VALUE(BLOBATTR_LONG_VECTOR, std::vector<LONG>)
QOR_BLOB_VALUE(BLOBATTR_GUID_VECTOR, TGuidVector)
QOR_BLOB_VALUE(BLOBATTR_GUID_VECTOR_VECTOR, std::vector<TGuidVector>)
QOR_BLOB_VALUE(BLOBATTR_BOOL_VECTOR, std::vector<BYTE>)

#undef QOR_BLOB_VALUE

template <BLOBATTR_TYPE Tag>
using BlobValueT = typename CBlobValue<Tag>::type;

// Selects an attribute constructor by its tag.
template <BLOBATTR_TYPE Tag>
struct CBlobTag {
};

class CBlobAttribute : public CObject
{
    DECLARE_SERIAL(CBlobAttribute)

public:
    CBlobAttribute();
    template <BLOBATTR_TYPE Tag>
    CBlobAttribute(CBlobTag<Tag>, const BlobValueT<Tag>& value) : CBlobAttribute()
    {
        BeginStore(Tag) << value;
    }
    CBlobAttribute(const CBlobAttribute&) = delete;
    CBlobAttribute& operator=(const CBlobAttribute&) = delete;
    ~CBlobAttribute() override;

    // The body's length N as u32, then the N body bytes.
    void Serialize(CArchive& ar) override;
    // A loading archive at the start of the body.
    CQORArchive& GetLoadArchive();
    // Rewinds the body and reads its tag: the loading archive at the value, or
    // null when the body is too short for a tag.
    CQORArchive* ReadTag(DWORD& tag);

private:
    CQORArchive& BeginStore(BLOBATTR_TYPE tag);

    CMemFile m_file;
    std::unique_ptr<CQORArchive> m_pArchive;
};
