#pragma once
// Wraps the host's message log: logs texts, closes the log, shows its protocol
// window. COM failures become COM exceptions, which are traced.

#include <windows.h>

#include <string>
#include <vector>

#include "IVEKMsgLog.h"
#include "Object.h"

class CVekMsgLog : public YAV::CObject
{
public:
    explicit CVekMsgLog(IVEKMsgLog* pIVEKMsgLog);
    ~CVekMsgLog() override;
    CVekMsgLog(const CVekMsgLog&) = delete;
    CVekMsgLog& operator=(const CVekMsgLog&) = delete;

    virtual void CloseMsgLog();
    virtual void LogMsg(const std::string& text, long msgType, const std::vector<const char*>* pInserts,
                        unsigned __int64 objectId, unsigned indent);
    // The text is string nIdMsg of the language resources; a missing string logs nothing.
    virtual void LogMsg(UINT nIdMsg, long msgType, const std::vector<const char*>* pInserts,
                        unsigned __int64 objectId, unsigned indent);
    // Closes the log, then shows the protocol window; a failure to show it is raised.
    virtual void ShowProt(HWND hwndParent);
    void GetErrorCounts(long& rnNumErrors, long& rnNumWarnings);

private:
    void LogMsg_i(const std::string& text, long msgType, const std::vector<const char*>* pInserts,
                  unsigned __int64 objectId, unsigned indent);
    void RequireLog() const;

    IVEKMsgLog* m_pIVEKMsgLog;
};
