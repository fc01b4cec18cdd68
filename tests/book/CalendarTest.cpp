#include "book/Calendar.h"

#include "book/BookServices.h"
#include "tests/book/BookFixture.h"

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

struct LayoutCase {
    const char* name;
    int year, month, startDay, weekday, dayCount;
    std::vector<int> firstCells; // row-major, from cell 0
    bool startsInFollowingMonth = false;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class CalendarLayout : public BookTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CalendarLayout, PlacesTheBookDaysFromTheStartWeekday) {
    const LayoutCase& c = GetParam();
    StartBook(c.startDay, c.weekday, c.dayCount);
    book->m_nBookYear = c.year;
    book->m_nBookMonth = c.month;
    book->LayOutCalendar(host, c.year, c.month);

    std::vector<int> cells(book->m_anCalendar, book->m_anCalendar + CALENDAR_CELLS);
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + c.firstCells.size()), c.firstCells);
    int filled = 0;
    for (int cell : cells) filled += cell != 0;
    EXPECT_EQ(filled, c.dayCount);
    EXPECT_EQ(book->StartsInFollowingMonth(), c.startsInFollowingMonth);
}

INSTANTIATE_TEST_SUITE_P(
    Books, CalendarLayout,
    ::testing::Values(
        LayoutCase{"MarchFromTheFirst", 2010, 3, 1, 1, 31, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0,
                                                            0,  0,  0,  0,  0,  0,  0,  0,  0}},
        LayoutCase{"JanuaryFromThe25th", 2010, 1, 25, 1, 31, {0,  25, 26, 27, 28, 29, 30, 31, 1,  2,  3,  4,
                                                              5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                              17, 18, 19, 20, 21, 22, 23, 24, 0,  0,  0}},
        LayoutCase{"FebruaryRollsAfter28",
                   2010,
                   2,
                   20,
                   6,
                   30,
                   {0, 0, 0, 0, 0, 0, 20, 21, 22, 23, 24, 25, 26, 27, 28, 1}},
        // A start day the month lacks (hand-made file) starts on the 1st of the next month.
        LayoutCase{"StartDayBeyondTheMonth", 2010, 2, 31, 1, 3, {0, 1, 2, 3, 0}, true},
        LayoutCase{"StartDayOnTheMonthsLastDay", 2010, 4, 30, 5, 3, {0, 0, 0, 0, 0, 30, 1, 2, 0}},
        LayoutCase{"NoDays", 2010, 3, 1, 1, 0, {0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BookTest, ThirtyFourDaysFromSaturdayEndInTheLastRow) {
    StartBook(1, 6, 34);
    book->LayOutCalendar(host, 2010, 5);
    EXPECT_NE(book->m_anCalendar[6], 0);
    EXPECT_NE(book->m_anCalendar[5 * 7 + 4], 0);
    EXPECT_EQ(book->m_anCalendar[5 * 7 + 5], 0);
    EXPECT_EQ(book->GetCalendarDay(34), 3); // 1 May + 33 days = 3 June
    EXPECT_EQ(book->GetCalendarDay(35), 0);
}

TEST_F(BookTest, GetCalendarDayCountsBookDays) {
    StartBook(25, 1, 31);
    book->LayOutCalendar(host, 2010, 1);
    EXPECT_EQ(book->GetCalendarDay(1), 25);
    EXPECT_EQ(book->GetCalendarDay(8), 1);
    EXPECT_EQ(book->GetCalendarDay(31), 24);
    EXPECT_EQ(book->GetCalendarDay(32), 0);
    EXPECT_EQ(book->GetCalendarDay(0), 0);
}

struct FindCase {
    int startDay, weekday, dayCount, bookMonth;
    int month, day, expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.month << "/" << c.day;
}

class FindBookDayTest : public BookTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindBookDayTest, FindsTheBookDayOfADate) {
    const FindCase& c = GetParam();
    StartBook(c.startDay, c.weekday, c.dayCount);
    book->m_nBookMonth = c.bookMonth;
    book->LayOutCalendar(host, 2010, c.bookMonth);
    EXPECT_EQ(book->FindBookDay(c.month, c.day), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Dates, FindBookDayTest,
                         ::testing::Values(FindCase{25, 1, 31, 1, 2, 3, 10},   // in the following month
                                           FindCase{25, 1, 31, 1, 1, 27, 3},   // in the book month
                                           FindCase{25, 1, 31, 1, 3, 1, 31},   // not a book day: the last
                                           FindCase{25, 1, 31, 1, 1, 3, 31},   // January 3 is not in the book
                                           FindCase{1, 1, 33, 3, 3, 1, 1},     // from the 1st
                                           FindCase{1, 1, 33, 3, 4, 1, 33},    // April never found
                                           FindCase{25, 6, 31, 12, 1, 1, 8})); // December into January

// A date is a book day only in its own year and month: a December book runs
// into January of the next year, and a book whose start day its month lacks
// holds the following month from its first day.
TEST_F(BookTest, BookDayOfDateKnowsTheYearAndMonthOfEachDay) {
    const struct {
        int startDay, weekday, dayCount, bookYear, bookMonth;
        int year, month, day, expected;
    } cases[] = {
        {25, 6, 31, 2010, 12, 2011, 1, 1, 8}, // into the next year
        {25, 6, 31, 2010, 12, 2010, 1, 1, 0}, // January of the book's own year
        {25, 6, 31, 2010, 12, 2010, 12, 25, 1}, {25, 1, 31, 2010, 1, 2010, 3, 1, 0}, // not in the book at all
        {31, 6, 30, 2010, 4, 2010, 5, 1, 1},                                         // laid out from 1 May
        {31, 6, 30, 2010, 4, 2010, 4, 1, 0},    {1, 1, 31, 2010, 3, 2010, 3, 31, 31},
    };
    for (const auto& c : cases) {
        StartBook(c.startDay, c.weekday, c.dayCount);
        book->m_nBookYear = c.bookYear;
        book->m_nBookMonth = c.bookMonth;
        book->LayOutCalendar(host, c.bookYear, c.bookMonth);
        EXPECT_EQ(book->BookDayOfDate(c.year, c.month, c.day), c.expected)
            << c.bookYear << "/" << c.bookMonth << " from " << c.startDay << ": " << c.year << "-" << c.month
            << "-" << c.day;
    }
}

// The weekday of a date, counted in the host's month lengths, agrees with a
// formula of the Gregorian calendar before and after the anchor and over leap
// days; dates the host's months do not have get none.
TEST_F(BookTest, WeekdayOfDateCountsTheHostsMonths) {
    const std::array<int, 3> dates[] = {
        {2001, 1, 1},   {2000, 12, 31}, {2010, 2, 1}, {2010, 12, 1},  {2000, 2, 29},
        {2000, 3, 1},   {1900, 3, 1},   {1900, 1, 1}, {2016, 2, 29},  {2019, 4, 30},
        {2099, 12, 31}, {2100, 3, 1},   {1, 1, 1},    {9999, 12, 31}, {1582, 10, 15},
    };
    for (const auto& [year, month, day] : dates) {
        EXPECT_EQ(WeekdayOfDate(host, year, month, day), TestHost::Weekday(year, month, day))
            << year << "-" << month << "-" << day;
    }
    const std::array<int, 3> none[] = {{2010, 2, 29}, {2100, 2, 29}, {2010, 4, 31}, {2010, 1, 0},
                                       {2010, 13, 1}, {2010, 0, 1},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& [year, month, day] : none) {
        EXPECT_EQ(WeekdayOfDate(host, year, month, day), -1) << year << "-" << month << "-" << day;
    }
}

// A book day by both rules at once: the search's, which rolls a day past the
// month's end over once, and the export's real date, which walks on. They agree
// but for a book past the following month's end, which only a hand-made file
// holds, and for a start day the month lacks, which the search counts on from
// and the real date, as the grid, moves to the 1st of the following month.
TEST_F(BookTest, BookDaysAreDatedByTheSearchsRuleAndByTheRealDate) {
    const struct {
        int year, month, startDay, bookDay;
        BookDate search, real;
    } cases[] = {
        {2010, 1, 25, 10, {2010, 2, 3}, {2010, 2, 3}},     // past the month end
        {2010, 1, 25, 12, {2010, 2, 5}, {2010, 2, 5}},     // from the book's own month each time
        {2010, 12, 25, 8, {2011, 1, 1}, {2011, 1, 1}},     // past the year end
        {2009, 12, 1, 31, {2009, 12, 31}, {2009, 12, 31}}, // the last day stays in its month
        {2012, 2, 28, 3, {2012, 3, 1}, {2012, 3, 1}},      // a leap February
        {2011, 2, 28, 2, {2011, 3, 1}, {2011, 3, 1}},
        {2026, 1, 31, 34, {2026, 2, 33}, {2026, 3, 5}},  // hand-made: past the following month
        {2010, 12, 31, 34, {2011, 1, 33}, {2011, 2, 2}}, // ... and past the year end
        {2010, 2, 31, 1, {2010, 3, 3}, {2010, 3, 1}},    // a start day February lacks
        {2010, 2, 29, 2, {2010, 3, 2}, {2010, 3, 2}},    // ... one past its end
        {2012, 2, 30, 1, {2012, 3, 1}, {2012, 3, 1}},    // ... in a leap year
        {2010, 2, 31, 31, {2010, 3, 33}, {2010, 3, 31}}, // ... 3/31 in the grid too
        {2010, 2, 31, 34, {2010, 3, 36}, {2010, 4, 3}},  // ... past the grid's dates
        {2010, 4, 31, 1, {2010, 5, 1}, {2010, 5, 1}},    // one past the month's end: the 1st
    };
    BookServices& services = host;
    auto text = [](const BookDate& d) {
        return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " from " +
                     std::to_string(c.startDay) + ", book day " + std::to_string(c.bookDay));
        const int length = services.DaysInMonth(c.year, c.month);
        EXPECT_EQ(text(SearchDateOfBookDay(c.year, c.month, length, c.startDay, c.bookDay)), text(c.search));
        EXPECT_EQ(text(RealDateOfBookDay(services, c.year, c.month, c.startDay, c.bookDay)), text(c.real));
    }
    // The search dates whatever day numbers a file holds, without overflow.
    EXPECT_EQ(text(SearchDateOfBookDay(2010, 1, 31, INT_MAX, INT_MAX)),
              "2010/2/" + std::to_string(2LL * INT_MAX - 1 - 31));
}

// The export's real date of a book day is the date the grid labels it with,
// wherever that label is a date at all (a hand-made January from the 31st with
// 34 days labels its last days 2/29 to 2/33): for every start day of months
// short and long, across a year end, with as many days as a book may hold. The
// labels are read as the grid reads its layout: the book month, or the next one
// when the first day is laid there, and the next one from the first day whose
// number is not above the previous day's.
TEST_F(BookTest, TheRealDateOfABookDayIsTheGridsLabel) {
    const std::array<int, 2> months[] = {{2010, 2}, {2012, 2}, {2010, 4}, {2010, 12}, {2026, 1}};
    BookServices& services = host;
    int compared = 0;
    for (const auto& [year, month] : months) {
        for (int startDay = 1; startDay <= 31; ++startDay) {
            for (const int dayCount : {1, 28, 31, 34}) {
                StartBook(startDay, 3, dayCount);
                book->m_nBookYear = year;
                book->m_nBookMonth = month;
                book->LayOutCalendar(host, year, month);
                BookDate label{year, month, 0};
                auto nextMonth = [&] {
                    if (++label.month > 12) {
                        label.month = 1;
                        ++label.year;
                    }
                };
                if (book->StartsInFollowingMonth()) nextMonth();
                for (int n = 1; n <= dayCount; ++n) {
                    const int day = book->GetCalendarDay(n);
                    if (n > 1 && day <= label.day) nextMonth();
                    label.day = day;
                    if (day > services.DaysInMonth(label.year, label.month))
                        continue; // no date to agree with
                    ++compared;
                    const BookDate real = RealDateOfBookDay(services, year, month, startDay, n);
                    ASSERT_EQ(real, label)
                        << year << "/" << month << " from " << startDay << ", day " << n << ": " << real.month
                        << "/" << real.day << " for the grid's " << label.month << "/" << label.day;
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

} // namespace
