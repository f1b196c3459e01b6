/*
 * Turns a failed COM call into an exception whose message is the description from the call's error
 * information. The other texts are fetched from the kept _com_error at each request, through one
 * helper that converts them to the ANSI code page. The second class replaces the message with a
 * string from a resource library, numbered by the error code.
 */
#include "ComException.h"
#include "ComHolder.h"
#include "ModuleHolder.h"
#include "StringEx.h"

#include "classlib/cstring.h"

namespace YAV {

namespace {

// Pointer to one of the IErrorInfo getters that share this signature, so that one helper serves
// description, source and help file.
typedef HRESULT (STDMETHODCALLTYPE IErrorInfo::*ErrorInfoText)(BSTR*);

// One text of the error information in the ANSI code page; empty without one.
std::string GetErrorInfoText(const _com_error& error, ErrorInfoText get)
{
    CInterfacePtr<IErrorInfo> info(error.ErrorInfo());
    if (!info)
        return std::string();
    CBstrHolder text;
    if (FAILED((info.Get()->*get)(text.Receive())))
        return std::string();
    return CString(text.Get()).str();
}

} // namespace

// An error built from a bare HRESULT carries no error information, so the message starts empty and
// GetMessage falls back to the system text of hr.
CComException::CComException(HRESULT hr, const char* expression, const char* file, int line)
    : CComException(_com_error(hr), expression, file, line)
{
}

CComException::CComException(const _com_error& error, const char* expression, const char* file, int line)
    : CException(static_cast<DWORD>(error.Error()), file, line),
      m_expression(expression ? expression : ""), m_error(error)
{
    SetMessage(GetErrorDescription());
}

std::string CComException::GetDescription() const
{
    return CException::GetDescription() + "\nMethod: " + m_expression +
           FormatString("\nHelp Context: %lu", GetHelpContext()) + "\nHelp File: " + GetHelpFile() +
           "\nSource: " + GetSource();
}

std::string CComException::GetErrorDescription() const
{
    return GetErrorInfoText(m_error, &IErrorInfo::GetDescription);
}

std::string CComException::GetSource() const
{
    return GetErrorInfoText(m_error, &IErrorInfo::GetSource);
}

std::string CComException::GetHelpFile() const
{
    return GetErrorInfoText(m_error, &IErrorInfo::GetHelpFile);
}

DWORD CComException::GetHelpContext() const
{
    return m_error.HelpContext();
}

GUID CComException::GetGuid() const
{
    return m_error.GUID_();
}

CBasisKvException::CBasisKvException(HRESULT hr, const char* expression, const char* file, int line)
    : CComException(hr, expression, file, line)
{
    // Overwrites the message that the base constructor set; an empty text lets GetMessage fetch
    // the system text instead.
    SetMessage(GetResourceText());
}

std::string CBasisKvException::GetResourceText() const
{
    CModuleHolder library("k4bxtool.dll");
    if (!library)
        return "Unknown";
    return LoadResourceText(library.Get(), GetCode(), 256);
}

} // namespace YAV
