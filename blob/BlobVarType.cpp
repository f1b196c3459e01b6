/*
 * Holds the state of a variable type record: a string type, a name and four variants, of which the
 * properties can also be asked for single bits. The default constructor leaves everything empty
 * through Clear_i, and the one with an id reads on top of that. The element class adds no state.
 */
#include "BlobVarType.h"

CBlobVarType::CBlobVarType() : m_enmStringType(STR_TYPE_NAME_NONE)
{
    Clear_i();
}

CBlobVarType::CBlobVarType(ObjectId objectId, unsigned short transId) : CBlobVarType()
{
    ReadOnConstruction(objectId, transId);
}

CBlobVarType& CBlobVarType::operator=(const CBlobVarType& other)
{
    AssignKeyedFields(other);
    return *this;
}

CBlobVarType::~CBlobVarType() = default;

bool CBlobVarType::GetPropertiesBit0()
{
    EnsureLoaded();
    // The second argument is a mask, not a bit number: properties of 33 (32 + 1) answer true here
    // and for bit 5, 32 only there.
    return VariantBitSet(m_varProperties, 1);
}

bool CBlobVarType::GetPropertiesBit5()
{
    EnsureLoaded();
    return VariantBitSet(m_varProperties, 32);
}

void CBlobVarType::Clear_i()
{
    ClearGuarded("CBlobVarType::Clear_i", kUnexpectedError, [this] {
        m_enmStringType = STR_TYPE_NAME_NONE;
        m_strTypeName.Empty();
        // Pointers, so that Clear works on the members and not on copies in the list.
        for (COleVariant* pVar : {&m_varParameterNumber, &m_varProperties, &m_varMinimumValue, &m_varMaximumValue})
            pVar->Clear();
        ResetFlags();
    });
}

const char* CBlobVarType::StringTypeText(int nStringType)
{
    switch (nStringType) {
    case STR_TYPE_NAME_NONE:
        return "STR_TYPE_NAME_NONE";
    case STR_TYPE_NAME_TASK:
        return "STR_TYPE_NAME_TASK";
    case STR_TYPE_NAME_ALARM:
        return "STR_TYPE_NAME_ALARM";
    default:
        return "invalid value";
    }
}

void CBlobVarType::Dump_i(const char* pszFunction)
{
    const CString type = CString("    m_enmStringType = ") + StringTypeText(m_enmStringType) + ".";
    const CString name = CString("    m_strTypeName = '") + m_strTypeName + ".";
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", type.GetString());
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", name.GetString());
}

CBlobVarTypeElement::CBlobVarTypeElement() = default;
CBlobVarTypeElement::~CBlobVarTypeElement() = default;
