/*
 * Reads a month's kept versions and its present file, counts the cells in which they differ, and
 * words the result as list lines. The comparison runs over cell hashes: the present month's are
 * made once per Look, a version's once per reading, so a changed month file costs a recount and no
 * rereading of versions. Look has to come before ReadPending, which works on the list, the pending
 * flags and the month hashes that Look left behind. What either of them reads is kept under the
 * version's time, and the next Look reuses it while the file's identity still matches.
 */
#include "host/history/MonthVersions.h"

#include "book/DecimalText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <utility>

int ReadVersion(BookServices& services, const MonthVersion& version, int year, int month, MonthBook& book) {
    // Emptied first, so that nothing of a version read into the same book earlier shows through
    // when this reading fails or holds less.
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
    // Status 0 is a month never read, for which the remembered identity means nothing.
    if (m_status == 0 || year != m_year || month != m_month) return true;
    platform::FileIdentity identity;
    const bool present = IdentifyMonthFile(services, year, month, identity);
    // A file that appeared or vanished is stale by presence alone; identities are compared only
    // when there is a file, so a month still without one is not stale.
    return present != m_present || (present && !(identity == m_identity));
}

bool CurrentMonthFile::Refresh(BookServices& services, int year, int month) {
    // Busy is asked besides staleness because a file released by its holder can keep the same
    // identity, and would then never be read again.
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

namespace {

// Each cell of the book as DifferingCells sees it (a day past the book's days is
// empty), as a hash of its amount and memo, day by day and row by row.
std::vector<std::uint64_t> CellHashes(const MonthBook& book) {
    std::vector<std::uint64_t> cells;
    // The length is the same for every book, with the cell of a day and row at day *
    // BOOK_ITEM_COUNT + row, so two books can be compared index by index.
    cells.reserve(BOOK_MAX_DAYS * BOOK_ITEM_COUNT);
    for (int day = 0; day < BOOK_MAX_DAYS; ++day) {
        for (int row = 0; row < BOOK_ITEM_COUNT; ++row) {
            const bool held = day < book.m_nDayCount;
            const std::uint32_t amount = held ? static_cast<std::uint32_t>(book.m_days[day].nAmount[row]) : 0;
            const char* memo = held ? book.m_days[day].szMemo[row] : "";
            std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
            auto add = [&](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ULL; };
            // The amount always gives four bytes, lowest first (1 gives 01 00 00 00), so the
            // memo's bytes start at a fixed place and cannot run together with it.
            for (int shift = 0; shift < 32; shift += 8) add(static_cast<unsigned char>(amount >> shift));
            // Stops at the terminator, so leftover bytes behind it make no difference, and at
            // MEMO_SIZE when there is none.
            for (int i = 0; i < MEMO_SIZE && memo[i]; ++i) add(static_cast<unsigned char>(memo[i]));
            cells.push_back(hash);
        }
    }
    return cells;
}

} // namespace

VersionSummaries::Kept VersionSummaries::Read(MonthVersionReader& reader, const MonthVersion& version,
                                              MonthBook& book) {
    Kept entry;
    entry.summary = reader.Summarize(version, nullptr, &book, &entry.identity);
    // Cells stay empty for any other status, which Compared takes as nothing to compare.
    if (entry.summary.status == BOOK_LOADED) entry.cells = CellHashes(book);
    return entry;
}

MonthVersionSummary VersionSummaries::Compared(const Kept& entry) const {
    MonthVersionSummary summary = entry.summary;
    // -1 means not compared, as distinct from 0, compared and equal.
    summary.differingCells = -1;
    if (m_compared && !entry.cells.empty()) {
        summary.differingCells = 0;
        // The index is good for both lists: with m_compared set, each holds one hash for every
        // cell.
        for (std::size_t i = 0; i < m_nowCells.size(); ++i)
            summary.differingCells += entry.cells[i] != m_nowCells[i];
    }
    return summary;
}

// The entry is moved from when it is kept, so callers take their summary from it first.
void VersionSummaries::Keep(const MonthVersion& version, Kept&& entry, std::map<std::string, Kept>& kept) {
    // A version read to the end was opened, and is identified as the file it was
    // then; one gone meanwhile is looked for again.
    if (entry.summary.status == BOOK_LOADED || entry.summary.status == BOOK_INVALID)
        kept.insert_or_assign(version.time, std::move(entry));
}

std::vector<MonthVersionSummary> VersionSummaries::Look(BookServices& services, int year, int month,
                                                        const MonthBook* now, HistoryRefusal* refused,
                                                        std::size_t reads) {
    // The keys are version times without the month, so entries of another month must not stay.
    if (year != m_year || month != m_month) m_kept.clear();
    m_year = year;
    m_month = month;
    m_compared = now != nullptr;
    m_nowCells = now ? CellHashes(*now) : std::vector<std::uint64_t>();
    m_listed = ListMonthVersions(services, year, month, refused);
    m_pending.assign(m_listed.size(), false);
    // Filled afresh and swapped in at the end, which drops the versions no longer listed.
    std::map<std::string, Kept> kept;
    std::vector<MonthVersionSummary> summaries;
    const auto book = std::make_unique<MonthBook>();
    // Only a version read before is asked what its file is now; one read anew is
    // identified as the file it read.
    MonthVersionReader reader(services, year, month);
    for (std::size_t i = 0; i < m_listed.size(); ++i) {
        const MonthVersion& version = m_listed[i];
        const auto known = m_kept.find(version.time);
        platform::FileIdentity identity;
        Kept entry;
        if (known != m_kept.end() && reader.Identify(version, identity) &&
            known->second.identity == identity) {
            // Reuse does not count against reads: with reads 2 and five versions, the newest of
            // them kept, the second and third are read and the last two are pending.
            entry = std::move(known->second);
        } else if (reads == 0) {
            m_pending[i] = true;
            summaries.push_back(MonthVersionSummary{version});
            continue;
        } else {
            --reads;
            entry = Read(reader, version, *book);
        }
        summaries.push_back(Compared(entry));
        Keep(version, std::move(entry), kept);
    }
    m_kept = std::move(kept);
    return summaries;
}

std::vector<std::size_t> VersionSummaries::ReadPending(BookServices& services, std::size_t first,
                                                       std::size_t last,
                                                       std::vector<MonthVersionSummary>& summaries) {
    std::vector<std::size_t> read;
    // Clamped to both lists, so a range past the end is allowed and an empty one reads nothing.
    last = std::min({last, m_pending.size(), summaries.size()});
    std::unique_ptr<MonthBook> book;
    std::unique_ptr<MonthVersionReader> reader;
    for (std::size_t i = first; i < last; ++i) {
        if (!m_pending[i]) continue;
        // Made at the first pending version, so a call over versions already read allocates no
        // book.
        if (!reader) {
            book = std::make_unique<MonthBook>();
            reader = std::make_unique<MonthVersionReader>(services, m_year, m_month);
        }
        // Cleared whatever the reading gives: a version that fails is not tried again before the
        // next Look.
        m_pending[i] = false;
        Kept entry = Read(*reader, m_listed[i], *book);
        summaries[i] = Compared(entry);
        Keep(m_listed[i], std::move(entry), m_kept);
        read.push_back(i);
    }
    return read;
}

std::string VersionLocalTime(const std::string& time) {
    std::time_t utc = 0;
    std::tm local{};
    if (!ParseVersionTime(time, utc) || !::localtime_r(&utc, &local)) return time;
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string line = text;
    // The time itself has no dash, so the first one starts the number: 20261103T120509Z-2 becomes
    // 2026/11/03 21:05:09 (2) where local time is nine hours ahead of UTC.
    const std::size_t dash = time.find('-');
    if (dash != std::string::npos) line += " (" + time.substr(dash + 1) + ")";
    return line;
}

std::string VersionLine(const MonthVersionSummary& summary) {
    std::string line = VersionLocalTime(summary.version.time) + "\t";
    switch (summary.status) {
    case BOOK_LOADED:
        line += std::to_string(summary.filledCells) + " 件\t合計 " + GroupDigits(summary.grandTotal);
        // A count of -1 matches neither test and leaves the column out.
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
    // try_emplace leaves a month already marked as having a file alone: with a file for 2026/10
    // and histories for 2026/9 and 2026/10, only 2026/9 gets false. The map's key order makes the
    // result oldest first.
    for (const auto& [year, month] : MonthsWithHistory(services)) months.try_emplace({year, month}, false);
    std::vector<OfferedMonth> offered;
    for (const auto& [key, hasFile] : months) offered.push_back({key.first, key.second, hasFile});
    return offered;
}
