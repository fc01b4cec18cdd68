#include "book/MonthHistory.h"

#include "book/BookServices.h"
#include "book/CellMarks.h"
#include "book/HistoryFolder.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace {

void Step(BookServices& services, MonthReplaceStep step) {
    if (services.m_replaceHooks.step) services.m_replaceHooks.step(step);
}

constexpr char kVersionSuffix[] = ".dat";

// "money<year>_<mm>.dat", the month's folder in the history.
std::string MonthFolderName(int year, int month) {
    char name[32];
    std::snprintf(name, sizeof name, "money%d_%02d.dat", year, month);
    return name;
}

// The history folder, opened from the book folder (whose path the platform turns
// into the kernel's) without following a link; with create, made where missing.
HistoryFolder OpenHistoryRoot(BookServices& services, bool create, HistoryRefusal& why) {
    std::string native;
    if (!platform::NativePath(BookFolderPath(services), native)) {
        why = HistoryRefusal::CannotOpen;
        return {};
    }
    const HistoryFolder book = HistoryFolder::OpenPath(native, why);
    if (!book.IsOpen()) {
        if (create) why = HistoryRefusal::CannotOpen; // the book folder is gone
        return {};
    }
    return book.OpenChild(MONTH_HISTORY_FOLDER_NAME, create, why);
}

// The month's folder in the history, the same way. Not open and why None: the
// month has no history (and create was not asked).
HistoryFolder OpenMonthFolder(BookServices& services, int year, int month, bool create, HistoryRefusal& why) {
    const HistoryFolder root = OpenHistoryRoot(services, create, why);
    if (!root.IsOpen()) return {};
    return root.OpenChild(MonthFolderName(year, month).c_str(), create, why);
}

// A version time split into its moment and its number within that second (1 for
// the first, which carries no "-n").
struct VersionKey {
    std::time_t utc = 0;
    int n = 1;
};

bool ParseVersionKey(const std::string& time, VersionKey& key) {
    // "YYYYMMDDTHHMMSSZ", then optionally "-" and a number from 2.
    if (time.size() < 16 || time[8] != 'T' || time[15] != 'Z') return false;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        if (time[i] < '0' || time[i] > '9') return false;
    auto number = [&](int at, int digits) {
        int value = 0;
        for (int i = at; i < at + digits; ++i) value = value * 10 + (time[i] - '0');
        return value;
    };
    tm fields{};
    fields.tm_year = number(0, 4) - 1900;
    fields.tm_mon = number(4, 2) - 1;
    fields.tm_mday = number(6, 2);
    fields.tm_hour = number(9, 2);
    fields.tm_min = number(11, 2);
    fields.tm_sec = number(13, 2);
    if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 ||
        fields.tm_hour > 23 || fields.tm_min > 59 || fields.tm_sec > 60)
        return false;
    key.n = 1;
    if (time.size() > 16) {
        if (time[16] != '-' || time.size() > 21 || time.size() == 17 || time[17] == '0') return false;
        int n = 0;
        for (std::size_t i = 17; i < time.size(); ++i) {
            if (time[i] < '0' || time[i] > '9') return false;
            n = n * 10 + (time[i] - '0');
        }
        if (n < 2) return false;
        key.n = n;
    }
    key.utc = ::timegm(&fields);
    return true;
}

// Newest first: by moment, then by number within the second.
bool Newer(const VersionKey& a, const VersionKey& b) {
    return std::tie(a.utc, a.n) > std::tie(b.utc, b.n);
}

// A file's bytes whole, or false (gone, busy, unreadable).
bool ReadWhole(const char* path, std::string& bytes) {
    FILE* stream = OpenWhenFree([&] { return _fsopen(path, "rb", _SH_DENYNO); });
    if (!stream) return false;
    bytes.clear();
    char buffer[1 << 14];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > BOOK_FILE_MAX_BYTES) break;
    }
    const bool whole = !std::ferror(stream) && bytes.size() <= BOOK_FILE_MAX_BYTES;
    std::fclose(stream);
    return whole;
}

