/*
 * Reads strings and DWORDs in two ways: through setting paths of the settings library, and
 * straight from a registry key. The functions return false when a value is missing or cannot be
 * read, and the registry readers also when its type does not match. CReadKey closes the keys
 * opened on the way, and ReadCatching turns class-library exceptions into that same false.
 */
#include "SettingsReader.h"
#include "StringEx.h"

#include "classlib/exception.h"
#include "k4setlib.h"

#include <cstring>

namespace {

// A result of the settings library whose low 16 bits are 0 is a success.
bool Succeeded(unsigned long result)
{
    // 0x00010000 counts as success because its low word is 0; 0x00010002 does not.
    return (result & 0xFFFF) == 0;
}

k4tl::SettingPath MakePath(HKEY hRoot, const char* lpszSubPath)
{
    return k4tl::SettingPath(k4tl::SettingHkey2Location(hRoot), 0, AnsiToWide(lpszSubPath).c_str());
}

// A registry key opened through the settings library for reading; closed at
// the end of its scope. Without a sub-key it stands for the given key itself.
class CReadKey
{
public:
    CReadKey(HKEY hParent, const char* lpszSubKey) : m_hKey(hParent), m_opened(false), m_error(ERROR_SUCCESS)
    {
        // The parent key is only borrowed: m_opened stays false, so the destructor leaves it open
        // for the caller.
        if (!lpszSubKey)
            return;
        HKEY hKey = nullptr;
        m_error = _Q9RegOpenKeyEx(hParent, lpszSubKey, 0, KEY_READ, &hKey);
        m_opened = m_error == ERROR_SUCCESS;
        m_hKey = m_opened ? hKey : nullptr;
    }
    // A copy would close the same key a second time.
    CReadKey(const CReadKey&) = delete;
    CReadKey& operator=(const CReadKey&) = delete;
    ~CReadKey()
    {
        if (m_opened)
            _Q9RegCloseKey(m_hKey);
    }

    // Also true for a borrowed key, because m_error starts as ERROR_SUCCESS.
    bool IsOpen() const { return m_error == ERROR_SUCCESS; }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
    bool m_opened;
    LONG m_error;
};

static_assert(KEY_READ == 0x20019, "keys are opened for reading");

// Runs a reader; a class-library exception on the way counts as a failure.
template <class Reader>
bool ReadCatching(Reader read)
{
    try {
        return read();
    } catch (CException* e) {
        // Class-library exceptions are caught by pointer and must be released through Delete.
        e->Delete();
        return false;
    }
}

} // namespace

bool ReadSettingString(HKEY hRoot, const char* lpszSubPath, const char* lpszValueName, CString& value)
{
    return ReadCatching([&] {
        // Cleared up front, so a failed read leaves an empty string and not the caller's old
        // value.
        value.Empty();
        k4tl::SettingPath path = MakePath(hRoot, lpszSubPath);
        // The value name is simply the last element of the setting path.
        path.AppendSubPath(AnsiToWide(lpszValueName).c_str());
        std::wstring text;
        if (!Succeeded(k4tl::SettingGetString(path, text)))
            return false;
        value = text.c_str();
        return true;
    });
}

bool ReadSettingDword(HKEY hRoot, const char* lpszSubPath, const char* lpszSubPath2, const char* lpszValueName,
                      DWORD& value)
{
    return ReadCatching([&] {
        k4tl::SettingPath path = MakePath(hRoot, lpszSubPath);
        // AnsiToWide gives an empty string for a null sub-path, so null is accepted here.
        path.AppendSubPath(AnsiToWide(lpszSubPath2).c_str());
        path.AppendSubPath(AnsiToWide(lpszValueName).c_str());
        return Succeeded(k4tl::SettingGetValue(path, value));
    });
}

bool ReadRegistryString(HKEY hKey, const char* lpszSubKey, const char* lpszValueName, CString& value,
                        BOOL bFailIfEmpty)
{
    return ReadCatching([&] {
        CReadKey key(hKey, lpszSubKey);
        if (!key.IsOpen())
            return false;
        DWORD type = 0;
        DWORD size = 0;
        // The first query passes no buffer and asks just for type and size; anything but REG_SZ is
        // refused before memory is reserved.
        if (_Q9RegQueryValueEx(key.Get(), lpszValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        // One byte more than reported: a value stored without terminator gets one here.
        CString text;
        // "abc" stored with its terminator reports 4 bytes and gets 5; stored without it, 3 bytes
        // get 4, and the last one stays zero.
        char* buffer = text.GetBufferSetLength(static_cast<int>(size) + 1);
        std::memset(buffer, 0, size + 1);
        if (_Q9RegQueryValueEx(key.Get(), lpszValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return false;
        // Cuts the string at its first terminator, dropping the spare bytes.
        text.ReleaseBuffer();
        if (bFailIfEmpty && text.IsEmpty())
            return false;
        // Assigned last: on the failures above, the caller's value stays unchanged.
        value = text;
        return true;
    });
}

bool ReadRegistryDword(HKEY hRoot, const char* lpszSubKey, const char* lpszSubKey2, const char* lpszValueName,
                       DWORD& value)
{
    // A null first sub-key is opened as an empty name, while a null second one below reuses the
    // first key. The inner key is closed before the outer one.
    CReadKey key(hRoot, lpszSubKey ? lpszSubKey : "");
    if (!key.IsOpen())
        return false;
    CReadKey inner(key.Get(), lpszSubKey2);
    if (!inner.IsOpen())
        return false;
    DWORD type = 0;
    DWORD size = sizeof value;
    // The type is checked after the data has been copied, so value is meaningful only when the
    // result is true.
    return _Q9RegQueryValueEx(inner.Get(), lpszValueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}
