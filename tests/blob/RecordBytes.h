#pragma once
// Stored record blobs written by hand: the header and the entries in the order
// the writer emits them.

#include <initializer_list>
#include <utility>

#include "BlobBytes.h"
#include "EngineTypes.h"

namespace blobtest {

inline Bytes U64(unsigned long long n)
{
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
    return bytes;
}

// A text body of an ASCII text: tag 5, its length, one UTF-16 unit per character.
inline Bytes TextBody(const char* text)
{
    Bytes bytes = Join({Hex("05 00 00 00"), U32(static_cast<DWORD>(std::char_traits<char>::length(text)))});
    for (const char* p = text; *p; ++p) {
        bytes.push_back(static_cast<BYTE>(*p));
        bytes.push_back(0);
    }
    return bytes;
}

typedef std::pair<const char*, Bytes> Entry;

// Version, object id, the entry count (short form) and the entries in the order given.
inline Bytes RecordBlob(DWORD version, ObjectId id, std::initializer_list<Entry> entries)
{
    Bytes bytes = Join({U32(version), U64(id), Bytes{BYTE(entries.size()), 0}});
    bool first = true;
    for (const Entry& entry : entries) {
        const Bytes part = AttributeEntry(entry.first, first, entry.second);
        bytes.insert(bytes.end(), part.begin(), part.end());
        first = false;
    }
    return bytes;
}

} // namespace blobtest