// The versions in a month's folder, newest first: (key, time).
std::vector<std::pair<VersionKey, std::string>> VersionsIn(const HistoryFolder& folder) {
    std::vector<std::pair<VersionKey, std::string>> found;
    const std::size_t suffix = sizeof kVersionSuffix - 1;
    for (const std::string& name : folder.Entries(false)) {
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kVersionSuffix) != 0)
            continue;
        std::string time = name.substr(0, name.size() - suffix);
        VersionKey key;
        if (!ParseVersionKey(time, key)) continue; // a temporary of a copy, or something of another's
        found.push_back({key, std::move(time)});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
    return found;
}

// Whether the month's folder holds a version: its first one found, unsorted.
bool HasVersion(const HistoryFolder& folder) {
    const std::size_t suffix = sizeof kVersionSuffix - 1;
    VersionKey key;
    for (const std::string& name : folder.Entries(false))
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kVersionSuffix) == 0 &&
            ParseVersionKey(name.substr(0, name.size() - suffix), key))
            return true;
    return false;
}

// The file name of a version in its folder; empty for a time that is no
// version's name (which could otherwise lead out of the folder).
std::string VersionFileName(const std::string& time) {
    VersionKey key;
    return ParseVersionKey(time, key) ? time + kVersionSuffix : std::string();
}

// Keeps the month file at path in the month's open folder, under the UTC time of now.
HistoryRefusal KeepVersionIn(const HistoryFolder& folder, const CString& path, CString* keptAs,
                             const CString& folderPath, std::string* keptName = nullptr) {
    std::string native;
    if (!platform::NativePath(path, native)) return HistoryRefusal::CannotKeep;
    char time[24];
    const std::time_t now = ::time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
    bool linking = true; // a link is made whole or not at all, and costs no bytes
    std::string copy;
    for (int n = 1; n <= 9999; ++n) {
        std::string name = time;
        if (n > 1) name += "-" + std::to_string(n);
        name += kVersionSuffix;
        bool made = linking && folder.Link(name.c_str(), native.c_str());
        if (linking && !made && errno != EEXIST) {
            if (errno == ENOENT) return HistoryRefusal::CannotKeep; // the month file went
            // Links are not possible here (another file system, one without links, a
            // file with too many): a copy, itself written whole before it gets its name.
            if (!ReadWhole(path, copy)) return HistoryRefusal::CannotKeep;
            linking = false;
        }
        if (!linking) made = folder.WriteNew(name.c_str(), copy);
        if (made) {
            if (keptAs) *keptAs = folderPath + "\\" + name.c_str();
            if (keptName) *keptName = name;
            return HistoryRefusal::None;
        }
        if (errno != EEXIST) return HistoryRefusal::CannotKeep;
    }
    return HistoryRefusal::CannotKeep;
}

// What ReplaceMonthFile does between writing the temporary and renaming it.
struct Replacement {
    BookServices& services;
    int year, month;
    std::string_view bytes;
    const MonthFileStamp* current;
    CString path;
    bool versionRequired; // no version kept, no replacement
    bool kept = false;
    HistoryRefusal notKept = HistoryRefusal::None;
    HistoryFolder folder{};      // the month's folder, open once a version is kept
    struct stat folderBefore {}; // that folder just before this replacement kept one
    std::string keptName{};      // the version this replacement made; empty: none made
};

// How many names the file at path has: more than one when the history holds it
// already (or the user linked it somewhere); 0 when it cannot be told.
nlink_t LinkCount(const CString& path) {
    std::string native;
    struct stat st {};
    return platform::NativePath(path, native) && ::stat(native.c_str(), &st) == 0 ? st.st_nlink : 0;
}

// What this process knows of a month folder's pruning since it last listed the
// folder: the folder as this process's own last change left it, the version that
// change kept, and the moment the calendar next moves a version into an older
// class. Until then, and while nobody else changes the folder, pruning would drop
// nothing: a version kept now never makes an older one go, for it falls in no
// older version's day or month. So a save lists the history only when the calendar
// could drop one or the folder changed behind it; pruning itself always lists.
struct PruneCalendar {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::string lastKept;
    ino_t lastKeptInode = 0;
    std::time_t dueAt = 0;
};
std::mutex g_calendarsLock;
std::vector<PruneCalendar> g_calendars; // the months saved lately, oldest first
constexpr std::size_t kCalendarsKept = 64;

