// Where word-wrapped Japanese text may break: the basic line-breaking rules of
// JIS X 4051 (kinsoku), by character class.
#pragma once

namespace platform::gdi {

// Closing brackets, hyphens, ? and !, middle dots, full stops, commas, iteration
// marks, the prolonged sound mark, small kana and units written after a number
// never begin a line.
bool NeverStartsLine(char32_t c);

// Opening brackets and signs written before a number never end a line.
bool NeverEndsLine(char32_t c);

// Dashes and leaders are not split between two lines when doubled (—— ……).
bool IsInseparable(char32_t c);

} // namespace platform::gdi
