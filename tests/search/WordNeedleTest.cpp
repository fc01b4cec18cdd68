// The search's word finder against a plain substring search, and the matching
// of a line against a plain walk over its characters, over texts made of the
// bytes month files are made of.
#include "platform/core/Sjis.h"
#include "search/NoteSearch.h"
#include "tests/support/PlainSearch.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(WordNeedle, FindsWhereASubstringSearchFinds) {
    const struct {
        std::string_view text, word;
    } cases[] = {
        {"", "a"},
        {"a", ""},
        {"abc", "abc"},
        {"abcd", "abcde"},
        {"xxabcxx", "abc"},
        {"ab ab", "ab"},
        {"1200,\x83\x4A\x83\x89\x83\x49\x83\x50\n", "\x83\x49\x83\x50"}, // カラオケ's オケ
        {"\x83\x83\x83\x4A", "\x83\x4A"},
        {"aaab", "aab"},
        {"end", "nd"},
    };
    for (const auto& c : cases) {
        const WordNeedle needle(c.word);
        for (std::size_t from = 0; from <= c.text.size(); ++from) {
            const char* found = needle.Find(c.text.data() + from, c.text.data() + c.text.size());
            const std::size_t expected = c.word.empty() ? std::string_view::npos : c.text.find(c.word, from);
            EXPECT_EQ(found ? static_cast<std::size_t>(found - c.text.data()) : std::string_view::npos,
                      expected)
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

// The byte looked for is a kanji's or a kana's second byte, not the first bytes
// that hundreds of characters share, nor a digit or a separator.
TEST(WordNeedle, LooksForTheSecondByteOfAPair) {
    const struct {
        const char* word;
        std::size_t rare;
    } cases[] = {
        {"定期券", 3},           // 92 E8 8A FA 8C 94: FA follows only a few kanji
        {"珈琲", 3},             // 9F 8D E1 70
        {"ガソリン", 3},         // 83 4B 83 5C 83 8A 83 93
        {"ン", 1},               // 83 93
        {"1500円", 5},           // 31 35 30 30 89 7E
        {"zz500", 1},            // a letter before the digits
        {"\xB6\xDE\xBF\xD8", 3}, // a half-width ｶﾞｿﾘ: no first byte among them
    };
    for (const auto& c : cases) EXPECT_EQ(WordNeedle(c.word).RarePosition(), c.rare) << c.word;
}

bool Matches(const std::string& line, const std::string& text) {
    return MatchesSearchText(line.c_str(), static_cast<int>(line.size()), text.c_str());
}

std::string Repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(MatchesSearchText, AgreesWithAPlainWalkOverTheCharacters) {
    const std::string n = Repeated("ン", 1), line = Repeated("ン", 50000); // 83 93, both lead bytes
    std::string many;                                                      // 97 words no line has
    for (int i = 0; i < 97; ++i) many += "zq" + std::to_string(i) + "語 ";
    const struct {
        std::string line, words;
        bool matches;
    } cases[] = {
        // a 100 KB line of lead-range bytes: every candidate follows a lead byte
        {line, "塔", false},
        {line + "塔", "塔", true},
        {"a" + line, "\x93\x83", false}, // ン's second byte and the next one's first
        {"\x93" + line, "\x93\x83", true},
        {line, many + "塔 ンン", true},
        {line, many + "塔", false},
        // a second byte that is also a first byte, then a word starting with it
        {"\x88\x9F\x40", "\x9F\x40", false},
        {"\x88\x9F\x88\x9F\x40", "\x9F\x40", false},
        {"\x88\x9F\x9F\x40", "\x9F\x40", true},
        {"\x9F\x40\x88\x9F", "\x9F\x40", true},
        // half-width katakana are characters of one byte; む ends in DE
        {"\x82\xDE", "\xDE", false},
        {"\x82\xB6\xDE", "\xDE", true},
        {"\xB6\xDE", "\xDE", true},
        {"\xB6\xDE\xBF\xD8\xDD", "\xBF\xD8", true},
        // many words: the one present is found whichever byte it is looked for by
        {"1200,定期券", many + "定期券", true},
        {"1200,定期券", many + "期", true},
        {"1200,定期券", many + "カラオケ 珈琲 定期", true},
        {"1200,定期券", many, false},
        {"500,zq96語", many, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(PlainMatch(c.line, c.words), c.matches) << &c - cases; // the table itself
        EXPECT_EQ(Matches(c.line, c.words), c.matches) << &c - cases;
    }

    // Many lines and texts over bytes that play several parts: first bytes that
    // are also second bytes, half-width katakana, digits and separators; up to
    // forty words, looked for by many different bytes.
    const char alphabet[] = {'\x83', '\x93', '\x88', '\x9F', '\x40', '\xB6', '\xDE', '\xFA', '1', ',', 'a'};
    unsigned seed = 3;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int matched = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text(next() % 200, ' '), words;
        for (char& ch : text) ch = alphabet[next() % sizeof alphabet];
        const int wordCount = 1 + static_cast<int>(next() % (round % 3 == 0 ? 40 : 3));
        for (int w = 0; w < wordCount; ++w) {
            if (w > 0) words += ' ';
            for (unsigned i = 0, length = 1 + next() % 4; i < length; ++i)
                words += alphabet[next() % sizeof alphabet];
        }
        const bool expected = PlainMatch(text, words);
        ASSERT_EQ(Matches(text, words), expected) << "round " << round;
        matched += expected;
    }
    EXPECT_GT(matched, 300);
    EXPECT_LT(matched, 2700);
}

} // namespace
