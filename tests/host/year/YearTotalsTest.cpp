// The host's reading of the months and its year table over a fixture year.
#include "host/year/YearTotals.h"

#include "tests/host/year/YearFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const YearTotals::Row* RowNamed(const YearTotals& summary, const std::string& name) {
    for (const auto& row : summary.rows)
        if (row.name == name) return &row;
    return nullptr;
}

TEST(YearTotals, MonthsAreVisitedOldestFirstAcrossTheYearEnd) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    std::vector<int> seen, loaded;
    ReadEachMonth(host, FIXTURE_YEAR - 1, 11, FIXTURE_YEAR, 2, [&](const MonthRead& m) {
        seen.push_back(m.year * 100 + m.month);
        if (m.status == BOOK_LOADED) loaded.push_back(m.book.m_nDayCount);
        EXPECT_EQ(m.status == BOOK_LOADED, m.month != 12) << m.year << "-" << m.month;
    });
    EXPECT_EQ(seen, (std::vector<int>{202511, 202512, 202601, 202602}));
    EXPECT_EQ(loaded, (std::vector<int>{30, 31, 28}));
    seen.clear();
    ReadEachMonth(host, FIXTURE_YEAR, 2, FIXTURE_YEAR, 1, [&](const MonthRead&) { seen.push_back(0); });
    EXPECT_TRUE(seen.empty());
}

TEST(YearTotals, RowsFollowEachMonthsNamesAndSumWithoutWrap) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    const YearTotals summary = TotalYear(host, FIXTURE_YEAR);
    EXPECT_EQ(summary.year, FIXTURE_YEAR);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(summary.hasMonth[m], m == 0 || m == 1 || m == 11) << m;
        EXPECT_FALSE(summary.busyMonth[m]) << m;
    }
    // Sixteen names from January and 食費, which February's row 0 is called,
    // standing with row 0's first name.
    ASSERT_EQ(summary.rows.size(), 17u);
    EXPECT_EQ(summary.rows[0].name, DEFAULT_ITEM_NAMES[0]);
    EXPECT_EQ(summary.rows[1].name, "食費");
    EXPECT_EQ(summary.rows[1].gridRow, 0);
    EXPECT_EQ(summary.rows[16].name, DEFAULT_ITEM_NAMES[15]);

    const auto* pay = RowNamed(summary, DEFAULT_ITEM_NAMES[0]);
    const auto* food = RowNamed(summary, "食費");
    const auto* pocket = RowNamed(summary, DEFAULT_ITEM_NAMES[1]);
    ASSERT_TRUE(pay && food && pocket);
    EXPECT_EQ(pay->amount[0], 2LL * INT_MAX);
    EXPECT_EQ(pay->amount[1], 0); // February's row 0 is 食費
    EXPECT_EQ(pay->amount[11], 15);
    EXPECT_EQ(pay->Total(), 2LL * INT_MAX + 15);
    EXPECT_EQ(food->amount[1], 100);
    EXPECT_EQ(food->amount[0], 0);
    EXPECT_EQ(pocket->amount[0], 2LL * INT_MIN);
    EXPECT_EQ(pocket->amount[1], -300);
    EXPECT_EQ(summary.MonthTotal(0), 2LL * INT_MAX + 2LL * INT_MIN);
    EXPECT_EQ(summary.MonthTotal(1), -200);
    EXPECT_EQ(summary.MonthTotal(2), 0);
    EXPECT_EQ(summary.Total(), -2 - 200 + 15);
}

// The rows in the grid's order whatever month a name first comes in: a renamed
// row's new name after its old one, a name that moved rows where it first
// stood, a new name in a late month's low row before January's high rows.
TEST(YearTotals, RowsComeInTheGridsOrderByTheRowEachNameFirstHad) {
    TestHost host;
    auto write = [&](int month, BookBuilder& book) {
        return book.Write(host, 2030, month) == BookSaveResult::Written;
    };
    BookBuilder january = BookBuilder::WholeMonth(2030, 1), march = BookBuilder::WholeMonth(2030, 3),
                may = BookBuilder::WholeMonth(2030, 5);
    january.Name(0, "給料").Name(1, "おやつ").Name(2, "食費");
    march.Name(0, "給料").Name(1, "本").Name(2, "食費");               // row 1 renamed
    may.Name(0, "賞与").Name(1, "本").Name(2, "旅行").Name(5, "食費"); // 食費 moved to row 5
    march.Cell(1, 2, -900);
    may.Cell(1, 5, -1200).Cell(2, 0, 50000);
    ASSERT_TRUE(write(1, january) && write(3, march) && write(5, may));
    const YearTotals summary = TotalYear(host, 2030);

    std::vector<std::string> names;
    for (const YearTotals::Row& row : summary.rows) names.push_back(row.name);
    // Rows 0 to 2 with the names they had, then January's names of rows 3 to 15.
    std::vector<std::string> expected{"給料", "賞与", "おやつ", "本", "食費", "旅行"};
    for (int r = 3; r < BOOK_ITEM_COUNT; ++r) expected.push_back(DEFAULT_ITEM_NAMES[r]);
    EXPECT_EQ(names, expected);
    // 食費 keeps its first row, and holds both months' amounts.
    const YearTotals::Row* food = RowNamed(summary, "食費");
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->gridRow, 2);
    EXPECT_EQ(food->amount[2], -900);
    EXPECT_EQ(food->amount[4], -1200);
    const YearTotals::Row* bonus = RowNamed(summary, "賞与");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->amount[4], 50000);
}

TEST(YearTotals, AMonthHeldElsewhereIsBusyAndNotCounted) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    // Even a reader that lets others read keeps the host's exclusive open out.
    FILE* holder = _fsopen(host.BookFile(FIXTURE_YEAR, 2).c_str(), "rb", _SH_DENYNO);
    ASSERT_NE(holder, nullptr);
    const YearTotals summary = TotalYear(host, FIXTURE_YEAR);
    std::fclose(holder);
    EXPECT_TRUE(summary.busyMonth[1]);
    EXPECT_FALSE(summary.hasMonth[1]);
    EXPECT_TRUE(summary.hasMonth[0]);
    EXPECT_EQ(RowNamed(summary, "食費"), nullptr);
    EXPECT_EQ(summary.MonthTotal(1), 0);
}

TEST(YearTotals, ARefusedMonthIsMarkedAndNotCounted) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    WriteWholeFile(host.BookFile(FIXTURE_YEAR, 5), "$a\n\n#032 1\n");
    const YearTotals summary = TotalYear(host, FIXTURE_YEAR);
    EXPECT_TRUE(summary.invalidMonth[4]);
    EXPECT_FALSE(summary.hasMonth[4]);
    EXPECT_EQ(RowNamed(summary, "a"), nullptr);
}

} // namespace
