#include "book/CellMarks.h"

#include <cstring>

namespace {

// The cell as the book holds it: a day past the book's days is empty, whatever its
// record still holds.
struct CellView {
    int amount = 0;
    const char* memo = "";
};

CellView CellOf(const MonthBook& book, int day, int row) {
    if (day >= book.m_nDayCount) return {};
    return {book.m_days[day].nAmount[row], book.m_days[day].szMemo[row]};
}

} // namespace

void CellMarks::Mark(int day, int row) {
    if (IsCell(day, row)) m_cells.set(static_cast<std::size_t>(day * BOOK_ITEM_COUNT + row));
}

bool CellMarks::Has(int day, int row) const {
    return IsCell(day, row) && m_cells.test(static_cast<std::size_t>(day * BOOK_ITEM_COUNT + row));
}

CellMarks DifferingCells(const MonthBook& a, const MonthBook& b) {
    CellMarks marks;
    for (int day = 0; day < BOOK_MAX_DAYS; ++day) {
        for (int row = 0; row < BOOK_ITEM_COUNT; ++row) {
            const CellView x = CellOf(a, day, row), y = CellOf(b, day, row);
            if (x.amount != y.amount || std::strncmp(x.memo, y.memo, MEMO_SIZE) != 0) marks.Mark(day, row);
        }
    }
    return marks;
}
