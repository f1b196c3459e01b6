/*
 * Implements a doubly linked list of object pointers and a chained hash table keyed by text, and
 * stores the list and the text-to-text map in a CArchive. A POSITION is the address of a node or
 * entry, with null as the end, so it is valid only while that element is in the container. The
 * containers own their nodes but not the CObjects behind the pointers; removing or clearing leaves
 * those to the caller. Loading adds to what is already there.
 */
#include "classlib/collections.h"
#include "classlib/archive.h"
#include "classlib/exception.h"

#include <cstring>
#include <memory>
#include <new>

CObList::CObList(int)
{
}

CObList::~CObList()
{
    RemoveAll();
}

CObList::CNode* CObList::NewNode(CObject* data)
{
    CNode* pNode = new (std::nothrow) CNode;
    if (!pNode)
        AfxThrowMemoryException();
    pNode->pNext = pNode->pPrev = nullptr;
    pNode->data = data;
    return pNode;
}

POSITION CObList::AddTail(CObject* newElement)
{
    CNode* pNode = NewNode(newElement);
    pNode->pPrev = m_pNodeTail;
    if (m_pNodeTail)
        m_pNodeTail->pNext = pNode;
    else
        m_pNodeHead = pNode;
    m_pNodeTail = pNode;
    ++m_nCount;
    return pNode;
}

POSITION CObList::AddHead(CObject* newElement)
{
    CNode* pNode = NewNode(newElement);
    pNode->pNext = m_pNodeHead;
    if (m_pNodeHead)
        m_pNodeHead->pPrev = pNode;
    else
        m_pNodeTail = pNode;
    m_pNodeHead = pNode;
    ++m_nCount;
    return pNode;
}

// Moves the nodes instead of copying them: this list's tail is linked to the other's head, and the
// other list is left empty so that no node has two owners. Passing the list to itself would tie it
// into a ring, hence the early return.
void CObList::AddTail(CObList* pNewList)
{
    if (!pNewList || pNewList == this || pNewList->IsEmpty())
        return;
    if (m_pNodeTail) {
        m_pNodeTail->pNext = pNewList->m_pNodeHead;
        pNewList->m_pNodeHead->pPrev = m_pNodeTail;
    } else {
        m_pNodeHead = pNewList->m_pNodeHead;
    }
    m_pNodeTail = pNewList->m_pNodeTail;
    m_nCount += pNewList->m_nCount;
    pNewList->m_pNodeHead = pNewList->m_pNodeTail = nullptr;
    pNewList->m_nCount = 0;
}

CObject* CObList::RemoveHead()
{
    CNode* pNode = m_pNodeHead;
    if (!pNode)
        return nullptr;
    CObject* data = pNode->data;
    m_pNodeHead = pNode->pNext;
    // Removing the last node must clear the tail too, or the next AddTail would link to freed
    // memory.
    if (m_pNodeHead)
        m_pNodeHead->pPrev = nullptr;
    else
        m_pNodeTail = nullptr;
    delete pNode;
    --m_nCount;
    return data;
}

void CObList::RemoveAll()
{
    while (m_pNodeHead)
        RemoveHead();
}

CObject* CObList::GetHead() const
{
    return m_pNodeHead ? m_pNodeHead->data : nullptr;
}

CObject* CObList::GetTail() const
{
    return m_pNodeTail ? m_pNodeTail->data : nullptr;
}

POSITION CObList::GetHeadPosition() const
{
    return m_pNodeHead;
}

CObject* CObList::GetNext(POSITION& rPosition) const
{
    CNode* pNode = static_cast<CNode*>(rPosition);
    rPosition = pNode->pNext;
    return pNode->data;
}

CObject* CObList::GetAt(POSITION position) const
{
    return static_cast<CNode*>(position)->data;
}

POSITION CObList::Find(const CObject* searchValue) const
{
    for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->pNext)
        if (pNode->data == searchValue)
            return pNode;
    return nullptr;
}

void CObList::Serialize(CArchive& ar, const CRuntimeClass* pElementClass)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_nCount));
        for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->pNext)
            ar.WriteObject(pNode->data);
        return;
    }
    // The size check below multiplies in 64 bits: in 32 bits a count of 0x80000000 would double to
    // 0 and pass.
    DWORD count = ar.ReadCount();
    // Every element takes at least its two-byte tag.
    ar.CheckBytesLeft(2ull * count);
    while (count--) {
        // AddTail throws when no node can be allocated; the unique_ptr holds the element until the
        // list has it.
        std::unique_ptr<CObject> pElement(ar.ReadObject(pElementClass));
        AddTail(pElement.get());
        pElement.release();
    }
}

template <class VALUE>
CStringMapT<VALUE>::CStringMapT(int) : m_buckets(kHashTableSize, nullptr)
{
}

template <class VALUE>
CStringMapT<VALUE>::~CStringMapT()
{
    RemoveAll();
}

