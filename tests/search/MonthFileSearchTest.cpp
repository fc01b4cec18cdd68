// One month file's search: reading ahead to the next occurrence of a word, and
// passing over the lines before it in bulk, must report exactly what reading
// every line does; and reading the file in pieces must report what reading it
// whole does. The files are made of the lines that make the counting hard:
// day lines (one with a comma before its number), "#" lines, empty lines, more
// than sixteen cells in a day, cells before the first day, at signs and zero
// bytes inside lines, and lines of every length around sixteen bytes.
#include "book/MonthBookFile.h"
#include "platform/core/StdioFile.h"
#include "search/NoteSearch.h"
#include "tests/support/OldMonthFiles.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What one file's search gave: whether the file was a month book, and the lines reported.
struct Found {
    bool isBook = false;
    std::vector<std::string> lines;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
    *out << (found.isBook ? "a book" : "no book");
    for (const std::string& line : found.lines) *out << "\n  " << line;
}

// Runs a search for words with run(search), item n named "item<n>".
template <class Run> Found Search(const std::string& words, Run run, const std::atomic<int>* stop = nullptr) {
    static QuietHost host;
    ItemNames names;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) std::snprintf(names[i], ITEM_NAME_SIZE, "item%d", i);
    Found found;
    const MonthFileSearch search{words.c_str(), names, host, stop, [&](const CString& line) {
                                     found.lines.emplace_back(static_cast<const char*>(line));
                                 }};
    found.isBook = run(search);
    return found;
}

Found ReadWhole(const std::string& file, const std::string& words) {
    return Search(words, [&](const MonthFileSearch& search) {
        std::string text = file; // the search writes into the text it reads
        TextLines lines(text.data(), text.size());
        return search.Run(lines, 2010, 12);
    });
}

// The file handed out from a string, at most count bytes at a time, as a file's reader does.
FileReader StringReader(const std::string& file, std::size_t& at) {
    return [&file, &at](char* buffer, std::size_t count) {
        const std::size_t n = std::min(count, file.size() - at);
        std::memcpy(buffer, file.data() + at, n);
        at += n;
        return n;
    };
}

Found ReadInPieces(const std::string& file, const std::string& words, std::size_t pieceSize) {
    return Search(words, [&](const MonthFileSearch& search) {
        std::size_t at = 0;
        MonthFileText piece;
        return search.Run(StringReader(file, at), pieceSize, piece, 2010, 12);
    });
}

// The file with every line cut to its first length bytes: what a reading in
// pieces of that length searches.
std::string CutLines(const std::string& file, std::size_t length) {
    std::string cut;
    for (std::size_t start = 0; start <= file.size();) {
        std::size_t end = file.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = file.size();
        cut.append(file, start, std::min(end - start, length));
        if (!last) cut += '\n';
        start = end + 1;
    }
    return cut;
}

std::vector<std::string> Report(const std::string& file, const std::string& words) {
    const Found found = ReadWhole(file, words);
    EXPECT_TRUE(found.isBook);
    return found.lines;
}

// A file of lines chosen at random among the hard ones.
template <class Next> std::string RandomFile(Next& next) {
    static const char* const memos[] = {"",         "abc",
                                        "xabcx",    "@abc",
                                        "ab@c",     "\x83\x4A\x83\x89",
                                        "q",        "0123456789ab",
                                        "#abc",     "zz",
                                        "a,bc",     "longer memo text abc",
                                        "定期券",   "\xB6\xDE\xBF\xD8",
                                        "ンンン塔", "a\x93\x83\x93"};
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
    return file;
}

// Many words too: the look-ahead takes all of them in one pass.
const std::string kManyWords = [] {
    std::string words = "abc";
    for (int i = 0; i < 40; ++i) words += " w" + std::to_string(i) + "語";
    return words + " 期 \x93\x83 \xDE ン塔";
}();
const char* const kSearches[] = {"abc", "q zz", "1", "\x83\x89", "@", "c xx 9", kManyWords.c_str()};

