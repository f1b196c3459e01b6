#pragma once
// The blob record of a function block type or function type. Its input count
// gives new instances of an extensible block type their number of inputs; the
// other values are carried for other components.

#include "BlobObject.h"

class CBlobBlockType : public CBlobRecord<CBlobBlockType>
{
public:
    static constexpr char kClassName[] = "CBlobBlockType";
    enum { kVersion = 11, kDefaultInputCount = 2 };

    // Block categories ("blockCat").
    enum {
        BLKCAT_NDEF = 0,
        BLKCAT_ATTRIB_ONLY = 1,
        BLKCAT_LIB = 2,
        BLKCAT_PRG = 3,
        BLKCAT_INL = 4,
        BLKCAT_SYS = 5,
        BLKCAT_BUILD_IN_FB = 6,
    };

    CBlobBlockType();
    CBlobBlockType(ObjectId objectId, unsigned short transId);
    CBlobBlockType& operator=(const CBlobBlockType& other);
    ~CBlobBlockType() override;


    QOR_BLOB_FIELD(BlockCat, int, int, m_enmBlockCat)
    QOR_BLOB_FIELD(Library, const CString&, const CString&, m_strLibrary)
    QOR_BLOB_FIELD(LibraryPureName, const CString&, const CString&, m_strLibraryPureName)
    QOR_BLOB_FIELD(InputCount, int, int, m_nInputCount)
    QOR_BLOB_FIELD(Major, COleVariant, const COleVariant&, m_varMajor)
    QOR_BLOB_FIELD(Minor, COleVariant, const COleVariant&, m_varMinor)
    QOR_BLOB_FIELD(NumberOfInstances, COleVariant, const COleVariant&, m_varNumberOfInstances)
    QOR_BLOB_FIELD(DOClass, COleVariant, const COleVariant&, m_varDOClass)
    QOR_BLOB_FIELD(Properties, COleVariant, const COleVariant&, m_varProperties)
    QOR_BLOB_FIELD(ExecLevel, COleVariant, const COleVariant&, m_varExecLevel)
    QOR_BLOB_FIELD(DefaultExecLevel, COleVariant, const COleVariant&, m_varDefaultExecLevel)
    QOR_BLOB_FIELD(NormalizedExecTime, COleVariant, const COleVariant&, m_varNormalizedExecTime)
    // Bit 0 and bit 4 of "properties", converted in place to VT_I4 (COleException
    // when it has no integer value).
    bool GetPropertiesBit0();
    bool GetPropertiesBit4();

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_ENUM>("blockCat", m_enmBlockCat);
        v.template Key<BLOBATTR_STRING>("library", m_strLibrary);
        v.template Key<BLOBATTR_STRING>("libraryPureName", m_strLibraryPureName);
        v.template Key<BLOBATTR_VARIANT>("major", m_varMajor);
        v.template Key<BLOBATTR_VARIANT>("minor", m_varMinor);
        v.template Key<BLOBATTR_VARIANT>("numberOfInstances", m_varNumberOfInstances);
        v.template Key<BLOBATTR_VARIANT>("DOClass", m_varDOClass);
        v.template Key<BLOBATTR_VARIANT>("properties", m_varProperties);
        v.template Key<BLOBATTR_VARIANT>("execLevel", m_varExecLevel);
        v.template Key<BLOBATTR_VARIANT>("defaultExecLevel", m_varDefaultExecLevel);
        v.template Key<BLOBATTR_VARIANT>("normalizedExecTime", m_varNormalizedExecTime);
        v.template Key<BLOBATTR_ENUM>("inputCount", m_nInputCount);
    }

    // The dump text of a block category.
    static const char* BlockCatText(int nBlockCat);

private:
    COleVariant m_varNormalizedExecTime;
    COleVariant m_varDefaultExecLevel;
    COleVariant m_varExecLevel;
    COleVariant m_varProperties;
    COleVariant m_varDOClass;
    COleVariant m_varNumberOfInstances;
    COleVariant m_varMinor;
    COleVariant m_varMajor;
    int m_enmBlockCat;
    CString m_strLibrary;
    CString m_strLibraryPureName;
    int m_nInputCount;
};
