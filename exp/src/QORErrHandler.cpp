/*
 * Turns a caught exception into a trace entry and a report to the user. The HandleError overloads
 * choose text, detail and title by exception type and pass them to Report, which writes to the
 * message log, adds the summary and then shows either the log or a message box. The overloads
 * catch whatever reporting itself throws and trace it, so they can be called from a catch block.
 */
#include "QORErrHandler.h"

#include "ComHolder.h"
#include "DlgVekMessageBox.h"
#include "Exceptions.h"
#include "StringEx.h"
#include "Trace.h"
#include "VekMsgLog.h"
#include "k4chrtfn.h"

#include "classlib/exception.h"

#include <new>

namespace {

const DWORD kFacilityMask = 0x1FFF0000;
const DWORD kInterfaceFacility = 0x40000;
const char kInternalError[] = "An internal error occured.";
const char kUnexpectedError[] = "An unexpected error occured.";

bool HasInterfaceFacility(DWORD code)
{
    // Ignores the severity bits and the low word: 0x80040201 masks to 0x40000 and matches,
    // 0x80070005 masks to 0x70000 and does not.
    return (code & kFacilityMask) == kInterfaceFacility;
}

// String nId of the language resources, or the built-in internal-error text.
std::string TextOrInternalError(UINT nId)
{
    std::string text = LoadResourceText(YAV::GetResourceHandle(), nId, 1024);
    return text.empty() ? std::string(kInternalError) : text;
}

// Text and report of the class-library and standard-library failures.
void ReportForeignFailure(CQORCmdContext& ctx, const char* lpszMessage, const char* lpszFallback, bool bMemory)
{
    // Passed through "%s" so that percent signs in a foreign message are not taken as format
    // specifiers.
    YAV::Trace(4, ctx.GetFuncName().c_str(), "%s", lpszMessage && *lpszMessage ? lpszMessage : lpszFallback);
    // 0x8007000E is E_OUTOFMEMORY; if the system has no text for it, the general text below is
    // used.
    std::string text = bMemory ? YAV::GetSystemErrorText(0x8007000E) : std::string();
    if (text.empty())
        text = TextOrInternalError(8501);
    CQORErrHandler::Report(ctx, text, std::string(), 0, 0);
}

} // namespace

void CQORErrHandler::HandleError(const YAV::CException& e, CQORCmdContext& ctx)
{
    try {
        YAV::TraceException(e, 4);
        DWORD code = e.GetCode();
        // Such COM errors are traced but not shown. 0x80041001 has the low word 0x1001, above
        // 0x200, and ends here; 0x80040154 has 0x154 and is reported.
        if (dynamic_cast<const YAV::CComException*>(&e) && HasInterfaceFacility(code) && (code & 0xFFFF) > 0x200)
            return;

        std::string text;
        std::string detail;
        UINT nIdTitle = ctx.GetTitleId();
        unsigned __int64 objectId = 0;
        // Tested before CModuleException, its base class; the other way round, detail, title and
        // object id would be lost.
        if (const CQORException* pQor = dynamic_cast<const CQORException*>(&e)) {
            text = pQor->GetMessage();
            detail = pQor->GetDetailText();
            nIdTitle = pQor->GetTitleId();
            objectId = pQor->GetObjectId();
        } else if (dynamic_cast<const YAV::CModuleException*>(&e)) {
            text = e.GetMessage();
        } else if (dynamic_cast<const YAV::CMemoryException*>(&e)) {
            text = YAV::GetSystemErrorText(0x8007000E);
        } else if (dynamic_cast<const YAV::CUnexpectedException*>(&e)) {
            // 0x8000FFFF is E_UNEXPECTED.
            text = YAV::GetSystemErrorText(0x8000FFFF);
        } else if (code == 0x80070005) {
            text = TextOrInternalError(2091);
        } else {
            text = TextOrInternalError(8501);
            detail = e.GetDescription();
        }
        // A known type can still arrive without text, for instance when its string resource was
        // missing.
        if (text.empty())
            text = TextOrInternalError(8501);
        Report(ctx, text, detail, nIdTitle, objectId);
    } catch (...) {
        YAV::Trace(4, "CQORErrHandler::HandleError", kUnexpectedError);
    }
}

