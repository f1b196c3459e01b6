#pragma once
// Texts in the call log are UTF-8; the module's texts are ANSI (the process's
// code page) and UTF-16.

#include <cstddef>
#include <string>

namespace standinkit {

std::string Utf8(const wchar_t* text);
std::string Utf8FromAnsi(const char* text, size_t size);
inline std::string Utf8FromAnsi(const std::string& text) { return Utf8FromAnsi(text.data(), text.size()); }
std::string AnsiFromUtf8(const std::string& text);

} // namespace standinkit
