// The search's result line: written as its format says, read back to the date
// and the cell whatever the item name and the memo hold.
#include "search/HitLine.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// Written, then read: the same date, and the cell under its own name only. ソフト
// and 表 hold 0x5C as their second byte, ゾ holds 0x5D (']'); a memo and a name
// may hold " ] : " themselves.
TEST(HitLine, ReadsBackWhatItWrites) {
    const struct {
        int year, month, day;
        const char* name;
        const char* cell;
        const char* other; // a name the line is not of
    } cases[] = {
        {2010, 2, 3, "ガソリン", "3000\tセルフ給油", "ガソリ"},
        {2011, 1, 1, "ソフト", "-500\t表計算ソフト", "ソ"},
        {2026, 2, 33, "ゾ", "12\t ] : まだ続く ] : ", "ゾ ] : 12"},
        {2010, 12, 31, "食費 ] : 外食", "0\t", "食費 ] : 外"},
        {999, 3, 5, "", "1e9\t", " "},
        {2010, 3, 5, "1234567890123456789012345678901", "7", "123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString line;
        WriteHitLine(line, c.year, c.month, c.day, c.name, c.cell, static_cast<int>(std::strlen(c.cell)));
        char expected[256];
        std::snprintf(expected, sizeof expected, "%d/%02d/%02d [ %s ] : %s", c.year, c.month, c.day, c.name,
                      c.cell);
        EXPECT_EQ(std::string(line.GetString()), expected);

        HitLine hit;
        ASSERT_TRUE(ReadHitLine(line.GetString(), hit));
        EXPECT_EQ(hit.year * 10000 + hit.month * 100 + hit.day, c.year * 10000 + c.month * 100 + c.day);
        std::string_view cell;
        ASSERT_TRUE(hit.CellOf(c.name, cell));
        EXPECT_EQ(cell, c.cell);
        EXPECT_FALSE(hit.CellOf(c.other, cell));
    }
}

// Only a hit's line is read as one: not the line of a month the search could not
// read, nor the text of an unsupported mode.
TEST(HitLine, OnlyAHitsDateIsRead) {
    struct Case {
        const char* line;
        bool hit;
        int year, month, day;
    };
    const Case cases[] = {
        {"2010/02/03 [ ガソリン ] : 3000\tx", true, 2010, 2, 3},
        {"2011/01/01 [  ] : 0\t", true, 2011, 1, 1},
        {"2010/02 : 使用中のため検索できませんでした", false, 0, 0, 0},
        {"非対応の検索モードです。", false, 0, 0, 0},
        {"2010/2/03 [ a ] : 1", false, 0, 0, 0},
        {"0999/03/05 [ a ] : 1", false, 0, 0, 0},
        {"2010/02/03 a", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HitLine hit;
        EXPECT_EQ(ReadHitLine(c.line, hit), c.hit) << c.line;
        if (c.hit) {
            EXPECT_EQ(hit.year * 10000 + hit.month * 100 + hit.day, c.year * 10000 + c.month * 100 + c.day)
                << c.line;
        }
    }
}

} // namespace
