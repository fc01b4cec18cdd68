// The CSV records of the tool's months: dates past the month and the year end,
// quoting, and both encodings. How a book day is dated is the book's
// (RealDateOfBookDay, tests/book/CalendarTest.cpp).
#include "host/year/CsvExport.h"

#include "platform/core/Sjis.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace
