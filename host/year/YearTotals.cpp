// The host's reading of the tool's months and its year table.
#include "host/year/YearTotals.h"

#include <algorithm>
#include <memory>

void ReadEachMonth(BookServices& services, int fromYear, int fromMonth, int toYear, int toMonth,
                   const std::function<void(const MonthRead&)>& visit) {
    // A month book is some 35 KB: one is kept for the whole walk.
    const auto month = std::make_unique<MonthRead>();
    for (int y = fromYear, m = fromMonth; y * 12 + m <= toYear * 12 + toMonth;) {
        month->year = y;
        month->month = m;
        month->status = ReadMonthBookExclusively(month->book, services, y, m, &month->passedOver);
        visit(*month);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

long long YearTotals::Row::Total() const {
    long long total = 0;
    for (const long long a : amount) total += a;
    return total;
}

long long YearTotals::MonthTotal(int monthIndex) const {
    long long total = 0;
    if (monthIndex < 0 || monthIndex >= 12) return 0;
    for (const Row& row : rows) total += row.amount[monthIndex];
    return total;
}

long long YearTotals::Total() const {
    long long total = 0;
    for (const Row& row : rows) total += row.Total();
    return total;
}

YearTotals TotalYear(BookServices& services, int year) {
    YearTotals summary;
    summary.year = year;
    ReadEachMonth(services, year, 1, year, 12, [&](const MonthRead& month) {
        const int index = month.month - 1;
        summary.busyMonth[index] = month.status == BOOK_BUSY;
        summary.invalidMonth[index] = month.status == BOOK_INVALID;
        summary.passedOver[index] = month.passedOver;
        if (month.status != BOOK_LOADED) return;
        summary.hasMonth[index] = true;
        const MonthBook& book = month.book;
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) {
            const std::string name = book.m_szItemNames[item];
            YearTotals::Row* row = nullptr;
            for (YearTotals::Row& existing : summary.rows)
                if (existing.name == name) row = &existing;
            if (!row) {
                row = &summary.rows.emplace_back();
                row->name = name;
                row->gridRow = item;
            }
            // The book's own item total wraps at 32 bits; the table sums the cells itself.
            for (int d = 0; d < book.m_nDayCount; ++d) row->amount[index] += book.m_days[d].nAmount[item];
        }
    });
    // The rows were made in order of first appearance: a stable sort by first
    // row keeps that order among names that share one.
    std::ranges::stable_sort(summary.rows, {}, &YearTotals::Row::gridRow);
    return summary;
}
