#include "platform/graphics/LineBreak.h"

#include <algorithm>
#include <array>

namespace platform::gdi {
namespace {

template <std::size_t N> constexpr std::array<char32_t, N> Sorted(std::array<char32_t, N> table) {
    std::sort(table.begin(), table.end());
    return table;
}

// The classes as Shift-JIS text decodes to them (code page 932 reads its wave dash as
// U+FF5E and its dash as U+2015), with their standard forms and half-width forms.
// clang-format off
constexpr auto kNoLineStart = Sorted(std::to_array<char32_t>({
    // closing brackets
    U'’', U'”', U'）', U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U'〙', U'〗', U'｠', U'»',
    U'〟', U'｣', U')', U']', U'}',
    // hyphens
    U'‐', U'–', U'〜', U'～', U'゠',
    // dividing punctuation
    U'？', U'！', U'‼', U'⁇', U'⁈', U'⁉', U'?', U'!',
    // middle dots
    U'・', U'：', U'；', U'･', U':', U';',
    // full stops and commas
    U'。', U'．', U'｡', U'.', U'、', U'，', U'､', U',',
    // iteration marks, the prolonged sound mark, voiced sound marks
    U'ヽ', U'ヾ', U'ゝ', U'ゞ', U'々', U'〻', U'ー', U'ｰ', U'゛', U'゜', U'ﾞ', U'ﾟ',
    // small kana
    U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
    U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
    U'ㇰ', U'ㇱ', U'ㇲ', U'ㇳ', U'ㇴ', U'ㇵ', U'ㇶ', U'ㇷ', U'ㇸ', U'ㇹ', U'ㇺ', U'ㇻ', U'ㇼ', U'ㇽ', U'ㇾ', U'ㇿ',
    U'ｧ', U'ｨ', U'ｩ', U'ｪ', U'ｫ', U'ｬ', U'ｭ', U'ｮ', U'ｯ',
    // units written after a number
    U'％', U'‰', U'°', U'′', U'″', U'℃', U'￠', U'¢', U'%',
}));

constexpr auto kNoLineEnd = Sorted(std::to_array<char32_t>({
    // opening brackets
    U'‘', U'“', U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'〘', U'〖', U'｟', U'«',
    U'〝', U'｢', U'(', U'[', U'{',
    // signs written before a number
    U'￥', U'＄', U'￡', U'＃', U'№', U'€', U'¥', U'£', U'$',
}));

constexpr auto kInseparable = Sorted(std::to_array<char32_t>({
    U'—', U'―', U'…', U'‥', U'〳', U'〴', U'〵',
}));
// clang-format on

template <std::size_t N> bool In(const std::array<char32_t, N>& table, char32_t c) {
    return std::binary_search(table.begin(), table.end(), c);
}

} // namespace

bool NeverStartsLine(char32_t c) {
    return In(kNoLineStart, c);
}

bool NeverEndsLine(char32_t c) {
    return In(kNoLineEnd, c);
}

bool IsInseparable(char32_t c) {
    return In(kInseparable, c);
}

} // namespace platform::gdi
