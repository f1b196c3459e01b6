/*
 * Writes typed values into an archive and reads them back, with an operator<< and a matching
 * Extract per type. Larger values are built from smaller ones: texts and vectors start with a
 * DWORD count, and a vector hands its elements to the overload for their type, down to vectors of
 * GUID vectors. These counts are checked against the bytes left before memory is taken for them.
 * The caller has to read in the order and with the types of the writing, because scalars, texts
 * and vectors carry no type mark.
 */
#include "QORArchive.h"

#include "TPAttribs.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// A count such as 0xFFFFFFFF is read as 0, and the largest one that passes is 0x7FFFFFFF, so n + 1
// cannot wrap.
const DWORD kCountTopBit = 0x80000000u;

// VARIANT types whose data the form carries, with the data's width.
UINT VariantDataWidth(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_UI1:
        return 1;
    // Zero also covers VT_BSTR, VT_EMPTY and VT_NULL, which Extract tells apart itself. A type
    // added here needs its case in operator<< with the same width, or the reader loses its place.
    default:
        return 0;
    }
}

} // namespace

CQORArchive::CQORArchive(CFile* pFile, UINT nMode) : CArchive(pFile, nMode, kBufferSize)
{
}

CQORArchive::~CQORArchive() = default;

void CQORArchive::ReadPadded(void* p, UINT n)
{
    // Read returns fewer bytes at the end of the stream. With the hex bytes 34 12 left for a
    // DWORD, the two missing bytes become 0 and the value is 0x1234.
    const UINT got = Read(p, n);
    if (got < n)
        std::memset(static_cast<BYTE*>(p) + got, 0, n - got);
}

// Scalars: raw bytes; missing bytes read as 0, the target set once they are complete.

#define QOR_SCALAR_FORM(T)                                                                         \
    CQORArchive& CQORArchive::operator<<(T n)                                                      \
    {                                                                                              \
        Write(&n, sizeof n);                                                                       \
        return *this;                                                                              \
    }                                                                                              \
    bool CQORArchive::Extract(T& n)                                                                \
    {                                                                                              \
        ReadPaddedValue(n);                                                                        \
        return true;                                                                               \
    }

// LONG and DWORD need forms of their own beside int and UINT: they are distinct types of the same
// width, and a call with one would otherwise be ambiguous.
QOR_SCALAR_FORM(int)
QOR_SCALAR_FORM(LONG)
QOR_SCALAR_FORM(UINT)
QOR_SCALAR_FORM(DWORD)
QOR_SCALAR_FORM(ULONGLONG)

#undef QOR_SCALAR_FORM

CQORArchive& CQORArchive::operator<<(bool b)
{
    const BYTE by = b ? 1 : 0;
    Write(&by, 1);
    return *this;
}

CQORArchive& CQORArchive::operator<<(const GUID& guid)
{
    Write(&guid, sizeof guid);
    return *this;
}

CQORArchive& CQORArchive::operator<<(const IEC_DateAndTime& dateAndTime)
{
    Write(dateAndTime.engine1, sizeof dateAndTime.engine1);
    return *this;
}

bool CQORArchive::Extract(bool& b)
{
    BYTE by = 0;
    ReadPadded(&by, 1);
    b = by != 0;
    return true;
}

bool CQORArchive::Extract(GUID& guid)
{
    ReadPaddedValue(guid);
    return true;
}

bool CQORArchive::Extract(IEC_DateAndTime&)
{
    BYTE skipped[sizeof(IEC_DateAndTime)];
    ReadPadded(skipped, sizeof skipped);
    return true;
}

// Texts: the ANSI length, then as many UTF-16 units.

CQORArchive& CQORArchive::operator<<(const CString& text)
{
    // The count is the length in bytes of the ANSI text, not of the converted one. "abc" takes 4 +
    // 3 * 2 = 10 bytes.
    const DWORD n = static_cast<DWORD>(text.GetLength());
    *this << n;
    if (n == 0)
        return *this;
    std::vector<wchar_t> units(n, L'\0');
    // A double-byte character gives one unit for two bytes, so the tail stays NUL and the reader
    // still finds the n units that the count announces.
    MultiByteToWideChar(CP_ACP, 0, text.GetString(), static_cast<int>(n), units.data(), static_cast<int>(n));
    Write(units.data(), n * sizeof(wchar_t));
    return *this;
}

