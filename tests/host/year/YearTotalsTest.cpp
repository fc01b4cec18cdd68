// The host's reading of the months and its year table over a fixture year.
#include "host/year/YearTotals.h"

#include "tests/host/year/YearFixture.h"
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
    // Sixteen names from January, then 食費, which February's row 0 is called.
    ASSERT_EQ(summary.rows.size(), 17u);
    EXPECT_EQ(summary.rows[0].name, DEFAULT_ITEM_NAMES[0]);
    EXPECT_EQ(summary.rows[16].name, "食費");
    EXPECT_EQ(summary.rows[16].gridRow, 0);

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