TEST(MonthFileSearch, ReadingAheadReportsWhatReadingEveryLineReports) {
    unsigned seed = 11;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int reported = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string file = RandomFile(next);
        for (const char* words : kSearches) {
            const std::vector<std::string> ahead = Report(file, words);
            // A last word with a comma turns reading ahead off; with a line feed it never matches.
            ASSERT_EQ(ahead, Report(file, std::string(words) + " \n,")) << "round " << round << ", " << words;
            reported += static_cast<int>(ahead.size());
        }
    }
    EXPECT_GT(reported, 1000); // the files do hold what is searched for
}

// The piece sizes: a byte, lines cut and lines whole, and the cap the tool reads with.
const std::size_t kPieceSizes[] = {1, 7, 16, 64, BOOK_FILE_MAX_BYTES};

TEST(MonthFileSearch, ReadingInPiecesReportsWhatReadingTheWholeFileReports) {
    unsigned seed = 5;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int reported = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string file = RandomFile(next);
        for (const char* words : kSearches) {
            for (const std::string& search : {std::string(words), std::string(words) + " \n,"}) {
                for (const std::size_t pieceSize : kPieceSizes) {
                    const Found inPieces = ReadInPieces(file, search, pieceSize);
                    ASSERT_EQ(inPieces, ReadWhole(CutLines(file, pieceSize), search))
                        << "round " << round << ", " << words << ", pieces of " << pieceSize;
                    if (pieceSize == 16) reported += static_cast<int>(inPieces.lines.size());
                }
            }
        }
    }
    EXPECT_GT(reported, 1000); // the files do hold what is searched for
}

// Files whose header, days and hits fall across pieces, read from a string and
// from a file with CR LF line ends as the tool reads it.
TEST(MonthFileSearch, PiecesCarryTheHeaderTheDayAndTheItem) {
    std::string lateHeader;
    for (int i = 0; i < 16; ++i) lateHeader += "$a rather long item name\n";
    lateHeader += "\n#03 2\n#1 0\n#2 0\n#3 0\n\n@1\n100,abc first\n";
    for (int day = 2; day <= 30; ++day) {
        lateHeader += "@" + std::to_string(day) + "\n";
        for (int item = 0; item < 16; ++item) lateHeader += std::to_string(day * item) + ",\n";
    }
    std::string longLines = "$" + std::string(100, 'n') + "\n\n#01 0" + std::string(80, ' ') + "\n";
    longLines += "@2" + std::string(70, ' ') + "\n0,abc" + std::string(90, 'x') + "zz\n1,zz\n";
    longLines += "@3\n" + std::string(200, '0') + ",abc\n3,abc zz\n";
    std::string seventeen = "$a\n\n#01 0\n0,abc before any day\n@1\n";
    for (int i = 0; i < 17; ++i) seventeen += i >= 15 ? "0,abc\n" : "0,\n";
    std::string noHeader;
    for (int i = 0; i < 40; ++i) noHeader += "$a\n";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a header after long item names, a hit on the last line", lateHeader + "@31\n5,abc last"},
        {"the same, the last line with its line end", lateHeader + "@31\n5,abc last\n"},
        {"long lines in the header, in a day line and in cells", longLines},
        {"more cells than items, one before the first day", seventeen},
        {"hits on the first cell line and the last", "$a\n\n#01 0\n@1\nabc\n@2\n0,\n1,abc\n"},
        {"the header as the file's last line", "$a\n\n#01 0"},
        {"item names and nothing else", noHeader},
        {"no header", "$a\n\nno header here\n@1\n0,abc\n"},
        {"an empty file", ""},
    };
    const TempDir folder;
    const std::string path = folder.File("money2010_12.dat");
    int reported = 0;
    for (const auto& c : cases) {
        std::string crlf;
        for (const char ch : c.file) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        WriteWholeFile(path, crlf);
        for (const char* words : {"abc", "zz", "abc \n,"}) {
            for (const std::size_t pieceSize : kPieceSizes) {
                const Found expected = ReadWhole(CutLines(c.file, pieceSize), words);
                EXPECT_EQ(ReadInPieces(c.file, words, pieceSize), expected)
                    << c.what << ", " << words << ", pieces of " << pieceSize;
                CStdioFile file;
                ASSERT_TRUE(
                    file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeText));
                const Found fromFile = Search(words, [&](const MonthFileSearch& search) {
                    MonthFileText piece;
                    const FileReader read = [&](char* buffer, std::size_t count) -> std::size_t {
                        return file.Read(buffer, static_cast<UINT>(count));
                    };
                    return search.Run(read, pieceSize, piece, 2010, 12);
                });
                EXPECT_EQ(fromFile, expected)
                    << c.what << ", CR LF, " << words << ", pieces of " << pieceSize;
                reported += static_cast<int>(expected.lines.size());
            }
        }
    }
    EXPECT_GT(reported, 50);
}

