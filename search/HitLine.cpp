#include "search/HitLine.h"

#include "book/MonthBook.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes value in decimal at out[at], at least two digits, as "%02lld" writes it
// (at most 20 characters); returns the end.
int AppendDecimal(char* out, int at, long long value) {
    if (value >= 0 && value < 100) {
        out[at++] = static_cast<char>('0' + value / 10);
        out[at++] = static_cast<char>('0' + value % 10);
        return at;
    }
    return at + std::snprintf(out + at, 21, "%02lld", value);
}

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

} // namespace

// Without the formatter: a search can report tens of thousands of lines.
void WriteHitLine(CString& out, int year, int month, long long day, const char* name, const char* cell,
                  int length) {
    char head[64]; // the widest year, month and day fit
    int n = 0;
    if (year >= 1000 && year <= 9999) {
        n = AppendDecimal(head, AppendDecimal(head, 0, year / 100), year % 100);
    } else {
        n = std::snprintf(head, sizeof head, "%d", year);
    }
    head[n++] = '/';
    n = AppendDecimal(head, n, month);
    head[n++] = '/';
    n = AppendDecimal(head, n, day);
    const std::size_t nameLength = strnlen(name, ITEM_NAME_SIZE);
    const int total = n + 3 + static_cast<int>(nameLength) + 5 + length;
    char* p = out.GetBufferSetLength(total); // keeps its room from the last hit
    std::memcpy(p, head, static_cast<std::size_t>(n));
    p += n;
    std::memcpy(p, " [ ", 3);
    p += 3;
    std::memcpy(p, name, nameLength);
    p += nameLength;
    std::memcpy(p, " ] : ", 5);
    p += 5;
    std::memcpy(p, cell, static_cast<std::size_t>(length));
}

bool ReadHitLine(std::string_view line, HitLine& hit) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    HitLine read;
    // The year as "%d" writes it: no leading zero.
    if (digits == 0 || (digits > 1 && line[0] == '0') || !TakeDigits(line, digits, read.year) ||
        !TakeText(line, "/") || !TakeDigits(line, 2, read.month) || !TakeText(line, "/") ||
        !TakeDigits(line, 2, read.day) || !TakeText(line, " [ "))
        return false;
    read.named = line;
    hit = read;
    return true;
}

bool HitLine::CellOf(std::string_view name, std::string_view& cell) const {
    std::string_view rest = named;
    if (!TakeText(rest, name) || !TakeText(rest, " ] : ")) return false;
    cell = rest;
    return true;
}

CString BusyMonthLine(int year, int month) {
    CString line;
    line.Format("%d/%02d : 使用中のため検索できませんでした", year, month);
    return line;
}

std::string_view BusyLineMonth(std::string_view line) {
    return line.substr(0, line.find(" : "));
}
