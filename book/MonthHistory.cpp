#include "book/MonthHistory.h"

#include "book/BookServices.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <tuple>

void (*g_monthReplaceStepHook)(MonthReplaceStep step) = nullptr;

namespace {

void Step(MonthReplaceStep step) {
    if (g_monthReplaceStepHook) g_monthReplaceStepHook(step);
}

constexpr char kVersionSuffix[] = ".dat";

// The names (Shift-JIS) of a folder's entries that are folders, or else regular
// files. A name without a Shift-JIS form is left out: it would name another file.
std::vector<std::string> EntriesOf(const CString& folder, bool folders) {
    std::vector<std::string> names;
    std::string native, name;
    if (!platform::NativePath(folder, native)) return names;
    DIR* dir = ::opendir(native.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
        if (folders ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        if (platform::NameFromNative(entry->d_name, name)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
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

// What ReplaceMonthFile does between writing the temporary and renaming it.
struct Replacement {
    BookServices& services;
    int year, month;
    std::string_view bytes;
    const MonthFileStamp* current;
    CString path;
    bool kept = false;
};

// Whether the month file (identified as now) holds other bytes than the new
// ones. A stamp of this very file whose hash differs from theirs says so without
// reading (the stamp's hash is std::hash of the file's bytes); otherwise the file
// is read and compared, so an equal hash never passes for equal bytes.
bool DiffersFromNew(const Replacement& r, const platform::FileIdentity& now) {
    const MonthFileStamp* stamp = r.current;
    if (stamp && stamp->exists && stamp->year == r.year && stamp->month == r.month &&
        stamp->identity == now && stamp->hash != std::hash<std::string_view>{}(r.bytes))
        return true;
    std::string old;
    return !ReadWhole(r.path, old) || old != r.bytes;
}

bool KeepBeforeRename(void* context) {
    Replacement& r = *static_cast<Replacement*>(context);
    Step(MonthReplaceStep::TemporaryWritten);
    platform::FileIdentity now;
    if (!platform::IdentifyFile(r.path, now)) return errno == ENOENT; // a new month: nothing to keep
    if (!DiffersFromNew(r, now)) return true;                         // a save that changes nothing
    // A replacement killed after its link left this very file as the newest
    // version already: it is not kept twice.
    const auto versions = ListMonthVersions(r.services, r.year, r.month);
    platform::FileIdentity newest;
    if (!versions.empty() && platform::IdentifyFile(versions.front().path, newest) &&
        newest.device == now.device && newest.inode == now.inode) {
        r.kept = true; // kept all the same: the pruning it was to get follows
        return true;
    }
    if (!KeepMonthVersion(r.services, r.year, r.month)) return false;
    r.kept = true;
    Step(MonthReplaceStep::VersionKept);
    return true;
}

} // namespace

CString MonthHistoryRoot(BookServices& services) {
    return BookFolderPath(services) + "\\" + MONTH_HISTORY_FOLDER_NAME;
}

CString MonthHistoryFolder(BookServices& services, int year, int month) {
    CString folder;
    folder.Format("%s\\money%d_%02d.dat", static_cast<const char*>(MonthHistoryRoot(services)), year, month);
    return folder;
}

bool ParseVersionTime(const std::string& time, std::time_t& utc) {
    VersionKey key;
    if (!ParseVersionKey(time, key)) return false;
    utc = key.utc;
    return true;
}

std::vector<MonthVersion> ListMonthVersions(BookServices& services, int year, int month) {
    std::vector<std::pair<VersionKey, MonthVersion>> found;
    if (!IsBookMonth(year, month)) return {};
    const CString folder = MonthHistoryFolder(services, year, month);
    const std::size_t suffix = sizeof kVersionSuffix - 1;
    for (const std::string& name : EntriesOf(folder, false)) {
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kVersionSuffix) != 0)
            continue;
        const std::string time = name.substr(0, name.size() - suffix);
        VersionKey key;
        if (!ParseVersionKey(time, key)) continue; // a temporary of a copy, or something of another's
        found.push_back({key, {time, folder + "\\" + name.c_str()}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
    std::vector<MonthVersion> versions;
    for (auto& [key, version] : found) versions.push_back(std::move(version));
    return versions;
}

std::vector<std::pair<int, int>> MonthsWithHistory(BookServices& services) {
    std::vector<std::pair<int, int>> months;
    for (const std::string& name : EntriesOf(MonthHistoryRoot(services), true)) {
        int year = 0, month = 0;
        if (ParseMonthBookFileName(name.c_str(), year, month) &&
            !ListMonthVersions(services, year, month).empty())
            months.emplace_back(year, month);
    }
    std::sort(months.begin(), months.end());
    return months;
}

bool KeepMonthVersion(BookServices& services, int year, int month, CString* keptAs) {
    if (!IsBookMonth(year, month)) return false;
    const CString path = MonthBookPath(services, year, month);
    const CString folder = MonthHistoryFolder(services, year, month);
    // Both levels are made private; one that exists already is used as it is.
    platform::CreateFolder(MonthHistoryRoot(services), RECORD_FOLDER_MODE);
    platform::CreateFolder(folder, RECORD_FOLDER_MODE);
    char time[24];
    const std::time_t now = ::time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
    for (int n = 1; n <= 9999; ++n) {
        CString name = folder + "\\" + time;
        if (n > 1) name.AppendFormat("-%d", n);
        name += kVersionSuffix;
        // A link is made whole or not at all, and costs no bytes.
        if (CreateHardLink(name, path, nullptr)) {
            if (keptAs) *keptAs = name;
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return false; // no month file, or no history folder
        // Links are not possible here (another file system, one without links, a
        // file with too many): a copy, itself written whole before it gets its name.
        if (_access(name, 0) == 0) continue;
        std::string bytes;
        if (!ReadWhole(path, bytes) ||
            !platform::ReplaceFileContents(name, bytes.data(), bytes.size(), RECORD_REPLACE))
            return false;
        if (keptAs) *keptAs = name;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplaceMonthFile(BookServices& services, int year, int month, std::string_view bytes,
                      const MonthFileStamp* current) {
    if (!IsBookMonth(year, month)) {
        errno = EINVAL;
        return false;
    }
    Replacement replacement{services, year, month, bytes, current, MonthBookPath(services, year, month)};
    platform::ReplaceOptions options = RECORD_REPLACE;
    options.beforeRename = KeepBeforeRename;
    options.context = &replacement;
    if (!platform::ReplaceFileContents(replacement.path, bytes.data(), bytes.size(), options)) return false;
    Step(MonthReplaceStep::Replaced);
    if (replacement.kept) PruneMonthVersions(services, year, month, ::time(nullptr));
    return true;
}

bool RestoreMonthVersion(BookServices& services, int year, int month, const std::string& time) {
    for (const MonthVersion& version : ListMonthVersions(services, year, month)) {
        if (version.time != time) continue;
        std::string bytes;
        if (!ReadWhole(version.path, bytes)) return false;
        // Only a version the book can read goes back: an unreadable month file
        // would hide the month from the tool.
        const auto check = std::make_unique<MonthBook>();
        if (ParseMonthBook(*check, bytes) != BOOK_LOADED) return false;
        return OpenWhenFree([&] { return ReplaceMonthFile(services, year, month, bytes); });
    }
    errno = ENOENT;
    return false;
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
    const auto versions = ListMonthVersions(services, year, month);
    std::vector<std::string> times;
    for (const MonthVersion& version : versions) times.push_back(version.time);
    const auto removed = VersionsToPrune(times, now);
    for (const MonthVersion& version : versions) {
        if (std::find(removed.begin(), removed.end(), version.time) == removed.end()) continue;
        Step(MonthReplaceStep::Pruning);
        DeleteFile(version.path);
    }
}

MonthVersionSummary SummarizeMonthVersion(BookServices& services, int year, int month,
                                          const MonthVersion& version) {
    MonthVersionSummary summary;
    const auto book = std::make_unique<MonthBook>();
    book->m_layout = {BOOK_ITEM_COUNT, 7};
    summary.status = ReadMonthBookAt(*book, services, version.path, year, month);
    if (summary.status != BOOK_LOADED) return summary;
    unsigned grand = 0;
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item)
        grand += static_cast<unsigned>(book->m_anItemTotal[item]);
    summary.grandTotal = static_cast<int>(grand);
    for (int d = 0; d < book->m_nDayCount; ++d)
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item)
            summary.filledCells +=
                book->m_days[d].nAmount[item] != 0 || book->m_days[d].szMemo[item][0] != '\0';
    return summary;
}
