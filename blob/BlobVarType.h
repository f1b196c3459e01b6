#pragma once
// The blob records of the variable types of a block type and of their
// elements; carried for other components.

#include "BlobObject.h"

class CBlobVarType : public CBlobRecord<CBlobVarType>
{
public:
    static constexpr char kClassName[] = "CBlobVarType";
    enum { kVersion = 9 };

    // String types ("stringType").
    enum {
        STR_TYPE_NAME_NONE = 0,
        STR_TYPE_NAME_TASK = 1,
        STR_TYPE_NAME_ALARM = 2,
    };

    CBlobVarType();
    CBlobVarType(ObjectId objectId, unsigned short transId);
    CBlobVarType& operator=(const CBlobVarType& other);
    ~CBlobVarType() override;


    QOR_BLOB_FIELD(StringType, int, int, m_enmStringType)
    QOR_BLOB_FIELD(TypeName, const CString&, const CString&, m_strTypeName)
    QOR_BLOB_FIELD(ParameterNumber, COleVariant, const COleVariant&, m_varParameterNumber)
    QOR_BLOB_FIELD(Properties, COleVariant, const COleVariant&, m_varProperties)
    QOR_BLOB_FIELD(MinimumValue, COleVariant, const COleVariant&, m_varMinimumValue)
    QOR_BLOB_FIELD(MaximumValue, COleVariant, const COleVariant&, m_varMaximumValue)
    // Bit 0 and bit 5 of "properties", converted in place to VT_I4.
    bool GetPropertiesBit0();
    bool GetPropertiesBit5();

    void Clear_i();
    void Dump_i(const char* pszFunction);
    template <class V>
    void Keys(V& v)
    {
        v.template Key<BLOBATTR_ENUM>("stringType", m_enmStringType);
        v.template Key<BLOBATTR_STRING>("typeName", m_strTypeName);
        v.template Key<BLOBATTR_VARIANT>("parameterNumber", m_varParameterNumber);
        v.template Key<BLOBATTR_VARIANT>("properties", m_varProperties);
        v.template Key<BLOBATTR_VARIANT>("minimumValue", m_varMinimumValue);
        v.template Key<BLOBATTR_VARIANT>("maximumValue", m_varMaximumValue);
    }

    static const char* StringTypeText(int nStringType);

private:
    COleVariant m_varParameterNumber;
    COleVariant m_varProperties;
    COleVariant m_varMinimumValue;
    COleVariant m_varMaximumValue;
    int m_enmStringType;
    CString m_strTypeName;
};

// The record of a variable type element: the variable type's record.
class CBlobVarTypeElement : public CBlobVarType
{
public:
    CBlobVarTypeElement();
    ~CBlobVarTypeElement() override;
};
