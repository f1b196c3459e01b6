#include "standinkit/Text.h"

#include <windows.h>

namespace standinkit {

namespace {

std::string FromWide(const std::wstring& wide, UINT codePage, BOOL* pLacking = nullptr)
{
    // Only the code pages other than UTF-8 tell of characters they lack.
    const DWORD flags = pLacking ? WC_NO_BEST_FIT_CHARS : 0;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, pLacking);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0u, '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr,
                            pLacking);
    return text;
}

std::wstring ToWide(const char* text, size_t size, UINT codePage, DWORD flags = 0)
{
    const int n = MultiByteToWideChar(codePage, flags, text, static_cast<int>(size), nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, flags, text, static_cast<int>(size), &wide[0], n);
    return wide;
}

} // namespace

std::string Utf8(const wchar_t* text)
{
    return text ? FromWide(text, CP_UTF8) : std::string();
}

std::wstring WideFromUtf8(const std::string& text)
{
    return ToWide(text.data(), text.size(), CP_UTF8);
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

bool AnsiFromUtf8(const std::string& text, std::string& ansi)
{
    const std::wstring wide = ToWide(text.data(), text.size(), CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty() && !text.empty())
        return false;
    BOOL lacking = FALSE;
    ansi = FromWide(wide, CP_ACP, &lacking);
    return !lacking;
}

} // namespace standinkit
