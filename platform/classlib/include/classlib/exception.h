#pragma once
// The class library's exceptions. They are thrown as pointers and caught by
// pointer; the handler deletes them:
//     catch (CException* e) { ...; e->Delete(); }

#include <windows.h>

class CException
{
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    virtual ~CException() = default;

    // Copies the error text into lpszError (at most nMaxError - 1 characters,
    // always terminated); FALSE when the exception has no text.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

    // Ends the life of a caught exception: deletes it unless it is a static one.
    void Delete();

protected:
    // Copies the text into the caller's buffer, cut to fit and terminated.
    static BOOL CopyErrorMessage(const char* text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext);

private:
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException
{
public:
    using CException::CException;
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// Throws the one static memory exception (allocating one could fail as well).
[[noreturn]] void AfxThrowMemoryException();
