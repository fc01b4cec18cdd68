#include "host/window/SearchHitCell.h"

#include "book/BookServices.h"
#include "book/Calendar.h"
#include "book/DecimalText.h"
#include "book/MonthBookFile.h"
#include "book/SettingKeys.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// digits decimal digits at the front of text, taken off it.
bool TakeDigits(std::string_view& text, std::size_t digits, int& value) {
    if (text.size() < digits) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    return true;
}

bool TakeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

// Whether the search reports the cell with this line: the date, the row's name and
// then the cell's line with its separating comma made a tab. The amount is read
// from its text as the reader reads it, the memo cut as the reader cuts it.
bool ReportsCell(std::string_view line, const BookDate& date, const char* name, int amount,
                 const char* memo) {
    CString prefix;
    prefix.Format("%d/%02d/%02lld [ %s ] : ", date.year, date.month, date.day, name);
    if (!TakeText(line, std::string_view(prefix.GetString(), static_cast<std::size_t>(prefix.GetLength()))))
        return false;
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

bool ReadHitDate(std::string_view line, int& year, int& month, int& day) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    return digits > 0 && TakeDigits(line, digits, year) && TakeText(line, "/") &&
           TakeDigits(line, 2, month) && TakeText(line, "/") && TakeDigits(line, 2, day) &&
           TakeText(line, " [ ");
}

HitLookup FindHitCell(BookServices& services, std::string_view line, int occurrence, HitCell& cell) {
    int year = 0, month = 0, day = 0;
    if (!ReadHitDate(line, year, month, day)) return HitLookup::NotAHit;
    const BookDate date{year, month, day};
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
                if (!ReportsCell(line, date, names[row], day.nAmount[row], day.szMemo[row])) continue;
                cell = HitCell{month.year, month.month, n, row};
                if (matches++ == occurrence) return HitLookup::Found;
            }
        }
    }
    if (matches > 0) return HitLookup::Found;
    return busy ? HitLookup::Busy : HitLookup::Gone;
}
