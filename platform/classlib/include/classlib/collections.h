#pragma once
// The class library's collections as the module stores them: the object list
// CObList and the string maps CMapStringToOb and CMapStringToString.
//
// The maps hash a key over 17 buckets (hash = hash * 33 + c for each byte c,
// taken as a signed char, in 32-bit unsigned arithmetic) and iterate the
// buckets in ascending order, each from its newest key to its oldest; a key
// that is set again keeps its place. Their archive form is the count and then
// per entry the key and the value (a text, or an object in the object framing).
// The list's archive form is the count and then one object per element.
//
// Neither the list nor CMapStringToOb owns its objects; whoever owns the objects
// of a CMapStringToOb stores and loads them.

#include <windows.h>

#include <functional>
#include <vector>

#include "classlib/cstring.h"

class CArchive;
class CObject;
struct CRuntimeClass;

struct __POSITION
{
};
typedef __POSITION* POSITION;

class CObList
{
public:
    explicit CObList(int nBlockSize = 10);
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    virtual ~CObList();

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    POSITION AddTail(CObject* newElement);
    POSITION AddHead(CObject* newElement);
    // Moves every element of the other list to the end of this one.
    void AddTail(CObList* pNewList);
    CObject* RemoveHead();
    void RemoveAll();

    CObject* GetHead() const;
    CObject* GetTail() const;
    POSITION GetHeadPosition() const;
    CObject* GetNext(POSITION& rPosition) const;
    CObject* GetAt(POSITION position) const;
    POSITION Find(const CObject* searchValue) const;

    // Storing writes every element; loading adds each element read, which must
    // be of pElementClass. Loading stops with CArchiveException at the first
    // element it cannot read; the elements read before it stay in the list.
    void Serialize(CArchive& ar, const CRuntimeClass* pElementClass);

private:
    struct CNode : __POSITION
    {
        CNode* pNext;
        CNode* pPrev;
        CObject* data;
    };

    CNode* NewNode(CObject* data);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
};

// The hash table shared by the two string maps.
template <class VALUE>
class CStringMapT
{
public:
    explicit CStringMapT(int nBlockSize = 10);
    CStringMapT(const CStringMapT&) = delete;
    CStringMapT& operator=(const CStringMapT&) = delete;
    virtual ~CStringMapT();

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(const char* key, VALUE& rValue) const;
    // The value of the key, added with a default value when the key is new.
    VALUE& operator[](const char* key);
    void SetAt(const char* key, const VALUE& newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(const char* key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, VALUE& rValue) const;

    static UINT HashKey(const char* key);
    static const UINT kHashTableSize = 17;

private:
    struct CAssoc : __POSITION
    {
        CAssoc* pNext;
        UINT nHashValue;
        CString key;
        VALUE value;
    };

    CAssoc* Find(const char* key, UINT& nBucket) const;

    std::vector<CAssoc*> m_buckets;
    int m_nCount = 0;
};

class CMapStringToOb : public CStringMapT<CObject*>
{
public:
    using CStringMapT<CObject*>::CStringMapT;
};

class CMapStringToString : public CStringMapT<CString>
{
public:
    using CStringMapT<CString>::CStringMapT;

    // Loading adds each entry read; a later entry for a key replaces the earlier.
    void Serialize(CArchive& ar);
    // Reads the entries of the archive form, handing each to entry(key, value)
    // in its stored order; CArchiveException at the first one that breaks off.
    static void ReadEntries(CArchive& ar, const std::function<void(const CString&, const CString&)>& entry);
};

extern template class CStringMapT<CObject*>;
extern template class CStringMapT<CString>;
