#include "book/MonthBook.h"

#include "platform/core/Sjis.h"

#include <cstring>

const ItemNames DEFAULT_ITEM_NAMES = {
    "お給料",
    "おこづかい",
    "貯金",
    "クレジットカード1",
    "クレジットカード2",
    "クレジットカード3",
    "電話・インターネット",
    "ガソリン",
    "嗜好",
    "交通費",
    "美容院",
    "コンビニ",
    "レンタルCD・DVD",
    "喫茶・外食",
    "カラオケ",
    "その他",
};

void MonthBook::UpdateItemTotal(int item) {
    if (item < 0 || item >= BOOK_ITEM_COUNT) return;
    long long total = 0;
    const int days = m_nDayCount < BOOK_MAX_DAYS ? m_nDayCount : BOOK_MAX_DAYS;
    for (int d = 0; d < days; ++d) total += m_days[d].nAmount[item];
    m_anItemTotal[item] = total;
}

void MonthBook::UpdateDayTotal(int day) {
    if (day < 0 || day >= BOOK_MAX_DAYS) return;
    long long total = 0;
    const int rows = ItemRows();
    for (int r = 0; r < rows; ++r) total += m_days[day].nAmount[r];
    m_anDayTotal[day] = total;
}

long long MonthBook::GrandTotal() const {
    long long total = 0;
    const int rows = ItemRows();
    for (int r = 0; r < rows; ++r) total += m_anItemTotal[r];
    return total;
}

void MonthBook::ClearDays() {
    std::memset(m_days, 0, sizeof m_days);
}

void CopyField(char* field, int fieldSize, const char* text, int length) {
    if (fieldSize <= 0) return;
    if (length < 0) length = 0;
    int n = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    if (n > fieldSize - 1) {
        // Too long: walk the characters to cut at a character boundary.
        int cut = 0;
        while (cut < n) {
            const int width = IsDBCSLeadByte(static_cast<BYTE>(text[cut])) && cut + 1 < n ? 2 : 1;
            if (cut + width > fieldSize - 1) break;
            cut += width;
        }
        n = cut;
    }
    std::memcpy(field, text, static_cast<size_t>(n));
    field[n] = '\0';
}
