/*
 * Provides the base exception, with code, message and source place, and derived classes that
 * differ in the text before the message. Each derived constructor lets the base store its
 * arguments, then calls ComposeMessage to put its class text in front. A message left empty is
 * looked up from the code as a system text when GetMessage is called, and then kept.
 */
#include "Exception.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "MemoryException.h"
#include "SystemException.h"
#include "UnexpectedException.h"

#include "classlib/cstring.h"

namespace YAV {

namespace {

std::string TextOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Frees a buffer that the system allocated.
class CLocalBuffer
{
public:
    CLocalBuffer() = default;
    CLocalBuffer(const CLocalBuffer&) = delete;
    CLocalBuffer& operator=(const CLocalBuffer&) = delete;
    ~CLocalBuffer()
    {
        if (m_p)
            ::LocalFree(m_p);
    }
    // FormatMessage stores the address of the buffer it allocates here; the destructor gives it
    // back with LocalFree.
    char** Receive() { return &m_p; }
    const char* Get() const { return m_p; }

private:
    char* m_p = nullptr;
};

} // namespace

std::string GetSystemErrorText(DWORD code)
{
    // Code 0 means success, for which the system would otherwise supply a text as well.
    if (code == 0)
        return std::string();
    CLocalBuffer buffer;
    // The inserts of a system text stay as they are: there are no arguments for them.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                               reinterpret_cast<LPSTR>(buffer.Receive()), 0, nullptr);
    if (n == 0 || !buffer.Get())
        return std::string();
    std::string text(buffer.Get(), n);
    // System texts usually end in CR LF: "Access is denied." arrives as 19 characters and leaves
    // as 17. Just one line end is cut, and a text of a single character stays as it is.
    if (text.size() >= 2 && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    }
    return text;
}

CException::CException(DWORD code, const char* file, int line)
    : m_code(code), m_file(TextOrEmpty(file)), m_line(line)
{
}

CException::CException(const char* message, DWORD code, const char* file, int line)
    : m_code(code), m_message(TextOrEmpty(message)), m_file(TextOrEmpty(file)), m_line(line)
{
}

CException::~CException() = default;

std::string CException::GetMessage() const
{
    // An empty message counts as not fetched yet, so a code without a system text is looked up
    // again on each call.
    if (m_message.empty())
        m_message = GetSystemErrorText(m_code);
    return m_message;
}

void CException::SetMessage(const char* message)
{
    m_message = TextOrEmpty(message);
}

void CException::SetMessage(const std::string& message)
{
    m_message = message;
}

std::string CException::GetDescription() const
{
    std::string text = "Error: " + m_message;
    if (m_code != kNoCode)
        text += FormatString(" (0x%lx)", m_code);
    text += '\n';
    text += m_file + FormatString("(%d)", m_line);
    return text;
}

void CException::ComposeMessage(const char* classText)
{
    // The message is copied first because the next line overwrites it. For CSystemException this
    // call fetches the system text of the error, so code 5 gives "System exception: Access is
    // denied." on an English system.
    std::string message = GetMessage();
    m_message = classText;
    if (!message.empty())
        m_message += ": " + message;
}

CMemoryException::CMemoryException(const char* message, const char* file, int line)
    : CException(message, kNoCode, file, line)
{
    ComposeMessage("Memory exception");
}

CUnexpectedException::CUnexpectedException(const char* message, const char* file, int line)
    : CException(message, kNoCode, file, line)
{
    ComposeMessage("Unexpected exception");
}

CInvalidArgException::CInvalidArgException(const char* message, const char* file, int line)
    : CException(message, kNoCode, file, line)
{
    ComposeMessage("Invalid argument exception");
}

CIllegalStateException::CIllegalStateException(const char* message, const char* file, int line)
    : CException(message, kNoCode, file, line)
{
    ComposeMessage("Illegal state exception");
}

CSystemException::CSystemException(DWORD error, const char* file, int line)
    : CException(error, file, line)
{
    ComposeMessage("System exception");
}

} // namespace YAV
