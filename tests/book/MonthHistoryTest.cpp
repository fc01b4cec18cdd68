// A month's history: the versions its saves keep (and the no-op saves do not),
// the pruning calendar, restores, and the month file and its history after a
// process killed at each step of a replacement.
#include "book/MonthHistory.h"
#include "book/CellMarks.h"
#include "tests/book/BookFixture.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string VersionName(std::time_t utc, int n = 1) {
    tm fields{};
    gmtime_r(&utc, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &fields);
    return n > 1 ? std::string(text) + "-" + std::to_string(n) : std::string(text);
}

class MonthHistoryTest : public BookTest {
protected:
    void SetUp() override {
        StartBook(1, 5, 2);
        std::memcpy(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames);
    }
    std::vector<MonthVersion> Versions(int year = 2010, int month = 1) {
        return ListMonthVersions(host, year, month);
    }
    std::string VersionBytes(const MonthVersion& v) { return ReadWholeFile(NativeOf(v.path)); }
    static std::string NativeOf(const CString& path) {
        std::string native;
        platform::NativePath(path, native);
        return native;
    }
    std::string HistoryFolder(int year = 2010, int month = 1) {
        return NativeOf(MonthHistoryFolder(host, year, month));
    }
    // A version file put there by hand, as an earlier save would have left it.
    void PlantVersion(const std::string& time, const std::string& bytes, int year = 2010, int month = 1) {
        std::filesystem::create_directories(HistoryFolder(year, month));
        WriteWholeFile(HistoryFolder(year, month) + "/" + time + ".dat", bytes);
    }
};

TEST_F(MonthHistoryTest, SavesKeepTheVersionTheyReplaceAndNoOpSavesKeepNothing) {
    MonthFileStamp stamp;
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp), BookSaveResult::Written);
    EXPECT_FALSE(
        std::filesystem::exists(host.BookFolder() + "/history")); // a new month has nothing before it
    const std::string first = FileOf(2010, 1);

    // The same bytes again, known by the stamp and, without one, by reading the file.
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp), BookSaveResult::Written);
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    EXPECT_TRUE(Versions().empty());

    struct stat before {};
    ASSERT_EQ(::stat(host.BookFile(2010, 1).c_str(), &before), 0);
    book->m_days[0].nAmount[0] = 1234;
    const std::time_t start = ::time(nullptr);
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp), BookSaveResult::Written);
    auto versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(VersionBytes(versions[0]), first);
    std::time_t kept = 0;
    ASSERT_TRUE(ParseVersionTime(versions[0].time, kept)) << versions[0].time;
    EXPECT_GE(kept, start);
    EXPECT_LE(kept, ::time(nullptr));
    // The very file that was replaced, under a second name: no bytes copied.
    struct stat version {};
    ASSERT_EQ(::stat(NativeOf(versions[0].path).c_str(), &version), 0);
    EXPECT_EQ(version.st_ino, before.st_ino);
    EXPECT_EQ(version.st_mode & 07777, 0600u);
    for (const std::string& folder : {host.BookFolder() + "/history", HistoryFolder()}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }

    // Saves quicker than a second apart still keep every version, newest first.
    const std::string second = FileOf(2010, 1);
    book->m_days[0].nAmount[0] = 99;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string third = FileOf(2010, 1);
    book->m_days[0].nAmount[0] = 7;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    versions = Versions();
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(VersionBytes(versions[0]), third);
    EXPECT_EQ(VersionBytes(versions[1]), second);
    EXPECT_EQ(VersionBytes(versions[2]), first);
    EXPECT_TRUE(Versions(2010, 2).empty()); // another month's history is its own
}

// Every file under a folder, with its bytes: what a history operation must leave
// alone outside the real history folder.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files[entry.path().string()] = ReadWholeFile(entry.path());
    return files;
}

struct RefusedHistoryCase {
    const char* label;
    HistoryRefusal refusal;
    // Puts something where the history goes; outside is a folder elsewhere, holding
    // old files named as versions, which pruning would thin out if it got there.
    void (*plant)(const std::string& history, const std::string& month, const std::string& outside);
};

