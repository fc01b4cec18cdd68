#include "book/MonthHistory.h"
#include "platform/core/Files.h"
#include "platform/core/StdioFile.h"
#include "tests/book/BookFixture.h"
#include "tests/support/OldMonthFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

std::string BookText(const std::string& header, const std::string& days) {
    std::string text;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) text += "$item" + std::to_string(i + 1) + "\n";
    return text + "\n" + header + "\n\n" + days;
}

namespace {

std::string Day(int k, const std::string& firstCell = "0,") {
    std::string text = "@" + std::to_string(k) + "\n" + firstCell + "\n";
    for (int i = 1; i < BOOK_ITEM_COUNT; ++i) text += "0,\n";
    return text;
}

int CountLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (text.compare(pos, prefix.size(), prefix) == 0) ++count;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return count;
}

// The files beside the month files (the history is a folder of its own).
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && !std::filesystem::is_directory(folder + "/" + entry->d_name))
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------
// Generated length of a new book

struct GenerationCase {
    const char* name;
    int year, month, startDay;
    std::vector<std::array<int, 3>> holidays;
    int expectedDays;
};

void PrintTo(const GenerationCase& c, std::ostream* os) {
    *os << c.name;
}

class Generation : public BookTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(Generation, EndsBeforeTheFirstWorkingDayAndWithinTheFollowingMonth) {
    const GenerationCase& c = GetParam();
    for (const auto& h : c.holidays) host.AddHoliday(h[0], h[1], h[2]);
    StartBook(c.startDay, TestHost::Weekday(c.year, c.month, c.startDay));
    ASSERT_EQ(Save(c.year, c.month), BookSaveResult::Written);
    EXPECT_EQ(CountLines(FileOf(c.year, c.month), "@"), c.expectedDays);
    // Read back, every book day is labelled with its real date.
    ASSERT_EQ(Load(c.year, c.month), BOOK_LOADED);
    int year = c.year, month = c.month, day = c.startDay - 1;
    for (int n = 1; n <= book->m_nDayCount; ++n) {
        // The next real date; a start day the month lacks begins the following month.
        if (++day > TestHost::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        EXPECT_EQ(book->GetCalendarDay(n), day) << "book day " << n << " in " << year << "/" << month;
    }

    // The holiday questions come in pairs around at most one date question.
    int open = 0, asked = 0;
    for (const auto& call : host.CallsOf("QueryHoliday")) {
        if (call.code == HOLIDAY_BEGIN) {
            EXPECT_EQ(open, 0);
            open = 1;
            asked = 0;
        } else if (call.code == HOLIDAY_ASK) {
            EXPECT_EQ(open, 1);
            EXPECT_EQ(++asked, 1);
        } else {
            EXPECT_EQ(open, 1);
            open = 0;
        }
    }
    EXPECT_EQ(open, 0);
}

// The holidays of Japan that the cases below cross.
const std::vector<std::array<int, 3>> kGoldenWeek2019 = {{2019, 4, 29}, {2019, 4, 30}, {2019, 5, 1},
                                                         {2019, 5, 2},  {2019, 5, 3},  {2019, 5, 4},
                                                         {2019, 5, 5},  {2019, 5, 6}};

INSTANTIATE_TEST_SUITE_P(
    Books, Generation,
    ::testing::Values(
        // 25 January to 24 February; 25 February 2010 is a Thursday.
        GenerationCase{"JanuaryFrom25th", 2010, 1, 25, {}, 31},
        // 25 September 2010 is a Saturday: the weekend is appended.
        GenerationCase{"WeekendAppended", 2010, 8, 25, {}, 33},
        GenerationCase{"WeekendAndHolidayMondayAppended", 2010, 8, 25, {{2010, 9, 27}}, 34},
        // 1 April 2010 is a Thursday; 1 April 2017 a Saturday.
        GenerationCase{"MarchFromTheFirst", 2010, 3, 1, {}, 31},
        GenerationCase{"MarchBeforeAWeekend", 2017, 3, 1, {}, 33},
        // 1 and 2 May 2004 are a weekend and 3 to 5 May holidays: 35 days, cut to 34.
        GenerationCase{"NeverBeyondCapacity", 2004, 4, 1, {{2004, 5, 3}, {2004, 5, 4}, {2004, 5, 5}}, 34},

        // Month ends: a weekend or holidays at the following month's end are cut
        // at its last day, never run into the month after.
        // 30 March 2019: 30 April is a holiday and 1 May already past April.
        GenerationCase{"GoldenWeek2019FromMarch30th", 2019, 3, 30, kGoldenWeek2019, 32},
        GenerationCase{"GoldenWeek2019FromMarch31st", 2019, 3, 31, kGoldenWeek2019, 31},
        // 1 May 2019 begins six days off: 36 days, cut to 34 (to 4 May).
        GenerationCase{"GoldenWeek2019FromApril1st", 2019, 4, 1, kGoldenWeek2019, 34},
        // 31 August 2013 and 30 September 2017 are Saturdays.
        GenerationCase{"July31stBeforeAWeekendAtAugustsEnd", 2013, 7, 31, {}, 32},
        GenerationCase{"August30thBeforeAWeekendAtSeptembersEnd", 2017, 8, 30, {}, 32},
        // 30 April 2010 is a Friday: it ends the book of 31 March to 29 April.
        GenerationCase{"March31stBeforeAWorkingMonthEnd", 2010, 3, 31, {}, 30},

        // Start days the following month lacks: its last day stands in.
        // 28 February 2015 is a Saturday: 30 January to 28 February.
        GenerationCase{"January30thBeforeAWeekendAtFebruarysEnd", 2015, 1, 30, {}, 30},
        // February 2010 has no 30th: its last day, a Sunday, is the book's last.
        GenerationCase{"StartDayTheNextMonthLacks", 2010, 1, 30, {}, 30},
        // Leap years, by the host's month lengths: 28 February 2019 and 29 February
        // 2024 are Thursdays, 29 February 2000 a Tuesday (2000 is a leap year).
        GenerationCase{"January29thOfACommonYear", 2019, 1, 29, {}, 30},
        GenerationCase{"January29thOfALeapYear", 2024, 1, 29, {}, 31},
        GenerationCase{"January30thOfTheLeapYear2000", 2000, 1, 30, {}, 30},
        // 29 February 2016, a Monday, to 28 March; 29 March is a Tuesday.
        GenerationCase{"February29th", 2016, 2, 29, {}, 29},
        // A start day the book month lacks (hand-made) begins on 1 March.
        GenerationCase{"StartDayTheBookMonthLacks", 2010, 2, 31, {}, 30},

        // New Year: the running date crosses the year, and so do the holidays.
        // 25 December 2010 to 24 January 2011.
        GenerationCase{"DecemberIntoJanuary", 2010, 12, 25, {{2011, 1, 25}}, 32},
        // 1 January 2017 is a Sunday and 2 January its substitute holiday.
        GenerationCase{"DecemberFromTheFirstOverNewYear", 2016, 12, 1, {{2017, 1, 1}, {2017, 1, 2}}, 33},
        // 31 January 2015 is a Saturday: 31 December 2014 to 31 January, no further.
        GenerationCase{"December31stBeforeAWeekendAtJanuarysEnd", 2014, 12, 31, {{2015, 1, 1}}, 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BookTest, GenerationAsksAboutTheDatesOfTheFollowingMonth) {
    StartBook(25, 1);
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    std::vector<std::array<long long, 3>> asked;
    for (const auto& call : host.CallsOf("QueryHoliday")) {
        if (call.code == HOLIDAY_ASK) asked.push_back({call.a, call.b, call.c});
    }
    ASSERT_EQ(asked.size(), 1u); // only Thursday 25 February is a candidate
    EXPECT_EQ(asked[0], (std::array<long long, 3>{2, 25, 2010}));
}

TEST_F(BookTest, ASetDayCountIsWrittenExactlyAndAsksNoHoliday) {
    StartBook(25, 1, 31);
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    const std::string text = FileOf(2010, 1);
    EXPECT_EQ(CountLines(text, "@"), 31);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 549);
    EXPECT_TRUE(host.CallsOf("QueryHoliday").empty());
}

// ---------------------------------------------------------------------------
// The writer's output

TEST_F(BookTest, WritesTheGrammarByteForByte) {
    std::memcpy(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames);
    StartBook(25, 1, 1);
    book->m_nExtra1 = -1;
    book->m_nExtra3 = 7;
    book->m_days[0].nAmount[0] = -300;
    std::strcpy(book->m_days[0].szMemo[0], "a,b");
    ASSERT_EQ(Save(2010, 2), BookSaveResult::Written);

    std::string expected;
    for (const auto& name : DEFAULT_ITEM_NAMES) expected += std::string("$") + name + "\n";
    expected += "\n#025 1\n#1 -1\n#2 0\n#3 7\n\n@1\n-300,a,b\n";
    for (int i = 1; i < BOOK_ITEM_COUNT; ++i) expected += "0,\n";
    EXPECT_EQ(FileOf(2010, 2), expected);
}

TEST_F(BookTest, LineBreaksInNamesAndMemosBecomeSpaces) {
    StartBook(1, 0, 1);
    std::strcpy(book->m_szItemNames[0], "a\nb");
    std::strcpy(book->m_days[0].szMemo[2], "x\r\ny");
    std::strcpy(book->m_days[0].szMemo[15], "end\x1A"); // Ctrl+Z would end a text-mode read
    ASSERT_EQ(Save(2010, 3), BookSaveResult::Written);
    ASSERT_EQ(Load(2010, 3), BOOK_LOADED);
    EXPECT_STREQ(book->m_szItemNames[0], "a b");
    EXPECT_STREQ(book->m_days[0].szMemo[2], "x  y");
    EXPECT_STREQ(book->m_days[0].szMemo[15], "end ");
    EXPECT_EQ(book->m_nDayCount, 1);
}

// A month that does not exist has no book: nothing is written for it, and a file
// that bears its name (hand-made) is not read, so no edit is made that could not
// be saved.
TEST_F(BookTest, MonthsThatDoNotExistAreNeitherWrittenNorRead) {
    const std::pair<int, int> months[] = {{2010, 13}, {2010, 0}, {2010, 99}, {0, 5}, {-1, 5}};
    for (auto [year, month] : months) EXPECT_EQ(Save(year, month), BookSaveResult::InvalidMonth);
    EXPECT_TRUE(FolderEntries(host.BookFolder()).empty());

    const std::string text = BookText("#01 1", Day(1, "5,x"));
    for (auto [year, month] : months) {
        SCOPED_TRACE(testing::Message() << year << "/" << month);
        PutFile(year, month, text);
        StartBook(12, 4, 20);
        EXPECT_EQ(Load(year, month), BOOK_MISSING);
        EXPECT_EQ(book->m_nDayCount, 20);
        EXPECT_EQ(book->m_nStartDay, 12);
        EXPECT_EQ(book->m_days[0].nAmount[0], 0);
        EXPECT_EQ(FileOf(year, month), text);
    }
}

// ---------------------------------------------------------------------------
// Round trip

TEST_F(BookTest, AFullBookSurvivesSaveAndLoad) {
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) {
        std::snprintf(book->m_szItemNames[i], ITEM_NAME_SIZE, "%sソ表%02d", i % 2 ? "項目" : "", i);
    }
    StartBook(5, 3, BOOK_MAX_DAYS);
    book->m_nExtra1 = INT_MIN;
    book->m_nExtra2 = INT_MAX;
    book->m_nExtra3 = -42;
    for (int d = 0; d < BOOK_MAX_DAYS; ++d) {
        for (int i = 0; i < BOOK_ITEM_COUNT; ++i) {
            DayEntry& e = book->m_days[d];
            e.nAmount[i] = (d + i) % 3 == 0 ? INT_MIN : (d + i) % 3 == 1 ? INT_MAX : d * 100 - i;
            // 63 bytes: 30 two-byte characters ending in 0x5C, then "\\,\\".
            std::string memo;
            for (int k = 0; k < 30; ++k) memo += k % 2 ? "表" : "ソ";
            memo += (d + i) % 2 ? "\\,\\" : ",,,";
            ASSERT_EQ(memo.size(), 63u);
            std::strcpy(e.szMemo[i], memo.c_str());
        }
    }
    const auto original = std::make_unique<MonthBook>(*book);
    ASSERT_EQ(Save(2011, 7), BookSaveResult::Written);
    const std::string firstFile = FileOf(2011, 7);

    *book = MonthBook{};
    book->m_layout = {16, 7};
    ASSERT_EQ(Load(2011, 7), BOOK_LOADED);
    EXPECT_EQ(std::memcmp(book->m_szItemNames, original->m_szItemNames, sizeof book->m_szItemNames), 0);
    EXPECT_EQ(book->m_nStartDay, 5);
    EXPECT_EQ(book->m_nWeekday, 3);
    EXPECT_EQ(book->m_nExtra1, INT_MIN);
    EXPECT_EQ(book->m_nExtra2, INT_MAX);
    EXPECT_EQ(book->m_nExtra3, -42);
    EXPECT_EQ(book->m_nDayCount, BOOK_MAX_DAYS);
    EXPECT_EQ(std::memcmp(book->m_days, original->m_days, sizeof book->m_days), 0);

    ASSERT_EQ(Save(2011, 7), BookSaveResult::Written);
    EXPECT_EQ(FileOf(2011, 7), firstFile);
}

TEST_F(BookTest, LoadingComputesTotalsAndTheCalendar) {
    PutFile(2010, 1, BookText("#025 1", Day(1, "100,") + Day(2, "-30,") + Day(3)));
    ASSERT_EQ(Load(2010, 1), BOOK_LOADED);
    EXPECT_EQ(book->m_nDayCount, 3);
    EXPECT_EQ(book->m_anDayTotal[0], 100);
    EXPECT_EQ(book->m_anDayTotal[1], -30);
    EXPECT_EQ(book->m_anItemTotal[0], 70);
    EXPECT_EQ(book->GetCalendarDay(3), 27);
    EXPECT_EQ(book->m_anCalendar[0], 0);
    EXPECT_EQ(book->m_anCalendar[1], 25);
}

// ---------------------------------------------------------------------------
// Reading: header, names, cells

struct HeaderCase {
    const char* header;
    int result, startDay, weekday;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.header;
}

class Header : public BookTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(Header, IsAcceptedOrRefused) {
    const HeaderCase& c = GetParam();
    // What the book held before, to see what a refusal leaves.
    book->m_nDayCount = 9;
    book->m_anItemTotal[0] = 77;
    book->m_anCalendar[3] = 12;
    book->m_days[0].nAmount[0] = 5;
    PutFile(2010, 4, "$first\n$second\n\n" + std::string(c.header) + "\n#1 4\n\n" + Day(1, "300,x"));

