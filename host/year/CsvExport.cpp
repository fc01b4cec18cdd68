// The tool's months as CSV records.
#include "host/year/CsvExport.h"

#include "book/Calendar.h"
#include "platform/core/Sjis.h"

#include <cstdio>

std::string CsvField(std::string_view text) {
    // Shift-JIS trail bytes are 0x40 and above, so these bytes are always characters.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string CsvTextField(std::string_view text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return CsvField("'" + std::string(text));
    return CsvField(text);
}

std::string CsvHeader() {
    return "日付,帳簿の月,項目,金額,メモ\r\n";
}

std::string CsvRecords(const MonthRead& month, BookServices& services) {
    std::string records;
    if (month.status != BOOK_LOADED) return records;
    const MonthBook& book = month.book;
    for (int d = 0; d < book.m_nDayCount; ++d) {
        const DayEntry& entry = book.m_days[d];
        // A real date, which a spreadsheet can read, even where the search's date is none.
        const BookDate date = RealDateOfBookDay(services, month.year, month.month, book.m_nStartDay, d + 1);
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) {
            if (entry.nAmount[item] == 0 && entry.szMemo[item][0] == '\0') continue;
            char head[64];
            std::snprintf(head, sizeof head, "%04d-%02d-%02lld,%04d-%02d,", date.year, date.month, date.day,
                          month.year, month.month);
            records += head;
            records += CsvTextField(book.m_szItemNames[item]);
            records += ',' + std::to_string(entry.nAmount[item]) + ',';
            records += CsvTextField(entry.szMemo[item]);
            records += "\r\n";
        }
    }
    return records;
}

std::string EncodeCsv(std::string_view sjis, CsvEncoding encoding) {
    if (encoding == CsvEncoding::ShiftJis) return std::string(sjis);
    return "\xEF\xBB\xBF" + platform::SjisToUtf8AsShown(sjis);
}
