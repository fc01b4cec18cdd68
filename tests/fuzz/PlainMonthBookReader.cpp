#include "tests/fuzz/PlainMonthBookReader.h"

#include "book/DecimalText.h"
#include "book/FieldText.h"
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "platform/core/Files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ReadHeader(MonthBook& book, const char* line, int length) {
    const char* field = line + 2;
    const int space = FindSeparator(field, length - 2, ' ');
    if (space < 0) return false;
    book.m_nStartDay = ParseDecimalPrefix(field, field + space);
    if (book.m_nStartDay < 1 || book.m_nStartDay > 31) return false;
    book.m_nWeekday = ParseDecimalPrefix(field + space + 1, line + length);
    return book.m_nWeekday >= 0 && book.m_nWeekday <= 6;
}

void ReadExtra(MonthBook& book, const char* line, int length) {
    const int space = FindSeparator(line, length, ' ');
    if (space < 0) return;
    const int value = ParseDecimalPrefix(line + space + 1, line + length);
    int& extra = line[1] == '1' ? book.m_nExtra1 : line[1] == '2' ? book.m_nExtra2 : book.m_nExtra3;
    extra = value;
}

void ReadCell(DayEntry& entry, int item, const char* line, int length) {
    const int comma = FindSeparator(line, length, ',');
    if (comma < 0) {
        entry.nAmount[item] = ParseDecimalPrefix(line, line + length);
        entry.szMemo[item][0] = '\0';
        return;
    }
    entry.nAmount[item] = ParseDecimalPrefix(line, line + comma);
    CopyField(entry.szMemo[item], MEMO_SIZE, line + comma + 1, length - comma - 1);
}

int ReadLines(MonthBook& book, FILE* stream) {
    char* buffer = nullptr;
    size_t capacity = 0;
    int names = 0, days = 0, cells = 0;
    int result = BOOK_LOADED;
    for (ssize_t got; (got = getline(&buffer, &capacity, stream)) >= 0;) {
        const char* line = buffer;
        int length = static_cast<int>(got);
        if (length > 0 && line[length - 1] == '\n') --length;
        if (length == 0 || line[0] == '\0') continue;
        if (line[0] == '$') {
            if (names < BOOK_ITEM_COUNT)
                CopyField(book.m_szItemNames[names], ITEM_NAME_SIZE, line + 1, length - 1);
            ++names;
            continue;
        }
        if (names == 0) std::memcpy(book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book.m_szItemNames);
        if (line[0] == '#') {
            if (length >= 2 && line[1] == '0') {
                if (!ReadHeader(book, line, length)) {
                    result = BOOK_INVALID;
                    break;
                }
            } else if (length >= 2 && line[1] >= '1' && line[1] <= '3') {
                ReadExtra(book, line, length);
            }
            continue;
        }
        if (line[0] == '@') {
            if (++days > BOOK_MAX_DAYS) {
                result = BOOK_INVALID;
                break;
            }
            cells = 0;
            continue;
        }
        if (days == 0 || cells >= BOOK_ITEM_COUNT) {
            result = BOOK_INVALID;
            break;
        }
        ReadCell(book.m_days[days - 1], cells, line, length);
        ++cells;
    }
    if (std::ferror(stream)) result = BOOK_INVALID;
    std::free(buffer);
    if (result == BOOK_LOADED) book.m_nDayCount = days;
    return result;
}

} // namespace

int PlainReadMonthBook(MonthBook& book, const char* path) {
    book.ClearDays();
    FILE* stream = _fsopen(path, "r", _SH_DENYNO); // text mode: CR LF as LF, Ctrl+Z ends it
    if (!stream) return BOOK_MISSING;
    const int result = ReadLines(book, stream);
    std::fclose(stream);
    return result;
}