bool CQORArchive::Extract(CString& text)
{
    DWORD n = 0;
    if (GetBytesLeft() < sizeof n)
        return false;
    Extract(n);
    if (n & kCountTopBit)
        n = 0;
    // Compared before the buffer is made: n = 5 needs 10 bytes, so with 8 left the text counts as
    // absent.
    if (2ull * n > GetBytesLeft())
        return false;
    std::vector<wchar_t> units(n + 1, L'\0');
    if (n)
        EnsureRead(units.data(), n * sizeof(wchar_t));
    // Converts back to ANSI and stops at the first NUL, which drops the padding.
    text = CString(units.data());
    return true;
}

// VARIANT: u16 vt, then the data of the types the form carries; BSTR as its
// byte length and bytes. By-reference, array and other types carry nothing.

CQORArchive& CQORArchive::operator<<(const COleVariant& var)
{
    const WORD vt = var.vt;
    // Named with the base class, because a WORD would be promoted to int here and take the
    // four-byte form instead of two bytes.
    CArchive::operator<<(vt);
    if (vt & (VT_BYREF | VT_ARRAY))
        return *this;
    switch (vt) {
    case VT_I2:
        Write(&var.iVal, 2);
        break;
    case VT_BOOL:
        Write(&var.boolVal, 2);
        break;
    case VT_I4:
        Write(&var.lVal, 4);
        break;
    case VT_R4:
        Write(&var.fltVal, 4);
        break;
    case VT_ERROR:
        Write(&var.scode, 4);
        break;
    case VT_R8:
        Write(&var.dblVal, 8);
        break;
    case VT_DATE:
        Write(&var.date, 8);
        break;
    case VT_CY:
        *this << static_cast<DWORD>(var.cyVal.Lo) << static_cast<LONG>(var.cyVal.Hi);
        break;
    case VT_UI1:
        Write(&var.bVal, 1);
        break;
    case VT_BSTR: {
        // A null BSTR and an empty one both store length 0; reading gives a null one back.
        const DWORD nBytes = var.bstrVal ? SysStringByteLen(var.bstrVal) : 0;
        *this << nBytes;
        if (nBytes)
            Write(var.bstrVal, nBytes);
        break;
    }
    default:
        break;
    }
    return *this;
}

bool CQORArchive::Extract(COleVariant& var)
{
    WORD vt = VT_EMPTY;
    CArchive::operator>>(vt);
    if (vt & (VT_BYREF | VT_ARRAY))
        return false;
    VARIANT value;
    VariantInit(&value);
    if (vt == VT_BSTR) {
        DWORD nBytes = 0;
        // Not this class's Extract, which would pad a short length with zeros; here a short stream
        // has to fail.
        CArchive::operator>>(nBytes);
        CheckBytesLeft(nBytes);
        value.bstrVal = nullptr;
        if (nBytes) {
            value.bstrVal = SysAllocStringByteLen(nullptr, nBytes);
            if (!value.bstrVal)
                AfxThrowMemoryException();
            // Frees the string if EnsureRead throws; after the release it belongs to value, which
            // Attach hands on.
            std::unique_ptr<OLECHAR, decltype(&SysFreeString)> guard(value.bstrVal, &SysFreeString);
            EnsureRead(value.bstrVal, nBytes);
            guard.release();
        }
    } else if (const UINT width = VariantDataWidth(vt)) {
        // The union's first bytes hold every one of these types (CY as low, then high half).
        EnsureRead(&value.lVal, width);
    } else if (vt != VT_EMPTY && vt != VT_NULL) {
        return false;
    }
    value.vt = vt;
    var.Attach(value);
    return true;
}

// Vectors: the count, then the elements.

