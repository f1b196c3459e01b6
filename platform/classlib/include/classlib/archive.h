#pragma once
// CArchive: the class library's binary archive over a file, with its framing of
// counts, texts and objects, and CArchiveException, its error.
//
// Framing (little-endian):
//   count   u16 when below 0xFFFF, else u16 0xFFFF and u32
//   text    u8 L when L < 255; else u8 0xFF and u16 L when L < 0xFFFE;
//           else u8 0xFF, u16 0xFFFF and u32 L; then L ANSI bytes
//   object  u16 0xFFFF, u16 schema, u16 name length and the class name for the
//           first object of a class; u16 0x8000 | class index for later ones
//           (indices count from 1 over classes and objects); then the body
// Reading checks every length against the bytes left before it allocates.

#include <windows.h>

#include <map>
#include <string>

#include "classlib/cstring.h"
#include "classlib/exception.h"
#include "classlib/object.h"

class CFile;

class CArchiveException : public CException
{
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    int m_cause;
};

// Throws a new CArchiveException (caught by pointer, ended with Delete()).
[[noreturn]] void AfxThrowArchiveException(int cause);

class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    // The archive works on pFile, which stays the caller's. nBufSize is kept for
    // the interface only: reads and writes go straight to the file.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    virtual ~CArchive();

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    void Close();

    // Raw bytes. Read answers how many it got (fewer at the end of the data);
    // EnsureRead throws endOfFile unless it gets all of them.
    UINT Read(void* lpBuf, UINT nMax);
    void EnsureRead(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nCount);
    // The bytes between the read position and the end of the data.
    ULONGLONG GetBytesLeft() const;
    // Throws endOfFile unless nBytes are left (the sum is taken in 64 bits).
    void CheckBytesLeft(ULONGLONG nBytes) const;

    // Scalars as raw little-endian bytes; a missing scalar throws endOfFile.
    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(int i);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(UINT u);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(LONGLONG n);
    CArchive& operator<<(ULONGLONG n);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(int& i);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONGLONG& n);
    CArchive& operator>>(ULONGLONG& n);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);

    // Texts in the text framing.
    CArchive& operator<<(const CString& str);
    CArchive& operator>>(CString& str);

    // Objects in the object framing.
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    void WriteObject(const CObject* pOb);
    // A new object of exactly the requested class, its body loaded. A null
    // object, a reference to an object read before, another class or another
    // schema throw CArchiveException. The caller owns the object.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);

private:
    void WriteScalar(const void* p, UINT n);
    void ReadScalar(void* p, UINT n);

    CFile* m_pFile;
    UINT m_nMode;
    // Indices of the object framing: classes written (by class) and read (by index).
    std::map<const CRuntimeClass*, DWORD> m_storedClasses;
    std::map<DWORD, const CRuntimeClass*> m_loadedClasses;
    DWORD m_nMapCount = 1;
};
