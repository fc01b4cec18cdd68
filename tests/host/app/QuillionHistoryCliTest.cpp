// The real quillion's history and restore commands: the versions listed newest
// first with their totals, one put back, the mistakes said in one line, and a
// restore refused while a window holds the data folder.
#include "book/MonthBookSave.h"
#include "book/MonthHistory.h"
#include "host/session/WindowClaim.h"
#include "tests/host/app/QuillionRun.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Runs quillion (beside the tests) with the arguments, standard error folded into the output.
Outcome Quillion(const std::string& arguments, const std::string& prefix = "") {
    return RunQuillion(arguments, prefix);
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class QuillionHistoryCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Three saves: the first two are kept as versions.
        book.Cell(1, 0, 250000);
        Save();
        book.Cell(2, 1, -1234).Cell(2, 2, 0, "memo");
        Save();
        book.Cell(1, 0, 1);
        Save();
        ASSERT_EQ(ListMonthVersions(host, 2026, 11).size(), 2u);
        folders = " --data '" + host.DataFolder() + "' --config '" + config.File("settings.ini") + "'";
    }
    void Save() { ASSERT_EQ(book.Write(host, 2026, 11), BookSaveResult::Written); }

    TestHost host;
    TempDir config;
    // The window claim of a restore falls back to the state home: keep it in the test's folder.
    ScopedEnv stateHome{"XDG_STATE_HOME", config.File("state").c_str()};
    BookBuilder book{1, 30}; // November 2026, from Sunday the 1st
    std::string folders;
};

TEST_F(QuillionHistoryCli, ListsTheVersionsNewestFirstAndRestoresOne) {
    const auto versions = ListMonthVersions(host, 2026, 11);
    const Outcome list = Quillion("history money2026_11.dat" + folders, "TZ=Asia/Tokyo ");
    EXPECT_EQ(list.status, 0) << list.out;
    // The local time of Tokyo, nine hours after the version's UTC name.
    auto local = [](const std::string& time) {
        std::time_t utc = 0;
        EXPECT_TRUE(ParseVersionTime(time, utc));
        utc += 9 * 3600;
        tm fields{};
        gmtime_r(&utc, &fields);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
        return std::string(text);
    };
    // Against the file now (1 on the 1st, -1234 and a memo on the 2nd): the first
    // cell differs from the newer version, all three from the older one.
    EXPECT_EQ(list.out, local(versions[0].time) + "  " + versions[0].time +
                            "  total 248,766  filled cells 3  differing cells 1\n" + local(versions[1].time) +
                            "  " + versions[1].time + "  total 250,000  filled cells 1  differing cells 3\n");

    const std::string current = ReadWholeFile(host.BookFile(2026, 11));
    const std::string oldest =
        ReadWholeFile(host.BookFolder() + "/history/money2026_11.dat/" + versions[1].time + ".dat");
    const Outcome restore = Quillion("restore money2026_11.dat " + versions[1].time + folders);
    EXPECT_EQ(restore.status, 0) << restore.out;
    EXPECT_EQ(Lines(restore.out), 1) << restore.out;
    EXPECT_EQ(ReadWholeFile(host.BookFile(2026, 11)), oldest);
    const auto after = ListMonthVersions(host, 2026, 11);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(ReadWholeFile(host.BookFolder() + "/history/money2026_11.dat/" + after[0].time + ".dat"),
              current);
}

// A month file the book cannot read is compared with nothing: said once, and the
// versions listed without the count; a month without a file has nothing in it.
TEST_F(QuillionHistoryCli, VersionsAreComparedWithTheMonthFileOnlyWhenItReads) {
    WriteWholeFile(host.BookFile(2026, 11), "#032 1\n");
    const Outcome unreadable = Quillion("history money2026_11.dat" + folders);
    EXPECT_EQ(unreadable.status, 0) << unreadable.out;
    EXPECT_EQ(Lines(unreadable.out), 3) << unreadable.out;
    EXPECT_NE(
        unreadable.out.find("quillion: money2026_11.dat cannot be read now; the versions are not compared "
                            "with it\n"),
        std::string::npos)
        << unreadable.out;
    EXPECT_EQ(unreadable.out.find("differing"), std::string::npos) << unreadable.out;

    std::filesystem::remove(host.BookFile(2026, 11));
    const Outcome deleted = Quillion("history money2026_11.dat" + folders);
    EXPECT_EQ(deleted.status, 0) << deleted.out;
    EXPECT_NE(deleted.out.find("filled cells 3  differing cells 3\n"), std::string::npos) << deleted.out;
    EXPECT_NE(deleted.out.find("filled cells 1  differing cells 1\n"), std::string::npos) << deleted.out;
}

TEST_F(QuillionHistoryCli, MistakesAreOneLineWithStatusTwo) {
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"history money2026_13.dat", "not a month file name: money2026_13.dat"},
        {"history notes.txt", "not a month file name: notes.txt"},
        {"history Kuribox/money2026_11.dat", "not a month file name"},
        {"history", "history needs a month file"},
        {"restore money2026_11.dat", "restore needs a month file and a TIME"},
        {"restore money2026_11.dat 20000101T000000Z", "money2026_11.dat has no version 20000101T000000Z"},
        {"restore money2026_11.dat 2026-11-03", "has no version 2026-11-03"},
        {"restore money2026_10.dat 20000101T000000Z", "money2026_10.dat has no version"},
        {"history money2026_11.dat --snapshot x.png", "--snapshot and history or restore do not go together"},
    };
    const std::string before = ReadWholeFile(host.BookFile(2026, 11));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = Quillion(std::string(c.arguments) + folders);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(Lines(run.out), 1) << run.out;
    }
    EXPECT_EQ(ReadWholeFile(host.BookFile(2026, 11)), before);
    EXPECT_EQ(ListMonthVersions(host, 2026, 11).size(), 2u);

    // A month without versions has nothing to list: one line, status 1.
    const Outcome none = Quillion("history money2026_10.dat" + folders);
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_EQ(none.out, "quillion: money2026_10.dat has no kept versions\n");
    const Outcome help = Quillion("--help");
    EXPECT_NE(help.out.find("quillion history moneyYYYY_MM.dat"), std::string::npos);
    EXPECT_NE(help.out.find("quillion restore moneyYYYY_MM.dat TIME"), std::string::npos);
}

