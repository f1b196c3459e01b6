#pragma once
// Root of the module's exceptions. Thrown by value, caught by reference; each
// carries an error code, a message and the source file and line of the throw.
//
// Many throws pass a fixed line number rather than __LINE__, on purpose: the
// number is part of the message that reaches the host's log (the report form's
// file "(" line ")"), and must stay as it is when the code around it moves.

#include <windows.h>
#include <string>

namespace YAV {

// The system's message text of a code (empty for 0 and for codes it does not know),
// without the trailing line break.
std::string GetSystemErrorText(DWORD code);

class CException
{
public:
    // The code of an exception that has none.
    static constexpr DWORD kNoCode = 0xFFFFFFFF;

    CException(DWORD code, const char* file, int line);
    CException(const char* message, DWORD code, const char* file, int line);
    virtual ~CException();

    // The report form: "Error: " message [" (0x" code ")"] newline file "(" line ")".
    virtual std::string GetDescription() const;

    DWORD GetCode() const { return m_code; }
    // The message; an empty one is filled once with the system text of the code.
    std::string GetMessage() const;
    bool HasMessage() const { return !m_message.empty(); }
    void SetMessage(const char* message);
    void SetMessage(const std::string& message);
    const std::string& GetFile() const { return m_file; }
    int GetLine() const { return m_line; }

protected:
    // Rebuilds the message as classText, followed by ": " and the message when there is one.
    void ComposeMessage(const char* classText);

private:
    DWORD m_code;
    mutable std::string m_message;
    std::string m_file;
    int m_line;
};

} // namespace YAV
