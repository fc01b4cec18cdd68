#include "book/MonthBookSave.h"

#include "book/BookServices.h"
#include "book/MonthHistory.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

namespace {

// Whether the file at path is still what the stamp says: the same file as the
// stamp saw it, or one with the same bytes (a sync tool's rewrite). A file that
// is not there any more is nothing to keep.
bool StillAsStamped(const char* path, const MonthFileStamp& stamp) {
    platform::FileIdentity now;
    if (!platform::IdentifyFile(path, now) && errno == ENOENT) return true;
    if (!stamp.exists) return false;
    if (now == stamp.identity) return true;
    std::string_view bytes;
    return now.size == stamp.identity.size && ReadMonthFileBytes(path, bytes) &&
           MonthFileHash(bytes) == stamp.hash;
}

// Keeps the file at path under a conflict name beside it: a second hard link,
// which holds the very bytes however many, or a copy where links cannot be made.
bool KeepOtherVersion(const CString& path, CString& keptAs) {
    char when[32];
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, ".conflict-%Y%m%d-%H%M%S", &local);
    for (int n = 1; n <= 99; ++n) {
        CString name = path + when;
        if (n > 1) name.AppendFormat("-%d", n);
        if (_access(name, 0) == 0) continue;
        std::string_view bytes;
        if (!CreateHardLink(name, path, nullptr) &&
            !(ReadMonthFileBytes(path, bytes) &&
              platform::ReplaceFileContents(name, bytes.data(), bytes.size(), RECORD_REPLACE)))
            return false;
        keptAs = name;
        return true;
    }
    return false;
}

} // namespace

BookSaveResult WriteMonthBook(const MonthBook& book, BookServices& services, int year, int month,
                              MonthFileStamp* stamp, CString* keptAs, HistoryRefusal* versionNotKept) {
    if (keptAs) keptAs->Empty();
    if (versionNotKept) *versionNotKept = HistoryRefusal::None;
    if (!IsBookMonth(year, month)) return BookSaveResult::InvalidMonth;
    const std::string out = FormatMonthBook(book, services, year, month);
    const CString path = MonthBookPath(services, year, month);
    MonthFileStamp expected = MonthFileStamp::Absent(year, month);
    CString kept;
    if (stamp) {
        if (stamp->year == year && stamp->month == month) expected = *stamp;
        if (!StillAsStamped(path, expected) && !KeepOtherVersion(path, kept))
            return BookSaveResult::CannotWrite;
    }
    // The file it replaces goes into the month's history on the way.
    if (!OpenWhenFree([&] {
            return ReplaceMonthFile(services, year, month, out, stamp ? &expected : nullptr, versionNotKept);
        })) {
        // A failed replace leaves the month's file as it was, so it still holds
        // what the conflict copy holds: kept, that copy would be one more stray
        // at every retry of the save.
        if (!kept.IsEmpty()) ::DeleteFile(kept);
        return BookSaveResult::CannotWrite;
    }
    if (keptAs) *keptAs = kept;
    if (stamp) {
        // Taken once the save has done everything it does to the file. The rename
        // and the history's link move change times, but the link is made to the
        // file replaced and pruning removes older versions only: nothing of this
        // save moves the new file's identity after this, so the next save does
        // not take it for another writer's.
        *stamp = MonthFileStamp::Absent(year, month);
        stamp->exists = platform::IdentifyFile(path, stamp->identity);
        stamp->hash = MonthFileHash(out);
    }
    return BookSaveResult::Written;
}
