#include "book/FieldText.h"

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <iterator>

namespace {

constexpr BYTE kBackslash = 0x5C;

// Lead bytes as the field search counts them: a wider range than code page 932 uses, so that a
// field never ends inside anything that could be a two-byte character.
bool StartsPairInField(BYTE b) {
    return (b >= 0x80 && b <= 0xA0) || b >= 0xE0;
}

// The conversion takes the lead bytes of code page 932 proper.
bool StartsPairInText(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE);
}

// A form is what a two-byte character becomes: one byte (below 0x100) or two bytes, the first in
// the high half, so 0xB6DE is ｶﾞ. A form is never longer than the character it replaces.
using Form = WORD;

// Half-width forms of the symbols 0x81 0x40 to 0x81 0x97, indexed by second byte - 0x40, eight to
// a row under the characters they stand for. Zero keeps the full-width character: it has no
// half-width form.
constexpr BYTE kSymbolFirst = 0x40;
constexpr BYTE kSymbolLast = 0x97;
// clang-format off
constexpr BYTE kSymbolForms[kSymbolLast - kSymbolFirst + 1] = {
    //         　    、    。    ，    ．    ・    ：    ；
    /* 0x40 */ ' ',  0xA4, 0xA1, ',',  '.',  0xA5, ':',  ';',
    //         ？    ！    ゛    ゜    ´     ｀    ¨     ＾
    /* 0x48 */ '?',  '!',  0xDE, 0xDF, '\'', '`',  0,    '^',
    //         ￣    ＿    ヽ    ヾ    ゝ    ゞ    〃    仝
    /* 0x50 */ 0,    '_',  0,    0,    0,    0,    0,    0,
    //         々    〆    〇    ー    ―    ‐    ／    ＼
    /* 0x58 */ 0,    0,    'o',  '-',  '-',  '-',  '/',  0,
    //         ～    ∥    ｜    …    ‥    ‘    ’    “
    /* 0x60 */ 0,    0,    '|',  0,    0,    '\'', '\'', '"',
    //         ”    （    ）    〔    〕    ［    ］    ｛
    /* 0x68 */ '"',  '(',  ')',  '[',  ']',  '[',  ']',  '{',
    //         ｝    〈    〉    《    》    「    」    『
    /* 0x70 */ '}',  '<',  '>',  0,    0,    0xA2, 0xA3, 0,
    //         』    【    】    ＋    －    ±     ×     (none)
    /* 0x78 */ 0,    0,    0,    '+',  '-',  0,    0,    0,
    //         ÷     ＝    ≠    ＜    ＞    ≦    ≧    ∞
    /* 0x80 */ 0,    '=',  0,    '<',  '>',  0,    0,    0,
    //         ∴    ♂    ♀    °     ′     ″     ℃    ￥
    /* 0x88 */ 0,    0,    0,    0xDF, '\'', '"',  0,    '\\',
    //         ＄    ￠    ￡    ％    ＃    ＆    ＊    ＠
    /* 0x90 */ '$',  0,    0,    '%',  '#',  '&',  '*',  '@',
};
// clang-format on

// Half-width forms of the kana, in the order that hiragana 0x82 0x9F to 0x82 0xF1 and katakana
// 0x83 0x40 to 0x83 0x93 share, one row of the syllabary to a line: a voiced kana is its plain
// kana and ﾞ (0xDE), a half-voiced one its plain kana and ﾟ (0xDF). ゐ and ゑ have no half-width
// form and become the full-width katakana ヰ and ヱ.
constexpr int kKanaCount = 83;
// clang-format off
constexpr Form kKanaForms[kKanaCount] = {
    // ぁ    あ    ぃ    い    ぅ    う    ぇ    え    ぉ    お
       0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5,
    // か    が      き    ぎ      く    ぐ      け    げ      こ    ご
       0xB6, 0xB6DE, 0xB7, 0xB7DE, 0xB8, 0xB8DE, 0xB9, 0xB9DE, 0xBA, 0xBADE,
    // さ    ざ      し    じ      す    ず      せ    ぜ      そ    ぞ
       0xBB, 0xBBDE, 0xBC, 0xBCDE, 0xBD, 0xBDDE, 0xBE, 0xBEDE, 0xBF, 0xBFDE,
    // た    だ      ち    ぢ      っ    つ    づ      て    で      と    ど
       0xC0, 0xC0DE, 0xC1, 0xC1DE, 0xAF, 0xC2, 0xC2DE, 0xC3, 0xC3DE, 0xC4, 0xC4DE,
    // な    に    ぬ    ね    の
       0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
    // は    ば      ぱ      ひ    び      ぴ      ふ    ぶ      ぷ
       0xCA, 0xCADE, 0xCADF, 0xCB, 0xCBDE, 0xCBDF, 0xCC, 0xCCDE, 0xCCDF,
    // へ    べ      ぺ      ほ    ぼ      ぽ
       0xCD, 0xCDDE, 0xCDDF, 0xCE, 0xCEDE, 0xCEDF,
    // ま    み    む    め    も
       0xCF, 0xD0, 0xD1, 0xD2, 0xD3,
    // ゃ    や    ゅ    ゆ    ょ    よ
       0xAC, 0xD4, 0xAD, 0xD5, 0xAE, 0xD6,
    // ら    り    る    れ    ろ
       0xD7, 0xD8, 0xD9, 0xDA, 0xDB,
    // ゎ    わ    ゐ      ゑ      を    ん
       0xDC, 0xDC, 0x8390, 0x8391, 0xA6, 0xDD,
};
// clang-format on

