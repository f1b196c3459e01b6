#pragma once
// The blob record of a global variable of a CPU: the symbol path from which it
// was connected, or "*" for one chosen as an alias.

#include "BlobObject.h"

class CBlobGlobalVar : public CBlobRecord<CBlobGlobalVar>
{
public:
    static constexpr char kClassName[] = "CBlobGlobalVar";
    enum { kVersion = 1 };
    // The full path of a variable chosen as an alias.
    static constexpr char kAliasFullPath[] = "*";

    CBlobGlobalVar();
    CBlobGlobalVar(ObjectId objectId, unsigned short transId);
    ~CBlobGlobalVar() override;

    QOR_BLOB_FIELD(FullPath, const CString&, const CString&, m_strFullPath)

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_STRING>("fullPath", m_strFullPath);
    }

private:
    CString m_strFullPath;
};