template <class VALUE>
UINT CStringMapT<VALUE>::HashKey(const char* key)
{
    UINT nHash = 0;
    // Going through signed char makes bytes from 0x80 up count as negative whatever the compiler's
    // plain char is, and the sum wraps as an unsigned value. The text "ab" gives 97 * 33 + 98 =
    // 3299.
    for (const char* p = key; *p; ++p)
        nHash = nHash * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*p)));
    return nHash;
}

template <class VALUE>
typename CStringMapT<VALUE>::CAssoc* CStringMapT<VALUE>::Find(const char* key, UINT& nBucket) const
{
    const UINT nHash = HashKey(key);
    // Set on a miss as well, so that operator[] can insert into the same bucket.
    nBucket = nHash % kHashTableSize;
    for (CAssoc* pAssoc = m_buckets[nBucket]; pAssoc; pAssoc = pAssoc->pNext)
        if (pAssoc->nHashValue == nHash && pAssoc->key == key)
            return pAssoc;
    return nullptr;
}

template <class VALUE>
BOOL CStringMapT<VALUE>::Lookup(const char* key, VALUE& rValue) const
{
    UINT nBucket = 0;
    const CAssoc* pAssoc = Find(key, nBucket);
    if (!pAssoc)
        return FALSE;
    rValue = pAssoc->value;
    return TRUE;
}

// Inserts when the key is missing, so a mere read through [] also adds an entry, while Lookup
// leaves the map alone. Entries do not move, so the reference holds until its entry is removed.
template <class VALUE>
VALUE& CStringMapT<VALUE>::operator[](const char* key)
{
    UINT nBucket = 0;
    if (CAssoc* pAssoc = Find(key, nBucket))
        return pAssoc->value;
    CAssoc* pAssoc = new (std::nothrow) CAssoc{};
    if (!pAssoc)
        AfxThrowMemoryException();
    pAssoc->nHashValue = HashKey(key);
    pAssoc->key = key;
    pAssoc->pNext = m_buckets[nBucket];
    m_buckets[nBucket] = pAssoc;
    ++m_nCount;
    return pAssoc->value;
}

template <class VALUE>
BOOL CStringMapT<VALUE>::RemoveKey(const char* key)
{
    UINT nBucket = 0;
    if (!Find(key, nBucket))
        return FALSE;
    // Walking the links rather than the entries lets the first entry of a chain and a later one be
    // unhooked by the same assignment.
    for (CAssoc** ppAssoc = &m_buckets[nBucket]; *ppAssoc; ppAssoc = &(*ppAssoc)->pNext) {
        if ((*ppAssoc)->key == key) {
            CAssoc* pAssoc = *ppAssoc;
            *ppAssoc = pAssoc->pNext;
            delete pAssoc;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

template <class VALUE>
void CStringMapT<VALUE>::RemoveAll()
{
    for (CAssoc*& pBucket : m_buckets) {
        while (CAssoc* pAssoc = pBucket) {
            pBucket = pAssoc->pNext;
            delete pAssoc;
        }
    }
    m_nCount = 0;
}

template <class VALUE>
POSITION CStringMapT<VALUE>::GetStartPosition() const
{
    for (CAssoc* pBucket : m_buckets)
        if (pBucket)
            return pBucket;
    return nullptr;
}

template <class VALUE>
void CStringMapT<VALUE>::GetNextAssoc(POSITION& rNextPosition, CString& rKey, VALUE& rValue) const
{
    const CAssoc* pAssoc = static_cast<const CAssoc*>(rNextPosition);
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    // The successor is found before returning, so the caller may remove the key just delivered and
    // go on. When the chain ends, the search continues in the next bucket up, computed from the
    // stored hash.
    const CAssoc* pNext = pAssoc->pNext;
    for (UINT nBucket = pAssoc->nHashValue % kHashTableSize + 1; !pNext && nBucket < kHashTableSize; ++nBucket)
        pNext = m_buckets[nBucket];
    rNextPosition = const_cast<CAssoc*>(pNext);
}

// The member bodies stand in this source file, so a map of another value type needs its own
// instantiation here.
template class CStringMapT<CObject*>;
template class CStringMapT<CString>;

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        CString key;
        CString value;
        for (POSITION pos = GetStartPosition(); pos;) {
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    ReadEntries(ar, [this](const CString& key, const CString& value) { SetAt(key, value); });
}

void CMapStringToString::ReadEntries(CArchive& ar,
                                     const std::function<void(const CString&, const CString&)>& entry)
{
    DWORD count = ar.ReadCount();
    // Every entry takes at least its two length bytes.
    ar.CheckBytesLeft(2ull * count);
    while (count--) {
        CString key;
        CString value;
        ar >> key >> value;
        // Pairs go out as they are read, so a throw midway leaves the earlier ones delivered.
        entry(key, value);
    }
}
