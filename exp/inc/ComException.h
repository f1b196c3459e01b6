#pragma once

#include "Exception.h"

#include <comdef.h>

namespace YAV {

// A failed COM call: the HRESULT with its error information and the source
// text of the call. Copies hold their own reference on the error information.
class CComException : public CException
{
public:
    CComException(HRESULT hr, const char* expression, const char* file, int line);
    CComException(const _com_error& error, const char* expression, const char* file, int line);

    // The base description followed by the method and the error information.
    std::string GetDescription() const override;

    const std::string& GetMethod() const { return m_expression; }
    const _com_error& GetError() const { return m_error; }
    std::string GetErrorDescription() const;
    std::string GetSource() const;
    std::string GetHelpFile() const;
    DWORD GetHelpContext() const;
    GUID GetGuid() const;

private:
    std::string m_expression;
    _com_error m_error;
};

// A failure of the basis library: its message is the text of the code in the
// message library "k4bxtool.dll".
class CBasisKvException : public CComException
{
public:
    CBasisKvException(HRESULT hr, const char* expression, const char* file, int line);

    // "Unknown" without the message library; empty when it lacks the string.
    virtual std::string GetResourceText() const;
};

} // namespace YAV