// Old files the book reads as far as it holds them: the search finds the cells
// the book reads, whole or in pieces, and those of a day block past the 34th
// (the grid never shows them, but they are in the file); a CR alone ends a line.
TEST(MonthFileSearch, FindsInOldFilesTheCellsTheBookReads) {
    const std::string head = "$a\n\n#01 0\n\n";
    std::string sixteen = "@1\n5,abc\n";
    for (int row = 1; row < BOOK_ITEM_COUNT; ++row) sixteen += "0,\n";
    struct Case {
        const char* what;
        std::string file, words;
        std::vector<std::string> lines;
    };
    std::string crOnly = head + sixteen;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    const Case cases[] = {
        {"a CR alone", crOnly, "abc", {"2010/12/01 [ item0 ] : 5\tabc"}},
        {"17 cell lines", head + sixteen + "7,abc\n", "abc", {"2010/12/01 [ item0 ] : 5\tabc"}},
        {"a cell before the first day", head + "7,abc\n" + sixteen, "abc", {"2010/12/01 [ item0 ] : 5\tabc"}},
        {"35 day blocks",
         OldThirtyFiveDayApril(),
         "day34 day35",
         {"2011/01/03 [ item0 ] : 3400\tday34", "2011/01/04 [ item0 ] : 3500\tday35"}},
    };
    for (const Case& c : cases) {
        const Found expected{true, c.lines};
        EXPECT_EQ(ReadWhole(c.file, c.words), expected) << c.what;
        for (const std::size_t pieceSize : {std::size_t{64}, std::size_t{1} << 16}) // longer than any line
            EXPECT_EQ(ReadInPieces(c.file, c.words, pieceSize), expected) << c.what << ", " << pieceSize;
    }
}

TEST(MonthFileSearch, ALineLongerThanAPieceIsSearchedInItsFirstBytes) {
    const std::string file = "$a\n\n#01 0\n@1\n0,abc" + std::string(40, 'x') + "zz\n1,zz\n";
    EXPECT_EQ(ReadInPieces(file, "abc", 16).lines,
              std::vector<std::string>{"2010/12/01 [ item0 ] : 0\tabcxxxxxxxxxxx"});
    // The word past the line's first bytes is not seen, and the next line is the next item.
    EXPECT_EQ(ReadInPieces(file, "zz", 16).lines, std::vector<std::string>{"2010/12/01 [ item1 ] : 1\tzz"});
    EXPECT_EQ(ReadInPieces(file, "zz", 64).lines,
              (std::vector<std::string>{"2010/12/01 [ item0 ] : 0\tabc" + std::string(40, 'x') + "zz",
                                        "2010/12/01 [ item1 ] : 1\tzz"}));
}

// The stop flag, set at the first hit, ends the reading of the file too: the
// pieces after it are not read.
TEST(MonthFileSearch, TheStopFlagEndsTheReadingInPieces) {
    std::string file = "$a\n\n#01 0\n@1\n";
    for (int i = 0; i < 1000; ++i) file += "0,abc\n";
    QuietHost host;
    ItemNames names = {};
    std::atomic<int> stop = 0;
    int reported = 0;
    const MonthFileSearch search{"abc", names, host, &stop, [&](const CString&) {
                                     ++reported;
                                     stop = 1;
                                 }};
    std::size_t at = 0;
    MonthFileText piece;
    search.Run(StringReader(file, at), 64, piece, 2010, 12);
    EXPECT_EQ(reported, 1);
    EXPECT_LT(at, 200u);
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
