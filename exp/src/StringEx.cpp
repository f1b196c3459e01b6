#include "StringEx.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "UnexpectedException.h"

#include <windows.h>

#include <exception>
#include <vector>

void ReplacePlaceHolder(std::string& text, const char* lpszPlaceHolder, const std::vector<const char*>& values)
{
    if (!lpszPlaceHolder)
        throw YAV::CInvalidArgException("lpszPlaceHolder == NULL", __FILE__, __LINE__);
    if (text.empty())
        return;
    const std::string placeHolder(lpszPlaceHolder);
    try {
        for (const char* value : values) {
            // One value is used per placeholder: "%s of %s" with the single value "3" becomes "3
            // of %s". Surplus values are ignored, and a null value inserts nothing.
            std::string::size_type pos = text.find(placeHolder);
            if (pos == std::string::npos)
                break;
            text.replace(pos, placeHolder.size(), value ? value : "");
        }
    } catch (const std::exception& e) {
        throw YAV::CIllegalStateException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        throw YAV::CUnexpectedException(nullptr, __FILE__, __LINE__);
    }
}

std::string FillPlaceHoldersVerbatim(const std::string& text, const std::vector<const char*>& values)
{
    std::string result;
    std::string::size_type start = 0;
    for (const char* value : values) {
        const std::string::size_type at = text.find("%s", start);
        if (at == std::string::npos)
            break;
        result.append(text, start, at - start).append(value ? value : "");
        start = at + 2;
    }
    return result.append(text, start, std::string::npos);
}

std::wstring AnsiToWide(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // The length -1 makes the count include the terminator: "abc" gives 4 in a single-byte code
    // page, and the result is cut to 3 below.
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n) != n)
        return std::wstring();
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

std::string LoadResourceText(HINSTANCE hInstance, UINT nId, int nMaxChars)
{
    if (!hInstance || nMaxChars <= 1)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(nMaxChars), '\0');
    // Longer resources are truncated to nMaxChars - 1 characters; the returned count excludes the
    // terminator.
    int n = ::LoadStringA(hInstance, nId, buffer.data(), nMaxChars);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}
