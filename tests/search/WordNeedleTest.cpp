// The search's word finder against a plain substring search, over texts made of
// the bytes month files are made of.
#include "search/NoteSearch.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

TEST(WordNeedle, FindsWhereASubstringSearchFinds) {
    const struct {
        std::string_view text, word;
    } cases[] = {
        {"", "a"}, {"a", ""}, {"abc", "abc"}, {"abcd", "abcde"}, {"xxabcxx", "abc"}, {"ab ab", "ab"},
        {"1200,\x83\x4A\x83\x89\x83\x49\x83\x50\n", "\x83\x49\x83\x50"}, // カラオケ's オケ
        {"\x83\x83\x83\x4A", "\x83\x4A"}, {"aaab", "aab"}, {"end", "nd"},
    };
    for (const auto& c : cases) {
        const WordNeedle needle(c.word);
        for (std::size_t from = 0; from <= c.text.size(); ++from) {
            const char* found = needle.Find(c.text.data() + from, c.text.data() + c.text.size());
            const std::size_t expected = c.word.empty() ? std::string_view::npos : c.text.find(c.word, from);
            EXPECT_EQ(found ? static_cast<std::size_t>(found - c.text.data()) : std::string_view::npos, expected)
                << c.text << " / " << c.word << " from " << from;
        }
    }

    // Many texts over a few bytes: the kana lead 0x83, digits, commas, line ends.
    const char alphabet[] = {'\x83', '\x4A', '\x49', '1', ',', '\n', 'a'};
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 2000; ++round) {
        std::string text(next() % 40, ' '), word(1 + next() % 4, ' ');
        for (char& ch : text) ch = alphabet[next() % sizeof alphabet];
        for (char& ch : word) ch = alphabet[next() % sizeof alphabet];
        const char* found = WordNeedle(word).Find(text.data(), text.data() + text.size());
        ASSERT_EQ(found ? static_cast<std::size_t>(found - text.data()) : std::string::npos, text.find(word))
            << round;
    }
}

} // namespace
