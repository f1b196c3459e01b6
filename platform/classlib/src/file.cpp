/*
 * Keeps a file in a memory block that is read, written and resized through one current position.
 * The buffer size is the capacity, while the file size counts the bytes that hold data; the
 * position may lie past both. Write and SetLength call GrowFile before they touch the block,
 * because growing may move it. The auto-delete flag records whether the block is ours to free.
 */
#include "classlib/file.h"
#include "classlib/archive.h"
#include "classlib/exception.h"

#include <cstdlib>
#include <cstring>

CFile::~CFile() = default;

void CFile::Flush()
{
}

void CFile::Close()
{
}

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Free();
}

void CMemFile::Free()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Free();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = m_nFileSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_bAutoDelete = false;
}

// Ownership passes to the caller, and the object goes back to being an empty file.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    return lpBuffer;
}

void CMemFile::GrowFile(ULONGLONG dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A grow size of 0 means a fixed buffer. The second test keeps the rounded size within 32
    // bits, as rounding adds at most m_nGrowBytes - 1.
    if (m_nGrowBytes == 0 || dwNewLen > 0xFFFFFFFFull - m_nGrowBytes)
        AfxThrowMemoryException();
    // With m_nGrowBytes 1024, a length of 1025 gives 2048 / 1024 * 1024 = 2048.
    const ULONGLONG rounded = (dwNewLen + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* lpNew = nullptr;
    if (m_bAutoDelete) {
        lpNew = static_cast<BYTE*>(std::realloc(m_lpBuffer, static_cast<size_t>(rounded)));
    } else {
        // An attached block that may grow: continue in a block of our own.
        lpNew = static_cast<BYTE*>(std::malloc(static_cast<size_t>(rounded)));
        if (lpNew && m_nFileSize)
            std::memcpy(lpNew, m_lpBuffer, m_nFileSize);
    }
    if (!lpNew)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = static_cast<UINT>(rounded);
    // The block in use is now ours; an attached one stays with its owner and gets no further
    // writes.
    m_bAutoDelete = true;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    GrowFile(dwNewLen);
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<size_t>(dwNewLen - m_nFileSize));
    m_nFileSize = static_cast<UINT>(dwNewLen);
    if (m_nPosition > m_nFileSize)
        m_nPosition = m_nFileSize;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = m_nPosition;
    else if (nFrom == end)
        base = m_nFileSize;
    const LONGLONG target = base + lOff;
    // A position past the end is allowed: Read returns 0 there, and Write fills the gap.
    if (target < 0 || target > 0xFFFFFFFFll)
        AfxThrowArchiveException(CArchiveException::genericException);
    m_nPosition = static_cast<UINT>(target);
    return m_nPosition;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const UINT n = nCount < m_nFileSize - m_nPosition ? nCount : m_nFileSize - m_nPosition;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const ULONGLONG end = static_cast<ULONGLONG>(m_nPosition) + nCount;
    if (end > 0xFFFFFFFFull)
        AfxThrowMemoryException();
    GrowFile(end);
    // With 4 bytes stored and the position at 10, writing 2 bytes first zeroes bytes 4 to 9, then
    // the size becomes 12.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = static_cast<UINT>(end);
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Close()
{
    Free();
}
