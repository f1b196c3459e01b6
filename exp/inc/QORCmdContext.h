#pragma once
// What an export that does user-visible work knows about its own call: name,
// start time, default error text, message-box title, parent window and how
// failures are to be reported.

#include <windows.h>

#include <string>
#include <vector>

#include "ComHolder.h"
#include "IVEKMsgLog.h"
#include "Object.h"

class CQORCmdContext : public YAV::CObject
{
public:
    CQORCmdContext(const char* lpszFuncName, HWND hParentWindow, bool bLogSummary, bool bSilent);
    ~CQORCmdContext() override;   // releases the held message log
    CQORCmdContext(const CQORCmdContext&) = delete;
    CQORCmdContext& operator=(const CQORCmdContext&) = delete;

    const std::string& GetStartTime() const { return m_strStartTime; }
    const std::string& GetFuncName() const { return m_strFuncName; }
    UINT GetDefErrId() const { return m_nDefErrId; }
    const std::string& GetDefErrDesc() const { return m_strDefErrDesc; }
    const std::string& GetDefErrDescDetail() const { return m_strDefErrDescDetail; }
    UINT GetTitleId() const { return m_nTitleId; }
    HWND GetParentWindow() const { return m_hParentWindow; }
    IVEKMsgLog* GetMsgLog() const { return m_msgLog.Get(); }
    bool GetLogSummary() const { return m_bLogSummary; }
    bool IsSilent() const { return m_bSilent; }

    void SetTitleId(UINT nIdTitle) { m_nTitleId = nIdTitle; }
    void SetParentWindow(HWND hParentWindow) { m_hParentWindow = hParentWindow; }
    void SetLogSummary(bool bLogSummary) { m_bLogSummary = bLogSummary; }
    void SetSilent(bool bSilent) { m_bSilent = bSilent; }
    // Holds one reference on the new log (null allowed) and releases the old one.
    void SetMsgLog(IVEKMsgLog* pMsgLog) { m_msgLog.Set(pMsgLog); }
    void SetFuncName(const char* lpszFuncName);
    // Loads the default error text (or detail) from the language resources, inserts filled.
    void SetDefErrDesc(UINT nIdText, const std::vector<const char*>* pInserts);
    void SetDefErrDescDetail(UINT nIdText, const std::vector<const char*>* pInserts);

private:
    std::string m_strStartTime;
    std::string m_strFuncName;
    UINT m_nDefErrId = 0;
    std::string m_strDefErrDesc;
    std::string m_strDefErrDescDetail;
    UINT m_nTitleId = 0;
    HWND m_hParentWindow = nullptr;
    YAV::CInterfacePtr<IVEKMsgLog> m_msgLog;
    bool m_bLogSummary = false;
    bool m_bSilent = false;
};
