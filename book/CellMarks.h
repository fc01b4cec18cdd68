// A set of a book's cells, by book day and item row: what the history marks in a
// version's preview, the cells where it differs from the month's file as it is now.
#pragma once

#include "book/MonthBook.h"

#include <bitset>

class CellMarks {
public:
    // day: the 0-based book day, as MonthBook::m_days counts; row: the item row.
    // Anything outside the book's days and rows is no cell: never marked.
    void Mark(int day, int row);
    bool Has(int day, int row) const;
    int Count() const { return static_cast<int>(m_cells.count()); }

private:
    static bool IsCell(int day, int row) {
        return day >= 0 && day < BOOK_MAX_DAYS && row >= 0 && row < BOOK_ITEM_COUNT;
    }
    std::bitset<BOOK_MAX_DAYS * BOOK_ITEM_COUNT> m_cells;
};

// The cells where the two books differ, by amount or by memo, at the same book day
// and item row (the same place in the grid, which is what a restore changes). A
// day only one of them holds (a book of 30 days against one of 31) is compared
// with an empty day: its cells differ where the book that has it holds something.
CellMarks DifferingCells(const MonthBook& a, const MonthBook& b);
