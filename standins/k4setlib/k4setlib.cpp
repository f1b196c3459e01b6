// Stand-in of the settings library over the real registry (see README.md).
// K4SETLIB_OMIT_<name> leaves an export out (the variants built beside it).
#include "k4setlib_control.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "standinkit/Call.h"

// A setting path as the call log shows it.
namespace standinkit {

// Serves settings reads and product key calls from the Windows registry, logs the calls at the
// exports and lets tests steer some of the answers. A setting path goes through Resolve, which
// counts it and splits it into root, key and value name, then through ReadSetting, which fetches
// the bytes, and then to a typed reader, which checks the type and returns a failure code or the
// configured success code. The _Q9 functions pass to the ANSI registry API, with QueryValue adding
// injected failures, false sizes and unterminated strings. Test settings and received values share
// one State behind a mutex, which setting reads do not hold during their registry work.
template <>
struct Value<k4tl::SettingPath>
{
    static constexpr bool kKnown = true;
    static Json Show(const k4tl::SettingPath& path)
    {
        return Json{{"location", path.GetLocation()},
                    {"base", path.GetBase()},
                    {"path", standinkit::Utf8(path.GetPath().c_str())}};
    }
};

} // namespace standinkit

namespace {

// The parameter lists below run in the same order as the arguments that the matching functions
// hand to Call; keep both in step when a signature changes.
const char kLibrary[] = "k4setlib";
const standinkit::Function kHkey2Location(kLibrary, "int SettingHkey2Location(HKEY hRoot)");
const standinkit::Function kGetString(kLibrary, "hr SettingGetString(const path& path, wtext& value)");
const standinkit::Function kGetValue(kLibrary, "hr SettingGetValue(const path& path, u32& value)");
const standinkit::Function kSettingGetValue(kLibrary, "hr K4TL_SettingGetValue(int location, int base, "
                                                      "wtext subPath, u32* value)");
const standinkit::Function kLoadLanguage(kLibrary, "ptr K4TL_LoadLanguageDllEx(ptr hModule, text baseName)");
const standinkit::Function kGetRegKeyRoot(kLibrary, "text K4TL_GetRegKeyRoot()");
const standinkit::Function kGetKeyData(kLibrary, "hr K4TL_K4GetKeyDataDW(text key, text valueName, u32 dwReserved, "
                                                 "u32* value)");
const standinkit::Function kPutKeyData(kLibrary, "hr K4TL_K4PutKeyData(text key, text valueName, u32 dwReserved, "
                                                 "text data)");
const standinkit::Function kRegOpen(kLibrary, "long _Q9RegOpenKeyEx(HKEY hKey, text lpSubKey, u32 ulOptions, "
                                              "u32 samDesired, HKEY* phkResult)");
const standinkit::Function kRegQuery(kLibrary, "long _Q9RegQueryValueEx(HKEY hKey, text lpValueName, ptr lpReserved, "
                                               "u32* lpType, ptr lpData, u32* lpcbData)");
const standinkit::Function kRegClose(kLibrary, "long _Q9RegCloseKey(HKEY hKey)");

// The data a registry read gave, as the call log shows it: a text, a number or bytes.
standinkit::Json DataShown(const BYTE* data, DWORD size, DWORD type)
{
    // A number needs exactly four bytes; a REG_DWORD of another size falls through to the hex
    // form. The copy avoids reading a DWORD from a buffer that may not be aligned.
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    // The length stops at the first zero byte or at size, so data stored without a terminator is
    // not read past its end.
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return standinkit::Utf8FromAnsi(reinterpret_cast<const char*>(data),
                                        strnlen(reinterpret_cast<const char*>(data), size));
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Two digits a byte, high half first: the byte 63 gives 3 and 15, shown as "3f".
    for (DWORD i = 0; i < size; ++i)
        hex += std::string{digits[data[i] >> 4], digits[data[i] & 15]};
    return hex;
}

// A macro rather than a constant, because the wide text below is made by joining literals; both
// forms then stay equal.
#define K4SETLIB_PRODUCT_ROOT "Software\\Norvela\\TAVR4\\2.0"
const char PRODUCT_ROOT_ANSI[] = K4SETLIB_PRODUCT_ROOT;
const wchar_t PRODUCT_ROOT[] = L"" K4SETLIB_PRODUCT_ROOT;

struct State
{
    std::mutex mutex;
    unsigned long successCode = 0;
    std::set<HKEY> openKeys;
    // Counts down with the queries; 0 means that no failure is waiting.
    int failQueryIn = 0;
    LONG failQueryError = 0;
    // 0 means that no false size is waiting, so a size of 0 cannot be injected.
    DWORD inflatedSize = 0;
    bool rawStrings = false;
};

State& S()
{
    // Built at the first use, which C++ makes thread-safe, so no caller depends on the order in
    // which globals are set up.
    static State state;
    return state;
}

unsigned long Failure(LONG error)
{
    // Puts the Windows error into HRESULT form: ERROR_FILE_NOT_FOUND (2) becomes 0x80070002.
    return static_cast<unsigned long>(HRESULT_FROM_WIN32(static_cast<unsigned long>(error)));
}

// A path level without its leading and trailing backslashes.
template <class Char>
std::basic_string<Char> Trimmed(const Char* level)
{
    // A null level counts as an empty one, so callers need no check of their own.
    std::basic_string<Char> text = level ? level : std::basic_string<Char>();
    size_t first = text.find_first_not_of(Char('\\'));
    // Empty text and text of nothing but backslashes end here; the subtraction below needs a
    // character that is not a backslash.
    if (first == std::basic_string<Char>::npos)
        return std::basic_string<Char>();
    return text.substr(first, text.find_last_not_of(Char('\\')) - first + 1);
}

// Registry place of a setting: root, key and value name.
struct Place
{
    HKEY root = nullptr;
    std::wstring key;
    std::wstring value;
};

LONG Resolve(const k4tl::SettingPath& path, Place& place)
{
    switch (path.GetLocation()) {
    case k4tl::LOCATION_MACHINE:
    case k4tl::LOCATION_DIAGNOSTICS:
        place.root = HKEY_LOCAL_MACHINE;
        break;
    case k4tl::LOCATION_USER:
        place.root = HKEY_CURRENT_USER;
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    std::wstring full;
    if (path.GetBase() == k4tl::BASE_TRACE)
        full = std::wstring(PRODUCT_ROOT) + L"\\Trace";
    else if (path.GetBase() != k4tl::BASE_NONE)
        return ERROR_INVALID_PARAMETER;
    if (!path.GetPath().empty())
        full += (full.empty() ? L"" : L"\\") + path.GetPath();
    size_t slash = full.rfind(L'\\');
    if (full.empty())
        return ERROR_INVALID_PARAMETER;
    place.key = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    place.value = slash == std::wstring::npos ? full : full.substr(slash + 1);
    return ERROR_SUCCESS;
}

// Reads the value of a setting; data receives its bytes with two zero bytes more.
LONG ReadSetting(const k4tl::SettingPath& path, DWORD& type, std::vector<BYTE>& data)
{
    Place place;
    LONG error = Resolve(path, place);
    if (error != ERROR_SUCCESS)
        return error;
    HKEY key = nullptr;
    error = RegOpenKeyExW(place.root, place.key.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (error != ERROR_SUCCESS)
        return error;
    // The first query gives the type and size, the second the data.
    DWORD size = 0;
    error = RegQueryValueExW(key, place.value.c_str(), nullptr, &type, nullptr, &size);
    if (error == ERROR_SUCCESS) {
        // The extra zeros end a string that was stored without its terminator: a 6-byte "abc" gets
        // a buffer of 8. The second query is still told 6, so it cannot overwrite them.
        data.assign(size + sizeof(wchar_t), 0);
        error = RegQueryValueExW(key, place.value.c_str(), nullptr, &type, data.data(), &size);
    }
    // Reached after a failed query as well, so the key does not leak.
    RegCloseKey(key);
    return error;
}

// HKEY_LOCAL_MACHINE\<product root>\<key>, the key trimmed of its outer backslashes.
std::string ProductKey(const char* key)
{
    std::string trimmed = Trimmed(key);
    return trimmed.empty() ? std::string(PRODUCT_ROOT_ANSI) : std::string(PRODUCT_ROOT_ANSI) + "\\" + trimmed;
}

unsigned long Success()
{
    // The code is read under the lock because a test may change it from another thread.
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().successCode;
}

// The bodies of the exports below, each logged by its export.
HINSTANCE LoadLanguage(HMODULE hModule, const char* baseName)
{
    if (!baseName || !*baseName)
        return nullptr;
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(hModule, path, MAX_PATH);
    // A result of MAX_PATH means that the path was cut off, so it cannot be used to find the
    // folder.
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    std::string file(path, n);
    // Keeps the folder with its last separator: C:\App\Main.exe and the base name Lang give
    // C:\App\Lang.dll. A null module stands for the program's own file.
    file.erase(file.find_last_of("\\/") + 1);
    file += baseName;
    file += ".dll";
    return LoadLibraryExA(file.c_str(), nullptr, 0);
}

unsigned long GetKeyData(const char* key, const char* valueName, DWORD* value)
{
    if (!value)
        return Failure(ERROR_INVALID_PARAMETER);
    HKEY hKey = nullptr;
    LONG error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProductKey(key).c_str(), 0, KEY_QUERY_VALUE, &hKey);
    if (error != ERROR_SUCCESS)
        return Failure(error);
    // The buffer holds one DWORD, so a longer value makes the query fail with ERROR_MORE_DATA
    // instead of being cut.
    DWORD type = 0, data = 0, size = sizeof data;
    error = RegQueryValueExA(hKey, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(hKey);
    // A short string can fit into four bytes too, so success alone does not prove that a number
    // was read. The caller's value is written after this check and stays as it was on failure.
    if (error == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof data))
        error = ERROR_DATATYPE_MISMATCH;
    if (error != ERROR_SUCCESS)
        return Failure(error);
    *value = data;
    // Plain 0, not the code set for setting reads.
    return 0;
}

unsigned long PutKeyData(const char* key, const char* valueName, const char* data)
{
    HKEY hKey = nullptr;
    // Creates the key when it does not exist yet and opens it otherwise.
    LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, ProductKey(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                 &hKey, nullptr);
    if (error != ERROR_SUCCESS)
        return Failure(error);
    // Null data is stored as an empty string, not refused.
    const char* text = data ? data : "";
    // The size includes the terminator: "abc" is written as 4 bytes.
    error = RegSetValueExA(hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(hKey);
    return error == ERROR_SUCCESS ? 0 : Failure(error);
}

// Answers in a fixed order: injected failure, false size, plain registry call, raw string. A
// failing query therefore leaves a waiting false size for a later one.
LONG QueryValue(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                LPDWORD lpcbData)
{
    bool raw = false;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        raw = S().rawStrings;
        // Size-only queries count as well. With nth = 2 the first query takes the counter to 1 and
        // goes on; the second takes it to 0 and fails without asking the registry.
        if (S().failQueryIn > 0 && --S().failQueryIn == 0)
            return S().failQueryError;
        // The real query still supplies the type and the result; only the size is replaced, and
        // just once.
        if (S().inflatedSize && !lpData && lpcbData) {
            LONG error = RegQueryValueExA(hKey, lpValueName, lpReserved, lpType, nullptr, lpcbData);
            *lpcbData = S().inflatedSize;
            S().inflatedSize = 0;
            return error;
        }
    }
    if (!raw)
        return RegQueryValueExA(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);

    // Raw mode reads the whole value into its own buffer first, because the size without the
    // terminator is known only after looking at the data.
    DWORD type = 0, size = 0;
    LONG error = RegQueryValueExA(hKey, lpValueName, nullptr, &type, nullptr, &size);
    std::vector<BYTE> data(size + 1, 0);
    if (error == ERROR_SUCCESS)
        error = RegQueryValueExA(hKey, lpValueName, nullptr, &type, data.data(), &size);
    if (error != ERROR_SUCCESS)
        return error;
    // Drops one terminator: "abc" stored in 4 bytes is reported as 3. A value already stored
    // without one keeps its size, and the test for an empty value guards the index.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && data[size - 1] == 0)
        --size;
    if (lpType)
        *lpType = type;
    // As with the registry API, a data buffer without a size is an error, while asking for neither
    // is allowed.
    if (!lpcbData)
        return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (lpData) {
        // Compared with the shortened size, so a 3-byte buffer is enough for "abc" here. The
        // caller learns the size needed and the buffer stays untouched.
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        std::memcpy(lpData, data.data(), size);
    }
    *lpcbData = size;
    return ERROR_SUCCESS;
}

} // namespace

namespace k4tl {

SettingPath::SettingPath(int location, int base, const wchar_t* subPath)
    : m_location(location), m_base(base), m_path(Trimmed(subPath))
{
}

unsigned long SettingPath::AppendSubPath(const wchar_t* subPath)
{
    std::wstring level = Trimmed(subPath);
    if (!level.empty())
        m_path += (m_path.empty() ? L"" : L"\\") + level;
    return 0;
}

int SettingHkey2Location(HKEY hRoot)
{
    standinkit::Call call(kHkey2Location, hRoot);
    if (hRoot == HKEY_LOCAL_MACHINE)
        return call.Return(static_cast<int>(LOCATION_MACHINE));
    if (hRoot == HKEY_CURRENT_USER)
        return call.Return(static_cast<int>(LOCATION_USER));
    return call.Return(static_cast<int>(LOCATION_UNKNOWN));
}

// The caller's text is replaced only on success; a failure leaves it as it was. REG_EXPAND_SZ text
// comes back with its variables unexpanded.
unsigned long SettingGetString(const SettingPath& path, std::wstring& value)
{
    standinkit::Call call(kGetString, path, value);
    DWORD type = 0;
    std::vector<BYTE> data;
    LONG error = ReadSetting(path, type, data);
    if (error != ERROR_SUCCESS)
        return call.Return(Failure(error));
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return call.Return(Failure(ERROR_DATATYPE_MISMATCH));
    // Reading up to a terminator is possible because ReadSetting adds zeros behind the data.
    value = reinterpret_cast<const wchar_t*>(data.data());
    return call.Return(Success());
}

unsigned long SettingGetValue(const SettingPath& path, DWORD& value)
{
    standinkit::Call call(kGetValue, path, value);
    DWORD type = 0;
    std::vector<BYTE> data;
    LONG error = ReadSetting(path, type, data);
    if (error != ERROR_SUCCESS)
        return call.Return(Failure(error));
    if (type != REG_DWORD)
        return call.Return(Failure(ERROR_DATATYPE_MISMATCH));
    std::memcpy(&value, data.data(), sizeof value);
    return call.Return(Success());
}

} // namespace k4tl

extern "C" {

#ifndef K4SETLIB_OMIT_K4TL_SettingGetValue
unsigned long WINAPI K4TL_SettingGetValue(int location, int base, const wchar_t* subPath, DWORD* value)
{
    standinkit::Call call(kSettingGetValue, location, base, subPath, value);
    // Checked before the reference below is formed. This failure does not reach Resolve, so it is
    // not counted as a setting read.
    if (!value)
        return call.Return(Failure(ERROR_INVALID_PARAMETER));
    return call.Return(k4tl::SettingGetValue(k4tl::SettingPath(location, base, subPath), *value));
}
#endif

HINSTANCE WINAPI K4TL_LoadLanguageDllEx(HMODULE hModule, const char* baseName)
{
    standinkit::Call call(kLoadLanguage, hModule, baseName);
    return call.Return(LoadLanguage(hModule, baseName));
}

const char* WINAPI K4TL_GetRegKeyRoot(void)
{
    standinkit::Call call(kGetRegKeyRoot);
    // Points to a constant of this module; the caller must not free it.
    return call.Return(PRODUCT_ROOT_ANSI);
}

unsigned long WINAPI K4TL_K4GetKeyDataDW(const char* key, const char* valueName, DWORD dwReserved, DWORD* value)
{
    standinkit::Call call(kGetKeyData, key, valueName, dwReserved, value);
    // The reserved argument is logged but has no effect on the read.
    return call.Return(GetKeyData(key, valueName, value));
}

unsigned long WINAPI K4TL_K4PutKeyData(const char* key, const char* valueName, DWORD dwReserved, const char* data)
{
    standinkit::Call call(kPutKeyData, key, valueName, dwReserved, data);
    return call.Return(PutKeyData(key, valueName, data));
}

LONG WINAPI _Q9RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    standinkit::Call call(kRegOpen, hKey, lpSubKey, ulOptions, samDesired, phkResult);
    LONG error = RegOpenKeyExA(hKey, lpSubKey, ulOptions, samDesired, phkResult);
    std::lock_guard<std::mutex> lock(S().mutex);
    if (error == ERROR_SUCCESS && phkResult)
        S().openKeys.insert(*phkResult);
    return call.Return(error);
}

LONG WINAPI _Q9RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                               LPBYTE lpData, LPDWORD lpcbData)
{
    standinkit::Call call(kRegQuery, hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
    const LONG error = QueryValue(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
    // Without a type pointer the kind of data is unknown here, so the log shows it as bytes.
    // Failed and size-only queries add no data note.
    if (error == ERROR_SUCCESS && lpData && lpcbData)
        call.Note("data", DataShown(lpData, *lpcbData, lpType ? *lpType : REG_BINARY));
    return call.Return(error);
}

LONG WINAPI _Q9RegCloseKey(HKEY hKey)
{
    standinkit::Call call(kRegClose, hKey);
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        // Forgotten before the close: once closed, the handle's value may be given to a key opened
        // on another thread, and a later erase would remove that one.
        S().openKeys.erase(hKey);
    }
    return call.Return(RegCloseKey(hKey));
}

void k4setlib_Reset(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().successCode = 0;
    S().failQueryIn = 0;
    S().failQueryError = 0;
    S().inflatedSize = 0;
    S().rawStrings = false;
}

void k4setlib_SetSuccessCode(unsigned long code)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().successCode = code;
}

int k4setlib_OpenKeyCount(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().openKeys.size());
}

void k4setlib_FailQuery(int nth, LONG error)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // Replaces a failure still waiting; 0 or less cancels it.
    S().failQueryIn = nth;
    S().failQueryError = error;
}

void k4setlib_InflateNextSize(DWORD size)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().inflatedSize = size;
}

void k4setlib_SetRawStrings(int on)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().rawStrings = on != 0;
}

} // extern "C"
