// The real quillion's export and summary: the CSV on standard output and in a
// file, the year table, busy months, write errors and argument mistakes.
#include "book/MonthBookFile.h"
#include "platform/core/StdioFile.h"
#include "tests/host/app/QuillionRun.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// quillion with the arguments and the shell's redirections; by default standard
// error is folded into the output.
Outcome Quillion(const std::string& arguments, const std::string& redirections = "2>&1") {
    return RunQuillion(arguments, "", redirections);
}

class QuillionYearCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteFixtureYear(host)); }
    std::string Folders() const {
        return " --data '" + host.DataFolder() + "' --config '" + config.File("settings.ini") + "'";
    }
    TestHost host;
    TempDir config;
};

const std::string kBom = "\xEF\xBB\xBF";

TEST_F(QuillionYearCli, ExportWritesTheMonthsAsked) {
    // No range: today's year. UTF-8 after a byte-order mark on standard output.
    const Outcome year = Quillion("export --today 2026-06-01" + Folders());
    EXPECT_EQ(year.status, 0) << year.out;
    ASSERT_EQ(year.out.rfind(kBom, 0), 0u) << year.out;
    EXPECT_NE(year.out.find(Utf8(u8"2026-02-02,2026-02,おこづかい,-300,\"本,\"\"ソ\"\"の代金\"\r\n")),
              std::string::npos)
        << year.out;
    EXPECT_NE(year.out.find("2027-01-01,2026-12,"), std::string::npos);
    EXPECT_EQ(year.out.find("2025-11"), std::string::npos);

    // Across the year end, as Shift-JIS into a file.
    TempDir out;
    const Outcome range = Quillion("export --from 2025-11 --to 2026-01 --encoding shift_jis -o '" +
                                   out.File("book.csv") + "'" + Folders());
    EXPECT_EQ(range.status, 0) << range.out;
    EXPECT_EQ(range.out, "");
    const std::string csv = ReadWholeFile(out.File("book.csv"));
    EXPECT_EQ(csv.rfind("日付,", 0), 0u);
    EXPECT_NE(csv.find("2025-11-01,2025-11,お給料,999,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-01-05,2026-01,貯金,0,メモだけ\r\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("2026-02"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7); // the header and six cells
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), 1);

    // A range without any month file: the header alone, and 1.
    const Outcome none = Quillion("export --year 2020" + Folders());
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_EQ(none.out, kBom + Utf8(u8"日付,帳簿の月,項目,金額,メモ\r\n"));
}