// The katakana after ン, which have no hiragana.
// clang-format off
constexpr Form kKatakanaExtraForms[] = {
    // ヴ      ヵ    ヶ
       0xB3DE, 0xB6, 0xB9,
};
// clang-format on

constexpr BYTE kHiraganaFirst = 0x9F;
constexpr BYTE kHiraganaLast = 0xF1;
constexpr BYTE kKatakanaFirst = 0x40;
constexpr BYTE kKatakanaGap = 0x7F; // unassigned, between ミ and ム
constexpr BYTE kKatakanaExtraFirst = 0x94;
constexpr BYTE kKatakanaLast = 0x96;

static_assert(kHiraganaLast - kHiraganaFirst + 1 == kKanaCount);
static_assert(kKatakanaExtraFirst - kKatakanaFirst == kKanaCount + 1);
static_assert(kKatakanaLast - kKatakanaExtraFirst + 1 == static_cast<int>(std::size(kKatakanaExtraForms)));

// The form of the two-byte character lead, trail: its half-width form, or the pair itself.
Form HalfWidthForm(BYTE lead, BYTE trail) {
    if (lead == 0x81) {
        if (trail >= kSymbolFirst && trail <= kSymbolLast && kSymbolForms[trail - kSymbolFirst] != 0)
            return kSymbolForms[trail - kSymbolFirst];
    } else if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) return trail - 0x1F; // ０ to ９
        if (trail >= 0x60 && trail <= 0x79) return trail - 0x1F; // Ａ to Ｚ
        if (trail >= 0x81 && trail <= 0x9A) return trail - 0x20; // ａ to ｚ
        if (trail >= kHiraganaFirst && trail <= kHiraganaLast) return kKanaForms[trail - kHiraganaFirst];
    } else if (lead == 0x83) {
        if (trail >= kKatakanaFirst && trail < kKatakanaGap) return kKanaForms[trail - kKatakanaFirst];
        if (trail == kKatakanaGap) return ' ';
        if (trail > kKatakanaGap && trail < kKatakanaExtraFirst)
            return kKanaForms[trail - kKatakanaFirst - 1];
        if (trail >= kKatakanaExtraFirst && trail <= kKatakanaLast)
            return kKatakanaExtraForms[trail - kKatakanaExtraFirst];
    }
    return static_cast<Form>(lead << 8 | trail);
}

} // namespace

int FindSeparator(const char* text, int limit, char separator) {
    if (text == nullptr || limit <= 0) return -1;
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    const auto sep = static_cast<BYTE>(separator);
    bool startsCharacter = true;
    for (int i = 0; i < limit; ++i) {
        const BYTE b = bytes[i];
        if (b == 0) return -1;
        if (!startsCharacter) {
            startsCharacter = true;
            continue;
        }
        if (b == kBackslash) {
            // The byte after the escape is looked at only inside the limit: past it the search
            // ends the same either way, and the caller's buffer may end there.
            if (i + 1 < limit && (bytes[i + 1] == kBackslash || bytes[i + 1] == sep)) ++i;
            continue;
        }
        if (b == sep) return i;
        if (StartsPairInField(b)) startsCharacter = false;
    }
    return -1;
}

int ToHalfWidth(char* text) {
    if (text == nullptr) return 0;
    auto* bytes = reinterpret_cast<BYTE*>(text);
    // No form is longer than its input, so the write position never passes the read position,
    // and both bytes of a pair are read before either can be overwritten.
    int in = 0;
    int out = 0;
    while (bytes[in] != 0) {
        const BYTE lead = bytes[in];
        if (!StartsPairInText(lead)) {
            bytes[out++] = lead;
            ++in;
            continue;
        }
        const BYTE trail = bytes[in + 1];
        if (trail == 0) {
            // A lead byte cut off by the end of the text stays, followed by the terminator.
            bytes[out++] = lead;
            break;
        }
        in += 2;
        const Form form = HalfWidthForm(lead, trail);
        if (form > 0xFF) bytes[out++] = static_cast<BYTE>(form >> 8);
        bytes[out++] = static_cast<BYTE>(form & 0xFF);
    }
    bytes[out] = 0;
    return out;
}

int ToHalfWidth(CString& text) {
    const int length = ToHalfWidth(text.GetBuffer(text.GetLength()));
    text.ReleaseBuffer(length);
    return length;
}
