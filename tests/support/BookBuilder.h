// Month books for the suites, made as the tool makes them: the built-in item
// names, a start day, the weekday of the first book day, a day count and the
// cells given, then formatted or written by the book's own writer.
//
//     ASSERT_EQ(BookBuilder::WholeMonth(2010, 3).Cell(14, 0, 555, "memo").Write(host, 2010, 3),
//               BookSaveResult::Written);
#pragma once

#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "tests/support/TestHost.h"

#include <cstring>
#include <memory>
#include <string>

class BookBuilder {
public:
    // A book from startDay, dayCount days long (0: the writer chooses the length),
    // its first book day a Sunday until Weekday says otherwise.
    explicit BookBuilder(int startDay = 1, int dayCount = 0) : m_book(std::make_unique<MonthBook>()) {
        m_book->m_layout = {BOOK_ITEM_COUNT, 7};
        m_book->m_nStartDay = startDay;
        m_book->m_nDayCount = dayCount;
        std::memcpy(m_book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof m_book->m_szItemNames);
    }

    // The calendar month from its 1st: all its days, the weekday of the 1st.
    static BookBuilder WholeMonth(int year, int month) {
        BookBuilder builder(1, TestHost::DaysInMonth(year, month));
        builder.Weekday(TestHost::Weekday(year, month, 1));
        return builder;
    }

    BookBuilder& Weekday(int weekday) { // 0 Sunday .. 6 Saturday
        m_book->m_nWeekday = weekday;
        return *this;
    }
    // The cell of book day day (from 1) and item row row (from 0).
    BookBuilder& Cell(int day, int row, int amount, const char* memo = "") {
        DayEntry& entry = m_book->m_days[day - 1];
        entry.nAmount[row] = amount;
        CopyField(entry.szMemo[row], MEMO_SIZE, memo, static_cast<int>(std::strlen(memo)));
        return *this;
    }
    BookBuilder& Name(int row, const char* name) {
        CopyField(m_book->m_szItemNames[row], ITEM_NAME_SIZE, name, static_cast<int>(std::strlen(name)));
        return *this;
    }

    // The book itself, for what the calls above do not set.
    MonthBook& Book() { return *m_book; }

    // The month file's text, as the writer would write it for year and month.
    std::string Text(BookServices& services, int year, int month) const {
        return FormatMonthBook(*m_book, services, year, month);
    }
    BookSaveResult Write(BookServices& services, int year, int month) const {
        return WriteMonthBook(*m_book, services, year, month);
    }

private:
    std::unique_ptr<MonthBook> m_book; // some 40 KB: kept off the stack of the test's thread
};