    EXPECT_EQ(Load(2010, 4), c.result);
    EXPECT_EQ(book->m_nStartDay, c.startDay);
    EXPECT_EQ(book->m_nWeekday, c.weekday);
    EXPECT_STREQ(book->m_szItemNames[1], "second");
    if (c.result == BOOK_LOADED) {
        EXPECT_EQ(book->m_nDayCount, 1);
        EXPECT_EQ(book->m_nExtra1, 4);
        EXPECT_EQ(book->m_days[0].nAmount[0], 300);
    } else {
        EXPECT_EQ(book->m_nDayCount, 9);
        EXPECT_EQ(book->m_anItemTotal[0], 77);
        EXPECT_EQ(book->m_anCalendar[3], 12);
        EXPECT_EQ(book->m_nExtra1, 0); // not read: the reading stopped at the header
        EXPECT_EQ(book->m_days[0].nAmount[0], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Header,
    ::testing::Values(HeaderCase{"#05 3", BOOK_LOADED, 5, 3}, HeaderCase{"#025 1", BOOK_LOADED, 25, 1},
                      HeaderCase{"#032 3", BOOK_INVALID, 32, 0}, HeaderCase{"#05 7", BOOK_INVALID, 5, 7},
                      HeaderCase{"#0 3", BOOK_INVALID, 0, 0}, HeaderCase{"#05 -1", BOOK_INVALID, 5, -1},
                      HeaderCase{"#05", BOOK_LOADED, 1, 0}, // no space: passed over, the book's own kept
                      HeaderCase{"#099999999999 2", BOOK_INVALID, INT_MAX, 0}));

TEST_F(BookTest, NamesComeFromTheFileOrTheDefaults) {
    PutFile(2010, 5, "\n#01 0\n\n" + Day(1));
    ASSERT_EQ(Load(2010, 5), BOOK_LOADED);
    EXPECT_EQ(std::memcmp(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames), 0);

    for (auto& name : book->m_szItemNames) std::strcpy(name, "old");
    PutFile(2010, 6, "$a\n$b\n$\n$d\n$e\n\n#01 0\n");
    ASSERT_EQ(Load(2010, 6), BOOK_LOADED);
    EXPECT_STREQ(book->m_szItemNames[0], "a");
    EXPECT_STREQ(book->m_szItemNames[2], "");
    EXPECT_STREQ(book->m_szItemNames[4], "e");
    EXPECT_STREQ(book->m_szItemNames[5], "old");
    EXPECT_STREQ(book->m_szItemNames[15], "old");
}

TEST_F(BookTest, AnEmptyFileIsABookWithoutDaysThatChangesNothingElse) {
    std::strcpy(book->m_szItemNames[0], "kept");
    StartBook(12, 4, 20);
    book->m_nExtra2 = 8;
    PutFile(2010, 7, "");
    ASSERT_EQ(Load(2010, 7), BOOK_LOADED);
    EXPECT_EQ(book->m_nDayCount, 0);
    EXPECT_STREQ(book->m_szItemNames[0], "kept");
    EXPECT_EQ(book->m_nStartDay, 12);
    EXPECT_EQ(book->m_nWeekday, 4);
    EXPECT_EQ(book->m_nExtra2, 8);
}

TEST_F(BookTest, AMissingFileOnlyClearsTheDays) {
    StartBook(12, 4, 20);
    book->m_days[3].nAmount[2] = 9;
    EXPECT_EQ(Load(2010, 8), BOOK_MISSING);
    EXPECT_EQ(book->m_days[3].nAmount[2], 0);
    EXPECT_EQ(book->m_nDayCount, 20);
}

TEST_F(BookTest, DaysAreNumberedByTheirOrderInTheFile) {
    PutFile(2010, 9, BookText("#01 3", Day(7, "11,") + Day(3, "22,")));
    ASSERT_EQ(Load(2010, 9), BOOK_LOADED);
    EXPECT_EQ(book->m_nDayCount, 2);
    EXPECT_EQ(book->m_days[0].nAmount[0], 11);
    EXPECT_EQ(book->m_days[1].nAmount[0], 22);
}

struct CellCase {
    const char* line;
    int amount;
    const char* memo;
};

void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.line;
}

class CellLine : public BookTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellLine, SplitsAtTheFirstUnescapedComma) {
    const CellCase& c = GetParam();
    PutFile(2010, 10, BookText("#01 5", Day(1, c.line)));
    ASSERT_EQ(Load(2010, 10), BOOK_LOADED);
    EXPECT_EQ(book->m_days[0].nAmount[0], c.amount);
    EXPECT_STREQ(book->m_days[0].szMemo[0], c.memo);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CellLine,
    ::testing::Values(CellCase{"0,", 0, ""}, CellCase{"-300,a,b", -300, "a,b"},
                      CellCase{"500,ソ表", 500, "ソ表"}, CellCase{"1,ソ,表", 1, "ソ,表"},
                      CellCase{"  42  ,memo", 42, "memo"}, CellCase{"abc,x", 0, "x"},
                      CellCase{"5\\,6,tail", 5, "tail"}, // the escaped comma does not split
                      CellCase{"7,ends in \\", 7, "ends in \\"},
                      CellCase{"900", 900, ""}, // no comma: an amount alone
                      CellCase{"-2147483648,", INT_MIN, ""}, CellCase{"99999999999,", INT_MAX, ""},
                      // Around the common form (a minus or not, up to nine digits, the comma).
                      CellCase{"123456789,x", 123456789, "x"}, CellCase{"1234567890,x", 1234567890, "x"},
                      CellCase{"-123456789,x", -123456789, "x"}, CellCase{"-,x", 0, "x"},
                      CellCase{"+7,x", 7, "x"}, CellCase{"7 ,x", 7, "x"}, CellCase{"-7", -7, ""},
                      // 63-byte memo on a 76-byte line, read whole.
                      CellCase{"-2147483648,123456789012345678901234567890123456789012345678901234567890abc",
                               INT_MIN, "123456789012345678901234567890123456789012345678901234567890abc"},
                      // A longer memo is cut to 63 bytes, never inside a two-byte character.
                      CellCase{"1,12345678901234567890123456789012345678901234567890123456789012ソ", 1,
                               "12345678901234567890123456789012345678901234567890123456789012"}));

TEST_F(BookTest, ALongNameIsCutToThirtyOneBytes) {
    // 40 bytes: "ab" and nineteen two-byte characters.
    std::string name = "ab";
    for (int i = 0; i < 19; ++i) name += "表";
    PutFile(2010, 11, "$" + name + "\n\n#01 0\n");
    ASSERT_EQ(Load(2010, 11), BOOK_LOADED);
    EXPECT_EQ(std::string(book->m_szItemNames[0]), name.substr(0, 30));
}

TEST_F(BookTest, WindowsLineEndsReadLikeLineFeeds) {
    std::string text = BookText("#025 1", Day(1, "10,memo") + Day(2, "20,"));
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    PutFile(2010, 12, crlf + "\x1A");
    ASSERT_EQ(Load(2010, 12), BOOK_LOADED);
    EXPECT_EQ(book->m_nDayCount, 2);
    EXPECT_STREQ(book->m_szItemNames[0], "item1");
    EXPECT_STREQ(book->m_days[0].szMemo[0], "memo");
    EXPECT_EQ(book->m_days[1].nAmount[0], 20);
}

// Only a CR right before a line feed belongs to the line end, as in a text-mode
// read; any other CR is text, and Ctrl+Z ends the file wherever it stands.
// ---------------------------------------------------------------------------
// Input outside the grammar

struct MalformedCase {
    const char* name;
    std::string text;
    int result;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class Malformed : public BookTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, NeverReachesBeyondTheBook) {
    const MalformedCase& c = GetParam();
    PutFile(2011, 1, c.text);
    EXPECT_EQ(Load(2011, 1), c.result);
    EXPECT_LE(book->m_nDayCount, BOOK_MAX_DAYS);
    for (const auto& name : book->m_szItemNames)
        EXPECT_LT(strnlen(name, ITEM_NAME_SIZE), size_t(ITEM_NAME_SIZE));
    for (const auto& day : book->m_days) {
        for (const auto& memo : day.szMemo) EXPECT_LT(strnlen(memo, MEMO_SIZE), size_t(MEMO_SIZE));
    }
}

std::string ManyDays(int count) {
    std::string days;
    for (int k = 1; k <= count; ++k) days += Day(k);
    return days;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    ::testing::Values(
        MalformedCase{"LastCellWithoutLineEnd", BookText("#01 0", Day(1).substr(0, Day(1).size() - 1)),
                      BOOK_LOADED},
        MalformedCase{"ExtraWithoutSpace", BookText("#01 0\n#1", Day(1)), BOOK_LOADED},
        MalformedCase{"HashAlone", BookText("#01 0\n#\n#9 x", Day(1)), BOOK_LOADED},
        MalformedCase{"ThirtyFourDays", BookText("#01 0", ManyDays(34)), BOOK_LOADED},
        MalformedCase{"ThirtyFiveDays", BookText("#01 0", ManyDays(35)), BOOK_LOADED},
        MalformedCase{"SeventeenCells", BookText("#01 0", Day(1) + "1,\n"), BOOK_LOADED},
        MalformedCase{"CellBeforeTheFirstDay", BookText("#01 0", "1,x\n" + Day(1)), BOOK_LOADED},
        MalformedCase{"SeventeenNames",
                      "$1\n$2\n$3\n$4\n$5\n$6\n$7\n$8\n$9\n$10\n$11\n$12\n$13\n$14\n$15\n$16\n$17\n",
                      BOOK_LOADED},
        MalformedCase{"ZeroBytes", std::string("$a\0b\n\0\n#01 0\n@1\n1,x\0y\n", 22), BOOK_LOADED},
        MalformedCase{"HugeLine", BookText("#01 0", "@1\n5," + std::string(100000, 'x') + "\n"), BOOK_LOADED},
        MalformedCase{"BinaryNoise", std::string("@\n\x83\n\xFF,\x5C\n\x81\x5C,\x5C", 12), BOOK_LOADED}),
    [](const auto& info) { return std::string(info.param.name); });

// Files a long-time user brings: each opens as far as the book holds it, says
// once what was passed over, and its first save keeps it whole as the month's
// newest version, the file written then being one the reader takes whole.
struct OldFileCase {
    const char* name;
    std::string text;
    unsigned notes;
    int dayCount;
    int day, row, amount; // a cell that must be read (day 0-based)
    const char* memo;
};

void PrintTo(const OldFileCase& c, std::ostream* os) {
    *os << c.name;
}

class OldFile : public BookTest, public ::testing::WithParamInterface<OldFileCase> {};

TEST_P(OldFile, OpensAsFarAsTheBookHoldsItAndIsKeptWholeByTheFirstSave) {
    const OldFileCase& c = GetParam();
    PutFile(2010, 4, c.text);
    MonthFileStamp stamp;
    unsigned notes = ~0u;
    ASSERT_EQ(ReadMonthBook(*book, host, 2010, 4, &stamp, &notes), BOOK_LOADED);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(book->m_nDayCount, c.dayCount);
    EXPECT_EQ(book->m_days[c.day].nAmount[c.row], c.amount);
    EXPECT_STREQ(book->m_days[c.day].szMemo[c.row], c.memo);
    EXPECT_EQ(book->m_anItemTotal[c.row], c.amount); // totals of what was read, and only that
    EXPECT_EQ(book->GetCalendarDay(c.dayCount),
              c.dayCount > 30 ? c.dayCount - 30 : c.dayCount); // from 1 April

    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 4, &stamp), BookSaveResult::Written);
    const auto versions = ListMonthVersions(host, 2010, 4);
    ASSERT_FALSE(versions.empty());
    std::string native;
    platform::NativePath(versions[0].path, native);
    EXPECT_EQ(ReadWholeFile(native), c.text); // byte for byte, CRs and Ctrl+Z too

    const std::string written = FileOf(2010, 4);
    EXPECT_EQ(CountLines(written, "@"), c.dayCount);
    EXPECT_EQ(written.find('\r'), std::string::npos);
    ASSERT_EQ(ReadMonthBook(*book, host, 2010, 4, nullptr, &notes), BOOK_LOADED);
    EXPECT_EQ(notes, 0u);
    EXPECT_EQ(book->m_days[c.day].nAmount[c.row], c.amount);
    EXPECT_STREQ(book->m_days[c.day].szMemo[c.row], c.memo);
}

