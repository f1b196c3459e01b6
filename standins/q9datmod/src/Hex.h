// Bytes as lower-case hexadecimal text, as the JSON formats write blobs and records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace q9 {

// The value of a hexadecimal digit, -1 for another character.
int HexDigit(char c);

std::string ToHex(const void* data, std::size_t size);
// False when the text holds an odd number of digits or a character that is no hex digit.
bool FromHex(const std::string& text, std::vector<unsigned char>& bytes);

} // namespace q9
