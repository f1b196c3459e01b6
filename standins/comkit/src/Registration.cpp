#include "comkit/Registration.h"

#include <objbase.h>

#include <string>

namespace comkit {

namespace {

std::string ClassKey(REFCLSID clsid)
{
    // A GUID in braces takes 38 characters and a terminator, so 40 are enough.
    wchar_t text[40] = L"";
    ::StringFromGUID2(clsid, text, 40);
    std::string key = "CLSID\\";
    // The text is ASCII only (hex digits, hyphens, braces), so narrowing each character loses
    // nothing.
    for (const wchar_t* p = text; *p; ++p)
        key += static_cast<char>(*p);
    return key;
}

HRESULT SetValue(const std::string& key, const char* pszName, const std::string& value)
{
    HKEY hKey = nullptr;
    LONG error = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey,
                                   nullptr);
    if (error == ERROR_SUCCESS) {
        // REG_SZ data includes its terminator, hence size() + 1; a null pszName sets the key's
        // default value.
        error = ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
        ::RegCloseKey(hKey);
    }
    return HRESULT_FROM_WIN32(error);
}

} // namespace

HMODULE ThisModule()
{
    // The function's own address identifies the binary it is linked into. The reference count
    // stays unchanged, so callers must not free the handle.
    HMODULE hModule = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&ThisModule), &hModule);
    return hModule;
}

const char* const STAND_IN_DLLS[] = {"k4vekacc.dll", "k4qwtkw.dll", "k4symbrw.dll", nullptr};

HRESULT RegisterInprocServer(HMODULE hModule, REFCLSID clsid, const char* pszDescription,
                             const char* pszThreadingModel, bool bControl)
{
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(hModule, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, and COM would then look for the wrong file.
    if (n == 0 || n >= MAX_PATH)
        return E_FAIL;
    const std::string key = ClassKey(clsid);
    HRESULT hr = SetValue(key, nullptr, pszDescription);
    if (SUCCEEDED(hr))
        hr = SetValue(key + "\\InprocServer32", nullptr, path);
    if (SUCCEEDED(hr))
        hr = SetValue(key + "\\InprocServer32", "ThreadingModel", pszThreadingModel);
    if (SUCCEEDED(hr) && bControl)
        hr = SetValue(key + "\\Control", nullptr, "");
    return hr;
}

HRESULT UnregisterInprocServer(REFCLSID clsid)
{
    const LONG error = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str());
    // A class that was not registered counts as removed, so unregistering twice succeeds.
    return error == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(error);
}

HRESULT GetServerClassObject(const ServerClass* pClasses, size_t nClasses, REFCLSID rclsid, REFIID riid,
                             void** ppv)
{
    for (size_t i = 0; i < nClasses; ++i)
        if (::IsEqualCLSID(rclsid, *pClasses[i].pClsid))
            return pClasses[i].pfnGetClassObject(riid, ppv);
    // COM callers expect a null out pointer whenever the call fails.
    if (ppv)
        *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT RegisterServerClasses(const ServerClass* pClasses, size_t nClasses)
{
    for (size_t i = 0; i < nClasses; ++i) {
        const HRESULT hr = RegisterInprocServer(ThisModule(), *pClasses[i].pClsid, pClasses[i].pszDescription,
                                                "Apartment", pClasses[i].bControl);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT UnregisterServerClasses(const ServerClass* pClasses, size_t nClasses)
{
    HRESULT result = S_OK;
    for (size_t i = 0; i < nClasses; ++i) {
        const HRESULT hr = UnregisterInprocServer(*pClasses[i].pClsid);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT RegisterServer(const char* pszDll)
{
    // Looking for a loaded module first keeps repeated calls from raising its load count.
    HMODULE hModule = ::GetModuleHandleA(pszDll);
    if (!hModule)
        hModule = ::LoadLibraryA(pszDll);
    if (!hModule)
        return HRESULT_FROM_WIN32(::GetLastError());
    typedef HRESULT(STDAPICALLTYPE * RegisterFunction)();
    RegisterFunction pfnRegister = reinterpret_cast<RegisterFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(hModule, "DllRegisterServer")));
    return pfnRegister ? pfnRegister() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

HRESULT RegisterStandIns()
{
    for (const char* const* ppDll = STAND_IN_DLLS; *ppDll; ++ppDll) {
        const HRESULT hr = RegisterServer(*ppDll);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace comkit
