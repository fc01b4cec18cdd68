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

TEST_F(BookTest, TotalsWrapAsThirtyTwoBitIntegers) {
    book->m_nDayCount = 2;
    book->m_days[0].nAmount[0] = INT_MAX;
    book->m_days[1].nAmount[0] = 1;
    book->UpdateItemTotal(0);
    EXPECT_EQ(book->m_anItemTotal[0], INT_MIN);

    book->m_days[2].nAmount[0] = INT_MIN;
    book->m_days[2].nAmount[1] = -1;
    book->UpdateDayTotal(2);
    EXPECT_EQ(book->m_anDayTotal[2], INT_MAX);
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

} // namespace
