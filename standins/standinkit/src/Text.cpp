/*
 * Converts between UTF-8, ANSI and UTF-16, with UTF-16 as the middle step, asking Windows for the
 * size first and converting into a string of that size second.
 */
#include "standinkit/Text.h"

#include <windows.h>

namespace standinkit {

namespace {

std::string FromWide(const std::wstring& wide, UINT codePage)
{
    // The explicit size keeps the terminator out of n; a failed or empty conversion gives 0 and so
    // an empty text.
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0u, '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
    return text;
}

std::wstring ToWide(const char* text, size_t size, UINT codePage)
{
    const int n = MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), &wide[0], n);
    return wide;
}

} // namespace

std::string Utf8(const wchar_t* text)
{
    return text ? FromWide(text, CP_UTF8) : std::string();
}

std::string Utf8FromAnsi(const char* text, size_t size)
{
    return text ? FromWide(ToWide(text, size, CP_ACP), CP_UTF8) : std::string();
}

std::string AnsiFromUtf8(const std::string& text)
{
    // Characters that the process's code page lacks are replaced, so this way back can lose text.
    return FromWide(ToWide(text.data(), text.size(), CP_UTF8), CP_ACP);
}

} // namespace standinkit
