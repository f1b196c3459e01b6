#pragma once

#include "ModuleException.h"

// The module's own user-facing failure: message, detail and title are string
// resources; the code is the message id.
class CQORException : public YAV::CModuleException
{
public:
    CQORException(UINT nIdMsg, const std::vector<const char*>* pInserts, UINT nIdDetail, UINT nIdTitle,
                  unsigned __int64 objectId, const char* file, int line);

    UINT GetMsgId() const { return m_nIdMsg; }
    UINT GetDetailId() const { return m_nIdDetail; }
    UINT GetTitleId() const { return m_nIdTitle; }
    unsigned __int64 GetObjectId() const { return m_objectId; }
    std::string GetDetailText() const { return LoadResourceString(m_nIdDetail); }
    std::string GetTitleText() const { return LoadResourceString(m_nIdTitle); }

private:
    UINT m_nIdMsg;
    UINT m_nIdDetail;
    UINT m_nIdTitle;
    unsigned __int64 m_objectId;
};
