/*
 * Keeps one value as encoded bytes in a memory file, its type tag in front, and reads or writes
 * them through one archive at a time. BeginStore starts a new body, GetLoadArchive and ReadTag
 * rewind it for reading, and Serialize copies the bytes to or from an outer archive without
 * looking at their type.
 */
#include "BlobAttribute.h"

IMPLEMENT_SERIAL(CBlobAttribute, 0)

namespace {

const UINT kCopyPiece = 1024;

} // namespace

CBlobAttribute::CBlobAttribute() : m_file(kCopyPiece)
{
}

CBlobAttribute::~CBlobAttribute() = default;

CQORArchive& CBlobAttribute::BeginStore(BLOBATTR_TYPE tag)
{
    // The old archive goes before the file is cut, since it may still hold buffered bytes that
    // would otherwise land in the new body.
    m_pArchive.reset();
    m_file.SetLength(0);
    m_pArchive.reset(new CQORArchive(&m_file, CArchive::store));
    *m_pArchive << static_cast<DWORD>(tag);
    return *m_pArchive;
}

CQORArchive& CBlobAttribute::GetLoadArchive()
{
    // Dropping a storing archive first lets its buffered bytes reach the file before they are read
    // back.
    m_pArchive.reset();
    m_file.SeekToBegin();
    m_pArchive.reset(new CQORArchive(&m_file, CArchive::load));
    return *m_pArchive;
}

CQORArchive* CBlobAttribute::ReadTag(DWORD& tag)
{
    CQORArchive& ar = GetLoadArchive();
    if (ar.GetBytesLeft() < sizeof tag)
        return nullptr;
    ar.Extract(tag);
    return &ar;
}

void CBlobAttribute::Serialize(CArchive& ar)
{
    BYTE piece[kCopyPiece];
    if (ar.IsStoring()) {
        // Without the flush, the length taken next could miss bytes still in the archive's buffer.
        if (m_pArchive)
            m_pArchive->Flush();
        const DWORD length = static_cast<DWORD>(m_file.GetLength());
        ar << length;
        m_file.SeekToBegin();
        // Copies in pieces of at most 1024 bytes: a body of 2500 goes as 1024, 1024 and 452.
        for (DWORD left = length; left > 0;) {
            const UINT n = m_file.Read(piece, left < kCopyPiece ? left : kCopyPiece);
            if (n == 0)
                break;
            ar.Write(piece, n);
            left -= n;
        }
        return;
    }
    m_pArchive.reset();
    m_file.SetLength(0);
    DWORD length = 0;
    ar >> length;
    // The stored length is checked against what the archive has left before any of the body is
    // copied.
    ar.CheckBytesLeft(length);
    for (DWORD left = length; left > 0;) {
        const UINT n = left < kCopyPiece ? left : kCopyPiece;
        ar.EnsureRead(piece, n);
        m_file.Write(piece, n);
        left -= n;
    }
}