bool CQORArchive::ExtractCount(DWORD& count, ULONGLONG nMinBytes)
{
    count = 0;
    if (GetBytesLeft() < sizeof count)
        return false;
    Extract(count);
    if (count & kCountTopBit)
        count = 0;
    // The product is 64 bits wide, as nMinBytes is. Four UINTs need 16 bytes, so with 12 left the
    // vector is refused before anything is reserved.
    return nMinBytes * count <= GetBytesLeft();
}

template <class T>
CQORArchive& CQORArchive::InsertVector(const std::vector<T>& values)
{
    *this << static_cast<DWORD>(values.size());
    for (const T& value : values)
        *this << value;
    return *this;
}

template <class T>
bool CQORArchive::ExtractVector(std::vector<T>& values, ULONGLONG nMinBytes)
{
    DWORD count = 0;
    if (!ExtractCount(count, nMinBytes))
        return false;
    std::vector<T> read;
    read.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        T value{};
        if (!Extract(value))
            return false;
        read.push_back(value);
    }
    values.insert(values.end(), read.begin(), read.end());
    return true;
}

CQORArchive& CQORArchive::operator<<(const std::vector<UINT>& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const std::vector<CString>& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const std::vector<ULONGLONG>& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const std::vector<LONG>& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const TGuidVector& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const std::vector<TGuidVector>& values)
{
    return InsertVector(values);
}

CQORArchive& CQORArchive::operator<<(const std::vector<BYTE>& flags)
{
    *this << static_cast<DWORD>(flags.size());
    // The comparison picks the bool overload, one byte of 1 or 0; a flag of 7 is stored as 1.
    for (BYTE flag : flags)
        *this << (flag != 0);
    return *this;
}

bool CQORArchive::Extract(std::vector<UINT>& values)
{
    return ExtractVector(values, sizeof(UINT));
}

bool CQORArchive::Extract(std::vector<CString>& values)
{
    // The smallest text is an empty one, just its four count bytes, so a count of 3 needs at least
    // 12.
    return ExtractVector(values, sizeof(DWORD));
}

bool CQORArchive::Extract(std::vector<ULONGLONG>& values)
{
    return ExtractVector(values, sizeof(ULONGLONG));
}

bool CQORArchive::Extract(std::vector<LONG>& values)
{
    return ExtractVector(values, sizeof(LONG));
}

bool CQORArchive::Extract(TGuidVector& values)
{
    return ExtractVector(values, sizeof(GUID));
}

bool CQORArchive::Extract(std::vector<TGuidVector>& values)
{
    return ExtractVector(values, sizeof(DWORD));
}

bool CQORArchive::Extract(std::vector<BYTE>& flags)
{
    DWORD count = 0;
    if (!ExtractCount(count, 1))
        return false;
    std::vector<BYTE> read(count, 0);
    if (count)
        EnsureRead(read.data(), count);
    for (BYTE flag : read)
        flags.push_back(flag != 0 ? 1 : 0);
    return true;
}

// The class library's collections.

CQORArchive& CQORArchive::operator<<(const CObList& list)
{
    const_cast<CObList&>(list).Serialize(*this, RUNTIME_CLASS(CTPAttribs));
    return *this;
}

CQORArchive& CQORArchive::operator<<(const CMapStringToString& map)
{
    const_cast<CMapStringToString&>(map).Serialize(*this);
    return *this;
}

bool CQORArchive::Extract(CObList& list)
{
    CObList read;
    try {
        read.Serialize(*this, RUNTIME_CLASS(CTPAttribs));
    } catch (...) {
        // The list holds bare pointers, so the objects read so far must be deleted here before the
        // exception goes on.
        while (!read.IsEmpty())
            delete read.RemoveHead();
        throw;
    }
    // Copies the pointers only; the local list then goes away without deleting the objects.
    list.AddTail(&read);
    return true;
}

bool CQORArchive::Extract(CMapStringToString& map)
{
    // Added in their stored order, as the map's own loading adds them.
    std::vector<std::pair<CString, CString>> entries;
    CMapStringToString::ReadEntries(*this, [&](const CString& key, const CString& value) {
        entries.emplace_back(key, value);
    });
    // Reached only when the whole map was read. With a repeated key, SetAt keeps the later value.
    for (const auto& entry : entries)
        map.SetAt(entry.first, entry.second);
    return true;
}
