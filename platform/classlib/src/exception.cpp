/*
 * Fills caller buffers with exception texts and throws the shared out-of-memory exception by
 * pointer.
 */
#include "classlib/exception.h"

#include <cstring>

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    CopyErrorMessage("", lpszError, nMaxError, pnHelpContext);
    return FALSE;
}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::CopyErrorMessage(const char* text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    size_t n = std::strlen(text);
    // One byte stays reserved for the terminator: "Out of memory." with nMaxError 7 gives n = 6
    // and leaves "Out of" in the buffer.
    if (n > nMaxError - 1)
        n = nMaxError - 1;
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyErrorMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    // Static storage lets the throw work without allocating, and the pointer stays valid while the
    // stack unwinds.
    static CMemoryException memoryException(FALSE);
    throw &memoryException;
}
