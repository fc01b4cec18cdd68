// One month file's search: reading ahead to the next occurrence of a word, and
// passing over the lines before it in bulk, must report exactly what reading
// every line does. The files are made of the lines that make the counting hard:
// day lines (one with a comma before its number), "#" lines, empty lines, more
// than sixteen cells in a day, cells before the first day, at signs and zero
// bytes inside lines, and lines of every length around sixteen bytes.
#include "search/NoteSearch.h"
#include "tests/support/QuietHost.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Report(const std::string& file, const std::string& words) {
    static QuietHost host;
    SearchNames names;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) std::snprintf(names[i], ITEM_NAME_SIZE, "item%d", i);
    std::vector<std::string> lines;
    const MonthFileSearch search{words.c_str(), names, host, nullptr, [&](const CString& line) {
                                     lines.emplace_back(static_cast<const char*>(line));
                                 }};
    std::string text = file; // the search writes into the text it reads
    TextLines textLines(text.data(), text.size());
    EXPECT_TRUE(search.Run(textLines, 2010, 12));
    return lines;
}

TEST(MonthFileSearch, ReadingAheadReportsWhatReadingEveryLineReports) {
    const char* const memos[] = {"",  "abc",          "xabcx", "@abc", "ab@c", "\x83\x4A\x83\x89",
                                 "q", "0123456789ab", "#abc",  "zz",   "a,bc", "longer memo text abc"};
    const char* const searches[] = {"abc", "q zz", "1", "\x83\x89", "@", "c xx 9"};
    unsigned seed = 11;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int reported = 0;
    for (int round = 0; round < 300; ++round) {
        std::string file = "$a\n$b\n\n#25 3\n";
        const int lineCount = 5 + static_cast<int>(next() % 120);
        for (int i = 0; i < lineCount; ++i) {
            const unsigned kind = next() % 40;
            if (kind < 3) {
                file += "@" + std::to_string(1 + next() % 31);
            } else if (kind == 3) {
                file += "@,7";
            } else if (kind == 4) {
                file += "#2 0";
            } else if (kind == 5) {
                // an empty line
            } else if (kind == 6) {
                file += std::string("12\0abc", 6);
            } else if (kind == 7) {
                file += std::string("\0abc", 4);
            } else {
                file += std::to_string(next() % 100000) + "," + memos[next() % std::size(memos)];
            }
            file += '\n';
        }
        if (next() % 2) file.pop_back(); // a last line without its line end
        for (const char* words : searches) {
            const std::vector<std::string> ahead = Report(file, words);
            // A last word with a comma turns reading ahead off; with a line feed it never matches.
            ASSERT_EQ(ahead, Report(file, std::string(words) + " \n,")) << "round " << round << ", " << words;
            reported += static_cast<int>(ahead.size());
        }
    }
    EXPECT_GT(reported, 1000); // the files do hold what is searched for
}

TEST(MonthFileSearch, WordsMatchOnlyWhereACharacterBegins) {
    const struct {
        const char* line;
        const char* words;
        bool matches;
    } cases[] = {
        {"\x83\x41", "A", false}, // ア's second byte
        {"x\x83\x41", "A", false},
        {"\x83\x83\x41", "A", true},         // ャ, then A
        {"\x83\x83\x41", "\x83\x41", false}, // ア would start at ャ's second byte
        {"\x83\x83\x83\x41", "\x83\x41", true},
        {"\x83,A", "A", true}, // a lead byte pairs with whatever follows
        {"1500,", "500", true},
        {"a\x88\x9f", "\x9f", false},
        {"abc", "b zz", true},
        {"abc", "B", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesSearchText(c.line, static_cast<int>(std::strlen(c.line)), c.words), c.matches)
            << c.line << " / " << c.words;
}

} // namespace