constexpr std::time_t kDay = 86400;

// The first moment after now at which one of the versions moves from keeping all
// to keeping the newest of its day, or from that to the newest of its month.
std::time_t NextCalendarChange(const std::vector<std::string>& times, std::time_t now) {
    std::time_t due = std::numeric_limits<std::time_t>::max();
    for (const std::string& time : times) {
        VersionKey key;
        if (!ParseVersionKey(time, key)) continue;
        for (std::time_t age : {HISTORY_KEEP_ALL_DAYS * kDay, HISTORY_KEEP_DAILY_DAYS * kDay})
            if (key.utc + age > now) due = std::min(due, key.utc + age);
    }
    return due;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the replacement's version leaves nothing to prune by what this process
// last listed; if so, the calendar takes the new version in.
bool NothingToPrune(const Replacement& r, const struct stat& after, std::time_t now) {
    VersionKey kept;
    if (r.keptName.empty() ||
        !ParseVersionKey(r.keptName.substr(0, r.keptName.size() - (sizeof kVersionSuffix - 1)), kept))
        return false;
    const std::lock_guard<std::mutex> guard(g_calendarsLock);
    for (PruneCalendar& c : g_calendars) {
        if (c.device != after.st_dev || c.inode != after.st_ino) continue;
        dev_t device = 0;
        ino_t inode = 0;
        if (!SameTime(c.modified, r.folderBefore.st_mtim) || now >= c.dueAt ||
            !r.folder.Identify(c.lastKept.c_str(), device, inode) || inode != c.lastKeptInode)
            return false;
        if (!r.folder.Identify(r.keptName.c_str(), device, inode)) return false;
        c.modified = after.st_mtim;
        c.lastKept = r.keptName;
        c.lastKeptInode = inode;
        c.dueAt = std::min(c.dueAt, kept.utc + HISTORY_KEEP_ALL_DAYS * kDay);
        return true;
    }
    return false;
}

void RememberCalendar(const Replacement& r, const std::vector<std::string>& times, std::time_t now) {
    struct stat st {};
    dev_t device = 0;
    ino_t inode = 0;
    if (r.keptName.empty() || !r.folder.Status(st) || !r.folder.Identify(r.keptName.c_str(), device, inode))
        return;
    const std::lock_guard<std::mutex> guard(g_calendarsLock);
    std::erase_if(g_calendars,
                  [&](const PruneCalendar& c) { return c.device == st.st_dev && c.inode == st.st_ino; });
    if (g_calendars.size() >= kCalendarsKept) g_calendars.erase(g_calendars.begin());
    g_calendars.push_back(
        {st.st_dev, st.st_ino, st.st_mtim, r.keptName, inode, NextCalendarChange(times, now)});
}

// Prunes the month's versions after a replacement kept one, through the folder it
// kept it in, unless the calendar says nothing would go.
void PruneAfterKeeping(BookServices& services, const Replacement& r, std::time_t now) {
    if (!r.folder.IsOpen()) return;
    struct stat after {};
    if (r.folder.Status(after) && NothingToPrune(r, after, now)) return;
    std::vector<std::string> times;
    for (auto& [key, time] : VersionsIn(r.folder)) times.push_back(std::move(time));
    const std::vector<std::string> removed = VersionsToPrune(times, now);
    for (const std::string& time : removed) {
        Step(services, MonthReplaceStep::Pruning);
        r.folder.RemoveFile(VersionFileName(time).c_str());
    }
    const std::set<std::string> gone(removed.begin(), removed.end());
    std::erase_if(times, [&](const std::string& time) { return gone.count(time) > 0; });
    RememberCalendar(r, times, now);
}

// Whether the month file (identified as now) holds other bytes than the new
// ones. A stamp of this very file whose hash differs from theirs says so without
// reading; otherwise the file is read and compared, so an equal hash never
// passes for equal bytes.
bool DiffersFromNew(const Replacement& r, const platform::FileIdentity& now) {
    const MonthFileStamp* stamp = r.current;
    if (stamp && stamp->exists && stamp->year == r.year && stamp->month == r.month &&
        stamp->identity == now && stamp->hash != MonthFileHash(r.bytes))
        return true;
    std::string old;
    return !ReadWhole(r.path, old) || old != r.bytes;
}

// The version is kept where the history can take it; where it cannot (a linked
// or unmakeable folder, no room for a copy) a save goes on all the same, for the
// month file is the record and the version only a convenience, and says why.
bool KeepBeforeRename(void* context) {
    Replacement& r = *static_cast<Replacement*>(context);
    Step(r.services, MonthReplaceStep::TemporaryWritten);
    platform::FileIdentity now;
    if (!platform::IdentifyFile(r.path, now)) return errno == ENOENT; // a new month: nothing to keep
    if (!DiffersFromNew(r, now)) return true;                         // a save that changes nothing
    HistoryFolder folder = OpenMonthFolder(r.services, r.year, r.month, true, r.notKept);
    if (folder.IsOpen()) {
        // A replacement killed after its link left this very file as the newest
        // version already: it is not kept twice. Only a file with another name
        // can be a version already, so a file with one needs no listing.
        if (LinkCount(r.path) != 1) {
            const auto versions = VersionsIn(folder);
            dev_t device = 0;
            ino_t inode = 0;
            if (!versions.empty() &&
                folder.Identify(VersionFileName(versions.front().second).c_str(), device, inode) &&
                device == now.device && inode == now.inode) {
                r.kept = true; // kept all the same: the pruning it was to get follows
                r.folder = std::move(folder);
                return true;
            }
        }
        folder.Status(r.folderBefore);
        r.notKept = KeepVersionIn(folder, r.path, nullptr, MonthHistoryFolder(r.services, r.year, r.month),
                                  &r.keptName);
    }
    if (r.notKept != HistoryRefusal::None) return !r.versionRequired;
    r.kept = true;
    r.folder = std::move(folder);
    Step(r.services, MonthReplaceStep::VersionKept);
    return true;
}

bool Replace(BookServices& services, int year, int month, std::string_view bytes,
             const MonthFileStamp* current, bool versionRequired, HistoryRefusal* notKept) {
    if (notKept) *notKept = HistoryRefusal::None;
    if (!IsBookMonth(year, month)) {
        errno = EINVAL;
        return false;
    }
    const CString path = MonthBookPath(services, year, month);
    Replacement replacement{services, year, month, bytes, current, path, versionRequired};
    platform::ReplaceOptions options = RECORD_REPLACE;
    options.beforeRename = KeepBeforeRename;
    options.context = &replacement;
    options.setFileMode = services.m_replaceHooks.setFileMode;
    const bool replaced =
        platform::ReplaceFileContents(replacement.path, bytes.data(), bytes.size(), options);
    if (notKept) *notKept = replacement.notKept;
    if (!replaced) return false;
    Step(services, MonthReplaceStep::Replaced);
    if (replacement.kept) PruneAfterKeeping(services, replacement, ::time(nullptr));
    return true;
}

} // namespace

