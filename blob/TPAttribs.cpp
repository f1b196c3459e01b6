/*
 * Carries the name, version, language and further attributes of a library element and moves the
 * first three through an archive; the class is registered so that a serialized list can create its
 * objects by class.
 */
#include "TPAttribs.h"

IMPLEMENT_SERIAL(CTPAttribs, 0)

CTPAttribs::CTPAttribs() : m_bIsLib(0), m_guidInterface(GUID_NULL), m_guidRtType(GUID_NULL), m_nLanguageId(-1)
{
}

CTPAttribs::CTPAttribs(const CString& strName, const CString& strTPVersion, LONG nLanguageId,
                       const GUID& guidRtType, const GUID& guidInterface, BYTE bIsLib,
                       const std::vector<GUID>& vectTypeIDMappedTPs)
    : m_vectTypeIDMappedTPs(vectTypeIDMappedTPs),
      m_bIsLib(bIsLib),
      m_guidInterface(guidInterface),
      m_guidRtType(guidRtType),
      m_nLanguageId(nLanguageId),
      m_strTPVersion(strTPVersion),
      m_strName(strName)
{
}

CTPAttribs::CTPAttribs(const CTPAttribs& other) = default;
CTPAttribs& CTPAttribs::operator=(const CTPAttribs& other) = default;
CTPAttribs::~CTPAttribs() = default;

void CTPAttribs::Serialize(CArchive& ar)
{
    // Reading follows the writing order. The other members are not stored and keep what the
    // constructor gave them.
    if (ar.IsStoring())
        ar << m_strName << m_strTPVersion << m_nLanguageId;
    else
        ar >> m_strName >> m_strTPVersion >> m_nLanguageId;
}
