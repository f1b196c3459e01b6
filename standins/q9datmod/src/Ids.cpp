/*
 * Writes an id as four groups of hex digits separated by colons and reads that text back strictly,
 * with fixed group widths and nothing before or after.
 */
#include "Ids.h"

#include <cstdio>

#include "Hex.h"

namespace q9 {

std::string IdText(Id id)
{
    char text[24];
    const auto high = static_cast<std::uint32_t>(id >> 32);
    const auto low = static_cast<std::uint32_t>(id);
    // 0x0001000A20000005 becomes "0001:000a:2:0000005". That is 19 characters and the terminator,
    // which fits the buffer.
    std::snprintf(text, sizeof text, "%.4x:%.4x:%.1x:%.7x", static_cast<unsigned>(high >> 16),
                  static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 28),
                  static_cast<unsigned>(low & kMaxSerial));
    return text;
}

bool ParseIdText(const std::string& text, Id& id)
{
    // Field widths in hex digits: 4, 4, 1, 7, separated by ':'.
    static const int widths[] = {4, 4, 1, 7};
    Id value = 0;
    std::size_t pos = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            if (pos >= text.size() || text[pos] != ':')
                return false;
            ++pos;
        }
        for (int digit = 0; digit < widths[field]; ++digit, ++pos) {
            if (pos >= text.size())
                return false;
            const int nibble = HexDigit(text[pos]);
            if (nibble < 0)
                return false;
            // The 16 digits shift in four bits each and fill the 64 bits exactly.
            value = (value << 4) | static_cast<unsigned>(nibble);
        }
    }
    if (pos != text.size())
        return false;
    // Assigned only after the whole text has matched, so a failed parse leaves id as it was.
    id = value;
    return true;
}

} // namespace q9