CString MonthHistoryRoot(BookServices& services) {
    return BookFolderPath(services) + "\\" + MONTH_HISTORY_FOLDER_NAME;
}

CString MonthHistoryFolder(BookServices& services, int year, int month) {
    return MonthHistoryRoot(services) + "\\" + MonthFolderName(year, month).c_str();
}

const char* HistoryRefusalText(HistoryRefusal refusal) {
    switch (refusal) {
    case HistoryRefusal::None:
        return "";
    case HistoryRefusal::Linked:
        return "履歴フォルダーがリンクのため";
    case HistoryRefusal::NotAFolder:
        return "履歴フォルダーの場所にフォルダーでないものがあるため";
    case HistoryRefusal::CannotOpen:
        return "履歴フォルダーを作成できないため";
    case HistoryRefusal::CannotKeep:
        return "履歴フォルダーに書き込めないため";
    }
    return "";
}

bool ParseVersionTime(const std::string& time, std::time_t& utc) {
    VersionKey key;
    if (!ParseVersionKey(time, key)) return false;
    utc = key.utc;
    return true;
}

std::vector<MonthVersion> ListMonthVersions(BookServices& services, int year, int month,
                                            HistoryRefusal* refused) {
    if (refused) *refused = HistoryRefusal::None;
    if (!IsBookMonth(year, month)) return {};
    HistoryRefusal why = HistoryRefusal::None;
    const HistoryFolder folder = OpenMonthFolder(services, year, month, false, why);
    if (refused) *refused = why;
    const CString path = MonthHistoryFolder(services, year, month);
    std::vector<MonthVersion> versions;
    for (auto& [key, time] : VersionsIn(folder)) {
        const std::string name = VersionFileName(time);
        versions.push_back({std::move(time), path + "\\" + name.c_str()});
    }
    return versions;
}

