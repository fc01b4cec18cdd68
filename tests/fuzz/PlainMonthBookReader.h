// The month file read the plain way, as the fuzzers' reference: line by line
// through a text-mode stream, each line looked at field by field with the
// book's field helpers. The book's own reader must give the same book.
#pragma once

struct MonthBook;

// BOOK_LOADED, BOOK_INVALID or BOOK_MISSING (no such file). Fills the names,
// the header values, the day count and the cells; no totals, no calendar.
// notes receives what was passed over (BookReadNote).
int PlainReadMonthBook(MonthBook& book, const char* path, unsigned* notes = nullptr);
