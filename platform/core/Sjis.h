// Shift-JIS (code page 932) helpers. Texts cross the platform as zero-terminated CP932
// byte strings; these conversions are for the edges that speak Unicode (glyph lookup,
// text input, the clipboard, the terminal, the settings file, file names).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"

// True for the bytes that begin a two-byte CP932 character: 0x81-0x9F and 0xE0-0xFC.
constexpr BOOL IsDBCSLeadByte(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

namespace platform {

// The conversions never fail. A CP932 byte that is not a character (0x80, 0xA0, 0xFD-0xFF,
// a lead byte without a valid second byte, a lead byte at the end) becomes U+FFFD and the
// next byte is read on its own; a well-formed but unassigned two-byte code becomes one
// U+FFFD for both bytes, so its second byte never turns into a stray ASCII character.
// Towards CP932, an unmappable or invalid code point becomes '?', and so does each byte
// of input that is not well-formed UTF-8.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
std::u32string SjisToUtf32(std::string_view sjis);
std::string Utf32ToSjis(std::u32string_view utf32);

// SjisToUtf8 for text people read (a memo, an item name in a CSV, the terminal): a
// 0x5C byte that is a character of its own becomes the yen sign U+00A5, as Japanese
// Windows shows it in a Japanese font (IPA Gothic draws it so too); a 0x5C that is the
// second byte of a character (ソ is 83 5C) stays part of that character. Not for
// paths or anything read back as a path: there 0x5C is the backslash (SjisToUtf8).
// Utf8ToSjis takes U+00A5 back to 0x5C.
std::string SjisToUtf8AsShown(std::string_view sjis);

// SjisToUtf8AsShown for text after text, such as the search's result lines: each
// is written into room kept from one to the next, so a text costs neither an
// allocation nor the clearing of a new string.
class ShownTextConverter {
public:
    // The text's UTF-8 form, valid until the next call.
    std::string_view Convert(std::string_view sjis);

private:
    std::unique_ptr<char[]> m_text;
    std::size_t m_room = 0;
    std::string m_fallback; // without a converter
};

// SjisToUtf8 as iconv does it, a piece at a time, which is slower: the plain walk
// that the table behind SjisToUtf8 is held against.
std::string SjisToUtf8ThroughIconv(std::string_view sjis);

// Exact conversions, for names that must lead back to the same thing (a path, a
// file name): nothing is replaced. Shift-JIS to UTF-8 fails at a byte that is not
// part of a Shift-JIS character or a code with no Unicode character. UTF-8 to
// Shift-JIS fails at a byte that is not part of a well-formed UTF-8 character, at a
// character Shift-JIS lacks, and at one whose Shift-JIS form reads back as another
// character (such as U+00A5, which Shift-JIS writes as the byte of '\\'); then
// *unmappable, when given, receives that character (or byte) as it stood in utf8.
bool SjisToUtf8Exact(std::string_view sjis, std::string& utf8);
bool Utf8ToSjisExact(std::string_view utf8, std::string& sjis, std::string_view* unmappable = nullptr);

// True when every byte of text belongs to a well-formed UTF-8 character.
bool IsWellFormedUtf8(std::string_view text);

// One character of text typed in UTF-8: its Shift-JIS form, or, for a character
// Shift-JIS lacks, an empty form and the character's code point.
struct TypedCharacter {
    std::string sjis;
    char32_t codePoint = 0;
};
// The characters of typed text, one by one; bytes that are not well-formed UTF-8
// are left out. Nothing becomes '?' that was not typed as one.
std::vector<TypedCharacter> SplitTypedText(std::string_view utf8);

} // namespace platform
