#pragma once
// CTPAttribs: one library element of a resource, as version-1 resource blobs
// hold them in their "elements" list.

#include <windows.h>

#include <vector>

#include "classlib/archive.h"
#include "classlib/cstring.h"
#include "classlib/object.h"

class CTPAttribs : public CObject
{
    DECLARE_SERIAL(CTPAttribs)

public:
    CTPAttribs();
    CTPAttribs(const CString& strName, const CString& strTPVersion, LONG nLanguageId, const GUID& guidRtType,
               const GUID& guidInterface, BYTE bIsLib, const std::vector<GUID>& vectTypeIDMappedTPs);
    CTPAttribs(const CTPAttribs& other);
    CTPAttribs& operator=(const CTPAttribs& other);
    ~CTPAttribs() override;

    const CString& GetName() const { return m_strName; }
    const CString& GetTPVersion() const { return m_strTPVersion; }
    LONG GetLanguageId() const { return m_nLanguageId; }
    const GUID& GetRtTypeGuid() const { return m_guidRtType; }
    const GUID& GetInterfaceGuid() const { return m_guidInterface; }
    BYTE GetIsLib() const { return m_bIsLib; }
    const std::vector<GUID>& GetTypeIDMappedTPs() const { return m_vectTypeIDMappedTPs; }
    void SetLanguageId(LONG nLanguageId) { m_nLanguageId = nLanguageId; }
    void SetRtTypeGuid(const GUID& guid) { m_guidRtType = guid; }

    // The name, the version text (both in the class library's text form) and
    // the language id; the GUIDs, the flag and the GUID list are not stored.
    void Serialize(CArchive& ar) override;

private:
    std::vector<GUID> m_vectTypeIDMappedTPs;
    BYTE m_bIsLib;
    GUID m_guidInterface;
    GUID m_guidRtType;
    LONG m_nLanguageId;
    CString m_strTPVersion;
    CString m_strName;
};
