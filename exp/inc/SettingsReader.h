#pragma once
// Readers of settings (through the settings library) and of registry values.
// Each returns false on a failure.

#include "classlib/cstring.h"

#include <windows.h>

// The text of the setting lpszSubPath\lpszValueName at the location of hRoot.
bool ReadSettingString(HKEY hRoot, const char* lpszSubPath, const char* lpszValueName, CString& value);
// The 32-bit setting lpszSubPath\lpszSubPath2\lpszValueName at the location of hRoot.
bool ReadSettingDword(HKEY hRoot, const char* lpszSubPath, const char* lpszSubPath2, const char* lpszValueName,
                      DWORD& value);
// A string value of hKey, or of its sub-key lpszSubKey when that is not null;
// with bFailIfEmpty an empty text counts as a failure.
bool ReadRegistryString(HKEY hKey, const char* lpszSubKey, const char* lpszValueName, CString& value,
                        BOOL bFailIfEmpty);
// A DWORD value of hRoot\lpszSubKey[\lpszSubKey2]; value is meaningful only on success.
bool ReadRegistryDword(HKEY hRoot, const char* lpszSubKey, const char* lpszSubKey2, const char* lpszValueName,
                       DWORD& value);
