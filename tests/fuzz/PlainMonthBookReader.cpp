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

// 1 read, 0 without its space (passed over), -1 out of range.
int ReadHeader(MonthBook& book, const char* line, int length) {
    const char* field = line + 2;
    const int space = FindSeparator(field, length - 2, ' ');
    if (space < 0) return 0;
    book.m_nStartDay = ParseDecimalPrefix(field, field + space);
    if (book.m_nStartDay < 1 || book.m_nStartDay > 31) return -1;
    book.m_nWeekday = ParseDecimalPrefix(field + space + 1, line + length);
    return book.m_nWeekday >= 0 && book.m_nWeekday <= 6 ? 1 : -1;
}

bool ReadExtra(MonthBook& book, const char* line, int length) {
    const int space = FindSeparator(line, length, ' ');
    if (space < 0) return false;
    const int value = ParseDecimalPrefix(line + space + 1, line + length);
    int& extra = line[1] == '1' ? book.m_nExtra1 : line[1] == '2' ? book.m_nExtra2 : book.m_nExtra3;
    extra = value;
    return true;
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

struct Reading {
    int names = 0, days = 0, cells = 0;
    bool pastDays = false; // in a day block past the book's days
    unsigned notes = 0;
};

// One line without its line end: false for a header the book refuses.
bool ReadLine(MonthBook& book, Reading& r, const char* line, int length) {
    if (length == 0 || line[0] == '\0') return true;
    if (line[0] == '$') {
        if (r.names < BOOK_ITEM_COUNT)
            CopyField(book.m_szItemNames[r.names], ITEM_NAME_SIZE, line + 1, length - 1);
        else
            r.notes |= BOOK_NOTE_NAMES_PAST_ROWS;
        ++r.names;
        return true;
    }
    if (r.names == 0) std::memcpy(book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book.m_szItemNames);
    if (line[0] == '#') {
        if (length >= 2 && line[1] == '0') {
            const int header = ReadHeader(book, line, length);
            if (header < 0) return false;
            if (header == 0) r.notes |= BOOK_NOTE_HASH_LINE_NO_SPACE;
        } else if (length >= 2 && line[1] >= '1' && line[1] <= '3' && !ReadExtra(book, line, length)) {
            r.notes |= BOOK_NOTE_HASH_LINE_NO_SPACE;
        }
        return true;
    }
    if (line[0] == '@') {
        r.pastDays = r.days == BOOK_MAX_DAYS;
        if (r.pastDays) {
            r.notes |= BOOK_NOTE_DAYS_PAST_MAX;
        } else {
            ++r.days;
            r.cells = 0;
        }
        return true;
    }
    if (r.days == 0) {
        r.notes |= BOOK_NOTE_CELLS_BEFORE_DAYS;
    } else if (!r.pastDays) {
        if (r.cells < BOOK_ITEM_COUNT)
            ReadCell(book.m_days[r.days - 1], r.cells, line, length);
        else
            r.notes |= BOOK_NOTE_CELLS_PAST_ROWS;
        ++r.cells;
    }
    return true;
}

int ReadLines(MonthBook& book, FILE* stream, unsigned* notes) {
    char* buffer = nullptr;
    size_t capacity = 0;
    Reading reading;
    int result = BOOK_LOADED;
    for (ssize_t got; result == BOOK_LOADED && (got = getline(&buffer, &capacity, stream)) >= 0;) {
        int length = static_cast<int>(got);
        if (length > 0 && buffer[length - 1] == '\n') --length;
        // The text-mode stream reads CR LF as LF; a CR left is a line end of its own.
        for (int from = 0;;) {
            int to = from;
            while (to < length && buffer[to] != '\r') ++to;
            if (!ReadLine(book, reading, buffer + from, to - from)) {
                result = BOOK_INVALID;
                break;
            }
            if (to == length) break;
            from = to + 1;
        }
    }
    if (std::ferror(stream)) result = BOOK_INVALID;
    std::free(buffer);
    if (result == BOOK_LOADED) book.m_nDayCount = reading.days;
    if (notes) *notes = result == BOOK_LOADED ? reading.notes : 0;
    return result;
}

} // namespace

int PlainReadMonthBook(MonthBook& book, const char* path, unsigned* notes) {
    book.ClearDays();
    if (notes) *notes = 0;
    FILE* stream = _fsopen(path, "r", _SH_DENYNO); // text mode: CR LF as LF, Ctrl+Z ends it
    if (!stream) return BOOK_MISSING;
    const int result = ReadLines(book, stream, notes);
    std::fclose(stream);
    return result;
}
