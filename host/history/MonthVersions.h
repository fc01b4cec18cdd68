// The kept versions of a month as the 履歴 window shows them, each summarised with
// the book's own reader (SummarizeMonthVersion, as quillion history lists them), and
// the months that have something to show (a file, a history, or both).
#pragma once

#include "book/BookServices.h"
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"
#include "platform/core/Files.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A version read into book as its month's book, for the preview; the reader's result.
int ReadVersion(BookServices& services, const MonthVersion& version, int year, int month, MonthBook& book);

// The month's file as it is now, which the versions are compared with: read with
// the book's own reader, and read again only when the file is not what was read
// last (its device, inode, size, modification or change time) or was held
// elsewhere then.
class CurrentMonthFile {
public:
    // Whether the month's file is not what was read last (or was not read), by its
    // identity alone: nothing is read.
    bool IsStale(BookServices& services, int year, int month) const;
    // Whether it was held elsewhere when it was read last.
    bool Busy() const { return m_status == BOOK_BUSY; }
    // Reads the month's file when it is stale or was busy; true when it was read
    // (anew), so that what the versions are compared with may have changed.
    bool Refresh(BookServices& services, int year, int month);
    // The month as it is now: its file's book, an empty book when it has no file
    // (a deleted month: every filled cell of a version differs), null when the file
    // is there but cannot be read (held elsewhere, not a month book).
    const MonthBook* Book() const {
        return m_status == BOOK_LOADED || (m_status == BOOK_MISSING && !m_present) ? &m_book : nullptr;
    }

private:
    int m_year = 0, m_month = 0;
    bool m_present = false;
    platform::FileIdentity m_identity;
    int m_status = 0; // the reader's result; 0: not read yet
    MonthBook m_book;
};

// The summaries of a month's versions, kept between looks, so that a look reads
// only what it has not read as it is now: a version whose file (device, inode,
// size, modification and change time) is what was read keeps its summary, and its
// differing cells are counted anew from the cells it was read with, without
// reading it again, when the month's file has changed. The cells are kept as one
// 64-bit hash each (some 4 KB a version). A look may leave versions to be read
// later (the ones a window does not show yet): those are pending until
// ReadPending reads them.
class VersionSummaries {
public:
    // The month's versions as its folder holds them now, newest first, compared
    // with now (null: not compared); refused as ListMonthVersions says it. Of the
    // versions not read as they are now, the first reads are read; the others are
    // pending, their summaries holding only the version.
    std::vector<MonthVersionSummary> Look(BookServices& services, int year, int month, const MonthBook* now,
                                          HistoryRefusal* refused, std::size_t reads = SIZE_MAX);
    // Whether version index of the last look is still to be read.
    bool Pending(std::size_t index) const { return index < m_pending.size() && m_pending[index]; }
    // Reads the pending versions among those of [first, last) of the last look into
    // summaries (that look's list), compared with what that look compared with; the
    // indexes read.
    std::vector<std::size_t> ReadPending(BookServices& services, std::size_t first, std::size_t last,
                                         std::vector<MonthVersionSummary>& summaries);

private:
    struct Kept {
        platform::FileIdentity identity;
        MonthVersionSummary summary;
        std::vector<std::uint64_t> cells; // CellHashes of the version as read; none when not read
    };
    // The version read anew with reader, identified as the file it read.
    static Kept Read(MonthVersionReader& reader, const MonthVersion& version, MonthBook& book);
    // Its summary, its differing cells counted against the look's month.
    MonthVersionSummary Compared(const Kept& entry) const;
    // Kept for the next look when it was read to the end.
    static void Keep(const MonthVersion& version, Kept&& entry, std::map<std::string, Kept>& kept);

    int m_year = 0, m_month = 0;
    std::map<std::string, Kept> m_kept;    // by version time
    std::vector<MonthVersion> m_listed;    // the last look's versions
    std::vector<bool> m_pending;           // of them, the ones still to be read
    bool m_compared = false;               // whether the last look compared them
    std::vector<std::uint64_t> m_nowCells; // with this month
};

// A version's name "YYYYMMDDTHHMMSSZ[-n]" (UTC) as the local time "2026/11/03 21:05:09"
// (with " (n)" for a second version of one second); the name itself when it is no such time.
std::string VersionLocalTime(const std::string& time);

// The list line of a version: its local time, its filled cells, its grand total in
// digit groups and, when compared, how many cells differ from the month as it is
// now, Shift-JIS, tab-separated; a version that cannot be read says so.
std::string VersionLine(const MonthVersionSummary& summary);

struct OfferedMonth {
    int year = 0, month = 0;
    bool hasFile = false; // false: the file is gone, the history is left (a deleted month)
};

// Every month with a file in the book folder or a history, oldest first.
std::vector<OfferedMonth> MonthsToOffer(BookServices& services);
