// A month book as the tool window holds it once set up, with a test host whose
// data folder is a fresh temporary folder.
#pragma once

#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class BookTest : public ::testing::Test {
protected:
    BookTest() : book(std::make_unique<MonthBook>()) { book->m_layout = {16, 7}; }

    // Sets what the book dialogs set before a new book is written.
    void StartBook(int startDay, int weekday, int dayCount = 0) {
        book->m_nStartDay = startDay;
        book->m_nWeekday = weekday;
        book->m_nDayCount = dayCount;
    }
    int Load(int year, int month) { return ReadMonthBook(*book, host, year, month); }
    BookSaveResult Save(int year, int month) { return WriteMonthBook(*book, host, year, month); }
    std::string FileOf(int year, int month) const { return ReadWholeFile(host.BookFile(year, month)); }
    void PutFile(int year, int month, const std::string& bytes) const {
        WriteWholeFile(host.BookFile(year, month), bytes);
    }

    TestHost host;
    std::unique_ptr<MonthBook> book; // about 36 KB: kept off the stack
};

// The text of a file written by the writer, for hand-made variants: the sixteen
// names, the header block and the given day blocks.
std::string BookText(const std::string& header, const std::string& days);
