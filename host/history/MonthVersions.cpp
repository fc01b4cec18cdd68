#include "host/history/MonthVersions.h"

#include "book/DecimalText.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

int ReadVersion(BookServices& services, const MonthVersion& version, int year, int month, MonthBook& book) {
    book = MonthBook{};
    book.m_layout = {BOOK_ITEM_COUNT, 7}; // the grid's shape: the totals run over its rows
    book.m_nBookYear = year;              // the dates the grid labels its days with
    book.m_nBookMonth = month;
    return ReadMonthVersion(book, services, year, month, version);
}

std::string VersionLocalTime(const std::string& time) {
    std::time_t utc = 0;
    std::tm local{};
    if (!ParseVersionTime(time, utc) || !::localtime_r(&utc, &local)) return time;
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string line = text;
    const std::size_t dash = time.find('-');
    if (dash != std::string::npos) line += " (" + time.substr(dash + 1) + ")";
    return line;
}

std::string VersionLine(const MonthVersionSummary& summary) {
    std::string line = VersionLocalTime(summary.version.time) + "\t";
    switch (summary.status) {
    case BOOK_LOADED:
        return line + std::to_string(summary.filledCells) + " 件\t合計 " + GroupDigits(summary.grandTotal);
    case BOOK_INVALID:
        return line + "読めません";
    default:
        return line + "開けません";
    }
}

std::vector<OfferedMonth> MonthsToOffer(BookServices& services) {
    std::map<std::pair<int, int>, bool> months; // (year, month) -> has a file
    for (const auto& month : MonthsWithFile(services)) months[month] = true;
    for (const auto& [year, month] : MonthsWithHistory(services)) months.try_emplace({year, month}, false);
    std::vector<OfferedMonth> offered;
    for (const auto& [key, hasFile] : months) offered.push_back({key.first, key.second, hasFile});
    return offered;
}
