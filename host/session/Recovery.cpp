/*
 * Stores unsaved books as month files in one folder and later puts them back. Keep writes a file
 * whose name carries year and month, Pending finds the files by parsing those names, and Restore
 * or Discard takes one of the entries found. The folder path is the one state held, fixed at
 * construction; the rest is read from disk at each call.
 */
#include "host/session/Recovery.h"

#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/RecordFiles.h"
#include "contract/HostBookServices.h"
#include "host/session/UserFolders.h"
#include "platform/core/Files.h"
#include "platform/core/Sjis.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool ToSjis(const std::string& utf8, std::string& sjis) {
    return platform::Utf8ToSjisExact(utf8, sjis);
}

} // namespace

RecoveryStore::RecoveryStore(const std::string& dataFolder, const std::string& stateHome) {
    if (!stateHome.empty()) m_folder = stateHome + "/quillion/recovery/" + DataFolderKey(dataFolder);
}

std::string RecoveryStore::DefaultStateHome() {
    return XdgStateHome();
}

// A year and month of 2024 and 3 give the name "/money2024_03.dat". where is set before the write,
// so it names the intended file even when the write fails, but it is untouched when there is no
// store or the month is not valid.
bool RecoveryStore::Keep(const BookRecovery& book, std::string& where) const {
    if (m_folder.empty() || !IsBookMonth(book.year, book.month)) return false;
    MakePrivateFolders(m_folder); // a folder that cannot be made shows as a failed write
    char name[32];
    std::snprintf(name, sizeof name, "/money%04d_%02d.dat", book.year, book.month);
    where = m_folder + name;
    std::string path;
    return ToSjis(where, path) &&
           platform::ReplaceFileContents(path.c_str(), book.text, book.size, RECORD_REPLACE);
}

std::vector<RecoveryStore::Kept> RecoveryStore::Pending() const {
    std::vector<Kept> kept;
    std::error_code error;
    if (m_folder.empty()) return kept;
    // A folder that does not exist sets error and yields an empty range, so nothing is pending.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        int year = 0, month = 0;
        if (entry.is_regular_file(error) &&
            ParseMonthBookFileName(entry.path().filename().c_str(), year, month))
            kept.push_back({year, month, entry.path().string()});
    }
    // Directory order is unspecified, so the books are sorted: December 2023 comes before January
    // 2024.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });
    return kept;
}

bool RecoveryStore::Restore(const Kept& kept, CToolHost& host, std::string& keptAs) const {
    std::string path;
    if (!ToSjis(kept.path, path)) return false;
    MonthBook book;
    book.m_layout = {BOOK_ITEM_COUNT, 7};
    HostBookServices services(&host);
    // Anything but a full load stops here, before the month's own file is touched, and the kept
    // book stays.
    if (ReadMonthBookAt(book, services, path.c_str(), kept.year, kept.month) != BOOK_LOADED) return false;
    MonthFileStamp noFile; // of no month: whatever the month's file holds now is kept aside
    CString other;
    if (WriteMonthBook(book, services, kept.year, kept.month, &noFile, &other) != BookSaveResult::Written)
        return false;
    keptAs.clear();
    // other is empty when the writer set no earlier file aside, and keptAs then stays empty.
    if (!other.IsEmpty()) platform::NativePath(other, keptAs); // as the file system spells it
    return Discard(kept);
}

// Also false when the file is already gone, because remove reports whether it deleted something.
bool RecoveryStore::Discard(const Kept& kept) const {
    std::error_code error;
    return std::filesystem::remove(kept.path, error);
}