void CQORErrHandler::HandleError(::CException* e, CQORCmdContext& ctx)
{
    try {
        char message[256] = "";
        // A null exception or an empty message leads to the fallback text in the trace.
        bool bHasMessage = e && e->GetErrorMessage(message, static_cast<UINT>(sizeof message)) && message[0];
        ReportForeignFailure(ctx, bHasMessage ? message : nullptr, kUnexpectedError,
                             dynamic_cast<::CMemoryException*>(e) != nullptr);
    } catch (...) {
        YAV::Trace(4, "CQORErrHandler::HandleError", kUnexpectedError);
    }
}

void CQORErrHandler::HandleError(const std::exception& e, CQORCmdContext& ctx)
{
    try {
        ReportForeignFailure(ctx, e.what(), "std::exception occured.", dynamic_cast<const std::bad_alloc*>(&e) != nullptr);
    } catch (...) {
        YAV::Trace(4, "CQORErrHandler::HandleError", kUnexpectedError);
    }
}

// For a catch-all block, where no exception object is at hand; it reports string 8500 instead of
// 8501.
void CQORErrHandler::HandleError(CQORCmdContext& ctx)
{
    try {
        YAV::Trace(4, ctx.GetFuncName().c_str(), kUnexpectedError);
        Report(ctx, TextOrInternalError(8500), std::string(), 0, 0);
    } catch (...) {
        YAV::Trace(4, "CQORErrHandler::HandleError", kUnexpectedError);
    }
}

void CQORErrHandler::Report(CQORCmdContext& ctx, const std::string& text, const std::string& detail, UINT nIdTitle,
                            unsigned __int64 objectId)
{
    YAV::CInterfacePtr<IVEKMsgLog> msgLog;   // a reference of its own while reporting
    msgLog.Set(ctx.GetMsgLog());
    IVEKMsgLog* pMsgLog = msgLog.Get();

    if (pMsgLog) {
        CVekMsgLog log(pMsgLog);
        log.LogMsg(text.empty() ? ctx.GetDefErrDesc() : text, 2, nullptr, objectId, 0);
        // Chosen independently of the text: a given detail is logged even below the default
        // description.
        const std::string& lines = !detail.empty() ? detail : ctx.GetDefErrDescDetail();
        if (!lines.empty())
            log.LogMsg(lines, 0, nullptr, 0, 1);
    }
    if (ctx.GetLogSummary())
        K4QOR_LogSummary(pMsgLog, YAV::GetResourceHandle(), ctx.GetStartTime(), K4QOR_GetTime());
    // Silence suppresses windows only; the log and the summary have been written by now.
    if (ctx.IsSilent())
        return;
    // With a log, its own display replaces the message box.
    if (pMsgLog) {
        CVekMsgLog(pMsgLog).ShowProt(ctx.GetParentWindow());
        return;
    }
    // Unlike in the log, text and detail are switched together here, so the box never shows a
    // default description with a foreign detail.
    bool bUseDefault = text.empty();
    const std::string& boxText = bUseDefault ? ctx.GetDefErrDesc() : text;
    const std::string& boxDetail = bUseDefault ? ctx.GetDefErrDescDetail() : detail;
    DoVekMsgBox(ctx.GetParentWindow(), nIdTitle ? nIdTitle : ctx.GetTitleId(), boxText.c_str(), boxDetail.c_str(),
                MB_ICONHAND, 0);
}

int ErrorCodeToResult(DWORD code)
{
    // 0x80041001 gives 2; other codes, such as 0x80070005, give 1.
    return HasInterfaceFacility(code) && (code & 0xFFFF) == 0x1001 ? 2 : 1;
}
