// Shift-JIS (code page 932) characters to Unicode code points for glyph lookup,
// through a table built once from iconv, so that drawing text never calls iconv.
#pragma once

#include <cstddef>

namespace platform::gdi {

// True for a byte that can follow a lead byte.
constexpr bool IsSjisTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Reads the character at p (n > 0 bytes left) into *codePoint and returns its length, 1 or 2.
// Invalid bytes read as U+FFFD, as platform::SjisToUtf32 reads them: a lead byte without a
// trail byte is one byte long, an unassigned two-byte code two bytes long.
std::size_t DecodeSjisChar(const unsigned char* p, std::size_t n, char32_t* codePoint);

// The length of the character at p: 2 for a lead byte followed by a trail byte, else 1.
inline std::size_t SjisCharLength(const unsigned char* p, std::size_t n) {
    const unsigned char b = p[0];
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return lead && n >= 2 && IsSjisTrailByte(p[1]) ? 2 : 1;
}

} // namespace platform::gdi