std::string WithLineEnds(const std::string& text, const std::string& end) {
    std::string out;
    for (char ch : text) ch == '\n' ? out += end : out += ch;
    return out;
}

const std::string kPlain = BookText("#01 4", Day(1, "700,plain") + Day(2));

INSTANTIATE_TEST_SUITE_P(
    Files, OldFile,
    ::testing::Values(
        OldFileCase{"ThirtyFiveDaysOfApril", OldThirtyFiveDayApril(), BOOK_NOTE_DAYS_PAST_MAX, 34, 33, 0,
                    3400, "day34"},
        OldFileCase{"SeventeenCellLines", BookText("#01 4", Day(1, "700,kept") + "9,seventeenth\n" + Day(2)),
                    BOOK_NOTE_CELLS_PAST_ROWS, 2, 0, 0, 700, "kept"},
        OldFileCase{"CellBeforeTheFirstDay", BookText("#01 4", "9,stray\n" + Day(1, "700,kept")),
                    BOOK_NOTE_CELLS_BEFORE_DAYS, 1, 0, 0, 700, "kept"},
        OldFileCase{"HeaderWithoutItsSpace", BookText("#01 4", "#01\n#2\n" + Day(1, "700,kept")),
                    BOOK_NOTE_HASH_LINE_NO_SPACE, 1, 0, 0, 700, "kept"},
        OldFileCase{"SeventeenNames", "$extra\n" + BookText("#01 4", Day(1, "700,kept")),
                    BOOK_NOTE_NAMES_PAST_ROWS, 1, 0, 0, 700, "kept"},
        OldFileCase{"CrLf", WithLineEnds(kPlain, "\r\n"), 0, 2, 0, 0, 700, "plain"},
        OldFileCase{"CrOnly", WithLineEnds(kPlain, "\r"), 0, 2, 0, 0, 700, "plain"},
        OldFileCase{"CtrlZAtTheEnd", WithLineEnds(kPlain, "\r\n") + "\x1A", 0, 2, 0, 0, 700, "plain"},
        OldFileCase{"EverythingAtOnce",
                    WithLineEnds("$extra\n" + BookText("#01 4", "9,stray\n#01\n" + Day(1, "700,kept") +
                                                                    "9,seventeenth\n" +
                                                                    ManyDays(35).substr(Day(1).size())),
                                 "\r"),
                    BOOK_NOTE_DAYS_PAST_MAX | BOOK_NOTE_CELLS_PAST_ROWS | BOOK_NOTE_CELLS_BEFORE_DAYS |
                        BOOK_NOTE_HASH_LINE_NO_SPACE | BOOK_NOTE_NAMES_PAST_ROWS,
                    34, 0, 0, 700, "kept"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookReadNotesText, SaysEachCaseOnceInTheOrderOfTheFile) {
    EXPECT_EQ(std::string(BookReadNotesText(0)), "");
    EXPECT_EQ(std::string(BookReadNotesText(BOOK_NOTE_DAYS_PAST_MAX)), "35日目から後の日");
    EXPECT_EQ(std::string(BookReadNotesText(BOOK_NOTE_NAMES_PAST_ROWS | BOOK_NOTE_CELLS_PAST_ROWS)),
              "1日17行目から後の行、17番目から後の項目名");
}

TEST_F(BookTest, TheLastLineNeedsNoLineEnd) {
    PutFile(2011, 3, BookText("#01 0", Day(1).substr(0, Day(1).size() - 3) + "5,last"));
    ASSERT_EQ(Load(2011, 3), BOOK_LOADED);
    EXPECT_EQ(book->m_days[0].nAmount[15], 5);
    EXPECT_STREQ(book->m_days[0].szMemo[15], "last");
}

TEST_F(BookTest, ARefusedFileIsNotCutShortByItsLoad) {
    // A header out of range after the days: the file is refused and the day records stay cleared.
    PutFile(2011, 2, BookText("#01 0", Day(1, "5,a") + Day(2) + "#05 9\n"));
    EXPECT_EQ(Load(2011, 2), BOOK_INVALID);
    EXPECT_EQ(book->m_days[0].nAmount[0], 0);
}

// ---------------------------------------------------------------------------
// Writing safely

class SavedBook : public BookTest {
protected:
    void SetUp() override {
        StartBook(1, 5, 2);
        book->m_days[0].nAmount[0] = 1234;
        ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
        before = FileOf(2010, 1);
        book->m_days[0].nAmount[0] = 5678;
    }
    std::string before;
};

TEST_F(SavedBook, ASaveWhileTheFileIsHeldExclusivelyFails) {
    CStdioFile reader; // as the search holds a month while it reads it
    ASSERT_TRUE(reader.Open(host.BookFile(2010, 1).c_str(), CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(Save(2010, 1), BookSaveResult::CannotWrite);
    EXPECT_EQ(Load(2010, 1), BOOK_BUSY); // the reader cannot open it either; it is not missing
    reader.Close();
    EXPECT_EQ(FileOf(2010, 1), before);
    EXPECT_EQ(FolderEntries(host.BookFolder()), std::vector<std::string>{"money2010_01.dat"});

    book->m_days[0].nAmount[0] = 5678;
    EXPECT_EQ(Save(2010, 1), BookSaveResult::Written);
    EXPECT_NE(FileOf(2010, 1), before);
}

// ---------------------------------------------------------------------------
// Another writer: what it put in the file between the load and the save is kept.

struct OtherWriterCase {
    const char* label;
    void (*act)(const std::string& path, const std::string& loaded); // between the load and the save
    bool kept;                                                       // its version is kept aside
};

class OtherWriter : public SavedBook, public ::testing::WithParamInterface<OtherWriterCase> {
protected:
    // What the stamp says after a save must be the file as it now is, or the next
    // save would have to read it to tell its own write from another's.
    void ExpectStampOfTheFile(const MonthFileStamp& stamp) {
        platform::FileIdentity now;
        ASSERT_TRUE(platform::IdentifyFile(host.BookFile(2010, 1).c_str(), now));
        EXPECT_EQ(stamp.identity, now);
    }
};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A sync tool that writes the file in place (the same inode, the same size) and
// puts its times back: only the change time tells. It is written again until
// that has moved on, as the file system's clock ticks coarsely and a rewrite
// within one tick of the load would look to anyone like no write at all.
void RewriteInPlaceKeepingTheTimes(const std::string& path, const std::string& bytes) {
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
    const std::time_t start = std::time(nullptr);
    do {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
    } while (after.st_ctim == before.st_ctim && std::time(nullptr) - start < 5);
    EXPECT_FALSE(after.st_ctim == before.st_ctim);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_TRUE(after.st_mtim == before.st_mtim);
}

TEST_P(OtherWriter, NothingIsOverwrittenUnseen) {
    const OtherWriterCase& c = GetParam();
    MonthFileStamp stamp;
    ASSERT_EQ(ReadMonthBook(*book, host, 2010, 1, &stamp), BOOK_LOADED);
    book->m_days[0].nAmount[0] = 5678;
    const std::string path = host.BookFile(2010, 1);
    c.act(path, before);
    const std::string theirs = std::filesystem::exists(path) ? FileOf(2010, 1) : "";

    CString keptAs;
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp, &keptAs), BookSaveResult::Written);
    EXPECT_NE(FileOf(2010, 1).find("@1\n5678,"), std::string::npos); // the book as the tool holds it
    ExpectStampOfTheFile(stamp);
    std::vector<std::string> expected{"money2010_01.dat"};
    if (c.kept) {
        const std::string name = std::string(keptAs).substr(std::string(keptAs).rfind('\\') + 1);
        EXPECT_TRUE(name.starts_with("money2010_01.dat.conflict-")) << name;
        EXPECT_EQ(ReadWholeFile(host.BookFolder() + "/" + name), theirs);
        expected.push_back(name);
    } else {
        EXPECT_TRUE(keptAs.IsEmpty()) << static_cast<const char*>(keptAs);
    }
    EXPECT_EQ(FolderEntries(host.BookFolder()), expected);
    // The stamp now describes what was written: the saves after it, each linking
    // the file before it into the history, or changing nothing, keep nothing more.
    for (const int amount : {9, 10, 10}) {
        book->m_days[0].nAmount[0] = amount;
        ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp, &keptAs), BookSaveResult::Written);
        EXPECT_TRUE(keptAs.IsEmpty());
        EXPECT_EQ(FolderEntries(host.BookFolder()), expected);
        ExpectStampOfTheFile(stamp);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherWriter,
    ::testing::Values(
        OtherWriterCase{"Untouched", [](const std::string&, const std::string&) {}, false},
        // A second window's save, a sync tool's download, a restore: another file in its place.
        OtherWriterCase{"Replaced",
                        [](const std::string& p, const std::string& loaded) {
                            std::string other = loaded;
                            other.replace(other.find("@1\n1234,"), 8, "@1\n4321,");
                            WriteWholeFile(p + ".new", other);
                            std::filesystem::rename(p + ".new", p);
                        },
                        true},
        OtherWriterCase{
            "ChangedInPlace",
            [](const std::string& p, const std::string& loaded) { WriteWholeFile(p, loaded + "@2\n"); },
            true},
        OtherWriterCase{"ChangedInPlaceWithTheTimesPutBack",
                        [](const std::string& p, const std::string& loaded) {
                            std::string other = loaded;
                            other.replace(other.find("@1\n1234,"), 8, "@1\n4321,");
                            RewriteInPlaceKeepingTheTimes(p, other);
                        },
                        true},
        // The same bytes written again (some sync tools do): nothing to keep.
        OtherWriterCase{"RewrittenTheSame",
                        [](const std::string& p, const std::string& loaded) {
                            WriteWholeFile(p + ".new", loaded);
                            std::filesystem::rename(p + ".new", p);
                        },
                        false},
        OtherWriterCase{"Deleted",
                        [](const std::string& p, const std::string&) { std::filesystem::remove(p); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A month that had no file when the stamp was taken, or another month's stamp
// (the book moved to another month): a file found there is someone else's.
TEST_F(SavedBook, AFileMadeWhereNoneWasIsKept) {
    MonthFileStamp stamp;
    EXPECT_EQ(ReadMonthBook(*book, host, 2010, 2, &stamp), BOOK_MISSING);
    StartBook(1, 5, 2);
    WriteWholeFile(host.BookFile(2010, 2), "theirs\n");
    CString keptAs;
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 2, &stamp, &keptAs), BookSaveResult::Written);
    EXPECT_FALSE(keptAs.IsEmpty());
    WriteWholeFile(host.BookFile(2010, 3), "theirs too\n");
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 3, &stamp, &keptAs), BookSaveResult::Written);
    EXPECT_NE(std::string(keptAs).find("money2010_03.dat.conflict-"), std::string::npos);
    EXPECT_EQ(FolderEntries(host.BookFolder()).size(), 5u); // three months, two kept versions
}

// A month kept behind a link (a synced folder elsewhere) stays behind it.
TEST_F(SavedBook, AMonthBehindALinkStaysALink) {
    TempDir elsewhere;
    const std::string path = host.BookFile(2010, 1);
    std::filesystem::rename(path, elsewhere.File("january.dat"));
    std::filesystem::create_symlink(elsewhere.File("january.dat"), path);
    MonthFileStamp stamp;
    ASSERT_EQ(ReadMonthBook(*book, host, 2010, 1, &stamp), BOOK_LOADED);
    book->m_days[0].nAmount[0] = 5678;
    CString keptAs;
    ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1, &stamp, &keptAs), BookSaveResult::Written);
    EXPECT_TRUE(keptAs.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(ReadWholeFile(elsewhere.File("january.dat")).find("@1\n5678,"), std::string::npos);
}