std::vector<std::pair<int, int>> MonthsWithHistory(BookServices& services, HistoryRefusal* refused) {
    HistoryRefusal why = HistoryRefusal::None;
    const HistoryFolder root = OpenHistoryRoot(services, false, why);
    if (refused) *refused = why;
    std::vector<std::pair<int, int>> months;
    for (const std::string& name : root.Entries(true)) {
        int year = 0, month = 0;
        HistoryRefusal ignored = HistoryRefusal::None;
        if (ParseMonthBookFileName(name.c_str(), year, month) &&
            HasVersion(root.OpenChild(name.c_str(), false, ignored)))
            months.emplace_back(year, month);
    }
    std::sort(months.begin(), months.end());
    return months;
}

HistoryRefusal KeepMonthVersion(BookServices& services, int year, int month, CString* keptAs) {
    if (!IsBookMonth(year, month)) return HistoryRefusal::CannotKeep;
    HistoryRefusal why = HistoryRefusal::None;
    const HistoryFolder folder = OpenMonthFolder(services, year, month, true, why);
    if (!folder.IsOpen()) return why;
    return KeepVersionIn(folder, MonthBookPath(services, year, month), keptAs,
                         MonthHistoryFolder(services, year, month));
}

bool ReplaceMonthFile(BookServices& services, int year, int month, std::string_view bytes,
                      const MonthFileStamp* current, HistoryRefusal* notKept) {
    return Replace(services, year, month, bytes, current, false, notKept);
}

bool RestoreMonthVersion(BookServices& services, int year, int month, const std::string& time,
                         HistoryRefusal* refused) {
    if (refused) *refused = HistoryRefusal::None;
    HistoryRefusal why = HistoryRefusal::None;
    const std::string name = VersionFileName(time);
    const HistoryFolder folder =
        IsBookMonth(year, month) ? OpenMonthFolder(services, year, month, false, why) : HistoryFolder();
    if (refused) *refused = why;
    std::string bytes;
    if (name.empty() || !folder.IsOpen() || !folder.Read(name.c_str(), BOOK_FILE_MAX_BYTES, bytes)) {
        errno = ENOENT;
        return false;
    }
    // Only a version the book can read goes back: an unreadable month file
    // would hide the month from the tool.
    const auto check = std::make_unique<MonthBook>();
    if (ParseMonthBook(*check, bytes) != BOOK_LOADED) return false;
    // The file it replaces must be kept, so that the restore can be undone: unlike
    // a save, a restore loses nothing by not happening.
    return OpenWhenFree([&] { return Replace(services, year, month, bytes, nullptr, true, refused); });
}

