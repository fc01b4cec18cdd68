// The calendar layout of a book's days (six weeks of seven cells, Sunday first),
// the weekday of a date by the calendar's month lengths, and the dates of book days.
#include "book/Calendar.h"

#include "book/BookServices.h"
#include "book/MonthBook.h"

#include <algorithm>
#include <iterator>

void MonthBook::LayOutCalendar(BookServices& services, int year, int month) {
    for (int& cell : m_anCalendar) cell = 0;
    // A book without days shows nothing.
    if (m_nDayCount <= 0) return;

    const int monthLength = services.DaysInMonth(year, month);
    const int weekday = m_nWeekday >= 0 && m_nWeekday <= 6 ? m_nWeekday : 0;
    // The first day where the export's real date puts it too; a start day the book
    // month lacks begins the book on the 1st of the following month.
    const BookDate first = FirstDateOfBook(year, month, monthLength, m_nStartDay);
    int day = static_cast<int>(first.day);
    bool rolled = first.month != month;
    int placed = 0;
    for (int cell = weekday; cell < CALENDAR_CELLS; ++cell) {
        m_anCalendar[cell] = day;
        if (++placed >= m_nDayCount) return;
        ++day;
        if (!rolled && day > monthLength) {
            day = 1;
            rolled = true;
        }
    }
}

int MonthBook::GetCalendarDay(int n) const {
    int count = 0;
    for (int value : m_anCalendar) {
        if (value != 0 && ++count == n) return value;
    }
    return 0;
}

// The layout puts the start day in the first cell, or the 1st of the following
// month when the book month lacks the start day.
bool MonthBook::StartsInFollowingMonth() const {
    const int first = GetCalendarDay(1);
    return first != 0 && first < m_nStartDay;
}

// The running month moves on when a day smaller than the start day appears;
// a book that starts on the 1st therefore never finds the following month's
// days, and one laid out from the 1st of the following month is in it from its
// first day.
int MonthBook::BookDayOfDate(int year, int month, int day) const {
    int runningYear = m_nBookYear, runningMonth = m_nBookMonth;
    int count = 0;
    for (int value : m_anCalendar) {
        if (value == 0) continue;
        ++count;
        if (runningMonth == m_nBookMonth && value < m_nStartDay) {
            runningMonth = runningMonth % 12 + 1;
            if (runningMonth == 1) ++runningYear;
        }
        if (value == day && runningMonth == month && runningYear == year) return count;
    }
    return 0;
}

int MonthBook::FindBookDay(int month, int day) const {
    // Only the book month and the one after it are in a book: a January after a
    // December book is of the following year.
    const int year = m_nBookYear + (month != m_nBookMonth && m_nBookMonth == 12 ? 1 : 0);
    if (const int found = BookDayOfDate(year, month, day)) return found;
    return static_cast<int>(std::count_if(std::begin(m_anCalendar), std::end(m_anCalendar),
                                          [](int value) { return value != 0; }));
}

namespace {

// 1 January 2001 was a Monday.
constexpr int ANCHOR_YEAR = 2001;
constexpr int ANCHOR_WEEKDAY = 1;

} // namespace

// The calendar answers month lengths only, so the days are counted month by month
// from the anchor: a few hundred questions for the years people keep books of.
int WeekdayOfDate(BookServices& services, int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return -1;
    if (day < 1 || day > services.DaysInMonth(year, month)) return -1;
    long long days = day - 1; // from 1 January of the year
    for (int m = 1; m < month; ++m) days += services.DaysInMonth(year, m);
    for (int y = ANCHOR_YEAR; y < year; ++y) {
        for (int m = 1; m <= 12; ++m) days += services.DaysInMonth(y, m);
    }
    for (int y = year; y < ANCHOR_YEAR; ++y) {
        for (int m = 1; m <= 12; ++m) days -= services.DaysInMonth(y, m);
    }
    return static_cast<int>(((ANCHOR_WEEKDAY + days) % 7 + 7) % 7);
}

namespace {

void NextMonth(BookDate& date) {
    if (++date.month > 12) {
        date.month = 1;
        ++date.year;
    }
}

} // namespace

BookDate FirstDateOfBook(int year, int month, int monthLength, int startDay) {
    BookDate date{year, month, startDay};
    if (startDay > monthLength) {
        date.day = 1;
        NextMonth(date);
    }
    return date;
}

BookDate SearchDateOfBookDay(int year, int month, int monthLength, int startDay, int bookDay) {
    BookDate date{year, month, static_cast<long long>(bookDay) + startDay - 1};
    if (date.day > monthLength) {
        date.day -= monthLength;
        NextMonth(date);
    }
    return date;
}

BookDate RealDateOfBookDay(BookServices& services, int year, int month, int startDay, int bookDay) {
    BookDate date = FirstDateOfBook(year, month, services.DaysInMonth(year, month), startDay);
    date.day += bookDay - 1;
    for (int length = 0; (length = services.DaysInMonth(date.year, date.month)) > 0 && date.day > length;) {
        date.day -= length;
        NextMonth(date);
    }
    return date;
}
