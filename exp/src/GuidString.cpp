/*
 * Holds a GUID's text beside its binary value and converts that text to a narrow string.
 */
#include "GuidString.h"

#include "classlib/cstring.h"

#include <objbase.h>

void CGuidString::UpdateText()
{
    // 38 characters of braces, hyphens and hex digits plus the terminator; with less room the call
    // returns 0.
    wchar_t text[39] = L"";
    if (::StringFromGUID2(m_guid, text, 39) > 0)
        m_text = text;
}

std::string CGuidString::GetAnsiText() const
{
    return CString(static_cast<const wchar_t*>(m_text)).str();
}