std::vector<std::string> VersionsToPrune(const std::vector<std::string>& times, std::time_t now) {
    std::vector<std::pair<VersionKey, const std::string*>> versions;
    for (const std::string& time : times) {
        VersionKey key;
        if (ParseVersionKey(time, key)) versions.push_back({key, &time});
    }
    std::sort(versions.begin(), versions.end(),
              [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
    // Newest first, so the first version met in a day or a month is the one of it that stays.
    std::set<int> days, months;
    std::vector<std::string> removed;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const std::time_t utc = versions[i].first.utc;
        tm fields{};
        gmtime_r(&utc, &fields);
        const int day = (fields.tm_year + 1900) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday;
        const int month = (fields.tm_year + 1900) * 100 + fields.tm_mon + 1;
        const bool newestOfDay = days.insert(day).second;
        const bool newestOfMonth = months.insert(month).second;
        const std::time_t age = now - utc;
        bool keep = i == 0 || age < std::time_t{HISTORY_KEEP_ALL_DAYS} * 86400;
        if (!keep) keep = age < std::time_t{HISTORY_KEEP_DAILY_DAYS} * 86400 ? newestOfDay : newestOfMonth;
        if (!keep) removed.push_back(*versions[i].second);
    }
    return removed;
}

void PruneMonthVersions(BookServices& services, int year, int month, std::time_t now) {
    HistoryRefusal why = HistoryRefusal::None;
    const HistoryFolder folder = OpenMonthFolder(services, year, month, false, why);
    if (!folder.IsOpen()) return;
    std::vector<std::string> times;
    for (auto& [key, time] : VersionsIn(folder)) times.push_back(std::move(time));
    for (const std::string& time : VersionsToPrune(times, now)) {
        Step(services, MonthReplaceStep::Pruning);
        folder.RemoveFile(VersionFileName(time).c_str());
    }
}

int ReadMonthVersion(MonthBook& book, BookServices& services, int year, int month,
                     const MonthVersion& version) {
    return MonthVersionReader(services, year, month).Read(version, book);
}

MonthVersionSummary SummarizeMonthVersion(BookServices& services, int year, int month,
                                          const MonthVersion& version, const MonthBook* now,
                                          MonthBook* read) {
    return MonthVersionReader(services, year, month).Summarize(version, now, read);
}

MonthVersionReader::MonthVersionReader(BookServices& services, int year, int month)
    : m_services(services), m_year(year), m_month(month) {
    HistoryRefusal why = HistoryRefusal::None;
    if (IsBookMonth(year, month)) m_folder = OpenMonthFolder(services, year, month, false, why);
}

int MonthVersionReader::Read(const MonthVersion& version, MonthBook& book, platform::FileIdentity* identity) {
    book.ClearDays();
    const std::string name = VersionFileName(version.time);
    if (name.empty() || !m_folder.IsOpen() ||
        !m_folder.Read(name.c_str(), BOOK_FILE_MAX_BYTES, m_bytes, identity))
        return BOOK_MISSING;
    return ReadMonthBookText(book, m_services, m_bytes, m_year, m_month);
}

bool MonthVersionReader::Identify(const MonthVersion& version, platform::FileIdentity& identity) const {
    const std::string name = VersionFileName(version.time);
    return !name.empty() && m_folder.IsOpen() && m_folder.Identify(name.c_str(), identity);
}

MonthVersionSummary MonthVersionReader::Summarize(const MonthVersion& version, const MonthBook* now,
                                                  MonthBook* read, platform::FileIdentity* identity) {
    MonthVersionSummary summary{version};
    if (!read && !m_book) m_book = std::make_unique<MonthBook>();
    MonthBook* const book = read ? read : m_book.get();
    // A blank book copied over it, not one made anew for each version: a book is
    // some 40 KB, and a list reads thousands.
    static const MonthBook blank = [] {
        MonthBook made{};
        made.m_layout = {BOOK_ITEM_COUNT, 7};
        return made;
    }();
    *book = blank;
    summary.status = Read(version, *book, identity);
    if (summary.status != BOOK_LOADED) return summary;
    summary.grandTotal = book->GrandTotal();
    for (int d = 0; d < book->m_nDayCount; ++d)
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item)
            summary.filledCells +=
                book->m_days[d].nAmount[item] != 0 || book->m_days[d].szMemo[item][0] != '\0';
    if (now) summary.differingCells = DifferingCells(*book, *now).Count();
    return summary;
}
