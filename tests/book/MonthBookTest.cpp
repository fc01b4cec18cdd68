#include "book/DecimalText.h"
#include "tests/book/BookFixture.h"

#include <climits>
#include <cstring>

namespace {

TEST_F(BookTest, AFreshBookHoldsItsInitialValues) {
    MonthBook fresh;
    EXPECT_EQ(fresh.m_nBookYear, 2006);
    EXPECT_EQ(fresh.m_nBookMonth, 1);
    EXPECT_EQ(fresh.m_nStartDay, 1);
    EXPECT_EQ(fresh.m_nToday, 1);
    EXPECT_EQ(fresh.m_nDayCount, 0);
    EXPECT_EQ(fresh.m_layout.nRows, 0);
    EXPECT_EQ(fresh.m_szItemNames[0][0], '\0');
    EXPECT_EQ(fresh.m_days[33].nAmount[15], 0);
}

TEST_F(BookTest, ItemTotalsCoverOnlyTheBooksDays) {
    book->m_nDayCount = 0;
    book->m_days[0].nAmount[3] = 500;
    book->UpdateItemTotal(3);
    EXPECT_EQ(book->m_anItemTotal[3], 0);

    book->m_nDayCount = 2;
    book->m_days[1].nAmount[3] = 250;
    book->m_days[2].nAmount[3] = 9999; // beyond the last day
    book->UpdateItemTotal(3);
    EXPECT_EQ(book->m_anItemTotal[3], 750);
}

// Sixteen or thirty-four 32-bit amounts always fit the 64-bit totals: nothing wraps.
TEST_F(BookTest, TotalsNeverWrap) {
    struct Case {
        const char* name;
        int amount;           // in every cell of a full 34-day book
        long long dayTotal;   // 16 x amount
        long long itemTotal;  // 34 x amount
        long long grandTotal; // 544 x amount
    } cases[] = {
        {"INT_MAX", INT_MAX, 34359738352LL, 73014443998LL, 1168231103968LL},
        {"INT_MIN", INT_MIN, -34359738368LL, -73014444032LL, -1168231104512LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book->m_nDayCount = BOOK_MAX_DAYS;
        for (DayEntry& day : book->m_days)
            for (int& amount : day.nAmount) amount = c.amount;
        for (int d = 0; d < BOOK_MAX_DAYS; ++d) book->UpdateDayTotal(d);
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book->UpdateItemTotal(item);
        EXPECT_EQ(book->m_anDayTotal[0], c.dayTotal);
        EXPECT_EQ(book->m_anDayTotal[33], c.dayTotal);
        EXPECT_EQ(book->m_anItemTotal[0], c.itemTotal);
        EXPECT_EQ(book->m_anItemTotal[15], c.itemTotal);
        EXPECT_EQ(book->GrandTotal(), c.grandTotal);
    }

    // Two amounts of 1,500,000,000 in one item, and a little on another row.
    book->ClearDays();
    book->m_nDayCount = 2;
    book->m_days[0].nAmount[0] = 1500000000;
    book->m_days[1].nAmount[0] = 1500000000;
    book->m_days[1].nAmount[5] = -1000;
    for (int d = 0; d < 2; ++d) book->UpdateDayTotal(d);
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book->UpdateItemTotal(item);
    EXPECT_EQ(book->m_anItemTotal[0], 3000000000LL);
    EXPECT_EQ(book->m_anDayTotal[1], 1499999000LL);
    EXPECT_EQ(book->GrandTotal(), 2999999000LL);
}

TEST_F(BookTest, DayTotalsSumTheSixteenRowsOnly) {
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book->m_days[4].nAmount[item] = item + 1;
    std::strcpy(book->m_days[4].szMemo[0], "123");
    book->UpdateDayTotal(4);
    EXPECT_EQ(book->m_anDayTotal[4], 136);
}

TEST(CopyField, CutsBeforeATwoByteCharacterThatDoesNotFit) {
    char field[8];
    CopyField(field, sizeof field, "abcdefソ", 8); // 6 + 2 bytes: the ソ would need byte 7 and 8
    EXPECT_STREQ(field, "abcdef");
    CopyField(field, sizeof field, "abcdeソx", 8);
    EXPECT_STREQ(field, "abcdeソ");
    CopyField(field, sizeof field, "ab\0cd", 5);
    EXPECT_STREQ(field, "ab");
    CopyField(field, sizeof field, "abc", 2);
    EXPECT_STREQ(field, "ab");
}

TEST(DecimalPrefix, ReadsAsTheRunTimeDoesWithoutWrapping) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"  -15ab", -15},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"\t 42\n", 42},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"500円", 500},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimalPrefix(c.text), c.value) << c.text;
    const char bounded[] = "12345";
    EXPECT_EQ(ParseDecimalPrefix(bounded, bounded + 3), 123);
}

TEST(DecimalText, DigitsAreGroupedInThrees) {
    struct Case {
        long long value;
        const char* text;
    } const cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1234567, "1,234,567"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.value), c.text) << c.value;
}

} // namespace
