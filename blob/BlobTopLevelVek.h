#pragma once
// The blob record of a chart that lies in no other chart: the pins whose
// connection the connection command changed, version texts, library texts per
// language and two flags.

#include <vector>

#include "BlobObject.h"

class CBlobTopLevelVek : public CBlobRecord<CBlobTopLevelVek>
{
public:
    static constexpr char kClassName[] = "CBlobTopLevelVek";
    enum { kVersion = 3 };
    typedef std::vector<ObjectId> TPinIds;

    CBlobTopLevelVek();
    CBlobTopLevelVek(ObjectId objectId, unsigned short transId);
    ~CBlobTopLevelVek() override;


    // Pins without duplicates, in the order of adding; the code-generation
    // pins are neither stored nor read.
    void AddChangedPin(ObjectId pinId);
    const TPinIds& GetChangedPins();
    void RemoveChangedPin(ObjectId pinId);
    void RemoveAllChangedPins();
    void AddCodeGenPin(ObjectId pinId);
    const TPinIds& GetCodeGenPins();
    void RemoveCodeGenPin(ObjectId pinId);
    void RemoveAllCodeGenPins();

    QOR_BLOB_FIELD(Version, const CString&, const CString&, m_strVersion)
    QOR_BLOB_FIELD(BuildVersion, const CString&, const CString&, m_strBuildVersion)
    QOR_BLOB_FIELD(LibIconPath, const CString&, const CString&, m_strLibIconPath)
    QOR_BLOB_FIELD(LibFamily, const CString&, const CString&, m_strLibFamily)
    QOR_BLOB_FIELD(IsPlanCopied, bool, bool, m_bIsPlanCopied)
    QOR_BLOB_FIELD(IsPlanProtected, bool, bool, m_bIsPlanProtected)

    // Texts per language id (empty for a language without one).
    CString GetLibComment(LONG nLanguageId);
    void SetLibComment(LONG nLanguageId, const CString& text);
    const CMapStringToString& GetLibComments();
    CString GetLibHelpPath(LONG nLanguageId);
    void SetLibHelpPath(LONG nLanguageId, const CString& text);
    const CMapStringToString& GetLibHelpPaths();

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_INT64_VECTOR>("vectChangedPins", m_vectChangedPins);
        v.template Key<BLOBATTR_STRING>("version", m_strVersion);
        v.template Key<BLOBATTR_STRING>("buildVersion", m_strBuildVersion);
        v.template Key<BLOBATTR_STRING>("libIconPath", m_strLibIconPath);
        v.template Key<BLOBATTR_STRING_MAP>("libComment", m_mapLibComment);
        v.template Key<BLOBATTR_STRING>("libFamily", m_strLibFamily);
        v.template Key<BLOBATTR_STRING_MAP>("libHelpPath", m_mapLibHelpPath);
        v.template Key<BLOBATTR_BOOL>("IsPlanCopied", m_bIsPlanCopied);
        v.template Key<BLOBATTR_BOOL>("IsPlanProtected", m_bIsPlanProtected);
    }

private:
    TPinIds m_vectChangedPins;
    CString m_strVersion;
    CString m_strBuildVersion;
    TPinIds m_pidtCodeGen;
    CString m_strLibIconPath;
    CString m_strLibFamily;
    CMapStringToString m_mapLibComment;
    CMapStringToString m_mapLibHelpPath;
    bool m_bIsPlanCopied;
    bool m_bIsPlanProtected;
};
