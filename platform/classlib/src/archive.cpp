/*
 * Turns scalars, texts, counts and objects into bytes of a CFile and back. An archive works in one
 * direction, and Read and Write throw when used against it; the stream operators end in these two
 * and so share the check. Nothing is buffered here, so values must be read back in the order they
 * were written. Objects carry a class tag, and writer and reader both number classes and objects
 * through m_nMapCount, which is what makes the tags agree.
 */
#include "classlib/archive.h"
#include "classlib/file.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const WORD kBigObjectTag = 0x7FFF;

// Indexed by m_cause, so the order must follow the numbering of the cause constants.
const char* const kCauseTexts[] = {
    "No error.",
    "An unknown error occurred while accessing the archive.",
    "An attempt was made to write to an archive opened for loading.",
    "An unexpected end of data was reached while reading the archive.",
    "An attempt was made to read from an archive opened for storing.",
    "The archive contains an invalid object index.",
    "The archive contains an object of an unexpected class.",
    "The archive contains an object of another schema.",
};

} // namespace

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    const int n = static_cast<int>(sizeof kCauseTexts / sizeof kCauseTexts[0]);
    const char* text = m_cause >= 0 && m_cause < n ? kCauseTexts[m_cause] : kCauseTexts[genericException];
    return CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowArchiveException(int cause)
{
    // The nothrow form gives null when memory runs out, which is then reported as the library's
    // memory exception instead of std::bad_alloc.
    CArchiveException* pException = new (std::nothrow) CArchiveException(cause);
    if (!pException)
        AfxThrowMemoryException();
    throw pException;
}

CArchive::CArchive(CFile* pFile, UINT nMode, int, void*) : m_pFile(pFile), m_nMode(nMode)
{
    if (!pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
}

CArchive::~CArchive() = default;

void CArchive::Flush()
{
    if (IsStoring())
        m_pFile->Flush();
}

void CArchive::Close()
{
    Flush();
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    return nMax ? m_pFile->Read(lpBuf, nMax) : 0;
}

// Read may deliver fewer bytes than asked for; callers that need the whole count come through here
// and get endOfFile instead.
void CArchive::EnsureRead(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nCount)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    m_pFile->Write(lpBuf, nCount);
}

ULONGLONG CArchive::GetBytesLeft() const
{
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    // A position past the end would wrap the unsigned subtraction, so it counts as nothing left.
    return position < length ? length - position : 0;
}

