#include "VekMsgLog.h"

#include "ComHolder.h"
#include "Exceptions.h"
#include "HostCall.h"
#include "Trace.h"
#include "StringEx.h"

namespace {

// Runs body; what it raises is traced at level 3.
template <class F>
void TraceFailures(const char* function, F body)
{
    try {
        body();
    } catch (const YAV::CException& e) {
        YAV::TraceException(e, 3);
    } catch (...) {
        YAV::Trace(3, function, "Unexpected exception occured.");
    }
}

// A failed call that is only traced.
void TraceComFailure(HRESULT hr, const char* expression, const char* file, int line)
{
    YAV::TraceException(YAV::CComException(hr, expression, file, line), 3);
}

} // namespace

// Takes a reference of its own, which the destructor gives back; the caller keeps its own. Null is
// allowed and is rejected only when a method is used.
CVekMsgLog::CVekMsgLog(IVEKMsgLog* pIVEKMsgLog)
    : m_pIVEKMsgLog(pIVEKMsgLog)
{
    if (m_pIVEKMsgLog)
        m_pIVEKMsgLog->AddRef();
}

CVekMsgLog::~CVekMsgLog()
{
    if (m_pIVEKMsgLog)
        m_pIVEKMsgLog->Release();
}

void CVekMsgLog::RequireLog() const
{
    if (!m_pIVEKMsgLog)
        throw YAV::CIllegalStateException("m_pIVEKMsgLog must be a valid interface pointer.", __FILE__, __LINE__);
}

void CVekMsgLog::CloseMsgLog()
{
    // Outside TraceFailures on purpose: a missing log has to reach the caller instead of just
    // being traced.
    RequireLog();
    TraceFailures("CVekMsgLog::CloseMsgLog", [&] {
        HRESULT hr = m_pIVEKMsgLog->Close();
        if (FAILED(hr))
            TraceComFailure(hr, "m_pIVEKMsgLog->Close()", __FILE__, __LINE__);
    });
}

void CVekMsgLog::LogMsg(const std::string& text, long msgType, const std::vector<const char*>* pInserts,
                        unsigned __int64 objectId, unsigned indent)
{
    RequireLog();
    TraceFailures("CVekMsgLog::LogMsg", [&] { LogMsg_i(text, msgType, pInserts, objectId, indent); });
}

void CVekMsgLog::LogMsg(UINT nIdMsg, long msgType, const std::vector<const char*>* pInserts,
                        unsigned __int64 objectId, unsigned indent)
{
    RequireLog();
    TraceFailures("CVekMsgLog::LogMsg", [&] {
        // At most 255 characters are loaded; a missing string writes no entry.
        std::string text = LoadResourceText(YAV::GetResourceHandle(), nIdMsg, 256);
        if (!text.empty())
            LogMsg_i(text, msgType, pInserts, objectId, indent);
    });
}

void CVekMsgLog::LogMsg_i(const std::string& text, long msgType, const std::vector<const char*>* pInserts,
                          unsigned __int64 objectId, unsigned indent)
{
    RequireLog();
    TraceFailures("CVekMsgLog::LogMsg_i", [&] {
        std::string message = text;
        if (pInserts) {
            try {
                ReplacePlaceHolder(message, "%s", *pInserts);
            } catch (const YAV::CException& e) {
                YAV::TraceException(e, 3);
                // The inserts may have been filled in partly, so the untouched text is logged
                // instead.
                message = text;
            }
        }
        // Four blanks per level, put in after the inserts: indent 2 gives 8. Only the low 16 bits
        // count, so 0x10001 indents like 1 and the prefix stays below 262144 characters.
        message.insert(0, 4u * (indent & 0xFFFFu), ' ');
        // SysAllocString copies the text, so the temporary wide string may end with this
        // statement.
        YAV::CBstrHolder bstrMsg(::SysAllocString(AnsiToWide(message.c_str()).c_str()));
        HRESULT hr = m_pIVEKMsgLog->LogMsgText(bstrMsg.Get(), msgType, objectId);
        if (FAILED(hr))
            TraceComFailure(hr, "m_pIVEKMsgLog->LogMsgText(bstrMsg, msgType, objectId)", __FILE__, __LINE__);
    });
}

void CVekMsgLog::ShowProt(HWND hwndParent)
{
    RequireLog();
    HRESULT hr = m_pIVEKMsgLog->Close();
    if (FAILED(hr))
        TraceComFailure(hr, "m_pIVEKMsgLog->Close()", __FILE__, __LINE__);
    YAV::RequireHostCall(m_pIVEKMsgLog->ShowProt(hwndParent, 0xFFFF), "m_pIVEKMsgLog->ShowProt(hwndParent)", __FILE__,
                         __LINE__);
}

void CVekMsgLog::GetErrorCounts(long& rnNumErrors, long& rnNumWarnings)
{
    RequireLog();
    YAV::RequireHostCall(m_pIVEKMsgLog->GetErrorCounts(&rnNumErrors, &rnNumWarnings),
                         "m_pIVEKMsgLog->GetErrorCounts(&rnNumErrors, &rnNumWarnings)", __FILE__, __LINE__);
}
