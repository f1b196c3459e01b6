#pragma once
// Texts in the call log are UTF-8; the module's texts are ANSI (the process's
// code page) and UTF-16. JSON texts are UTF-8: ConvertTexts carries every text
// of a JSON value (member names too) from one to the other at the edges.

#include <cstddef>
#include <string>
#include <utility>

namespace standinkit {

std::string Utf8(const wchar_t* text);
inline std::string Utf8(const std::wstring& text) { return Utf8(text.c_str()); }
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromAnsi(const char* text, size_t size);
inline std::string Utf8FromAnsi(const std::string& text) { return Utf8FromAnsi(text.data(), text.size()); }
// A character that the code page lacks becomes its default character ("?").
std::string AnsiFromUtf8(const std::string& text);
// The same, false when the text is no UTF-8 or holds a character that the code page lacks.
bool AnsiFromUtf8(const std::string& text, std::string& ansi);

namespace detail {

inline bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace detail

// Converts every text of value in place by convert(text, converted), which
// answers false for a text it refuses; where then names that text's place as a
// JSON pointer ("/project/children/0/name"). Texts of plain ASCII stay as they are.
template <class JsonT, class Convert>
bool ConvertTexts(JsonT& value, Convert&& convert, std::string& where, const std::string& at = std::string())
{
    if (value.is_string()) {
        std::string& text = value.template get_ref<std::string&>();
        if (detail::IsAscii(text))
            return true;
        std::string converted;
        if (!convert(text, converted)) {
            where = at;
            return false;
        }
        text = std::move(converted);
        return true;
    }
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            if (!ConvertTexts(value[i], convert, where, at + "/" + std::to_string(i)))
                return false;
        return true;
    }
    if (!value.is_object())
        return true;
    bool asciiKeys = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        asciiKeys = asciiKeys && detail::IsAscii(it.key());
        if (!ConvertTexts(it.value(), convert, where, at + "/" + it.key()))
            return false;
    }
    if (asciiKeys)
        return true;
    JsonT renamed = JsonT::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        std::string key;
        if (!convert(it.key(), key)) {
            where = at + "/" + it.key();
            return false;
        }
        renamed.emplace(std::move(key), std::move(it.value()));
    }
    value = std::move(renamed);
    return true;
}

namespace detail {

template <class JsonT, class Convert>
JsonT Converted(JsonT value, Convert&& convert)
{
    std::string where;
    ConvertTexts(value, [&](const std::string& text, std::string& converted) {
        converted = convert(text);
        return true;
    }, where);
    return value;
}

} // namespace detail

// A JSON value of the module's texts as UTF-8, and one of UTF-8 texts in the
// code page (a character that the code page lacks becomes "?").
template <class JsonT>
JsonT Utf8Texts(JsonT value)
{
    return detail::Converted(std::move(value), [](const std::string& text) { return Utf8FromAnsi(text); });
}

template <class JsonT>
JsonT AnsiTexts(JsonT value)
{
    return detail::Converted(std::move(value), [](const std::string& text) { return AnsiFromUtf8(text); });
}

} // namespace standinkit
