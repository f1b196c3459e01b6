/*
 * Redirects the two predefined registry roots of this process to scratch keys under a path that
 * holds the process id, and offers helpers that write values through whichever root they are
 * given. While a sandbox lives, the helpers therefore write to the scratch keys. The order of
 * steps matters on both sides, since the scratch path itself lies under HKEY_CURRENT_USER, one of
 * the redirected roots.
 */
#include "RegistrySandbox.h"

#include <cstring>
#include <cwchar>
#include <stdexcept>

namespace qortest {

namespace {

HKEY CreateKey(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    LONG error = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS)
        throw std::runtime_error("cannot create registry key " + path + ": " + std::to_string(error));
    return key;
}

} // namespace

RegistrySandbox::RegistrySandbox()
    : m_path("Software\\QorTestScratch\\" + std::to_string(GetCurrentProcessId()))
{
    // A process of the same id may have left its keys behind.
    RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
    // Both keys are opened before any override, because afterwards HKEY_CURRENT_USER would already
    // mean the scratch key and the path would be created inside it.
    m_user = CreateKey(HKEY_CURRENT_USER, m_path + "\\HKCU");
    m_machine = CreateKey(HKEY_CURRENT_USER, m_path + "\\HKLM");
    if (RegOverridePredefKey(HKEY_CURRENT_USER, m_user) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine) != ERROR_SUCCESS)
        throw std::runtime_error("RegOverridePredefKey failed");
}

RegistrySandbox::~RegistrySandbox()
{
    // The overrides go first, so that the deletions below find the path under the real
    // HKEY_CURRENT_USER.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(m_machine);
    RegCloseKey(m_user);
    RegDeleteTreeA(HKEY_CURRENT_USER, m_path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, m_path.c_str());
}

void WriteRegValue(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY h = CreateKey(root, key);
    LONG error = RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size);
    // Closed before the check, because a failing ASSERT_EQ returns from this function at once.
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, error) << key << "\\" << name;
}

void WriteRegString(HKEY root, const char* key, const char* name, const char* value)
{
    // REG_SZ data includes the terminating null: "abc" is written as 4 bytes.
    WriteRegValue(root, key, name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

void WriteRegString(HKEY root, const char* key, const char* name, const wchar_t* value)
{
    HKEY h = CreateKey(root, key);
    // Widened character by character without a code page, so the name has to be ASCII.
    std::wstring wideName(name, name + std::strlen(name));
    LONG error = RegSetValueExW(h, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, error) << key << "\\" << name;
}

void WriteRegDword(HKEY root, const char* key, const char* name, DWORD value)
{
    WriteRegValue(root, key, name, REG_DWORD, &value, sizeof value);
}

} // namespace qortest
