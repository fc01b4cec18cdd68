// The CSV records of the tool's months: dates past the month and the year end,
// quoting, and both encodings. How a book day is dated is the book's
// (RealDateOfBookDay, tests/book/CalendarTest.cpp).
#include "host/year/CsvExport.h"

#include "host/year/YearCsv.h"
#include "platform/core/Sjis.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

TEST(CsvExport, FieldsAreQuotedOnlyWhereTheyMustBe) {
    struct Case {
        const char* text;
        const char* field;
    } const cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"ソ", "ソ"}, // 83 5C: no quoting, no escaping
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"lf\n", "\"lf\n\""},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(CsvExport, TextThatASpreadsheetWouldRunIsWrittenAsText) {
    struct Case {
        const char* text;
        const char* field;
    } const cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-500円引き", "'-500円引き"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a=b", "a=b"}, // only the first character counts
        {"ソ", "ソ"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvTextField(c.text), c.field) << c.text;
}

TEST(CsvExport, AMonthGivesOneRecordPerCellWithAnAmountOrAMemo) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    std::string text = CsvHeader();
    ReadEachMonth(host, FIXTURE_YEAR, 1, FIXTURE_YEAR, 12,
                  [&](const MonthRead& month) { text += CsvRecords(month, host); });
    EXPECT_EQ(text, "日付,帳簿の月,項目,金額,メモ\r\n"
                    "2026-01-01,2026-01,お給料,2147483647,\r\n"
                    "2026-01-02,2026-01,お給料,2147483647,\r\n"
                    "2026-01-03,2026-01,おこづかい,-2147483648,\r\n"
                    "2026-01-04,2026-01,おこづかい,-2147483648,\r\n"
                    "2026-01-05,2026-01,貯金,0,メモだけ\r\n"
                    "2026-02-02,2026-02,おこづかい,-300,\"本,\"\"ソ\"\"の代金\"\r\n"
                    "2026-02-28,2026-02,食費,100,\r\n"
                    "2026-12-31,2026-12,お給料,7,\r\n"
                    "2027-01-01,2026-12,お給料,8,\r\n");

    // Shift-JIS as it is; UTF-8 after a byte-order mark, the same text.
    EXPECT_EQ(EncodeCsv(text, CsvEncoding::ShiftJis), text);
    const std::string utf8 = EncodeCsv(text, CsvEncoding::Utf8WithBom);
    ASSERT_EQ(utf8.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(platform::Utf8ToSjis(utf8.substr(3)), text);
    EXPECT_NE(utf8.find(reinterpret_cast<const char*>(u8"\"本,\"\"ソ\"\"の代金\"")), std::string::npos);
}

// A memo typed with ¥ holds 0x5C, which the grid shows as ¥: the UTF-8 CSV says
// ¥ too, and the CP932 one keeps the byte, which a spreadsheet on Japanese
// Windows shows as ¥. ソ and 表 end in 0x5C and stay themselves. The book is a
// hand-made February from the 31st, which the grid lays out from 1 March: its
// first day is 1 March in the CSV too.
TEST(CsvExport, TheUtf8CsvWritesTheGridsYenAndCp932KeepsTheByte) {
    TestHost host;
    const std::string memo = std::string("\\4,378 ") + "ソ" + "\\" + "表①㈱～";
    const std::string name = std::string("ソ") + "\\" + "貯金"; // ソ 83 5C, then a 0x5C of its own
    BookBuilder book(31, 28);
    book.Name(0, name.c_str()).Cell(1, 0, 4378, memo.c_str()).Cell(2, 1, -5, "\\");
    ASSERT_EQ(book.Write(host, 2010, 2), BookSaveResult::Written);
    std::string text;
    ReadEachMonth(host, 2010, 2, 2010, 2, [&](const MonthRead& month) { text += CsvRecords(month, host); });
    EXPECT_EQ(text, "2010-03-01,2010-02," + name + ",4378,\"" + memo +
                        "\"\r\n2010-03-02,2010-02,おこづかい,-5,\\\r\n");

    EXPECT_EQ(EncodeCsv(text, CsvEncoding::ShiftJis), text);
    const std::string utf8 = EncodeCsv(text, CsvEncoding::Utf8WithBom);
    EXPECT_EQ(utf8, "\xEF\xBB\xBF" + std::string(reinterpret_cast<const char*>(
                                         u8"2010-03-01,2010-02,ソ¥貯金,4378,\"¥4,378 ソ¥表①㈱～\"\r\n"
                                         u8"2010-03-02,2010-02,おこづかい,-5,¥\r\n")));
    EXPECT_EQ(platform::Utf8ToSjis(utf8.substr(3)), text); // a spreadsheet saving it back gets the bytes
}

// The year view's CSV is a new file its owner alone may read, as the month files
// it copies are, whatever the umask; a file it replaces keeps its own mode.
TEST(CsvExport, TheYearsCsvIsMade0600WhateverTheUmask) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    TempDir out;
    for (const mode_t mask : {0000, 0022, 0077}) {
        SCOPED_TRACE(mask);
        const std::string path = out.File("year.csv");
        std::filesystem::remove(path);
        const mode_t before = ::umask(mask);
        const YearCsvResult result = SaveYearCsv(host, FIXTURE_YEAR, CsvEncoding::Utf8WithBom, path.c_str());
        ::umask(before);
        ASSERT_TRUE(result.written);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    const std::string kept = out.File("year.csv");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(SaveYearCsv(host, FIXTURE_YEAR, CsvEncoding::ShiftJis, kept.c_str()).written);
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

} // namespace
