// The year table as a terminal shows it: widths, blank and busy months.
#include "host/year/YearTableText.h"

#include "platform/core/Sjis.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(YearTableText, WideCharactersCountTwoColumns) {
    EXPECT_EQ(TerminalWidth(U"abc"), 3);
    EXPECT_EQ(TerminalWidth(U"\u98df\u8cbb"), 4); // 食費
    EXPECT_EQ(TerminalWidth(U"\uff76\uff9e"), 2); // half-width katakana
    EXPECT_EQ(TerminalWidth(U"\uff21\u3042"), 4); // full-width A, hiragana
}

TEST(YearTableText, ColumnsLineUpAndMonthsWithoutAFileAreBlank) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    YearTotals summary = TotalYear(host, FIXTURE_YEAR);
    summary.busyMonth[3] = true; // as if April's file had been held the whole time
    const std::vector<std::string> lines = Lines(FormatYearTable(summary));
    // The year, the header, a rule, 17 rows, a rule, the total row, April's note.
    ASSERT_EQ(lines.size(), 23u) << FormatYearTable(summary);
    EXPECT_EQ(lines[0], Utf8(u8"2026年"));
    auto width = [](const std::string& utf8) {
        return TerminalWidth(platform::SjisToUtf32(platform::Utf8ToSjis(utf8)));
    };
    for (std::size_t l = 1; l < 22; ++l) EXPECT_EQ(width(lines[l]), width(lines[1])) << lines[l];
    // The grid's order: 食費, February's name for row 0, under row 0's first name.
    EXPECT_EQ(lines[3].rfind(Utf8(u8"お給料"), 0), 0u) << lines[3];
    EXPECT_EQ(lines[5].rfind(Utf8(u8"おこづかい"), 0), 0u) << lines[5];
    // 食費's row: blank January, 100 in February, blank to December, and its total.
    const std::string& food = lines[4];
    EXPECT_EQ(food.rfind(Utf8(u8"食費"), 0), 0u) << food;
    EXPECT_NE(food.find("  100  "), std::string::npos) << food;
    EXPECT_EQ(food.substr(food.size() - 5), "  100");
    const std::string& pay = lines[3];
    EXPECT_NE(pay.find("4,294,967,294"), std::string::npos) << pay;
    EXPECT_EQ(pay.substr(pay.size() - 15), "  4,294,967,309");
    const std::string& total = lines[21];
    EXPECT_EQ(total.rfind(Utf8(u8"合計"), 0), 0u);
    EXPECT_NE(total.find("  -2  "), std::string::npos) << total; // January
    EXPECT_NE(total.find(Utf8(u8"使用中")), std::string::npos) << total;
    EXPECT_EQ(total.substr(total.size() - 6), "  -187");
    EXPECT_NE(lines[22].find(Utf8(u8"4月は使用中")), std::string::npos) << lines[22];
}

// An item name typed with ¥ is printed with the ¥ the grid shows, in as many
// columns; ソ (83 5C) stays ソ.
TEST(YearTableText, ANameWithAYenPrintsItAsTheGridShowsIt) {
    TestHost host;
    const std::string name = std::string("ソ") + "\\" + "計"; // ソ, then a 0x5C of its own
    ASSERT_EQ(BookBuilder::WholeMonth(2026, 3).Name(0, name.c_str()).Cell(1, 0, 100).Write(host, 2026, 3),
              BookSaveResult::Written);
    const std::string table = FormatYearTable(TotalYear(host, 2026));
    const std::vector<std::string> lines = Lines(table);
    ASSERT_GT(lines.size(), 3u) << table;
    EXPECT_EQ(lines[3].rfind(Utf8(u8"ソ¥計 "), 0), 0u) << lines[3];
    EXPECT_EQ(table.find('\\'), std::string::npos) << table;
    auto width = [](const std::string& utf8) {
        return TerminalWidth(platform::SjisToUtf32(platform::Utf8ToSjis(utf8)));
    };
    EXPECT_EQ(width(lines[3]), width(lines[1]));
}

} // namespace
