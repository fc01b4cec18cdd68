// The tool's months as CSV records.
#include "host/year/CsvExport.h"

#include "book/Calendar.h"
#include "platform/core/Sjis.h"

#include <algorithm>
#include <charconv>

namespace {

// A field as CsvField writes it, added to the end of out.
void AppendCsvField(std::string& out, std::string_view text) {
    // Shift-JIS trail bytes are 0x40 and above, so these bytes are always characters.
    // Looked for byte by byte: find_first_of asks memchr once a byte.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvTextField(std::string& out, std::string_view text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        AppendCsvField(out, "'" + std::string(text));
        return;
    }
    AppendCsvField(out, text);
}

// value as printf's "%0<width>lld" writes it: at least width characters, the
// sign counted, zeros after the sign.
void AppendPadded(std::string& out, long long value, int width) {
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    int padding = width - static_cast<int>(end - digits);
    if (value < 0) {
        out += '-';
        --padding;
    }
    if (padding > 0) out.append(static_cast<std::size_t>(padding), '0');
    out.append(digits, static_cast<std::size_t>(end - digits));
}

} // namespace

std::string CsvField(std::string_view text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

std::string CsvTextField(std::string_view text) {
    std::string field;
    AppendCsvTextField(field, text);
    return field;
}

std::string CsvHeader() {
    return "日付,帳簿の月,項目,金額,メモ\r\n";
}

std::string CsvRecords(const MonthRead& month, BookServices& services) {
    std::string records;
    AppendCsvRecords(records, month, services);
    return records;
}

void AppendCsvRecords(std::string& records, const MonthRead& month, BookServices& services) {
    if (month.status != BOOK_LOADED) return;
    const MonthBook& book = month.book;
    std::string bookMonth = ","; // ",YYYY-MM,": the same in every record of the month
    AppendPadded(bookMonth, month.year, 4);
    bookMonth += '-';
    AppendPadded(bookMonth, month.month, 2);
    bookMonth += ',';
    std::string head;
    for (int d = 0; d < book.m_nDayCount; ++d) {
        const DayEntry& entry = book.m_days[d];
        // A real date, which a spreadsheet can read, even where the search's date is none.
        const BookDate date = RealDateOfBookDay(services, month.year, month.month, book.m_nStartDay, d + 1);
        head.clear();
        AppendPadded(head, date.year, 4);
        head += '-';
        AppendPadded(head, date.month, 2);
        head += '-';
        AppendPadded(head, date.day, 2);
        head += bookMonth;
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) {
            if (entry.nAmount[item] == 0 && entry.szMemo[item][0] == '\0') continue;
            records += head;
            AppendCsvTextField(records, book.m_szItemNames[item]);
            records += ',';
            char amount[24];
            const char* end = std::to_chars(amount, amount + sizeof amount, entry.nAmount[item]).ptr;
            records.append(amount, static_cast<std::size_t>(end - amount));
            records += ',';
            AppendCsvTextField(records, entry.szMemo[item]);
            records += "\r\n";
        }
    }
}

std::string EncodeCsv(std::string_view sjis, CsvEncoding encoding) {
    return EncodeCsvPiece(sjis, encoding, true);
}

std::string EncodeCsvPiece(std::string_view sjis, CsvEncoding encoding, bool first) {
    if (encoding == CsvEncoding::ShiftJis) return std::string(sjis);
    // The pieces end with whole records, so no character is split between them.
    return (first ? "\xEF\xBB\xBF" : "") + platform::SjisToUtf8AsShown(sjis);
}
