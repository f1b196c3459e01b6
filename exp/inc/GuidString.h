#pragma once
// A GUID with its registry text form ("{8-4-4-4-12}", 38 characters).

#include <windows.h>
#include <comdef.h>

#include <string>

class CGuidString
{
public:
    CGuidString() : m_guid(GUID_NULL) {}
    explicit CGuidString(const GUID& guid) : m_guid(guid) {}

    const GUID& GetGuid() const { return m_guid; }
    void SetGuid(const GUID& guid) { m_guid = guid; }

    // Renders the GUID with the platform's class-id formatter; on failure the
    // text stays as it was.
    void UpdateText();
    // Null until the first UpdateText.
    const _bstr_t& GetText() const { return m_text; }
    // The text in the ANSI code page.
    std::string GetAnsiText() const;

private:
    GUID m_guid;
    _bstr_t m_text;
};