// Sees the file at path opened from now on (by anyone, through any name), or
// is stopped: Wait() says which came first.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path)
        : m_notify(inotify_init1(IN_CLOEXEC)), m_stop(eventfd(0, EFD_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(m_notify, path.c_str(), IN_OPEN), 0);
    }
    ~OpenWatch() {
        ::close(m_notify);
        ::close(m_stop);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // True once the file is opened, false when stopped before.
    bool Wait() {
        pollfd fds[2] = {{m_notify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
        return (fds[0].revents & POLLIN) != 0;
    }
    void Stop() {
        const std::uint64_t one = 1;
        EXPECT_EQ(::write(m_stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }

private:
    int m_notify, m_stop;
};

// A hold of a moment (the search reading the month) is waited out: the hold
// ends only once the save or load has met it.
TEST_F(SavedBook, AShortExclusiveHoldIsWaitedOut) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "load");
        auto reader = std::make_unique<CStdioFile>();
        ASSERT_TRUE(reader->Open(host.BookFile(2010, 1).c_str(), CFile::modeRead | CFile::shareExclusive));
        OpenWatch watch(host.BookFile(2010, 1));
        bool met = false;
        std::thread release([&] {
            met = watch.Wait();
            reader.reset();
        });
        if (saving) {
            EXPECT_EQ(Save(2010, 1), BookSaveResult::Written);
        } else {
            EXPECT_EQ(Load(2010, 1), BOOK_LOADED);
        }
        watch.Stop();
        release.join();
        EXPECT_TRUE(met);
    }
}

TEST_F(SavedBook, AWriteThatFailsPartWayLeavesTheOldFile) {
    for (auto& memo : book->m_days[1].szMemo) std::memset(memo, 'm', MEMO_SIZE - 1);
    // Files may grow to 1000 bytes only: the write of about 1200 bytes stops with EFBIG part-way.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BookSaveResult result = Save(2010, 1);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, BookSaveResult::CannotWrite);
    EXPECT_EQ(FileOf(2010, 1), before);
    EXPECT_EQ(FolderEntries(host.BookFolder()), std::vector<std::string>{"money2010_01.dat"});
}

TEST_F(SavedBook, AMissingFolderOrAReadOnlyFileCannotBeWritten) {
    ASSERT_EQ(chmod(host.BookFile(2010, 1).c_str(), 0444), 0);
    EXPECT_EQ(Save(2010, 1), BookSaveResult::CannotWrite);
    EXPECT_EQ(FileOf(2010, 1), before);

    ASSERT_EQ(chmod(host.BookFile(2010, 1).c_str(), 0600), 0);
    ASSERT_EQ(unlink(host.BookFile(2010, 1).c_str()), 0);
    ASSERT_EQ(rmdir(host.BookFolder().c_str()), 0);
    EXPECT_EQ(Save(2010, 1), BookSaveResult::CannotWrite);
}

// FAT through FUSE refuses every mode with ENOSYS: the month is saved all the
// same, the version it replaces kept, rather than every save failing.
TEST_F(SavedBook, AFileSystemWithoutModesStillSaves) {
    static_cast<BookServices&>(host).m_replaceHooks.setFileMode = [](int, unsigned) {
        errno = ENOSYS;
        return -1;
    };
    EXPECT_EQ(Save(2010, 1), BookSaveResult::Written);
    EXPECT_NE(FileOf(2010, 1).find("@1\n5678,"), std::string::npos);
    const auto versions = ListMonthVersions(host, 2010, 1);
    ASSERT_EQ(versions.size(), 1u);
    std::string version;
    ASSERT_TRUE(platform::NativePath(versions[0].path, version));
    EXPECT_EQ(ReadWholeFile(version), before);
}

TEST_F(SavedBook, ReplacingKeepsThePermissions) {
    ASSERT_EQ(chmod(host.BookFile(2010, 1).c_str(), 0640), 0);
    ASSERT_EQ(Save(2010, 1), BookSaveResult::Written);
    struct stat st {};
    ASSERT_EQ(stat(host.BookFile(2010, 1).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace

namespace {

// The names the writer gives, and nothing else, are month book files.
TEST(MonthBookFileName, OnlyTheWritersNamesAreRead) {
    struct Case {
        const char* name;
        bool accepted;
        int year, month;
    };
    const Case cases[] = {
        {"money2010_03.dat", true, 2010, 3},
        {"money0999_12.dat", true, 999, 12},
        {"money2010_01.dat", true, 2010, 1},
        {"money9999_12.dat", true, 9999, 12},
        // Months that do not exist.
        {"money2010_13.dat", false, 0, 0},
        {"money2010_00.dat", false, 0, 0},
        {"money2010_14.dat", false, 0, 0},
        {"money2010_99.dat", false, 0, 0},
        {"money0000_05.dat", false, 0, 0},
        // Names the writer never gives.
        {"money2010_3.dat", false, 0, 0},
        {"money_old.dat", false, 0, 0},
        {"moneyABCD_01.dat", false, 0, 0},
        {"money2010_03.dat.bak", false, 0, 0},
        {"money2010-03.dat", false, 0, 0},
        {"Money2010_03.dat", false, 0, 0},
        {"money2010_03.txt", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int year = 0, month = 0;
        EXPECT_EQ(ParseMonthBookFileName(c.name, year, month), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(year, c.year);
            EXPECT_EQ(month, c.month);
        }
    }
    int year = 0, month = 0;
    EXPECT_FALSE(ParseMonthBookFileName(nullptr, year, month));
}

// The book folder's month files, oldest first: what else lies there (a conflict
// copy, the history, a name the writer never gives, a folder named as a month) is
// no month of the list.
TEST_F(BookTest, MonthsWithFileAreTheBookFoldersMonthFilesOldestFirst) {
    EXPECT_TRUE(MonthsWithFile(host).empty());
    std::filesystem::create_directories(host.BookFolder() + "/history/money2012_01.dat");
    for (const char* name :
         {"money2010_03.dat", "money2009_12.dat", "money2010_03.dat.conflict-20100301-120000",
          "money_old.dat", "Money2010_04.dat", "money2010_13.dat"})
        WriteWholeFile(host.BookFolder() + "/" + name, "");
    std::filesystem::create_directories(host.BookFolder() + "/money2011_01.dat");
    EXPECT_EQ(MonthsWithFile(host), (std::vector<std::pair<int, int>>{{2009, 12}, {2010, 3}}));
}

} // namespace
