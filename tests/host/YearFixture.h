// A fixture year of month books for the host's year table and export: items
// renamed in some months, a month with no file, extreme amounts, memos that need
// quoting, and a December whose last book days fall in the next January.
#pragma once

#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"

#include <climits>
#include <cstring>
#include <memory>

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
    auto write = [&](int year, int month, int startDay, int days, auto fill) {
        const auto book = std::make_unique<MonthBook>();
        book->m_layout = {BOOK_ITEM_COUNT, 7};
        book->m_nStartDay = startDay;
        book->m_nDayCount = days;
        std::memcpy(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames);
        fill(*book);
        return WriteMonthBook(*book, services, year, month) == BookSaveResult::Written;
    };
    return write(FIXTURE_YEAR - 1, 11, 1, 30, [](MonthBook& b) { b.m_days[0].nAmount[0] = 999; }) &&
           write(FIXTURE_YEAR, 1, 1, 31,
                 [](MonthBook& b) {
                     b.m_days[0].nAmount[0] = INT_MAX;
                     b.m_days[1].nAmount[0] = INT_MAX;
                     b.m_days[2].nAmount[1] = INT_MIN;
                     b.m_days[3].nAmount[1] = INT_MIN;
                     std::strcpy(b.m_days[4].szMemo[2], "メモだけ");
                 }) &&
           write(FIXTURE_YEAR, 2, 1, 28,
                 [](MonthBook& b) {
                     std::strcpy(b.m_szItemNames[0], "食費");
                     b.m_days[27].nAmount[0] = 100;
                     b.m_days[1].nAmount[1] = -300;
                     std::strcpy(b.m_days[1].szMemo[1], FixtureMemo());
                 }) &&
           write(FIXTURE_YEAR, 12, 25, 10, [](MonthBook& b) {
               b.m_days[6].nAmount[0] = 7;
               b.m_days[7].nAmount[0] = 8;
           });
}
