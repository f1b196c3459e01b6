/*
 * Carries what error reporting needs to know about one running command: function name, parent
 * window, start time, the log and silent switches, and default error texts. The constructor fills
 * the basics and the setters add the defaults from the language resources, so the resource handle
 * must be set before they run.
 */
#include "QORCmdContext.h"

#include "Exceptions.h"
#include "Trace.h"
#include "StringEx.h"
#include "k4chrtfn.h"

namespace {

// String nIdText of the language resources with its inserts; false when missing.
bool LoadTextWithInserts(UINT nIdText, const std::vector<const char*>* pInserts, std::string& text)
{
    // Written to the caller's string before the check, so a missing resource also clears any
    // earlier text.
    text = LoadResourceText(YAV::GetResourceHandle(), nIdText, 1024);
    if (text.empty())
        return false;
    if (pInserts)
        ReplacePlaceHolder(text, "%s", *pInserts);
    return true;
}

} // namespace

CQORCmdContext::CQORCmdContext(const char* lpszFuncName, HWND hParentWindow, bool bLogSummary, bool bSilent)
{
    // A failure here is traced and not passed on; the context then exists with the members set so
    // far.
    try {
        if (lpszFuncName)
            m_strFuncName = lpszFuncName;
        m_hParentWindow = hParentWindow;
        m_bLogSummary = bLogSummary;
        m_bSilent = bSilent;
        m_strStartTime = K4QOR_GetTime();
    } catch (const YAV::CException& e) {
        YAV::TraceException(e, 3);
    } catch (...) {
        YAV::Trace(3, "CQORCmdContext::CQORCmdContext", "An unexpected error occured.");
    }
}

CQORCmdContext::~CQORCmdContext() = default;

void CQORCmdContext::SetFuncName(const char* lpszFuncName)
{
    // Stricter than the constructor, which accepts null and leaves the name empty.
    if (!lpszFuncName || !*lpszFuncName)
        throw YAV::CInvalidArgException("<lpszFuncName> must be a valid pointer.", __FILE__, __LINE__);
    m_strFuncName = lpszFuncName;
}

void CQORCmdContext::SetDefErrDesc(UINT nIdText, const std::vector<const char*>* pInserts)
{
    // The id is kept even when its text cannot be loaded.
    m_nDefErrId = nIdText;
    if (!LoadTextWithInserts(nIdText, pInserts, m_strDefErrDesc))
        YAV::Trace(4, "CQORCmdContext::SetDefErrDesc", "LoadString failed");
}

void CQORCmdContext::SetDefErrDescDetail(UINT nIdText, const std::vector<const char*>* pInserts)
{
    if (!LoadTextWithInserts(nIdText, pInserts, m_strDefErrDescDetail))
        YAV::Trace(4, "CQORCmdContext::SetDefErrDescDetail", "LoadString failed");
}
