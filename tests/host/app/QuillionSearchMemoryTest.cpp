// The search's memory over a month file far larger than any the writer makes:
// such a file is read in pieces, so what the real quillion holds at its peak
// stays near what it holds for a plain folder, whatever the file's size. The
// peak is the kernel's largest resident set of the process, taken by peak_rss.
#include "book/MonthBookFile.h"
#include "tests/host/app/QuillionRun.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct SearchRun {
    int status = -1;      // the exit status; -1 when it did not exit on its own
    long peakKiB = 0;     // the largest resident set it had
    std::string out, err; // what it printed
};

// quillion search WORD over the data folder, as a shell runs it, its peak
// measured by peak_rss.
SearchRun RunSearch(const TempDir& dir, const std::string& data, const char* word) {
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string config = dir.File("settings.ini"), peak = dir.File("peak.txt");
    const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {(bin / "peak_rss").string(),
                                     peak,
                                     (bin / "quillion").string(),
                                     "search",
                                     word,
                                     "--data",
                                     data,
                                     "--config",
                                     config};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    SearchRun run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = std::atol(ReadWholeFile(peak).c_str());
    run.out = ReadWholeFile(out);
    run.err = ReadWholeFile(err);
    return run;
}

// A month file's header and its days, every cell filled, until the text holds
// at least size bytes; the first cell of the first day holds memo.
std::string DaysOfAtLeast(std::size_t size, const std::string& memo) {
    std::string text;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) text += "$item\n";
    text += "\n#01 1\n#1 0\n#2 0\n#3 0\n\n";
    text += "@1\n1200," + memo + "\n";
    for (int item = 1; item < BOOK_ITEM_COUNT; ++item) text += "1200,lunch at the station\n";
    for (int day = 2; text.size() < size; day = day % 31 + 1) {
        text += "@" + std::to_string(day) + "\n";
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) text += "1200,lunch at the station\n";
    }
    return text;
}

TEST(QuillionSearchMemory, AHugeMonthFileCostsNoMoreThanAPieceOfIt) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer keeps some four bytes of its own for each byte the program "
                    "touches: a peak measured under it is mostly the sanitizer's";
#endif
    TempDir dir;
    const std::filesystem::path plain = dir.File("plain"), huge = dir.File("huge");
    for (const auto& data : {plain, huge}) std::filesystem::create_directories(data / "Kuribox");
    WriteWholeFile((plain / "Kuribox/money2010_03.dat").string(), DaysOfAtLeast(40000, "needle"));

    // 200 MB: two pieces and a half of days, a hole the file system keeps no
    // blocks for (it reads as one long line of zero bytes), and a day after it.
    const std::string hugeFile = (huge / "Kuribox/money2010_03.dat").string();
    const std::uintmax_t hugeSize = 200u << 20;
    WriteWholeFile(hugeFile, DaysOfAtLeast(5 * BOOK_FILE_MAX_BYTES / 2, "needle"));
    const std::string lastDay = "\n@2\n1200,needle\n";
    std::filesystem::resize_file(hugeFile, hugeSize - lastDay.size());
    std::ofstream(hugeFile, std::ios::binary | std::ios::app) << lastDay;
    ASSERT_EQ(std::filesystem::file_size(hugeFile), hugeSize);

    const SearchRun small = RunSearch(dir, plain.string(), "needle");
    ASSERT_EQ(small.status, 0) << small.err;
    const std::string first = Utf8(u8"2010/03/01 [ お給料 ] : 1200\tneedle\n");
    EXPECT_EQ(small.out, first);
    const SearchRun large = RunSearch(dir, huge.string(), "needle");
    ASSERT_EQ(large.status, 0) << large.err;
    ASSERT_GT(small.peakKiB, 0);
    // Both ends of the file are searched: the first day and the day after the hole.
    EXPECT_EQ(large.out, first + Utf8(u8"2010/03/02 [ お給料 ] : 1200\tneedle\n"));
    // One piece is 16 MiB; the room for it and what a piece's search needs
    // beside it stay well within twice that. The same holds under the address
    // sanitizer, whose shadow of the room is an eighth of it.
    EXPECT_LE(large.peakKiB - small.peakKiB, 32 << 10)
        << "peak resident set: " << large.peakKiB << " KiB, a plain folder's " << small.peakKiB << " KiB";
}

} // namespace
