// A fixture year of month books for the host's year table and export: items
// renamed in some months, a month with no file, extreme amounts, memos that need
// quoting, and a December whose last book days fall in the next January.
#pragma once

#include "tests/support/BookBuilder.h"

#include <climits>

constexpr int FIXTURE_YEAR = 2026;

// The memo that tests the CSV quoting: a comma, a quote and ソ (83 5C), whose
// second byte is a backslash.
inline const char* FixtureMemo() {
    return "本,\"ソ\"の代金";
}

// Writes January, February and December of FIXTURE_YEAR and November of the year
// before; March to November have no file. Returns false when a write fails.
//   January (start 1, 31 days): お給料 INT_MAX on days 1 and 2, おこづかい INT_MIN
//     on days 3 and 4, 貯金 day 5 a memo only.
//   February (start 1, 28 days): row 0 renamed 食費 with 100 on day 28, row 1
//     still おこづかい with -300 and the quoting memo on day 2.
//   December (start 25, 10 days): お給料 7 on book day 7 (31 December) and 8 on
//     book day 8 (1 January of the next year).
inline bool WriteFixtureYear(BookServices& services) {
    auto written = [&](BookBuilder& book, int year, int month) {
        return book.Write(services, year, month) == BookSaveResult::Written;
    };
    BookBuilder november(1, 30), january(1, 31), february(1, 28), december(25, 10);
    november.Cell(1, 0, 999);
    january.Cell(1, 0, INT_MAX).Cell(2, 0, INT_MAX).Cell(3, 1, INT_MIN).Cell(4, 1, INT_MIN);
    january.Cell(5, 2, 0, "メモだけ");
    february.Name(0, "食費").Cell(28, 0, 100).Cell(2, 1, -300, FixtureMemo());
    december.Cell(7, 0, 7).Cell(8, 0, 8);
    return written(november, FIXTURE_YEAR - 1, 11) && written(january, FIXTURE_YEAR, 1) &&
           written(february, FIXTURE_YEAR, 2) && written(december, FIXTURE_YEAR, 12);
}
