#include "host/window/SearchHitCell.h"

#include "book/BookServices.h"
#include "book/Calendar.h"
#include "book/DecimalText.h"
#include "book/MonthBookFile.h"
#include "book/SettingKeys.h"
#include "search/HitLine.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Whether the search reports the cell with the line (its date already found to be
// the cell's): the row's name, then the cell's line with its separating comma made
// a tab. The amount is read from its text as the reader reads it, the memo cut as
// the reader cuts it.
bool ReportsCell(const HitLine& hit, const char* name, int amount, const char* memo) {
    std::string_view line;
    if (!hit.CellOf(std::string_view(name, strnlen(name, ITEM_NAME_SIZE)), line)) return false;
    const std::size_t tab = line.find('\t');
    const std::string_view amountText = line.substr(0, tab);
    const std::string_view memoText =
        tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    if (ParseDecimalPrefix(amountText.data(), amountText.data() + amountText.size()) != amount) return false;
    char cut[MEMO_SIZE] = {};
    CopyField(cut, MEMO_SIZE, memoText.data(),
              static_cast<int>(std::min<std::size_t>(memoText.size(), 1 << 20)));
    return std::strcmp(cut, memo) == 0;
}

} // namespace

HitLookup FindHitCell(BookServices& services, std::string_view line, int occurrence, HitCell& cell) {
    HitLine hit;
    if (!ReadHitLine(line, hit)) return HitLookup::NotAHit;
    const BookDate date{hit.year, hit.month, hit.day};
    ItemNames names;
    std::memcpy(names, DEFAULT_ITEM_NAMES, sizeof names);
    ReadItemNameSettings(services, names);

    const BookDate before =
        date.month == 1 ? BookDate{date.year - 1, 12, 1} : BookDate{date.year, date.month - 1, 1};
    const BookDate months[2] = {before, date}; // oldest first, as the search goes
    const auto book = std::make_unique<MonthBook>();
    int matches = 0;
    bool busy = false;
    for (const BookDate& month : months) {
        const int result = ReadMonthBook(*book, services, month.year, month.month);
        busy = busy || result == BOOK_BUSY;
        if (result != BOOK_LOADED) continue;
        const int length = services.DaysInMonth(month.year, month.month);
        for (int n = 1; n <= book->m_nDayCount; ++n) {
            if (SearchDateOfBookDay(month.year, month.month, length, book->m_nStartDay, n) != date) continue;
            const DayEntry& day = book->m_days[n - 1];
            for (int row = 0; row < BOOK_ITEM_COUNT; ++row) {
                if (!ReportsCell(hit, names[row], day.nAmount[row], day.szMemo[row])) continue;
                cell = HitCell{month.year, month.month, n, row};
                if (matches++ == occurrence) return HitLookup::Found;
            }
        }
    }
    if (matches > 0) return HitLookup::Found;
    return busy ? HitLookup::Busy : HitLookup::Gone;
}
