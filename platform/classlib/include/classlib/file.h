#pragma once
// CFile and CMemFile: the class library's file interface, as far as archives
// use it, and a file in a growable memory block.

#include <windows.h>

class CFile
{
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    virtual ULONGLONG GetPosition() const = 0;
    virtual ULONGLONG GetLength() const = 0;
    virtual void SetLength(ULONGLONG dwNewLen) = 0;
    // The new position; one outside the file's 32-bit range throws CArchiveException.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) = 0;
    // The number of bytes read: fewer than nCount at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount) = 0;
    virtual void Write(const void* lpBuf, UINT nCount) = 0;
    virtual void Flush();
    virtual void Close();

    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
};

// A file in memory. Its own block grows in steps of nGrowBytes; an attached
// block with a step of 0 does not grow. Running out of memory throws CMemoryException.
class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's block, which stays the caller's.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the block to the caller (to be freed with free()) and leaves the file empty.
    BYTE* Detach();

    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Close() override;

    // The file's bytes; valid until the next write.
    const BYTE* GetData() const { return m_lpBuffer; }

private:
    void Free();
    void GrowFile(ULONGLONG dwNewLen);

    UINT m_nGrowBytes;
    UINT m_nPosition = 0;
    UINT m_nBufferSize = 0;
    UINT m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;
};