class RefusedHistory : public MonthHistoryTest, public ::testing::WithParamInterface<RefusedHistoryCase> {};

// A history that is a link (the folder, or the month's folder in it), or not a
// folder at all: the save writes the month all the same and says why no version
// was kept; nothing is listed, restored, made or removed through the link.
TEST_P(RefusedHistory, TheSaveSucceedsAndNothingOutsideIsTouched) {
    const RefusedHistoryCase& c = GetParam();
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    TempDir elsewhere;
    const std::string outside = elsewhere.File("outside");
    const std::time_t monthAgo = ::time(nullptr) - 30 * 86400;
    std::filesystem::create_directories(outside + "/money2010_01.dat");
    for (const std::string& folder : {outside, outside + "/money2010_01.dat"}) {
        WriteWholeFile(folder + "/" + VersionName(monthAgo) + ".dat", BookText("#01 5", ""));
        WriteWholeFile(folder + "/" + VersionName(monthAgo - 60) + ".dat", "not a month book");
        WriteWholeFile(folder + "/" + VersionName(monthAgo - 120) + ".dat", "nor this");
    }
    c.plant(host.BookFolder() + "/history", HistoryFolder(), outside);
    const auto before = FilesUnder(outside);

    book->m_days[0].nAmount[0] = 1234;
    HistoryRefusal notKept = HistoryRefusal::None;
    EXPECT_EQ(WriteMonthBook(*book, host, 2010, 1, nullptr, nullptr, &notKept), BookSaveResult::Written);
    EXPECT_EQ(notKept, c.refusal);
    EXPECT_NE(FileOf(2010, 1).find("@1\n1234,"), std::string::npos);

    HistoryRefusal refused = HistoryRefusal::None;
    EXPECT_TRUE(ListMonthVersions(host, 2010, 1, &refused).empty());
    EXPECT_EQ(refused, c.refusal);
    EXPECT_TRUE(MonthsWithHistory(host).empty());
    EXPECT_FALSE(RestoreMonthVersion(host, 2010, 1, VersionName(monthAgo), &refused));
    EXPECT_EQ(refused, c.refusal);
    PruneMonthVersions(host, 2010, 1, ::time(nullptr));
    EXPECT_NE(FileOf(2010, 1).find("@1\n1234,"), std::string::npos);
    EXPECT_EQ(FilesUnder(outside), before);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, RefusedHistory,
    ::testing::Values(
        RefusedHistoryCase{"HistoryFolderLinked", HistoryRefusal::Linked,
                           [](const std::string& history, const std::string&, const std::string& outside) {
                               std::filesystem::create_directory_symlink(outside, history);
                           }},
        RefusedHistoryCase{
            "MonthFolderLinked", HistoryRefusal::Linked,
            [](const std::string& history, const std::string& month, const std::string& outside) {
                std::filesystem::create_directories(history);
                std::filesystem::create_directory_symlink(outside + "/money2010_01.dat", month);
            }},
        RefusedHistoryCase{"HistoryIsAFile", HistoryRefusal::NotAFolder,
                           [](const std::string& history, const std::string&, const std::string&) {
                               WriteWholeFile(history, "a stray file where the history goes");
                           }},
        RefusedHistoryCase{"MonthFolderIsAFile", HistoryRefusal::NotAFolder,
                           [](const std::string& history, const std::string& month, const std::string&) {
                               std::filesystem::create_directories(history);
                               WriteWholeFile(month, "a file where the month's history folder goes");
                           }}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs the save as a user the folder modes bind: the test itself, or, as root
// (whom no mode stops), a child that has become nobody and owns the data folder.
// The child's answer comes back as its exit status: the notKept value, or 99
// when the month was not written.
int SaveAsModesBind(const std::function<int()>& save, const std::string& dataFolder) {
    if (::geteuid() != 0) return save();
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return -1;
    if (::chown(dataFolder.c_str(), kNobody, kNobody) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(98);
        ::_exit(save());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A history the user cannot write into (its folder, or the month's folder in it,
// read-only) does not stop the save: the month is written and the save says why
// no version was kept.
TEST_F(MonthHistoryTest, AReadOnlyHistorySavesAndSaysNoVersionWasKept) {
    struct Case {
        const char* folder; // made read-only, below the book folder
        HistoryRefusal refusal;
    };
    for (const Case& c : {Case{"history", HistoryRefusal::CannotOpen},
                          Case{"history/money2010_01.dat", HistoryRefusal::CannotKeep}}) {
        SCOPED_TRACE(c.folder);
        book->m_days[0].nAmount[0] = 1;
        ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
        const std::string folder = host.BookFolder() + "/" + c.folder;
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
        const std::size_t versionsBefore = Versions().size();

        book->m_days[0].nAmount[0] = 4321;
        const int notKept = SaveAsModesBind(
            [&] {
                HistoryRefusal why = HistoryRefusal::None;
                if (WriteMonthBook(*book, host, 2010, 1, nullptr, nullptr, &why) != BookSaveResult::Written)
                    return 99;
                return static_cast<int>(why);
            },
            host.DataFolder());
        EXPECT_EQ(notKept, static_cast<int>(c.refusal));
        EXPECT_STRNE(HistoryRefusalText(c.refusal), "");
        EXPECT_NE(FileOf(2010, 1).find("@1\n4321,"), std::string::npos);
        EXPECT_EQ(Versions().size(), versionsBefore);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    }
}

// Inside the real month folder, pruning removes regular files named as versions
// and nothing else: a link or a folder under a version's name stays, and so does
// what the link leads to.
TEST_F(MonthHistoryTest, PruningRemovesOnlyRegularVersionFiles) {
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string first = FileOf(2010, 1);
    TempDir elsewhere;
    const std::string target = elsewhere.File("not-a-version.txt");
    WriteWholeFile(target, "someone else's file");
    const std::time_t monthAgo = ::time(nullptr) - 30 * 86400;
    PlantVersion(VersionName(monthAgo), "newest of the day");
    PlantVersion(VersionName(monthAgo - 60), "pruned");
    const std::string link = HistoryFolder() + "/" + VersionName(monthAgo - 120) + ".dat";
    const std::string folder = HistoryFolder() + "/" + VersionName(monthAgo - 180) + ".dat";
    std::filesystem::create_symlink(target, link);
    std::filesystem::create_directory(folder);

    book->m_days[0].nAmount[0] = 1234;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    std::set<std::string> kept;
    for (const MonthVersion& v : Versions()) kept.insert(VersionBytes(v));
    EXPECT_EQ(kept, (std::set<std::string>{first, "newest of the day"}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadWholeFile(target), "someone else's file");
}

// Where a link cannot be made (the month file lies on another file system behind a
// symbolic link), the version is a copy, made whole before it gets its name.
TEST_F(MonthHistoryTest, AVersionIsACopyWhereLinksAreNotPossible) {
    char pattern[] = "/dev/shm/kbx-history-XXXXXX";
    if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    const std::string elsewhere = std::string(pattern) + "/january.dat";
    struct stat shm {
    }, here{};
    ::stat(pattern, &shm);
    ::stat(host.BookFolder().c_str(), &here);
    if (shm.st_dev == here.st_dev) {
        std::filesystem::remove_all(pattern);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string first = FileOf(2010, 1);
    std::filesystem::copy_file(host.BookFile(2010, 1), elsewhere);
    std::filesystem::remove(host.BookFile(2010, 1));
    std::filesystem::create_symlink(elsewhere, host.BookFile(2010, 1));
    book->m_days[0].nAmount[0] = 1234;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const auto versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(VersionBytes(versions[0]), first);
    struct stat st {};
    ASSERT_EQ(::stat(NativeOf(versions[0].path).c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(std::filesystem::is_symlink(host.BookFile(2010, 1)));
    EXPECT_NE(ReadWholeFile(elsewhere).find("@1\n1234,"), std::string::npos);
    std::filesystem::remove_all(pattern);
}

// The calendar of pruning, seen from 2026-11-30 12:00 UTC: all of the last 14
// days, the newest of each day to 90 days, the newest of each month before.
TEST(MonthHistoryPruning, KeepsTheCalendarsVersions) {
    tm nowFields{};
    nowFields.tm_year = 2026 - 1900;
    nowFields.tm_mon = 10;
    nowFields.tm_mday = 30;
    nowFields.tm_hour = 12;
    const std::time_t now = ::timegm(&nowFields);
    const std::vector<std::pair<std::string, bool>> table = {
        {"20271201T000000Z", true},    // from a clock that ran ahead: the newest of all
        {"20261130T115959Z", true},    // the last 14 days: every one
        {"20261117T100000Z", true},    //
        {"20261117T090000Z", true},    //
        {"20261116T120001Z", true},    // a second short of 14 days
        {"20261116T120000Z", false},   // 14 days old, and not the newest of its day
        {"20261110T230000Z", true},    // 14 to 90 days: the newest of each UTC day
        {"20261110T080000Z-2", false}, //
        {"20261110T080000Z", false},   //
        {"20261105T080000Z-2", true},  // the later of one second's two
        {"20261105T080000Z", false},   //
        {"20261001T100000Z", true},    //
        {"20260915T100000Z", true},    //
        {"20260915T090000Z", false},   //
        {"20260901T120001Z", true},    // a second short of 90 days: the newest of its day
        {"20260901T120000Z", false},   // 90 days: September has a newer version kept
        {"20260901T110000Z", false},   //
        {"20260831T100000Z", true},    // older: the newest of each UTC month
        {"20260815T100000Z", false},   //
        {"20260801T000000Z", false},   //
        {"20250101T000000Z", true},    //
        {"20241231T235959Z", true},    //
        {"20241201T000000Z", false},   //
        {"notaversion", true},         // not a version's name: never removed
        {"20241301T000000Z", true},    //
    };
    std::vector<std::string> times;
    for (const auto& [time, kept] : table) times.push_back(time);
    const auto removed = VersionsToPrune(times, now);
    const std::set<std::string> removedSet(removed.begin(), removed.end());
    EXPECT_EQ(removedSet.size(), removed.size());
    for (const auto& [time, kept] : table) EXPECT_EQ(removedSet.count(time) == 0, kept) << time;

    // Pruning what is left removes nothing more, however the list is ordered.
    std::vector<std::string> left;
    for (auto it = times.rbegin(); it != times.rend(); ++it)
        if (!removedSet.count(*it)) left.push_back(*it);
    EXPECT_TRUE(VersionsToPrune(left, now).empty());
    // A lone version, however old, is the newest and stays.
    EXPECT_TRUE(VersionsToPrune({"19990101T000000Z"}, now).empty());
}

// Each save that keeps a version prunes that month's history, and only that month's.
TEST_F(MonthHistoryTest, ASaveThatKeepsAVersionPrunesItsMonth) {
    const std::time_t now = ::time(nullptr);
    const std::time_t monthAgo = now - 30 * 86400;
    for (int month : {1, 2}) {
        PlantVersion(VersionName(monthAgo - 3600), "older", 2010, month);
        PlantVersion(VersionName(monthAgo - 7200), "oldest", 2010, month);
    }
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    EXPECT_EQ(Versions().size(), 2u); // nothing replaced, nothing kept, nothing pruned
    book->m_days[0].nAmount[0] = 1234;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const auto versions = Versions();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(VersionBytes(versions[1]), "older"); // the day's newest of the two
    EXPECT_EQ(Versions(2010, 2).size(), 2u);
}

TEST_F(MonthHistoryTest, ARestorePutsTheVersionBackAndKeepsWhatItReplaces) {
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string first = FileOf(2010, 1);
    book->m_days[0].nAmount[0] = 1234;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string second = FileOf(2010, 1);
    const std::string firstTime = Versions().at(0).time;

    ASSERT_TRUE(RestoreMonthVersion(host, 2010, 1, firstTime));
    EXPECT_EQ(FileOf(2010, 1), first);
    auto versions = Versions();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(VersionBytes(versions[0]), second); // the restore itself can be undone
    ASSERT_TRUE(RestoreMonthVersion(host, 2010, 1, versions[0].time));
    EXPECT_EQ(FileOf(2010, 1), second);
    EXPECT_EQ(Versions().size(), 3u);

    // A version equal to the month file changes nothing and keeps nothing.
    ASSERT_TRUE(RestoreMonthVersion(host, 2010, 1, Versions().at(1).time));
    EXPECT_EQ(FileOf(2010, 1), second);
    EXPECT_EQ(Versions().size(), 3u);

    // A time that is not there, or a version the book cannot read: nothing changes.
    EXPECT_FALSE(RestoreMonthVersion(host, 2010, 1, "20000101T000000Z"));
    PlantVersion("20000101T000000Z", BookText("#099 9", ""));
    EXPECT_FALSE(RestoreMonthVersion(host, 2010, 1, "20000101T000000Z"));
    EXPECT_EQ(FileOf(2010, 1), second);
    EXPECT_EQ(Versions().size(), 4u);
}

// A month file deleted by hand keeps its history, and a restore brings it back.
TEST_F(MonthHistoryTest, ADeletedMonthComesBackFromItsHistory) {
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    book->m_days[0].nAmount[0] = 1234;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    ASSERT_EQ(Save(2010, 3), BookSaveResult::Written); // a month without versions
    std::filesystem::create_directories(host.BookFolder() + "/history/money2010_13.dat");
    std::filesystem::create_directories(host.BookFolder() + "/history/money2010_04.dat"); // empty
    std::filesystem::remove(host.BookFile(2010, 1));
    EXPECT_EQ((MonthsWithHistory(host)), (std::vector<std::pair<int, int>>{{2010, 1}}));

    const auto versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    const MonthVersionSummary summary = SummarizeMonthVersion(host, 2010, 1, versions[0]);
    EXPECT_EQ(summary.status, BOOK_LOADED);
    EXPECT_EQ(summary.filledCells, 0);
    ASSERT_TRUE(RestoreMonthVersion(host, 2010, 1, versions[0].time));
    EXPECT_EQ(Load(2010, 1), BOOK_LOADED);
    EXPECT_EQ(Versions().size(), 1u); // there was no file to keep
}

TEST_F(MonthHistoryTest, AVersionsSummaryIsItsGrandTotalAndFilledCells) {
    book->m_days[0].nAmount[0] = 2000000000;
    book->m_days[1].nAmount[0] = 2000000000; // an item total past 32 bits, as the grid shows it
    book->m_days[1].nAmount[3] = -5;
    std::strcpy(book->m_days[1].szMemo[4], "memo");
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    book->m_days[0].nAmount[0] = 0;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const MonthVersionSummary summary = SummarizeMonthVersion(host, 2010, 1, Versions().at(0));
    EXPECT_EQ(summary.status, BOOK_LOADED);
    EXPECT_EQ(summary.grandTotal, 4000000000LL - 5);
    EXPECT_EQ(summary.filledCells, 4);
    EXPECT_EQ(summary.differingCells, -1); // compared with nothing

    // Against the month as it is now, the one cell the last save changed.
    ASSERT_EQ(Load(2010, 1), BOOK_LOADED);
    EXPECT_EQ(SummarizeMonthVersion(host, 2010, 1, Versions().at(0), book.get()).differingCells, 1);
    const auto empty = std::make_unique<MonthBook>(); // a month whose file is gone
    EXPECT_EQ(SummarizeMonthVersion(host, 2010, 1, Versions().at(0), empty.get()).differingCells, 4);
}

// Two books differ in a cell where its amount or its memo differs, at the same
// book day and row; a day only one of them holds is an empty day in the other, so
// its cells differ where they hold something; a day's record past the book's
// days is no day, whatever it still holds.
TEST_F(MonthHistoryTest, CellsDifferByAmountOrMemoAndOnTheDaysOnlyOneBookHolds) {
    auto now = std::make_unique<MonthBook>();
    now->m_nDayCount = 31;
    now->m_days[0].nAmount[0] = 100;
    std::strcpy(now->m_days[1].szMemo[3], "memo");
    now->m_days[30].nAmount[5] = 7;
    const struct {
        const char* label;
        std::function<void(MonthBook&)> change;     // of a copy of now
        std::vector<std::pair<int, int>> differing; // (0-based day, row)
    } cases[] = {
        {"the same", [](MonthBook&) {}, {}},
        {"an amount", [](MonthBook& b) { b.m_days[0].nAmount[0] = 101; }, {{0, 0}}},
        {"a memo", [](MonthBook& b) { std::strcpy(b.m_days[1].szMemo[3], "memO"); }, {{1, 3}}},
        {"a memo gone", [](MonthBook& b) { b.m_days[1].szMemo[3][0] = '\0'; }, {{1, 3}}},
        {"a memo beside an amount", [](MonthBook& b) { std::strcpy(b.m_days[0].szMemo[0], "x"); }, {{0, 0}}},
        {"the last row, the 34th day",
         [](MonthBook& b) {
             b.m_nDayCount = BOOK_MAX_DAYS;
             b.m_days[33].nAmount[15] = -1;
         },
         {{33, 15}}},
        {"a day fewer, whose cell holds something", [](MonthBook& b) { b.m_nDayCount = 30; }, {{30, 5}}},
        {"a day more, empty", [](MonthBook& b) { b.m_nDayCount = 32; }, {}},
        {"a day more, holding a memo",
         [](MonthBook& b) {
             b.m_nDayCount = 32;
             std::strcpy(b.m_days[31].szMemo[1], "new");
         },
         {{31, 1}}},
        {"three at once",
         [](MonthBook& b) {
             b.m_days[0].nAmount[0] = 0;
             b.m_days[9].nAmount[2] = 5;
             b.m_nDayCount = 30;
         },
         {{0, 0}, {9, 2}, {30, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto version = std::make_unique<MonthBook>(*now);
        c.change(*version);
        for (const auto& [a, b] :
             {std::pair{version.get(), now.get()}, std::pair{now.get(), version.get()}}) {
            const CellMarks marks = DifferingCells(*a, *b);
            EXPECT_EQ(marks.Count(), static_cast<int>(c.differing.size()));
            for (const auto& [day, row] : c.differing) EXPECT_TRUE(marks.Has(day, row)) << day << "," << row;
        }
    }
    // Outside the book's days and rows nothing is marked, nor asked past its end.
    CellMarks marks;
    marks.Mark(BOOK_MAX_DAYS, 0);
    marks.Mark(0, BOOK_ITEM_COUNT);
    marks.Mark(-1, 0);
    EXPECT_EQ(marks.Count(), 0);
    EXPECT_FALSE(marks.Has(BOOK_MAX_DAYS, 0));
}

// A process that has saved the month before still sees what another process did
// to its history since: a link of the month file it left as the newest version is
// not kept twice, and versions it added are pruned by their calendar.
TEST_F(MonthHistoryTest, ALaterSaveSeesWhatAnotherProcessDidToTheHistory) {
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    for (int amount : {1, 2}) {
        book->m_days[0].nAmount[0] = amount;
        ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    }
    ASSERT_EQ(Versions().size(), 2u);
    // Another process linked the month file in and was killed before its rename.
    const std::string current = FileOf(2010, 1);
    const std::string newest = HistoryFolder() + "/" + VersionName(::time(nullptr) + 3600) + ".dat";
    ASSERT_EQ(::link(host.BookFile(2010, 1).c_str(), newest.c_str()), 0);
    book->m_days[0].nAmount[0] = 3;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    int currents = 0;
    for (const MonthVersion& v : Versions()) currents += VersionBytes(v) == current;
    EXPECT_EQ(currents, 1);
    EXPECT_EQ(Versions().size(), 3u);

    // Another process put two versions of one day a month ago there. The folder's
    // time is set apart, as a file system's clock ticks coarser than two quick changes.
    const std::time_t monthAgo = ::time(nullptr) - 30 * 86400;
    PlantVersion(VersionName(monthAgo), "older");
    PlantVersion(VersionName(monthAgo - 60), "oldest");
    const timeval past[2] = {{monthAgo, 0}, {monthAgo, 0}};
    ASSERT_EQ(::utimes(HistoryFolder().c_str(), past), 0);
    book->m_days[0].nAmount[0] = 4;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    std::set<std::string> kept;
    for (const MonthVersion& v : Versions()) kept.insert(VersionBytes(v));
    EXPECT_EQ(Versions().size(), 5u);
    EXPECT_TRUE(kept.count("older"));
    EXPECT_FALSE(kept.count("oldest"));
}

// Pruning follows the calendar while the process runs: a version that turns 14
// days old between two saves, and has a newer one in its day, goes at the second.
TEST_F(MonthHistoryTest, AVersionThatAgesBetweenTwoSavesIsPrunedAtTheSecond) {
    const std::time_t start = ::time(nullptr);
    const std::time_t almost = start - HISTORY_KEEP_ALL_DAYS * 86400 + 2;
    if ((almost - 1) / 86400 != (almost + 1) / 86400) GTEST_SKIP() << "a UTC midnight falls between";
    PlantVersion(VersionName(almost + 1), "newer");
    PlantVersion(VersionName(almost), "ages");
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    book->m_days[0].nAmount[0] = 1;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    EXPECT_EQ(Versions().size(), 3u); // both younger than 14 days yet
    while (::time(nullptr) < almost + HISTORY_KEEP_ALL_DAYS * 86400) ::usleep(50000);
    book->m_days[0].nAmount[0] = 2;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    std::set<std::string> kept;
    for (const MonthVersion& v : Versions()) kept.insert(VersionBytes(v));
    EXPECT_EQ(Versions().size(), 3u);
    EXPECT_TRUE(kept.count("newer"));
    EXPECT_FALSE(kept.count("ages"));
}

// ---------------------------------------------------------------------------
// A process killed at each step of a replacement.

MonthReplaceStep g_killAt;

void KillHere(MonthReplaceStep step) {
    if (step == g_killAt) ::kill(::getpid(), SIGKILL);
}

struct KillCase {
    const char* label;
    MonthReplaceStep step;
    bool replaced; // the month file is the new one
    bool kept;     // the history holds the old one
};

class KilledSave : public MonthHistoryTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledSave, LeavesTheMonthFileAndItsHistoryWhole) {
    const KillCase& c = GetParam();
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string old = FileOf(2010, 1);
    // Two versions of one day a month ago: the save's pruning removes one.
    const std::time_t monthAgo = ::time(nullptr) - 30 * 86400;
    PlantVersion(VersionName(monthAgo), "older");
    PlantVersion(VersionName(monthAgo - 60), "oldest");
    book->m_days[0].nAmount[0] = 1234;
    const std::string fresh = FormatMonthBook(*book, host, 2010, 1);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_killAt = c.step;
        static_cast<BookServices&>(host).m_replaceHooks.step = KillHere;
        Save(2010, 1);
        ::_exit(3); // the step never came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    EXPECT_EQ(FileOf(2010, 1), c.replaced ? fresh : old);
    // Every file in the history is a whole version; the old one is there or not at all.
    int olds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HistoryFolder())) {
        const std::string bytes = ReadWholeFile(entry.path());
        EXPECT_TRUE(bytes == old || bytes == "older" || bytes == "oldest") << entry.path();
        olds += bytes == old;
    }
    EXPECT_EQ(olds, c.kept ? 1 : 0);

    // The next save goes on from there and keeps the old file once.
    book->m_days[0].nAmount[0] = 5678;
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    olds = 0;
    for (const MonthVersion& v : Versions()) olds += VersionBytes(v) == old;
    EXPECT_EQ(olds, 1);
    EXPECT_EQ(Versions().size(), c.replaced ? 3u : 2u); // old (and fresh), the day's newest
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledSave,
    ::testing::Values(KillCase{"TemporaryWritten", MonthReplaceStep::TemporaryWritten, false, false},
                      KillCase{"VersionKept", MonthReplaceStep::VersionKept, false, true},
                      KillCase{"Replaced", MonthReplaceStep::Replaced, true, true},
                      KillCase{"Pruning", MonthReplaceStep::Pruning, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