// Lets a loader reject a stored length before it allocates memory for it: a claim of 4 billion
// bytes in a 100-byte file throws at once.
void CArchive::CheckBytesLeft(ULONGLONG nBytes) const
{
    if (nBytes > GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::WriteScalar(const void* p, UINT n)
{
    Write(p, n);
}

void CArchive::ReadScalar(void* p, UINT n)
{
    EnsureRead(p, n);
}

// The value is copied in its in-memory form, so the width of T and the byte order of the machine
// are part of the format.
#define QOR_ARCHIVE_SCALAR(T)                                                                      \
    CArchive& CArchive::operator<<(T value)                                                        \
    {                                                                                              \
        WriteScalar(&value, sizeof value);                                                         \
        return *this;                                                                              \
    }                                                                                              \
    CArchive& CArchive::operator>>(T& value)                                                       \
    {                                                                                              \
        ReadScalar(&value, sizeof value);                                                          \
        return *this;                                                                              \
    }

QOR_ARCHIVE_SCALAR(BYTE)
QOR_ARCHIVE_SCALAR(WORD)
QOR_ARCHIVE_SCALAR(int)
QOR_ARCHIVE_SCALAR(LONG)
QOR_ARCHIVE_SCALAR(UINT)
QOR_ARCHIVE_SCALAR(DWORD)
QOR_ARCHIVE_SCALAR(LONGLONG)
QOR_ARCHIVE_SCALAR(ULONGLONG)
QOR_ARCHIVE_SCALAR(float)
QOR_ARCHIVE_SCALAR(double)

#undef QOR_ARCHIVE_SCALAR

CArchive& CArchive::operator<<(const CString& str)
{
    // The length takes the shortest of three forms: 5 is one byte, 300 is FF and the word 0x012C,
    // and 70000 is FF, the word 0xFFFF and a DWORD. A length of 0xFFFE also moves to the DWORD
    // form, because as a word it would read as the wide-text marker.
    const DWORD length = static_cast<DWORD>(str.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else {
        *this << static_cast<BYTE>(0xFF);
        if (length < 0xFFFE) {
            *this << static_cast<WORD>(length);
        } else {
            *this << static_cast<WORD>(0xFFFF);
            *this << length;
        }
    }
    Write(str.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& str)
{
    BYTE by = 0;
    *this >> by;
    DWORD length = by;
    if (by == 0xFF) {
        WORD w = 0;
        *this >> w;
        length = w;
        if (w == 0xFFFE) {
            // The marker of a wide text, which this system never stores.
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        if (w == 0xFFFF)
            *this >> length;
    }
    CheckBytesLeft(length);
    std::string text(length, '\0');
    if (length)
        EnsureRead(&text[0], length);
    str = CString(text);
    return *this;
}

void CArchive::WriteCount(DWORD dwCount)
{
    // 65534 still fits the word; 65535 is the escape value itself and therefore goes out as 0xFFFF
    // followed by the DWORD.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w = 0;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw = 0;
    *this >> dw;
    return dw;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    if (!pClass)
        AfxThrowArchiveException(CArchiveException::badClass);
    // The first object of a class writes its schema and name and gives the class an index; later
    // ones refer to that index with the top bit set. With the count at 1, the first object makes
    // its class 1 and itself 2, so a second object of that class is tagged 0x8001.
    auto known = m_storedClasses.find(pClass);
    if (known == m_storedClasses.end()) {
        const WORD nameLength = static_cast<WORD>(std::strlen(pClass->m_lpszClassName));
        *this << kNewClassTag << static_cast<WORD>(pClass->m_wSchema) << nameLength;
        Write(pClass->m_lpszClassName, nameLength);
        m_storedClasses[pClass] = m_nMapCount++;
    } else if (known->second < kBigObjectTag) {
        *this << static_cast<WORD>(kClassTag | known->second);
    } else {
        *this << kBigObjectTag << (0x80000000u | known->second);
    }
    // Every object is written whole; its index is only counted.
    ++m_nMapCount;
    // The object's index is taken before its contents are written, because nested objects written
    // by Serialize draw the numbers that follow.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    if (!pClassRefRequested)
        AfxThrowArchiveException(CArchiveException::badClass);
    WORD tag = 0;
    *this >> tag;
    // 0xFFFF has the kClassTag bit set too, so the new-class case has to be tested first.
    if (tag == kNewClassTag) {
        WORD schema = 0;
        WORD nameLength = 0;
        *this >> schema >> nameLength;
        CheckBytesLeft(nameLength);
        std::string name(nameLength, '\0');
        if (nameLength)
            EnsureRead(&name[0], nameLength);
        // The stored name does not select a class; it must equal the name of the one the caller
        // asked for.
        if (name != pClassRefRequested->m_lpszClassName)
            AfxThrowArchiveException(CArchiveException::badClass);
        if (schema != pClassRefRequested->m_wSchema)
            AfxThrowArchiveException(CArchiveException::badSchema);
        // Takes a number exactly where WriteObject does; without it the later class indexes would
        // be shifted.
        m_loadedClasses[m_nMapCount++] = pClassRefRequested;
    } else if (tag & kClassTag) {
        auto known = m_loadedClasses.find(tag & ~kClassTag);
        if (known == m_loadedClasses.end())
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (known->second != pClassRefRequested)
            AfxThrowArchiveException(CArchiveException::badClass);
    } else {
        // A null object, a reference to an earlier object or the long tag form.
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
    // The unique_ptr deletes the half-loaded object if Serialize throws; on success the caller
    // takes ownership.
    std::unique_ptr<CObject> pObject(pClassRefRequested->CreateObject());
    ++m_nMapCount;
    pObject->Serialize(*this);
    return pObject.release();
}
