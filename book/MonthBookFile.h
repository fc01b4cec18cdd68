// The month book's text file, money<year>_<month>.dat in the tool's folder under
// the host's data folder: its path, its writer (which also decides the length of
// a new book from the calendar and the host's holidays) and its reader.
//
// File grammar, Shift-JIS, every line ending in a line feed:
//   16 lines "$<item name>", an empty line,
//   "#0<start day> <weekday>", "#1 <extra1>", "#2 <extra2>", "#3 <extra3>", an empty line,
//   per book day k: "@<k>", then 16 lines "<amount>,<memo>".
#pragma once

#include "book/MonthBook.h"
#include "platform/core/CString.h"

#include <cstdio>

class CToolHost;

// The tool's internal name: also the name of its folder under the data folder.
constexpr const char BOOK_FOLDER_NAME[] = "Kuribox";

// The largest month file: far above the ~41 KB the writer makes; the reader refuses a larger file as invalid.
constexpr std::size_t BOOK_FILE_MAX_BYTES = 16u << 20;

// Load results, kept by the tool as its load status.
constexpr int BOOK_LOADED = 1;
constexpr int BOOK_MISSING = -1; // no file, or it cannot be opened
constexpr int BOOK_INVALID = -2; // the file breaks the grammar in a way the book cannot hold

enum class BookSaveResult {
    Written,
    InvalidMonth, // year 0 or less, or month outside 1..12: nothing attempted
    CannotWrite,  // the file could not be written; the previous file is untouched
};

// "<data folder>\Kuribox" and "<data folder>\Kuribox\money<year>_<mm>.dat".
CString BookFolderPath(CToolHost& host);
CString MonthBookPath(CToolHost& host, int year, int month);
// The year and month of a month book's file name as the writer gives it,
// money<four digits>_<two digits>.dat; false for any other name.
bool ParseMonthBookFileName(const char* name, int& year, int& month);

// Writes the book as the month's file. With m_nDayCount 0 the writer chooses the
// length itself: from the start day up to the day before the first working day
// (not Saturday, Sunday or a holiday by the host) on or after the start day's
// date in the following month, at most BOOK_MAX_DAYS. The write replaces the old
// file in one step, so a failure leaves it exactly as it was.
BookSaveResult WriteMonthBook(const MonthBook& book, CToolHost& host, int year, int month);

// The length a book with m_nDayCount 0 is written with, asking the host as it goes.
int GeneratedBookLength(const MonthBook& book, CToolHost& host, int year, int month);

// Reads the month's file into the book: BOOK_LOADED, BOOK_MISSING or BOOK_INVALID.
// The day records are cleared first in every case. On success the totals and
// the calendar layout are brought up to date.
int ReadMonthBook(MonthBook& book, CToolHost& host, int year, int month);

// The line-by-line part of ReadMonthBook over an open stream, without totals or
// calendar: BOOK_LOADED or BOOK_INVALID.
int ParseMonthBook(MonthBook& book, FILE* stream);
