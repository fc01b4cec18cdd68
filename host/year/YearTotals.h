// The months of the tool's book as the host reads them beside the tool (the year
// view, the export), and the year table drawn from them. Read through the book's
// own reader; nothing here parses a month file.
#pragma once

#include "book/BookServices.h"
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"

#include <functional>
#include <string>
#include <vector>

// One month as the host reads it: like the search, the file is opened for
// exclusive reading (a busy month tried again as OpenWhenFree does), read whole,
// let go, then parsed by the book's own reader with its totals and calendar.
struct MonthRead {
    int year = 0, month = 0;
    int status = BOOK_MISSING; // BOOK_LOADED, BOOK_MISSING, BOOK_INVALID or BOOK_BUSY
    unsigned passedOver = 0;   // loaded, with what the book cannot hold left out (BookReadNote)
    MonthBook book;            // the book read; cleared unless status is BOOK_LOADED
};

// Calls visit for each month from (fromYear, fromMonth) to (toYear, toMonth),
// both included, oldest first, with the month read as above. Nothing when the
// range is empty or reversed; months that IsBookMonth refuses come as BOOK_MISSING.
void ReadEachMonth(BookServices& services, int fromYear, int fromMonth, int toYear, int toMonth,
                   const std::function<void(const MonthRead&)>& visit);

// The year table: one row per item name (Shift-JIS) as each month's own file
// names it, one column per book month. Sums are 64-bit, so no total wraps
// however large the cells.
//
// The rows come in the grid's order: by the grid row each name first had (the
// earliest month that names it, the lowest row there), so a name that moves to
// another row stays where it first stood. Names that share a first row, as the
// old and new name of a row renamed during the year do, stand together in the
// order they first appear: the old name before the new one.
struct YearTotals {
    struct Row {
        std::string name;
        int gridRow = 0;           // the grid row (0-based) the name first had
        long long amount[12] = {}; // per book month, January first
        long long Total() const;
    };
    int year = 0;
    std::vector<Row> rows;
    bool hasMonth[12] = {};       // the month's file was read
    bool busyMonth[12] = {};      // held elsewhere the whole time: not counted, said to the user
    bool invalidMonth[12] = {};   // a file the book refuses: not counted, said to the user
    unsigned passedOver[12] = {}; // read in part (BookReadNote): counted, said to the user
    long long MonthTotal(int monthIndex) const;
    long long Total() const;
};

// Every item row of every month of the year that has a file is a row of the
// table, even one that holds nothing, so the table shows the grid's items.
YearTotals TotalYear(BookServices& services, int year);
