// The host's calendar answers and the national holidays of Japan. The holiday
// tables are the published lists of those years (the Cabinet Office's from
// 1955); every other day of each year must be a working day.
#include "host/session/HostCalendar.h"

#include "book/MonthBookFile.h"
#include "contract/HostBookServices.h"
#include "contract/ToolHost.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Holidays = std::vector<std::tuple<int, int, std::string>>; // month, day, name

const char* const SUBSTITUTE = "振替休日";
const char* const CITIZENS = "国民の休日";

// Every holiday of a year by walking its days, asked as the tool asks.
Holidays HolidaysOf(int year) {
    Holidays found;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= HostCalendar::DaysInMonth(year, month); ++day) {
            const char* name = JapaneseHolidayName({year, month, day});
            EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, month, day, year), name != nullptr ? 1 : 0)
                << year << "-" << month << "-" << day;
            if (name != nullptr) found.emplace_back(month, day, name);
        }
    }
    return found;
}

// The holiday's name, "-" for a working day.
std::string NameOf(Date date) {
    const char* name = JapaneseHolidayName(date);
    return name != nullptr ? name : "-";
}

struct YearList {
    int year;
    Holidays holidays;
};

const YearList PUBLISHED_LISTS[] = {
    // The law came into force on 20 July 1948.
    {1948, {{9, 23, "秋分の日"}, {11, 3, "文化の日"}, {11, 23, "勤労感謝の日"}}},
    // No substitute days yet: 1 and 15 January and 24 September are Sundays.
    {1967,
     {{1, 1, "元日"},
      {1, 15, "成人の日"},
      {2, 11, "建国記念の日"},
      {3, 21, "春分の日"},
      {4, 29, "天皇誕生日"},
      {5, 3, "憲法記念日"},
      {5, 5, "こどもの日"},
      {9, 15, "敬老の日"},
      {9, 24, "秋分の日"},
      {10, 10, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"}}},
    // Substitute days from 12 April: 11 February (a Sunday) has none, 29 April has.
    {1973,
     {{1, 1, "元日"},
      {1, 15, "成人の日"},
      {2, 11, "建国記念の日"},
      {3, 21, "春分の日"},
      {4, 29, "天皇誕生日"},
      {4, 30, SUBSTITUTE},
      {5, 3, "憲法記念日"},
      {5, 5, "こどもの日"},
      {9, 15, "敬老の日"},
      {9, 23, "秋分の日"},
      {9, 24, SUBSTITUTE},
      {10, 10, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"}}},
    // The first citizens' holiday, on a Wednesday 4 May.
    {1988,
     {{1, 1, "元日"},
      {1, 15, "成人の日"},
      {2, 11, "建国記念の日"},
      {3, 20, "春分の日"},
      {3, 21, SUBSTITUTE},
      {4, 29, "天皇誕生日"},
      {5, 3, "憲法記念日"},
      {5, 4, CITIZENS},
      {5, 5, "こどもの日"},
      {9, 15, "敬老の日"},
      {9, 23, "秋分の日"},
      {10, 10, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"}}},
    {1989,
     {{1, 1, "元日"},
      {1, 2, SUBSTITUTE},
      {1, 15, "成人の日"},
      {1, 16, SUBSTITUTE},
      {2, 11, "建国記念の日"},
      {2, 24, "昭和天皇の大喪の礼"},
      {3, 21, "春分の日"},
      {4, 29, "みどりの日"},
      {5, 3, "憲法記念日"},
      {5, 4, CITIZENS},
      {5, 5, "こどもの日"},
      {9, 15, "敬老の日"},
      {9, 23, "秋分の日"},
      {10, 10, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"},
      {12, 23, "天皇誕生日"}}},
    {2007,
     {{1, 1, "元日"},
      {1, 8, "成人の日"},
      {2, 11, "建国記念の日"},
      {2, 12, SUBSTITUTE},
      {3, 21, "春分の日"},
      {4, 29, "昭和の日"},
      {4, 30, SUBSTITUTE},
      {5, 3, "憲法記念日"},
      {5, 4, "みどりの日"},
      {5, 5, "こどもの日"},
      {7, 16, "海の日"},
      {9, 17, "敬老の日"},
      {9, 23, "秋分の日"},
      {9, 24, SUBSTITUTE},
      {10, 8, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"},
      {12, 23, "天皇誕生日"},
      {12, 24, SUBSTITUTE}}},
    // 3 May is a Sunday: its substitute is Wednesday 6 May; 22 September lies
    // between two holidays.
    {2009,
     {{1, 1, "元日"},
      {1, 12, "成人の日"},
      {2, 11, "建国記念の日"},
      {3, 20, "春分の日"},
      {4, 29, "昭和の日"},
      {5, 3, "憲法記念日"},
      {5, 4, "みどりの日"},
      {5, 5, "こどもの日"},
      {5, 6, SUBSTITUTE},
      {7, 20, "海の日"},
      {9, 21, "敬老の日"},
      {9, 22, CITIZENS},
      {9, 23, "秋分の日"},
      {10, 12, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"},
      {12, 23, "天皇誕生日"}}},
    {2010,
     {{1, 1, "元日"},
      {1, 11, "成人の日"},
      {2, 11, "建国記念の日"},
      {3, 21, "春分の日"},
      {3, 22, SUBSTITUTE},
      {4, 29, "昭和の日"},
      {5, 3, "憲法記念日"},
      {5, 4, "みどりの日"},
      {5, 5, "こどもの日"},
      {7, 19, "海の日"},
      {9, 20, "敬老の日"},
      {9, 23, "秋分の日"},
      {10, 11, "体育の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"},
      {12, 23, "天皇誕生日"}}},
    // No emperor's birthday; 30 April and 2 May lie between the enthronement day
    // and the holidays beside it.
    {2019, {{1, 1, "元日"},       {1, 14, "成人の日"},     {2, 11, "建国記念の日"},    {3, 21, "春分の日"},
            {4, 29, "昭和の日"},  {4, 30, CITIZENS},       {5, 1, "天皇の即位の日"},   {5, 2, CITIZENS},
            {5, 3, "憲法記念日"}, {5, 4, "みどりの日"},    {5, 5, "こどもの日"},       {5, 6, SUBSTITUTE},
            {7, 15, "海の日"},    {8, 11, "山の日"},       {8, 12, SUBSTITUTE},        {9, 16, "敬老の日"},
            {9, 23, "秋分の日"},  {10, 14, "体育の日"},    {10, 22, "即位礼正殿の儀"}, {11, 3, "文化の日"},
            {11, 4, SUBSTITUTE},  {11, 23, "勤労感謝の日"}}},
    {2020,
     {{1, 1, "元日"},
      {1, 13, "成人の日"},
      {2, 11, "建国記念の日"},
      {2, 23, "天皇誕生日"},
      {2, 24, SUBSTITUTE},
      {3, 20, "春分の日"},
      {4, 29, "昭和の日"},
      {5, 3, "憲法記念日"},
      {5, 4, "みどりの日"},
      {5, 5, "こどもの日"},
      {5, 6, SUBSTITUTE},
      {7, 23, "海の日"},
      {7, 24, "スポーツの日"},
      {8, 10, "山の日"},
      {9, 21, "敬老の日"},
      {9, 22, "秋分の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"}}},
    {2021,
     {{1, 1, "元日"},
      {1, 11, "成人の日"},
      {2, 11, "建国記念の日"},
      {2, 23, "天皇誕生日"},
      {3, 20, "春分の日"},
      {4, 29, "昭和の日"},
      {5, 3, "憲法記念日"},
      {5, 4, "みどりの日"},
      {5, 5, "こどもの日"},
      {7, 22, "海の日"},
      {7, 23, "スポーツの日"},
      {8, 8, "山の日"},
      {8, 9, SUBSTITUTE},
      {9, 20, "敬老の日"},
      {9, 23, "秋分の日"},
      {11, 3, "文化の日"},
      {11, 23, "勤労感謝の日"}}},
    {2024, {{1, 1, "元日"},          {1, 8, "成人の日"},       {2, 11, "建国記念の日"}, {2, 12, SUBSTITUTE},
            {2, 23, "天皇誕生日"},   {3, 20, "春分の日"},      {4, 29, "昭和の日"},     {5, 3, "憲法記念日"},
            {5, 4, "みどりの日"},    {5, 5, "こどもの日"},     {5, 6, SUBSTITUTE},      {7, 15, "海の日"},
            {8, 11, "山の日"},       {8, 12, SUBSTITUTE},      {9, 16, "敬老の日"},     {9, 22, "秋分の日"},
            {9, 23, SUBSTITUTE},     {10, 14, "スポーツの日"}, {11, 3, "文化の日"},     {11, 4, SUBSTITUTE},
            {11, 23, "勤労感謝の日"}}},
};

TEST(JapaneseHolidays, EachYearMatchesThePublishedList) {
    for (const YearList& list : PUBLISHED_LISTS) {
        EXPECT_EQ(HolidaysOf(list.year), list.holidays) << list.year;
    }
}

// Where a rule begins, moves or ends; nullptr for a working day.
TEST(JapaneseHolidays, RulesBeginAndEndInTheirYears) {
    const struct {
        Date date;
        const char* name;
    } cases[] = {
        {{1948, 5, 3}, nullptr}, // before the law
        {{1948, 7, 20}, nullptr},
        {{1959, 4, 10}, "皇太子明仁親王の結婚の儀"},
        {{1966, 2, 11}, nullptr},
        {{1966, 9, 15}, "敬老の日"},
        {{1966, 10, 10}, "体育の日"},
        {{1985, 5, 4}, nullptr},    // a Saturday before the citizens' holiday
        {{1986, 5, 4}, nullptr},    // a Sunday
        {{1987, 5, 4}, SUBSTITUTE}, // a Monday after the Sunday 3 May
        {{1990, 11, 12}, "即位礼正殿の儀"},
        {{1993, 6, 9}, "皇太子徳仁親王の結婚の儀"},
        {{1995, 7, 20}, nullptr},
        {{1996, 7, 20}, "海の日"},
        {{1999, 1, 15}, "成人の日"},
        {{1999, 10, 10}, "体育の日"}, // a Sunday
        {{1999, 10, 11}, SUBSTITUTE},
        {{2000, 1, 10}, "成人の日"},
        {{2000, 1, 15}, nullptr},
        {{2000, 10, 9}, "体育の日"},
        {{2000, 10, 10}, nullptr},
        {{2002, 7, 20}, "海の日"},
        {{2002, 9, 15}, "敬老の日"}, // a Sunday
        {{2002, 9, 16}, SUBSTITUTE},
        {{2003, 7, 20}, nullptr},
        {{2003, 7, 21}, "海の日"},
        {{2003, 9, 15}, "敬老の日"},
        // Before 2007, 4 May is no national holiday: a Sunday 4 May has no substitute.
        {{2003, 5, 4}, nullptr},
        {{2003, 5, 6}, nullptr},
        {{2006, 4, 29}, "みどりの日"},
        {{2006, 5, 4}, CITIZENS},
        {{2008, 5, 6}, SUBSTITUTE}, // for Sunday 4 May
        {{2015, 8, 11}, nullptr},
        {{2015, 9, 22}, CITIZENS},
        {{2016, 8, 11}, "山の日"},
        {{2018, 12, 23}, "天皇誕生日"},
        {{2018, 12, 24}, SUBSTITUTE},
        {{2019, 12, 23}, nullptr},
        {{2019, 2, 23}, nullptr},
        {{2020, 7, 20}, nullptr},
        {{2020, 8, 11}, nullptr},
        {{2020, 10, 12}, nullptr},
        {{2021, 10, 11}, nullptr},
        {{2022, 7, 18}, "海の日"},
        {{2022, 8, 11}, "山の日"},
        {{2022, 10, 10}, "スポーツの日"},
        {{2099, 11, 23}, "勤労感謝の日"},
        {{2100, 1, 1}, nullptr}, // beyond the known years
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameOf(c.date), std::string(c.name != nullptr ? c.name : "-"))
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
        EXPECT_EQ(IsJapaneseHoliday(c.date.year, c.date.month, c.date.day), c.name != nullptr);
    }
}

// The equinox days of the published calendars, where they move between days.
TEST(JapaneseHolidays, EquinoxDaysFollowThePublishedDates) {
    const struct {
        int year, vernal, autumnal;
    } cases[] = {
        {1951, 21, 24}, {1956, 21, 23}, {1960, 20, 23}, {1979, 21, 24}, {1980, 20, 23},
        {1992, 20, 23}, {1993, 20, 23}, {2012, 20, 22}, {2022, 21, 23}, {2023, 21, 23},
        {2026, 20, 23}, {2027, 21, 23}, {2044, 20, 22}, {2092, 19, 22},
    };
    for (const auto& c : cases) {
        for (int day = 19; day <= 22; ++day) {
            EXPECT_EQ(NameOf({c.year, 3, day}) == "春分の日", day == c.vernal) << c.year << "-3-" << day;
        }
        for (int day = 21; day <= 24; ++day) {
            EXPECT_EQ(NameOf({c.year, 9, day}) == "秋分の日", day == c.autumnal) << c.year << "-9-" << day;
        }
    }
}

TEST(JapaneseHolidays, OnlyCodeTwoAnswersAndBadDatesAreWorkingDays) {
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 1, 1, 2010), 1);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_BEGIN, 1, 1, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_END, 1, 1, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(3, 1, 1, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 2, 30, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 13, 1, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 1, 0, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 0, 1, 2010), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 1, 1, -2147483647 - 1), 0);
    EXPECT_EQ(HostCalendar::Holiday(HOLIDAY_ASK, 1, 1, 1947), 0);
}

TEST(HostCalendar, TodayAnswersCodesZeroToTwo) {
    const HostCalendar calendar({2010, 2, 3});
    EXPECT_EQ(calendar.Info(CALENDAR_YEAR, 0, 0), 2010);
    EXPECT_EQ(calendar.Info(CALENDAR_MONTH, 0, 0), 2);
    EXPECT_EQ(calendar.Info(CALENDAR_DAY, 0, 0), 3);
    EXPECT_EQ(calendar.Info(99, 0, 0), 0);
}

TEST(HostCalendar, DaysInMonthFollowTheGregorianLeapYears) {
    const HostCalendar calendar({2010, 2, 3});
    const struct {
        INT_PTR year, month;
        int days;
    } cases[] = {
        {2010, 1, 31}, {2010, 2, 28}, {2012, 2, 29},  {1900, 2, 28},
        {2000, 2, 29}, {2100, 2, 28}, {2400, 2, 29},  {2010, 4, 30},
        {2010, 6, 30}, {2010, 9, 30}, {2010, 11, 30}, {2010, 12, 31},
        {2010, 0, 0},  {2010, 13, 0}, {2010, -1, 0},  {2010, INT_PTR{1} << 32 | 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.Info(CALENDAR_DAYS_IN_MONTH, c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

TEST(HostCalendar, WeekdaysAndTheirLabels) {
    EXPECT_EQ(HostCalendar::Weekday({2010, 2, 3}), 3);
    EXPECT_EQ(HostCalendar::Weekday({1948, 7, 20}), 2);
    EXPECT_EQ(HostCalendar::Weekday({1900, 3, 1}), 4);
    EXPECT_EQ(HostCalendar::Weekday({2000, 2, 29}), 2);
    EXPECT_EQ(HostCalendar::Weekday({2099, 12, 31}), 4);
    EXPECT_EQ(HostCalendar::Weekday({1, 1, 1}), 1);
    EXPECT_EQ(HostCalendar::Weekday({2010, 2, 29}), -1);

    const HostCalendar calendar({2010, 2, 3});
    const char* labels[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
    for (int weekday = 0; weekday <= 6; ++weekday) {
        EXPECT_STREQ(reinterpret_cast<const char*>(calendar.Info(CALENDAR_WEEKDAY_LABEL, weekday, 1)),
                     labels[weekday]);
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(calendar.Info(CALENDAR_WEEKDAY_LABEL, -1, 1)), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(calendar.Info(CALENDAR_WEEKDAY_LABEL, 7, 1)), "");
    // The literals are Shift-JIS: 日 is 93 FA.
    EXPECT_EQ(std::string(labels[0]), std::string("(\x93\xFA)"));
}

TEST(HostCalendar, CodeSevenIsOneOnlyAfterToday) {
    const HostCalendar calendar({2010, 2, 3});
    const struct {
        WORD year, month, day;
        INT_PTR future;
    } cases[] = {
        {2010, 2, 3, 0},  {2010, 2, 2, 0}, {2010, 2, 4, 1},   {2010, 3, 1, 1},
        {2010, 1, 31, 0}, {2011, 1, 1, 1}, {2009, 12, 31, 0},
    };
    for (const auto& c : cases) {
        SYSTEMTIME time{};
        time.wYear = c.year;
        time.wMonth = c.month;
        time.wDay = c.day;
        EXPECT_EQ(calendar.Info(CALENDAR_IS_FUTURE, reinterpret_cast<INT_PTR>(&time), 0), c.future)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(calendar.Info(CALENDAR_IS_FUTURE, 0, 0), 0);
}

// The calendar as the tool sees it through the host: month lengths and holidays.
class CalendarOnlyHost : public CToolHost {
public:
    int GetToolSetting(int, LPCSTR, LPSTR buffer) override {
        buffer[0] = '\0';
        return 1;
    }
    int SetToolSetting(int, LPCSTR, LPCSTR) override { return 1; }
    LPCSTR GetDataFolder(int, int) override { return "."; }
    INT_PTR GetCalendarInfo(int code, INT_PTR a, INT_PTR b) override { return m_calendar.Info(code, a, b); }
    int QueryHoliday(int code, int a, int b, int c) override { return HostCalendar::Holiday(code, a, b, c); }

private:
    HostCalendar m_calendar{{2019, 3, 30}};
};

// A new book ends before the first working day by the host's own holidays, and
// within the following month.
TEST(HostCalendar, ANewBooksLengthFollowsItsHolidays) {
    const struct {
        int year, month, startDay, days;
    } cases[] = {
        {2019, 3, 30, 32}, // 30 April 2019 is a rest day, 1 May already past April
        {2019, 3, 31, 31}, // to 30 April
        {2019, 4, 1, 34},  // 1 to 6 May 2019 are days off: cut to 34 days
        {2018, 12, 1, 32}, // 1 January 2019, a Tuesday, is New Year's Day
        {2016, 12, 1, 33}, // 2 January 2017 is the substitute for New Year's Day
        {2013, 7, 31, 32}, // 31 August 2013 is a Saturday: no further
        {2010, 8, 25, 33}, // 25 and 26 September 2010 are a weekend, 27th a working day
    };
    CalendarOnlyHost host;
    HostBookServices services(&host);
    for (const auto& c : cases) {
        MonthBook book;
        book.m_nStartDay = c.startDay;
        book.m_nWeekday = HostCalendar::Weekday({c.year, c.month, c.startDay});
        EXPECT_EQ(GeneratedBookLength(book, services, c.year, c.month), c.days)
            << c.year << "-" << c.month << "-" << c.startDay;
    }
}

} // namespace