TEST_F(QuillionYearCli, SummaryPrintsTheYearTable) {
    const Outcome run = Quillion("summary 2026" + Folders());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.rfind(Utf8(u8"2026年\n項目"), 0), 0u) << run.out;
    EXPECT_NE(run.out.find("4,294,967,309\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(Utf8(u8"\n食費 ")), std::string::npos) << run.out;
    EXPECT_EQ(Quillion("summary 2020" + Folders()).status, 1);
}

TEST_F(QuillionYearCli, AMonthHeldElsewhereFailsWithoutHalfAnExport) {
    CStdioFile holder; // exclusive, as another process's search holds it
    ASSERT_TRUE(holder.Open(host.BookFile(FIXTURE_YEAR, 2).c_str(), CFile::modeRead | CFile::shareExclusive));
    TempDir out;
    WriteWholeFile(out.File("book.csv"), "older");
    const Outcome toFile = Quillion("export --year 2026 -o '" + out.File("book.csv") + "'" + Folders());
    EXPECT_EQ(toFile.status, 2);
    EXPECT_EQ(toFile.out, "quillion: 2026-02 is held elsewhere and could not be read\n"
                          "quillion: nothing was exported\n");
    EXPECT_EQ(ReadWholeFile(out.File("book.csv")), "older");
    const Outcome toOut = Quillion("export --year 2026" + Folders());
    EXPECT_EQ(toOut.status, 2);
    EXPECT_EQ(toOut.out.find(kBom), std::string::npos) << toOut.out;

    const Outcome summary = Quillion("summary 2026" + Folders());
    EXPECT_EQ(summary.status, 2);
    EXPECT_EQ(summary.out.rfind("quillion: 2026-02 is held elsewhere and could not be read\n", 0), 0u)
        << summary.out;
    EXPECT_NE(summary.out.find(Utf8(u8"2月は使用中")), std::string::npos) << summary.out;
}

TEST_F(QuillionYearCli, AFailedWriteIsAnErrorInOneLine) {
    TempDir out;
    const struct {
        std::string arguments, redirections;
        std::string says;
    } cases[] = {
        {"export --year 2026", "2>&1 >/dev/full", "cannot write the export to standard output"},
        {"export --year 2026", "2>&1 >&-", "cannot write the export to standard output"},
        {"summary 2026", "2>&1 >/dev/full", "cannot write the table to standard output"},
        {"export --year 2026 -o '" + out.File("no/such/folder.csv") + "'", "2>&1",
         "cannot write beside " + out.File("no/such/folder.csv")},
        {"export --year 2026 -o '" + out.Path() + "'", "2>&1", out.Path() + " is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments + " " + c.redirections);
        const Outcome run = Quillion(c.arguments + Folders(), c.redirections);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

// -o - and a name of the standard output write the export there (a redirection
// that appends still appends); a device is written as it stands, never replaced.
TEST_F(QuillionYearCli, ExportToTheStandardOutputByNameAndToADevice) {
    const std::string csv = Quillion("export --year 2026" + Folders(), "2>/dev/null").out;
    ASSERT_EQ(csv.rfind(kBom, 0), 0u) << csv;
    TempDir out;
    const std::string file = out.File("all.csv");
    const struct {
        std::string output, redirections;
        int status;
        std::string printed, inFile; // inFile: what all.csv holds after, when the case writes it
    } cases[] = {
        {"-", "2>&1", 0, csv, ""},
        {"/dev/stdout", "2>&1", 0, csv, ""},
        {"/dev/stdout", "2>&1 >>'" + file + "'", 0, "", "before\n" + csv},
        {"/dev/null", "2>&1", 0, "", ""},
        {"/dev/full", "2>&1", 2, "quillion: cannot write /dev/full: No space left on device\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output + " " + c.redirections);
        if (!c.inFile.empty()) WriteWholeFile(file, "before\n");
        const Outcome run = Quillion("export --year 2026 -o " + c.output + Folders(), c.redirections);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(run.out, c.printed);
        if (!c.inFile.empty()) {
            EXPECT_EQ(ReadWholeFile(file), c.inFile);
        }
        std::filesystem::remove(file);
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

// ¥ typed into a memo (and a backslash, which a Japanese keyboard's ¥ key may
// give) is stored as 0x5C, as code page 932 has it, which the grid shows as ¥: the
// search and the UTF-8 CSV say ¥ too; the CP932 CSV (--encoding cp932, or
// shift_jis as it was first called) keeps the byte, ①, ㈱ and ～ with it, and
// iconv reads it whole as CP932. ソ and 表 end in 0x5C and stay themselves.
TEST(QuillionYearCliRoundTrip, AYenTypedInAMemoIsTheGridsYenInTheSearchAndTheCsv) {
    TempDir dir;
    const std::string folders =
        " --data '" + dir.File("data") + "' --config '" + dir.File("settings.ini") + "'";
    // The keyboard alone: the tool, a new month, 4378 in the first cell, its memo.
    WriteWholeFile(dir.File("script.txt"), Utf8(u8"key Space\nkey Space\nkey Return\nkey Down\n"
                                                u8"text 4378\nkey Return\nkey shift+F10\n"
                                                u8"text ¥4,378 ソ\\表①㈱～\nkey Tab\nkey Space\n"));
    const Outcome typed = Quillion("--snapshot '" + dir.File("shot.png") + "' --script '" +
                                   dir.File("script.txt") + "' --today 2026-12-18" + folders);
    ASSERT_EQ(typed.status, 0) << typed.out;
    TestHost reader;
    std::filesystem::copy(dir.File("data/Kuribox"), reader.BookFolder());
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, reader, 2026, 11), 1);
    const std::string memo = std::string("\\4,378 ") + "ソ" + "\\" + "表①㈱～"; // Shift-JIS
    EXPECT_EQ(std::string(book.m_days[0].szMemo[0]), memo);

    const std::string shown = Utf8(u8"¥4,378 ソ¥表①㈱～");
    for (const std::string& word : {Utf8(u8"'¥4,378'"), std::string("'\\4,378'")}) {
        const Outcome search = Quillion("search " + word + folders, "2>&1");
        EXPECT_EQ(search.status, 0) << word;
        EXPECT_EQ(search.out, Utf8(u8"2026/11/01 [ お給料 ] : 4378\t") + shown + "\n") << word;
    }
    const Outcome utf8 = Quillion("export --year 2026" + folders, "2>&1");
    EXPECT_EQ(utf8.status, 0) << utf8.out;
    EXPECT_NE(utf8.out.find(Utf8(u8"\r\n2026-11-01,2026-11,お給料,4378,\"") + shown + "\"\r\n"),
              std::string::npos)
        << utf8.out;

    // Under the usual umask 022 too, the new file is the user's alone, as the months it copies.
    for (const char* encoding : {"cp932", "shift_jis"}) {
        const std::string file = dir.File(std::string(encoding) + ".csv");
        const Outcome run = RunQuillion("export --year 2026 --encoding " + std::string(encoding) + " -o '" +
                                            file + "'" + folders,
                                        "umask 022 && ");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    const std::string cp932 = ReadWholeFile(dir.File("cp932.csv"));
    EXPECT_EQ(ReadWholeFile(dir.File("shift_jis.csv")), cp932);
    EXPECT_NE(cp932.find("2026-11-01,2026-11,お給料,4378,\"" + memo + "\"\r\n"), std::string::npos) << cp932;
    const Outcome iconv = RunShell("iconv -f CP932 -t UTF-8 '" + dir.File("cp932.csv") + "' 2>&1");
    EXPECT_EQ(iconv.status, 0) << iconv.out;
    EXPECT_NE(iconv.out.find(Utf8(u8",4378,\"\\4,378 ソ\\表①㈱～\"\r\n")), std::string::npos) << iconv.out;
}

TEST_F(QuillionYearCli, HelpAndMistakes) {
    const Outcome help = Quillion("--help");
    for (const char* named :
         {"quillion export [--year Y | --from YYYY-MM --to YYYY-MM]", "--encoding utf-8|cp932",
          "Shift-JIS (CP932)", "quillion summary [Y]", "export, summary  0 written; 1 no month"})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"export --year 0", "--year wants a year from 1 to 9999, not 0"},
        {"export --year 10000", "--year wants a year"},
        {"export --year 2026 --year 2027", "give the months once"},
        {"export --year 2026 --from 2026-01 --to 2026-02", "give the months once"},
        {"export --from 2026-01", "--from and --to go together"},
        {"export --from 2026-13 --to 2027-01", "--from wants a month as YYYY-MM, not 2026-13"},
        {"export --from 2026-03 --to 2026-02", "--from 2026-03 comes after --to 2026-02"},
        {"export --encoding latin1", "--encoding wants utf-8 or cp932, not latin1"},
        {"export -o ''", "-o needs a file, not an empty text"},
        {"export -o", "-o needs a value"},
        {"export 2026", "unknown argument: 2026"},
        {"summary --year 2026", "unknown argument: --year"},
        {"summary 20x6", "summary wants a year from 1 to 9999, not 20x6"},
        {"summary 2026 2027", "summary takes one year"},
        {"summary 2026 --snapshot x.png", "--snapshot and search, export or summary do not go together"},
        {"export --data '" + config.File("none") + "'", "there is no data folder " + config.File("none")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = Quillion(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(config.File("none")));
}

} // namespace
