// Dates by the application's calendar, for what the tool must work out itself.
#pragma once

class BookServices;

// The weekday (0 Sunday .. 6 Saturday) of a date, counted in the calendar's month
// lengths from a day whose weekday is known; -1 for a day the calendar's month does
// not have, or a year outside 1..9999.
int WeekdayOfDate(BookServices& services, int year, int month, int day);

// The date of a book day, by one of the two rules below. The day is wide: the
// search dates the day numbers a hand-made file holds, whatever they are.
struct BookDate {
    int year = 0, month = 0;
    long long day = 0;
    bool operator==(const BookDate&) const = default;
};

// The date of a book's first day, as the grid lays it out: its start day, or, for
// a start day the book month lacks (only a hand-made file has one: a February
// from the 31st), the 1st of the following month. monthLength is the book month's.
BookDate FirstDateOfBook(int year, int month, int monthLength, int startDay);

// Book day n of the book of year and month that begins on startDay falls on the
// start day plus n less one, and a day past the month's end lies in the month
// after (January of the next year after December). The two rules below differ
// for a book that runs past the following month's end too, which only a
// hand-made file holds: a January from the 31st with 34 days; and for a book
// whose start day its month lacks, which the real date dates as the grid does
// (FirstDateOfBook) and the search counts on from the start day.

// The search's rule, as its result lines have always dated a hit: a day past the
// book month's length (monthLength, from the calendar) is that much less in the
// following month, once, as the grid's layout rolls its days over once. So that
// January's day 34 is 2026/02/33. The hit lookup reads the lines back by it.
BookDate SearchDateOfBookDay(int year, int month, int monthLength, int startDay, int bookDay);

// The export's rule, a real date: from the date the grid gives the first day
// (FirstDateOfBook, so that a February from the 31st begins on 1 March in the CSV
// as in the grid), on through as many following months, by the calendar's
// lengths, as the day needs to lie within its month, so that a spreadsheet takes
// every date of the CSV as one (that January's day 34 is 2026-03-05). A month
// length the calendar cannot give stops the walk. For the books the reader
// takes: a start day of 1 to 31 and at most 34 days.
BookDate RealDateOfBookDay(BookServices& services, int year, int month, int startDay, int bookDay);
