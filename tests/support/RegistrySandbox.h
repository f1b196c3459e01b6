#pragma once
// Tests that write the registry run in parallel under one Wine prefix. While a
// sandbox lives, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process
// (every DLL in it included) map to scratch keys of its own, which it removes
// at the end.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

namespace qortest {

class RegistrySandbox
{
public:
    RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;
    ~RegistrySandbox();

    // The scratch key under the real HKEY_CURRENT_USER.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    HKEY m_user = nullptr;
    HKEY m_machine = nullptr;
};

// A test whose registry is a sandbox.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { m_sandbox = std::make_unique<RegistrySandbox>(); }
    void TearDown() override { m_sandbox.reset(); }

private:
    std::unique_ptr<RegistrySandbox> m_sandbox;
};

// Creates the key as needed and writes one value; a failure fails the test.
void WriteRegValue(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD size);
void WriteRegString(HKEY root, const char* key, const char* name, const char* value);
void WriteRegString(HKEY root, const char* key, const char* name, const wchar_t* value);
void WriteRegDword(HKEY root, const char* key, const char* name, DWORD value);

} // namespace qortest
