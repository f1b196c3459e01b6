#pragma once
// The blob record of a resource (a CPU): a table of library elements stored as
// parallel columns, version texts and the online flag that protects the CPU
// object from deletion. Written in version 2; version 1, which holds the
// elements as a list of CTPAttribs, is read too.

#include <vector>

#include "BlobObject.h"
#include "TPAttribs.h"

class CBlobResource : public CBlobRecord<CBlobResource>
{
public:
    static constexpr char kClassName[] = "CBlobResource";
    enum { kVersion = 2, kVersionElementList = 1 };

    CBlobResource();
    CBlobResource(ObjectId objectId, unsigned short transId);
    ~CBlobResource() override;

    // Reads version 2, and version 1 with its element list.
    void Read(ObjectId objectId, unsigned short transId) override;

    QOR_BLOB_FIELD(Version, const CString&, const CString&, m_strVersion)
    QOR_BLOB_FIELD(BuildVersion, const CString&, const CString&, m_strBuildVersion)
    // The online flag, without loading.
    bool GetVekOnlineState() const { return m_bVekOnlineState; }
    void SetVekOnlineState(bool bOnline) { m_bVekOnlineState = bOnline; }

    // Replaces the row of the same name and version text, or appends one.
    void SetLibElement(const CString& strName, const CString& strTPVersion, LONG nLanguageId,
                       const GUID& guidRtType, const GUID& guidInterface, BYTE bIsLib,
                       const std::vector<GUID>& vectTypeIDMappedTPs);
    // The rows as new elements, in row order (the list owns them).
    CObList& GetLibElements();
    void DeleteAllLibElements();

    // The table's rows.
    int GetRowCount() const { return static_cast<int>(m_vectNames.size()); }
    CTPAttribs GetRow(int nRow) const;

    void Clear_i();
    void Dump_i(const char* pszFunction);
    // The keys of version 2, in key order.
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_STRING_VECTOR>("names", m_vectNames);
        v.template Key<BLOBATTR_STRING_VECTOR>("TPVersions", m_vectTPVersions);
        v.template Key<BLOBATTR_LONG_VECTOR>("languageIds", m_vectLanguageIds);
        v.template Key<BLOBATTR_GUID_VECTOR>("rtTypeGuid", m_vectRtTypeGuids);
        v.template Key<BLOBATTR_GUID_VECTOR>("interfaceGuids", m_vectInterfaceGuids);
        v.template Key<BLOBATTR_BOOL_VECTOR>("areLibs", m_vectAreLibs);
        v.template Key<BLOBATTR_GUID_VECTOR_VECTOR>("typeIDMappedTPs", m_vectTypeIDMappedTPs);
        v.template Key<BLOBATTR_STRING>("version", m_strVersion);
        v.template Key<BLOBATTR_STRING>("buildVersion", m_strBuildVersion);
        v.template Key<BLOBATTR_BOOL>("VekOnlineState", m_bVekOnlineState);
    }

private:
    void ReadElementList(CBlobMap& map);
    void EvenColumns();
    void DeleteListElements();
    void ClearColumns();

    std::vector<CString> m_vectNames;
    std::vector<CString> m_vectTPVersions;
    std::vector<LONG> m_vectLanguageIds;
    std::vector<GUID> m_vectRtTypeGuids;
    std::vector<GUID> m_vectInterfaceGuids;
    std::vector<BYTE> m_vectAreLibs;
    std::vector<std::vector<GUID>> m_vectTypeIDMappedTPs;
    CObList m_lstLibElements;
    CString m_strVersion;
    CString m_strBuildVersion;
    bool m_bVekOnlineState;
};
