/*
 * Keeps ANSI text in a single std::string member, so a CString copies by value and frees its own
 * storage. Construction and assignment from const char* turn null into empty text, and the
 * implicit conversion lends the text back as a terminated C string. Code that fills the text in
 * place calls GetBuffer, writes, then calls ReleaseBuffer to settle the length before using the
 * other members.
 */
#pragma once
// CString: the class library's ANSI string, as far as the module uses it.

#include <windows.h>
#include <cstdarg>
#include <string>

#include "classlib/format.h"

class CString
{
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    // Takes exactly nLength bytes, embedded NULs included, so pch needs no terminator; a null pch
    // or a length of 0 or less gives empty text.
    CString(const char* pch, int nLength) : m_str(pch && nLength > 0 ? std::string(pch, nLength) : std::string()) {}
    // CString('-', 3) holds "---"; a negative count is caught before the cast, which would turn it
    // into a huge size.
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0u, ch) {}
    CString(const std::string& s) : m_str(s) {}
    CString(const wchar_t* psz);   // converted with the ANSI code page

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The pointer is borrowed and can dangle once the string changes or dies. Variadic calls do
    // not apply this conversion, so pass GetString() for a %s.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    // Valid indices run from 0 to length - 1. Others throw std::out_of_range, -1 included, since
    // the cast makes it a huge value.
    char GetAt(int i) const { return m_str.at(static_cast<size_t>(i)); }
    void SetAt(int i, char ch) { m_str.at(static_cast<size_t>(i)) = ch; }
    char operator[](int i) const { return GetAt(i); }

    CString& operator=(const char* psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }
    CString& operator=(const wchar_t* psz) { return *this = CString(psz); }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const char* psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }

    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int Replace(const char* oldText, const char* newText);
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    void Trim() { TrimRight(); TrimLeft(); }

    // Writable buffer of at least nMinLength characters plus terminator; a
    // failed allocation throws CMemoryException*.
    char* GetBuffer(int nMinLength = 0);
    char* GetBufferSetLength(int nLength);
    // Ends buffer access: the length is nNewLength, or up to the first NUL when -1.
    void ReleaseBuffer(int nNewLength = -1);

    // The format is argument 2 because the implicit this counts as 1; the free functions below
    // start at 1.
    QOR_PRINTF_FORMAT(2, 3) void Format(const char* format, ...);
    QOR_PRINTF_FORMAT(2, 0) void FormatV(const char* format, va_list args);

    // Loads a string resource from the current resource handle.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInst, UINT nID);

private:
    void Resize(size_t n);

    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(b == a); }
// Orders by unsigned byte value without locale or case folding: "B" sorts before "a" (66 < 97).
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }

// printf-style formatting with the C runtime's formatter (%I64d, %I64x, %hu work).
QOR_PRINTF_FORMAT(1, 0) std::string FormatStringV(const char* format, va_list args);
QOR_PRINTF_FORMAT(1, 2) std::string FormatString(const char* format, ...);