// A linked history (the folder, or the month's folder in it) is refused in one
// line, status 1: nothing behind the link is listed, put back or removed.
TEST_F(QuillionHistoryCli, ALinkedHistoryIsRefused) {
    const std::string history = host.BookFolder() + "/history";
    const std::string time = ListMonthVersions(host, 2026, 11)[1].time;
    const std::string current = ReadWholeFile(host.BookFile(2026, 11));
    TempDir elsewhere;
    const std::string outside = elsewhere.File("moved");
    std::filesystem::rename(history, outside); // the versions as they were, now behind a link
    for (const bool monthLinked : {true, false}) {
        std::filesystem::remove_all(history);
        if (monthLinked) {
            std::filesystem::create_directory(history);
            std::filesystem::create_directory_symlink(outside + "/money2026_11.dat",
                                                      history + "/money2026_11.dat");
        } else {
            std::filesystem::create_directory_symlink(outside, history);
        }
        for (const std::string& arguments :
             {std::string("history money2026_11.dat"), "restore money2026_11.dat " + time}) {
            SCOPED_TRACE(arguments);
            const Outcome run = Quillion(arguments + folders);
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find("the history of money2026_11.dat is not read: its history folder is a "
                                   "symbolic link"),
                      std::string::npos)
                << run.out;
            EXPECT_EQ(Lines(run.out), 1) << run.out;
        }
        EXPECT_EQ(ReadWholeFile(host.BookFile(2026, 11)), current);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside + "/money2026_11.dat"),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

// A window on the data folder may hold the month open: the restore is refused,
// naming the folder, and the window is brought to the front; nothing changes. A
// second window is not opened either. So it is wherever the window's lock lies:
// in the runtime folder, or, where that is unset or one that others can reach (as
// a /tmp/quillion-<uid> another user made first is), in the user's state folder.
TEST_F(QuillionHistoryCli, ARestoreIsRefusedWhileAWindowHoldsTheDataFolder) {
    struct Case {
        const char* what;
        mode_t runtimeMode; // 0: XDG_RUNTIME_DIR unset
        const char* passedOver;
    };
    const Case cases[] = {
        {"a private runtime folder", 0700, nullptr},
        {"a runtime folder open to others", 0755, "is open to other users (mode 0755)"},
        {"no runtime folder", 0, nullptr},
    };
    const std::string time = ListMonthVersions(host, 2026, 11)[1].time;
    const std::string before = ReadWholeFile(host.BookFile(2026, 11));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string runtime = dir.File("runtime");
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        if (c.runtimeMode != 0) {
            ASSERT_EQ(::chmod(runtime.c_str(), c.runtimeMode), 0);
        }
        // quillion inherits them
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.runtimeMode != 0 ? runtime.c_str() : nullptr);
        const ScopedEnv stateEnv("XDG_STATE_HOME", dir.File("state").c_str());
        WindowClaim window(host.DataFolder(), WindowClaim::DefaultPlaces());
        ASSERT_EQ(window.GetOutcome(), WindowClaim::Outcome::Primary) << window.Problem();
        if (c.passedOver) {
            EXPECT_NE(window.PassedOver().find(c.passedOver), std::string::npos) << window.PassedOver();
        }
        const std::string lockFolder =
            c.runtimeMode == 0700 ? runtime + "/quillion" : dir.File("state/quillion/windows");
        EXPECT_EQ(window.LockPath().rfind(lockFolder + "/", 0), 0u) << window.LockPath();

        const Outcome second = Quillion(folders, "env -u DISPLAY -u WAYLAND_DISPLAY ");
        EXPECT_EQ(second.status, 0) << second.out;
        EXPECT_NE(second.out.find("it was brought to the front"), std::string::npos) << second.out;
        EXPECT_TRUE(window.TakeRaiseRequest());

        const Outcome refused = Quillion("restore money2026_11.dat " + time + folders);
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.out.find("the data folder " + host.DataFolder() + " is open in a quillion window"),
                  std::string::npos)
            << refused.out;
        // A passed-over place is said first: another user may have made it.
        if (c.passedOver) {
            EXPECT_NE(refused.out.find(std::string(c.passedOver) + "; the window's lock is kept in " +
                                       lockFolder + " instead\n"),
                      std::string::npos)
                << refused.out;
        }
        EXPECT_EQ(Lines(refused.out), c.passedOver ? 2 : 1) << refused.out;
        EXPECT_TRUE(window.TakeRaiseRequest());
        EXPECT_EQ(ReadWholeFile(host.BookFile(2026, 11)), before);
        EXPECT_EQ(ListMonthVersions(host, 2026, 11).size(), 2u);
        // Listing only reads: it goes on while the window is open.
        EXPECT_EQ(Quillion("history money2026_11.dat" + folders).status, 0);
    }
    const Outcome restored = Quillion("restore money2026_11.dat " + time + folders);
    EXPECT_EQ(restored.status, 0) << restored.out;
    EXPECT_NE(ReadWholeFile(host.BookFile(2026, 11)), before);
}

} // namespace
