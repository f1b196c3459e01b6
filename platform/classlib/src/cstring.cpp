/*
 * Wraps a std::string, m_str, in an int-indexed text interface and adds printf-style formatting.
 * Lengths and positions count bytes, not characters, and the extracting and searching methods
 * answer out-of-range arguments with a clamped or empty text or -1. GetBuffer and
 * GetBufferSetLength lend out the string's own storage, and ReleaseBuffer then settles the length.
 * Format, FormatV and FormatString share FormatStringV.
 */
#include "classlib/cstring.h"
#include "classlib/exception.h"
#include "classlib/module.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

CString::CString(const wchar_t* psz)
{
    if (!psz || !*psz)
        return;
    // The count includes the terminating null: for L"AB" in a single-byte code page it is 3, so
    // the string grows to 3, is filled and shrinks to 2. A count of 0 means failure.
    int n = WideCharToMultiByte(CP_ACP, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return;
    m_str.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, psz, -1, &m_str[0], n, nullptr, nullptr);
    m_str.resize(static_cast<size_t>(n - 1));
}

int CString::Compare(const char* psz) const
{
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(const char* psz) const
{
    return _stricmp(m_str.c_str(), psz ? psz : "");
}

CString CString::Left(int n) const
{
    if (n <= 0)
        return CString();
    return CString(m_str.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const
{
    if (n <= 0)
        return CString();
    // Clamping keeps the subtraction from wrapping: Right(10) of "hello" takes all 5 bytes, and
    // Right(2) starts at 3.
    size_t count = std::min(static_cast<size_t>(n), m_str.size());
    return CString(m_str.substr(m_str.size() - count));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // A negative start moves to 0 without shortening count, so Mid(-2, 3) returns the first three
    // bytes.
    if (first < 0)
        first = 0;
    if (count <= 0 || static_cast<size_t>(first) >= m_str.size())
        return CString();
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return 0;
    std::string with = newText ? newText : "";
    size_t oldLen = std::strlen(oldText);
    int count = 0;
    // The search resumes behind the inserted text, so replacing "a" with "aa" comes to an end.
    for (size_t pos = m_str.find(oldText); pos != std::string::npos;
         pos = m_str.find(oldText, pos + with.size())) {
        m_str.replace(pos, oldLen, with);
        ++count;
    }
    return count;
}

void CString::MakeUpper()
{
    // toupper is undefined for negative values other than EOF, which bytes from 0x80 up would be
    // in a signed char.
    for (char& c : m_str)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower()
{
    for (char& c : m_str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[n])))
        ++n;
    m_str.erase(0, n);
}

void CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && std::isspace(static_cast<unsigned char>(m_str[n - 1])))
        --n;
    m_str.resize(n);
}

// Buffer growth fails as the class library's memory exception.
void CString::Resize(size_t n)
{
    try {
        m_str.resize(n, '\0');
    } catch (const std::exception&) {
        AfxThrowMemoryException();
    }
}

// The pointer holds until the string is next changed. Existing text is kept and growth is filled
// with nulls, so the enlarged size counts as the length until ReleaseBuffer runs.
char* CString::GetBuffer(int nMinLength)
{
    if (nMinLength > GetLength())
        Resize(static_cast<size_t>(nMinLength));
    return &m_str[0];
}

char* CString::GetBufferSetLength(int nLength)
{
    Resize(nLength > 0 ? static_cast<size_t>(nLength) : 0u);
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first null: after GetBuffer(10) on a short string and
    // copying in "hello", the size drops from 10 to 5. The minimum below keeps a given length from
    // growing the string.
    size_t n = nNewLength < 0 ? std::strlen(m_str.c_str()) : static_cast<size_t>(nNewLength);
    m_str.resize(std::min(n, m_str.size()));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is built before m_str changes, so the string's own text may be among the
    // arguments.
    m_str = FormatStringV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    m_str = FormatStringV(format, args);
}

BOOL CString::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

BOOL CString::LoadString(HINSTANCE hInst, UINT nID)
{
    m_str.clear();
    if (!hInst)
        return FALSE;
    std::vector<char> buffer(256);
    for (;;) {
        int n = ::LoadStringA(hInst, nID, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0)
            return FALSE;
        // A full buffer may hold a truncated text: 255 characters in 256 bytes are not accepted,
        // and the load repeats with 512.
        if (static_cast<size_t>(n) < buffer.size() - 1) {
            m_str.assign(buffer.data(), static_cast<size_t>(n));
            return TRUE;
        }
        buffer.resize(buffer.size() * 2);
    }
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

std::string FormatStringV(const char* format, va_list args)
{
    if (!format)
        return std::string();
    va_list count;
    // Measuring consumes the argument list, so it runs on a copy and args stays usable for the
    // second pass.
    va_copy(count, args);
    int n = _vscprintf(format, count);
    va_end(count);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    _vsnprintf(buffer.data(), buffer.size(), format, args);
    buffer.back() = '\0';
    return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatStringV(format, args);
    va_end(args);
    return s;
}
