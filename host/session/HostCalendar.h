// The host's calendar: today's date, the Gregorian month lengths and weekdays,
// the weekday labels, and the national holidays of Japan. Plain functions that
// need no window; the host's service object answers the tool's calendar and
// holiday questions with them. Texts are Shift-JIS.
#pragma once

#include "platform/core/WinTypes.h"

#include <compare>

// A day of the Gregorian calendar; month 1..12, day 1..31.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    friend auto operator<=>(const Date&, const Date&) = default;
};

// The local date of the system clock.
Date LocalToday();

// Answers GetCalendarInfo and QueryHoliday for a fixed "today" (the host takes
// it from the local clock or from its --today option).
class HostCalendar {
public:
    explicit HostCalendar(Date today) : m_today(today) {}

    Date Today() const { return m_today; }

    // GetCalendarInfo: 0, 1, 2 today's year, month, day; 7 (SYSTEMTIME*, 0) 1 when
    // that date lies after today, else 0; 11 (year, month) the days of that month,
    // 0 for a month outside 1..12; 16 (weekday, 1) a const char* label, "" for a
    // weekday outside 0..6. Any other code answers 0.
    INT_PTR Info(int code, INT_PTR a, INT_PTR b) const;

    // QueryHoliday: code 2 (month, day, year) answers 1 for a national holiday of
    // Japan, else 0. Codes 0 and 1 bracket the question and need nothing: 0.
    static int Holiday(int code, int a, int b, int c);

    static bool IsLeapYear(int year);
    // 28..31, or 0 for a month outside 1..12.
    static int DaysInMonth(int year, int month);
    static bool IsValid(Date date);
    // 0 Sunday .. 6 Saturday, or -1 for a date that does not exist.
    static int Weekday(Date date);
    // "(日)" .. "(土)", or "" for a weekday outside 0..6.
    static const char* WeekdayLabel(int weekday);

private:
    Date m_today;
};

// The first and last years whose holidays are known: the holiday law came into
// force on 20 July 1948, and the equinox formula holds until 2099.
constexpr Date HOLIDAY_LAW_IN_FORCE{1948, 7, 20};
constexpr int LAST_HOLIDAY_YEAR = 2099;

// The name of the national holiday or rest day of Japan on that date, or nullptr
// for a working day, a date that does not exist, or one outside the known years.
const char* JapaneseHolidayName(Date date);
bool IsJapaneseHoliday(int year, int month, int day);
