#pragma once
// CQORArchive: the typed encoder and decoder of stored blob values, an archive
// over a memory file. Every scalar is raw little-endian.
//
// Value forms:
//   i32, u32, u64            4, 4, 8 bytes
//   bool                     u8: 1 or 0 (read: non-zero is true)
//   GUID                     16 bytes as in memory
//   date and time            the engine's 6 bytes (u32, then u16)
//   text                     u32 n = ANSI length; n UTF-16 units (NUL-padded
//                            when the conversion gives fewer units)
//   vectors                  u32 count, then each element in its form
//   VARIANT                  u16 vt, then its data (see QORArchive.cpp)
//   object list, string map  the class library's forms
//
// Extract answers false for a value that is absent: a VARIANT that carries no
// data, or a text or vector longer than the bytes left (nothing of it is
// taken). A scalar or GUID whose bytes end early reads as 0 in its missing
// bytes. A VARIANT, object list or string map that ends early throws
// CArchiveException. A count with its top bit set means no elements.
// An extractor changes its target only once the whole value was read: it
// reads into a value of its own first, so that a read that fails on the way
// leaves the target as it was.

#include <windows.h>

#include <vector>

#include "EngineRecords.h"
#include "classlib/archive.h"
#include "classlib/collections.h"
#include "classlib/cstring.h"
#include "classlib/olevariant.h"

typedef std::vector<GUID> TGuidVector;

class CQORArchive : public CArchive
{
public:
    enum { kBufferSize = 4096 };

    // nMode 0 stores, 1 loads.
    CQORArchive(CFile* pFile, UINT nMode);
    ~CQORArchive() override;

    CQORArchive& operator<<(int n);
    CQORArchive& operator<<(LONG n);
    CQORArchive& operator<<(UINT n);
    CQORArchive& operator<<(DWORD n);
    CQORArchive& operator<<(ULONGLONG n);
    CQORArchive& operator<<(bool b);
    CQORArchive& operator<<(const GUID& guid);
    CQORArchive& operator<<(const IEC_DateAndTime& dateAndTime);
    CQORArchive& operator<<(const CString& text);
    CQORArchive& operator<<(const COleVariant& var);
    CQORArchive& operator<<(const std::vector<UINT>& values);
    CQORArchive& operator<<(const std::vector<CString>& values);
    CQORArchive& operator<<(const std::vector<ULONGLONG>& values);
    CQORArchive& operator<<(const std::vector<LONG>& values);
    CQORArchive& operator<<(const TGuidVector& values);
    CQORArchive& operator<<(const std::vector<TGuidVector>& values);
    CQORArchive& operator<<(const std::vector<BYTE>& flags);
    CQORArchive& operator<<(const CObList& list);
    CQORArchive& operator<<(const CMapStringToString& map);

    bool Extract(int& n);
    bool Extract(LONG& n);
    bool Extract(UINT& n);
    bool Extract(DWORD& n);
    bool Extract(ULONGLONG& n);
    bool Extract(bool& b);
    bool Extract(GUID& guid);
    // Consumes the 6 bytes and keeps nothing.
    bool Extract(IEC_DateAndTime& dateAndTime);
    bool Extract(CString& text);
    bool Extract(COleVariant& var);
    // The vector extractors append to the vector.
    bool Extract(std::vector<UINT>& values);
    bool Extract(std::vector<CString>& values);
    bool Extract(std::vector<ULONGLONG>& values);
    bool Extract(std::vector<LONG>& values);
    bool Extract(TGuidVector& values);
    bool Extract(std::vector<TGuidVector>& values);
    bool Extract(std::vector<BYTE>& flags);
    // Appends library elements (CTPAttribs), which the caller then owns; on a
    // failure the list is as it was.
    bool Extract(CObList& list);
    // Adds the entries in their stored order; on a failure the map is as it was.
    bool Extract(CMapStringToString& map);

    template <class T>
    CQORArchive& operator>>(T& value)
    {
        Extract(value);
        return *this;
    }

    // Reads raw bytes, the missing ones 0.
    void ReadPadded(void* p, UINT n);
    // A value of raw bytes, the missing ones 0; the target changes once it is complete.
    template <class T>
    void ReadPaddedValue(T& target)
    {
        T value;
        ReadPadded(&value, sizeof value);
        target = value;
    }

private:
    // The count of a vector whose elements take at least nMinBytes each;
    // false when they cannot fit into the bytes left.
    bool ExtractCount(DWORD& count, ULONGLONG nMinBytes);
    template <class T>
    bool ExtractVector(std::vector<T>& values, ULONGLONG nMinBytes);
    template <class T>
    CQORArchive& InsertVector(const std::vector<T>& values);
};
