#pragma once
// Blob bytes written by hand: hex fields joined into one byte string.

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace blobtest {

typedef std::vector<BYTE> Bytes;

// "01 00 ff" -> {0x01, 0x00, 0xff}; blanks are ignored.
inline Bytes Hex(const char* text)
{
    Bytes bytes;
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (std::isxdigit(static_cast<unsigned char>(*p)))
            digits += *p;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The ASCII bytes of a text, without terminator.
inline Bytes Ascii(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

inline std::string ToHex(const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (BYTE b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", b);
        text += digits;
    }
    return text;
}

// The class entry of the first attribute and the reference of every later one.
inline Bytes AttributeClassEntry()
{
    return Join({Hex("ff ff"),    // new class
                 Hex("00 00"),    // schema 0
                 Hex("0e 00"),    // name length 14
                 Ascii("CBlobAttribute")});
}

inline Bytes AttributeClassRef()
{
    return Hex("01 80");
}

// A u32 in its four little-endian bytes.
inline Bytes U32(DWORD n)
{
    return Bytes{BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
}

// One attribute entry: key, class entry (first entry) or reference, body length, body.
inline Bytes AttributeEntry(const char* key, bool first, const Bytes& body)
{
    return Join({Bytes{BYTE(std::char_traits<char>::length(key))}, Ascii(key),
                 first ? AttributeClassEntry() : AttributeClassRef(), U32(static_cast<DWORD>(body.size())), body});
}

} // namespace blobtest
