// The books a failed save leaves: kept per data folder, listed by month, taken
// back through the book's own writer (what the month's file held is kept beside
// it), or discarded.
#include "host/session/Recovery.h"

#include "book/MonthBookFile.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

std::string BookText(TestHost& host, int year, int month, int amount) {
    return BookBuilder(1, 28).Cell(1, 0, amount).Text(host, year, month);
}

TEST(RecoveryStore, KeepsListsRestoresAndDiscardsPerDataFolder) {
    TempDir state;
    TestHost host;
    const RecoveryStore store(host.DataFolder(), state.Path());
    std::string where;
    const std::string november = BookText(host, 2026, 11, 555), march = BookText(host, 2027, 3, 7);
    ASSERT_TRUE(store.Keep({2026, 11, november.data(), november.size()}, where));
    ASSERT_TRUE(store.Keep({2027, 3, march.data(), march.size()}, where));
    struct stat st {};
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(store.Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const auto pending = store.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].year * 100 + pending[0].month, 202611);
    EXPECT_EQ(pending[1].year * 100 + pending[1].month, 202703);
    // Another data folder's books are never offered here.
    TempDir elsewhere;
    EXPECT_TRUE(RecoveryStore(elsewhere.Path(), state.Path()).Pending().empty());

    // November's file holds an older book: taking the kept one back keeps that beside it.
    const std::string older = BookText(host, 2026, 11, 1);
    WriteWholeFile(host.BookFile(2026, 11), older);
    std::string keptAs;
    ASSERT_TRUE(store.Restore(pending[0], host, keptAs));
    EXPECT_EQ(ReadWholeFile(host.BookFile(2026, 11)), november);
    EXPECT_NE(keptAs.find("money2026_11.dat.conflict-"), std::string::npos) << keptAs;
    EXPECT_EQ(ReadWholeFile(keptAs), older);
    // March has no file yet: nothing to keep beside it.
    ASSERT_TRUE(store.Restore(pending[1], host, keptAs));
    EXPECT_TRUE(keptAs.empty());
    EXPECT_EQ(ReadWholeFile(host.BookFile(2027, 3)), march);
    EXPECT_TRUE(store.Pending().empty());

    ASSERT_TRUE(store.Keep({2026, 12, march.data(), march.size()}, where));
    EXPECT_TRUE(store.Discard(store.Pending().at(0)));
    EXPECT_TRUE(store.Pending().empty());
}

int ConflictCopies(const std::string& folder) {
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        copies += entry.path().filename().string().find(".conflict-") != std::string::npos;
    return copies;
}

// A take-back that cannot write (the month's file is read-only) leaves the file,
// the kept book and nothing else: offered again and again, it makes no conflict
// copies; the one that succeeds makes one.
TEST(RecoveryStore, ATakeBackThatFailsLeavesNoCopyBeside) {
    TempDir state;
    TestHost host;
    const RecoveryStore store(host.DataFolder(), state.Path());
    std::string where, keptAs;
    const std::string kept = BookText(host, 2026, 11, 555), older = BookText(host, 2026, 11, 1);
    ASSERT_TRUE(store.Keep({2026, 11, kept.data(), kept.size()}, where));
    const std::string file = host.BookFile(2026, 11);
    WriteWholeFile(file, older);
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    const std::string books = std::filesystem::path(file).parent_path();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(store.Restore(store.Pending().at(0), host, keptAs)) << attempt;
        EXPECT_EQ(ConflictCopies(books), 0) << attempt;
        EXPECT_EQ(ReadWholeFile(file), older) << attempt;
        EXPECT_EQ(store.Pending().size(), 1u) << attempt;
    }
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(store.Restore(store.Pending().at(0), host, keptAs));
    EXPECT_EQ(ReadWholeFile(file), kept);
    EXPECT_EQ(ConflictCopies(books), 1);
    EXPECT_EQ(ReadWholeFile(keptAs), older);
}

TEST(RecoveryStore, WithoutAPlaceToKeepBooksNothingIsKept) {
    TempDir state;
    TestHost host;
    WriteWholeFile(state.File("quillion"), "a file where the folder goes");
    std::string where;
    const std::string text = BookText(host, 2026, 11, 1);
    EXPECT_FALSE(
        RecoveryStore(host.DataFolder(), state.Path()).Keep({2026, 11, text.data(), text.size()}, where));
    EXPECT_FALSE(RecoveryStore(host.DataFolder(), "").Keep({2026, 11, text.data(), text.size()}, where));
}

} // namespace
