// The kept versions of each month file. Every replacement of a month file goes
// through ReplaceMonthFile, which keeps the file it replaces (a second hard link,
// a copy where links are not possible) in
//   <book folder>\history\<month file name>\<UTC time "YYYYMMDDTHHMMSSZ">[-n].dat
// before the new file takes its place, then thins out that month's older versions.
// The history folder is a folder, so nothing that lists the book folder's month
// files (the open dialog, the search) ever sees it. Every history operation works
// inside the real history folder only: a history folder or a month's folder that
// is a symbolic link is refused (HistoryRefusal), never followed.
#pragma once

#include "book/HistoryFolder.h"
#include "book/MonthBookFile.h"
#include "platform/core/CString.h"
#include "platform/core/Files.h"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BookServices;

constexpr const char MONTH_HISTORY_FOLDER_NAME[] = "history";

// One kept version: its time as named ("YYYYMMDDTHHMMSSZ", "-n" added from 2 on
// when several fall in one second), the moment it stopped being the month's file;
// path in Shift-JIS, for showing: it is read with ReadMonthVersion.
struct MonthVersion {
    std::string time;
    CString path;
};

// "<book folder>\history" and "<book folder>\history\money<year>_<mm>.dat".
CString MonthHistoryRoot(BookServices& services);
CString MonthHistoryFolder(BookServices& services, int year, int month);

// Why the history could not be used, as a status line says it (Shift-JIS, "...のため");
// empty for None.
const char* HistoryRefusalText(HistoryRefusal refusal);

// The month's versions, newest first; none for a month IsBookMonth refuses.
// refused, when given, says why a history that may be there was not read (a
// linked folder, say); None also when the month simply has none.
std::vector<MonthVersion> ListMonthVersions(BookServices& services, int year, int month,
                                            HistoryRefusal* refused = nullptr);
// The months (year, month), oldest first, that have at least one kept version,
// whether their month file still exists or not (a month deleted by hand). A
// month whose folder is a link is not among them; a linked history folder has none.
std::vector<std::pair<int, int>> MonthsWithHistory(BookServices& services, HistoryRefusal* refused = nullptr);

// Keeps the month's current file as a version: None when kept, else why not
// (CannotKeep also when there is no file). keptAs receives the version's path.
HistoryRefusal KeepMonthVersion(BookServices& services, int year, int month, CString* keptAs = nullptr);

// Puts the version back as the month's file: the file it replaces is kept first,
// so a restore can itself be undone. False, with nothing changed, when there is no
// such version, it does not read as a month book, the file it replaces cannot be
// kept (refused says why, as it does for a history that was not read), or the file
// cannot be replaced. A version equal to the current file changes nothing and is true.
bool RestoreMonthVersion(BookServices& services, int year, int month, const std::string& time,
                         HistoryRefusal* refused = nullptr);

// The one way a month file is replaced. The new bytes are written to a temporary
// and flushed; the current file, if any and if its bytes differ from the new ones,
// is linked into the history; the temporary is renamed over the month file; the
// month's versions are pruned. A version that cannot be kept (the history is a
// link, cannot be made, or takes no copy) does not stop the replacement: the month
// file is the record. notKept then says why no version was kept (None when one
// was, or none was needed). current, when given, is what the caller knows of the
// file (its stamp), so that an unchanged file needs no reading to tell that the
// new bytes differ.
bool ReplaceMonthFile(BookServices& services, int year, int month, std::string_view bytes,
                      const MonthFileStamp* current = nullptr, HistoryRefusal* notKept = nullptr);

// A version read as the month's book, through its folder, with totals and
// calendar as ReadMonthBookAt gives them: BOOK_LOADED, BOOK_MISSING (gone, or the
// history refused) or BOOK_INVALID.
int ReadMonthVersion(MonthBook& book, BookServices& services, int year, int month,
                     const MonthVersion& version);

// A version and what it holds, as the history shows it (the 履歴 window, quillion
// history), read with the book's own reader: the read's result (BOOK_LOADED or why
// not), the grand total as the grid shows it, the number of filled cells (an
// amount other than 0 or a memo) and, when the month as it is now is given, the
// number of cells that differ from it (DifferingCells).
struct MonthVersionSummary {
    MonthVersion version;
    int status = BOOK_MISSING;
    long long grandTotal = 0;
    int filledCells = 0;
    int differingCells = -1; // -1: not compared
};
// read, when given, receives the version's book as it was read.
MonthVersionSummary SummarizeMonthVersion(BookServices& services, int year, int month,
                                          const MonthVersion& version, const MonthBook* now = nullptr,
                                          MonthBook* read = nullptr);

// The versions of one month read one after another, as a list of them is: from
// one opening of the month's folder, each version's bytes into one buffer kept
// between reads, so that a version costs one open of its file and its parse.
class MonthVersionReader {
public:
    MonthVersionReader(BookServices& services, int year, int month);
    // As ReadMonthVersion; identity, when given, receives what the file read was
    // (left as it is when none was opened).
    int Read(const MonthVersion& version, MonthBook& book, platform::FileIdentity* identity = nullptr);
    // As SummarizeMonthVersion; read, when given, receives the version's book.
    MonthVersionSummary Summarize(const MonthVersion& version, const MonthBook* now = nullptr,
                                  MonthBook* read = nullptr, platform::FileIdentity* identity = nullptr);
    // What the version's file is now, without reading it; false when that cannot be asked.
    bool Identify(const MonthVersion& version, platform::FileIdentity& identity) const;

private:
    BookServices& m_services;
    int m_year, m_month;
    HistoryFolder m_folder;
    std::string m_bytes;
    std::unique_ptr<MonthBook> m_book; // the book a summary reads into when given none
};

// Pruning. A version younger than 14 days stays; from 14 to 90 days old only the
// newest of each UTC day stays; older ones, only the newest of each UTC month.
// The newest version of all always stays. Times that are not version names are
// never removed. Returns the times to remove.
constexpr int HISTORY_KEEP_ALL_DAYS = 14;
constexpr int HISTORY_KEEP_DAILY_DAYS = 90;
std::vector<std::string> VersionsToPrune(const std::vector<std::string>& times, std::time_t now);
// Removes them for that month: regular files named as versions, in the real
// month folder, and nothing else.
void PruneMonthVersions(BookServices& services, int year, int month, std::time_t now);

// The UTC moment a version time names; false for a text that is not one.
bool ParseVersionTime(const std::string& time, std::time_t& utc);

// The steps of ReplaceMonthFile between which BookServices::m_replaceHooks.step
// is called.
enum class MonthReplaceStep {
    TemporaryWritten, // the new bytes are on disk, nothing else changed
    VersionKept,      // the current file is in the history too
    Replaced,         // the new file is the month's file
    Pruning,          // before each version that pruning removes
};
