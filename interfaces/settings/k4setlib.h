#pragma once
// k4setlib: the settings library. Setting paths and registry wrappers are
// imported; K4TL_SettingGetValue is also bound by name (PFN_ type).
// How settings map to the registry: standins/k4setlib/README.md.

#include <windows.h>

#include <string>

#ifdef K4SETLIB_BUILD
#define K4SETLIB_API __declspec(dllexport)
#else
#define K4SETLIB_API __declspec(dllimport)
#endif

namespace k4tl {

// Location codes.
enum
{
    LOCATION_UNKNOWN = 0,
    LOCATION_MACHINE = 1,      // HKEY_LOCAL_MACHINE
    LOCATION_USER = 2,         // HKEY_CURRENT_USER
    LOCATION_DIAGNOSTICS = 18, // machine-wide diagnostic switches, HKEY_LOCAL_MACHINE
};

// Base codes.
enum
{
    BASE_NONE = 0,   // the path starts at the location's root key
    BASE_TRACE = 1,  // the path starts at "<product root>\Trace"
};

// A setting: location, base and path levels; the last level names the value.
class K4SETLIB_API SettingPath
{
public:
    SettingPath(int location, int base, const wchar_t* subPath);
    // Appends one level (it may hold inner backslashes); 0 on success.
    unsigned long AppendSubPath(const wchar_t* subPath);

    int GetLocation() const { return m_location; }
    int GetBase() const { return m_base; }
    // The levels joined by backslashes.
    const std::wstring& GetPath() const { return m_path; }

private:
    int m_location;
    int m_base;
    std::wstring m_path;
};

// The location code of a registry root; LOCATION_UNKNOWN for others.
K4SETLIB_API int SettingHkey2Location(HKEY hRoot);
// Results: low 16 bits 0 on success; a failure is the HRESULT of the registry error.
K4SETLIB_API unsigned long SettingGetString(const SettingPath& path, std::wstring& value);
K4SETLIB_API unsigned long SettingGetValue(const SettingPath& path, DWORD& value);

} // namespace k4tl

extern "C" {

// SettingGetValue of SettingPath(location, base, subPath).
K4SETLIB_API unsigned long WINAPI K4TL_SettingGetValue(int location, int base, const wchar_t* subPath, DWORD* value);
// Loads the language library "<baseName>.dll" from the folder of hModule; null when it cannot.
K4SETLIB_API HINSTANCE WINAPI K4TL_LoadLanguageDllEx(HMODULE hModule, const char* baseName);

// The product's registry root below HKEY_LOCAL_MACHINE ("Software\...\2.0").
K4SETLIB_API const char* WINAPI K4TL_GetRegKeyRoot(void);
// A DWORD value of HKEY_LOCAL_MACHINE\<root>\<key>; 0 when read, else the HRESULT of
// the registry error, and *value keeps what it held. dwReserved is 0.
K4SETLIB_API unsigned long WINAPI K4TL_K4GetKeyDataDW(const char* key, const char* valueName, DWORD dwReserved,
                                                      DWORD* value);
// Writes a string value there (REG_SZ), creating the key; 0 when written.
K4SETLIB_API unsigned long WINAPI K4TL_K4PutKeyData(const char* key, const char* valueName, DWORD dwReserved,
                                                    const char* data);

// The registry functions of the same names without the prefix (ANSI).
K4SETLIB_API LONG WINAPI _Q9RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
K4SETLIB_API LONG WINAPI _Q9RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                            LPBYTE lpData, LPDWORD lpcbData);
K4SETLIB_API LONG WINAPI _Q9RegCloseKey(HKEY hKey);

} // extern "C"

typedef unsigned long (WINAPI* PFN_K4TL_SettingGetValue)(int, int, const wchar_t*, DWORD*);
