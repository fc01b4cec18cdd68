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

namespace {

// The identity of the month's file, false when it has none (or it cannot be asked).
bool IdentifyMonthFile(BookServices& services, int year, int month, platform::FileIdentity& identity) {
    identity = {};
    return platform::IdentifyFile(MonthBookPath(services, year, month), identity);
}

} // namespace

bool CurrentMonthFile::IsStale(BookServices& services, int year, int month) const {
    if (m_status == 0 || year != m_year || month != m_month) return true;
    platform::FileIdentity identity;
    const bool present = IdentifyMonthFile(services, year, month, identity);
    return present != m_present || (present && !(identity == m_identity));
}

bool CurrentMonthFile::Refresh(BookServices& services, int year, int month) {
    if (!Busy() && !IsStale(services, year, month)) return false;
    m_year = year;
    m_month = month;
    // Taken before the reading: a save in between is seen at the next look.
    m_present = IdentifyMonthFile(services, year, month, m_identity);
    m_book = MonthBook{};
    m_book.m_layout = {BOOK_ITEM_COUNT, 7};
    m_status = m_present ? ReadMonthBookExclusively(m_book, services, year, month) : BOOK_MISSING;
    return true;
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
        line += std::to_string(summary.filledCells) + " 件\t合計 " + GroupDigits(summary.grandTotal);
        if (summary.differingCells == 0) line += "\t違いなし";
        if (summary.differingCells > 0) line += "\t違い " + std::to_string(summary.differingCells);
        return line;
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
