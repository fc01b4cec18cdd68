// Narrow literals here are compiled to code page 932, so "ソ" is the two bytes 83 5C and "ｶﾞ" the
// two bytes B6 DE: the expected texts below come from the compiler's conversion, not from the
// tables under test.
#include "book/FieldText.h"
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Converts `text` in a buffer that has a guard byte after its terminator, checks that the
// result is terminated where the returned length says, is no longer than the input and that
// nothing past the input was touched.
std::string HalfWidth(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    buffer.push_back('#');
    const int length = ToHalfWidth(buffer.data());
    EXPECT_LE(length, static_cast<int>(text.size())) << text;
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer.data()))) << text;
    EXPECT_EQ(buffer.back(), '#') << text;
    return std::string(buffer.data(), length);
}

// --- FindSeparator ---

struct SeparatorCase {
    const char* text;
    int limit;
    char separator;
    int expected;
};

TEST(FindSeparatorTest, FindsTheFirstUnescapedSeparatorThatStartsACharacter) {
    const SeparatorCase cases[] = {
        {"5,abc", 72, ',', 1},
        {"abc\n", 72, '\n', 3},
        {",a", 72, ',', 0},
        // A second byte 0x5C is neither an escape nor a match, nor is one equal to the separator.
        {"ソ,x", 72, ',', 2},
        {"表,x", 72, ',', 2},
        {"アA", 72, 'A', 2},
        {"aソb", 72, '\\', -1},
        // Escapes.
        {"\\,x,", 72, ',', 3},
        {"\\\\,x", 72, ',', 2},
        {"\\500\n", 72, '\n', 4},
        {"\\ソ,", 72, ',', 3},
        {"a\\b", 72, '\\', -1},
        // The lead bytes of a field: 0x80 to 0xA0 and 0xE0 to 0xFF; half-width kana stand alone.
        {"\x80,,", 72, ',', 2},
        {"\xA0,,", 72, ',', 2},
        {"\xE0,,", 72, ',', 2},
        {"\xFF,,", 72, ',', 2},
        {"\x7F,", 72, ',', 1},
        {"\xA1,", 72, ',', 1},
        {"\xDF,", 72, ',', 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindSeparator(c.text, c.limit, c.separator), c.expected) << c.text;
}

TEST(FindSeparatorTest, StopsAtTheLimitAndAtTheZeroByte) {
    const SeparatorCase cases[] = {
        {"abc", 72, ',', -1},     {"abc,d", 3, ',', -1}, {"abc,d", 4, ',', 3},   {"ア,", 2, ',', -1},
        {"ア,", 3, ',', 2},       {"5,abc", 0, ',', -1}, {"5,abc", -1, ',', -1}, {"ab\0,cd", 72, ',', -1},
        {"\x83\0,", 72, ',', -1}, // the zero ends the text even where a second byte is due
        {"\\\0,", 72, ',', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindSeparator(c.text, c.limit, c.separator), c.expected) << c.text << " " << c.limit;
    EXPECT_EQ(FindSeparator(nullptr, 72, ','), -1);
}

// --- ToHalfWidth: examples ---

TEST(ToHalfWidthTest, ConvertsAmountsAndWords) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"１２，３４５", "12,345"},
        {"　ー５００", " -500"},
        {"がっこう", "ｶﾞｯｺｳ"},
        {"ABC", "ABC"},
        {"", ""},
        {"※℃金額表示", "※℃金額表示"},
    };
    for (const auto& c : cases) EXPECT_EQ(HalfWidth(c.text), c.expected) << c.text;
    char amount[] = "１２，３４５";
    EXPECT_EQ(ToHalfWidth(amount), 6);
    EXPECT_EQ(ToHalfWidth(static_cast<char*>(nullptr)), 0);
}

// --- ToHalfWidth: the 0x81 symbols ---

TEST(ToHalfWidthTest, ConvertsEverySymbolThatHasAHalfWidthForm) {
    const struct {
        int second;
        const char* glyph;
        int expected;
    } cases[] = {
        {0x40, "　", 0x20}, {0x41, "、", 0xA4}, {0x42, "。", 0xA1}, {0x43, "，", 0x2C}, {0x44, "．", 0x2E},
        {0x45, "・", 0xA5}, {0x46, "：", 0x3A}, {0x47, "；", 0x3B}, {0x48, "？", 0x3F}, {0x49, "！", 0x21},
        {0x4A, "゛", 0xDE}, {0x4B, "゜", 0xDF}, {0x4C, "´", 0x27},  {0x4D, "｀", 0x60}, {0x4F, "＾", 0x5E},
        {0x51, "＿", 0x5F}, {0x5A, "〇", 0x6F}, {0x5B, "ー", 0x2D}, {0x5C, "―", 0x2D},  {0x5D, "‐", 0x2D},
        {0x5E, "／", 0x2F}, {0x62, "｜", 0x7C}, {0x65, "‘", 0x27},  {0x66, "’", 0x27},  {0x67, "“", 0x22},
        {0x68, "”", 0x22},  {0x69, "（", 0x28}, {0x6A, "）", 0x29}, {0x6B, "〔", 0x5B}, {0x6C, "〕", 0x5D},
        {0x6D, "［", 0x5B}, {0x6E, "］", 0x5D}, {0x6F, "｛", 0x7B}, {0x70, "｝", 0x7D}, {0x71, "〈", 0x3C},
        {0x72, "〉", 0x3E}, {0x75, "「", 0xA2}, {0x76, "」", 0xA3}, {0x7B, "＋", 0x2B}, {0x7C, "－", 0x2D},
        {0x81, "＝", 0x3D}, {0x83, "＜", 0x3C}, {0x84, "＞", 0x3E}, {0x8B, "°", 0xDF},  {0x8C, "′", 0x27},
        {0x8D, "″", 0x22},  {0x8F, "￥", 0x5C}, {0x90, "＄", 0x24}, {0x93, "％", 0x25}, {0x94, "＃", 0x23},
        {0x95, "＆", 0x26}, {0x96, "＊", 0x2A}, {0x97, "＠", 0x40},
    };
    for (const auto& c : cases) {
        const std::string pair = Bytes({0x81, c.second});
        ASSERT_EQ(std::string(c.glyph), pair) << "row " << std::hex << c.second;
        EXPECT_EQ(HalfWidth(pair), Bytes({c.expected})) << c.glyph;
    }
}

TEST(ToHalfWidthTest, KeepsSymbolsWithoutAHalfWidthForm) {
    // ¨ ￣ ヽ ヾ ゝ ゞ 〃 仝 々 〆 ＼ ～ ∥ … ‥ 《 》 『 』 【 】 ± × (unassigned) ÷ ≠ ≦ ≧ ∞ ∴ ♂ ♀ ℃ ￠ ￡,
    // then § ※ and the last second byte, which lie past the converted range.
    const int kept[] = {0x4E, 0x50, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5F, 0x60, 0x61,
                        0x63, 0x64, 0x73, 0x74, 0x77, 0x78, 0x79, 0x7A, 0x7D, 0x7E, 0x7F, 0x80, 0x82,
                        0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8E, 0x91, 0x92, 0x98, 0xA6, 0xFC};
    for (int second : kept) {
        const std::string pair = Bytes({0x81, second});
        EXPECT_EQ(HalfWidth(pair), pair) << std::hex << second;
    }
}

// --- ToHalfWidth: digits and letters ---

TEST(ToHalfWidthTest, ConvertsDigitsAndLettersAndNothingBesideThem) {
    EXPECT_EQ(HalfWidth("０１２３４５６７８９"), "0123456789");
    EXPECT_EQ(HalfWidth("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(HalfWidth("ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"),
              "abcdefghijklmnopqrstuvwxyz");
    // The neighbours of each range, and of the kana, stay as they are.
    const int unchanged[][2] = {{0x82, 0x4E}, {0x82, 0x59}, {0x82, 0x5F}, {0x82, 0x7A}, {0x82, 0x80},
                                {0x82, 0x9B}, {0x82, 0x9E}, {0x82, 0xF2}, {0x83, 0x3F}, {0x83, 0x97},
                                {0x83, 0x9F}, {0x84, 0x40}, {0x88, 0x9F}};
    for (const auto& p : unchanged) {
        const std::string pair = Bytes({p[0], p[1]});
        EXPECT_EQ(HalfWidth(pair), pair) << std::hex << p[0] << " " << p[1];
    }
}

// --- ToHalfWidth: kana ---

struct KanaRow {
    const char* hiragana;
    const char* katakana;
    const char* halfWidth;
};

// One row of the syllabary per line, in code order.
constexpr KanaRow kKanaRows[] = {
    {"ぁあぃいぅうぇえぉお", "ァアィイゥウェエォオ", "ｧｱｨｲｩｳｪｴｫｵ"},
    {"かがきぎくぐけげこご", "カガキギクグケゲコゴ", "ｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞ"},
    {"さざしじすずせぜそぞ", "サザシジスズセゼソゾ", "ｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞ"},
    {"ただちぢっつづてでとど", "タダチヂッツヅテデトド", "ﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞ"},
    {"なにぬねの", "ナニヌネノ", "ﾅﾆﾇﾈﾉ"},
    {"はばぱひびぴふぶぷへべぺほぼぽ", "ハバパヒビピフブプヘベペホボポ", "ﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟ"},
    {"まみむめも", "マミムメモ", "ﾏﾐﾑﾒﾓ"},
    {"ゃやゅゆょよ", "ャヤュユョヨ", "ｬﾔｭﾕｮﾖ"},
    {"らりるれろ", "ラリルレロ", "ﾗﾘﾙﾚﾛ"},
    {"ゎわゐゑをん", "ヮワヰヱヲン", "ﾜﾜヰヱｦﾝ"},
};

TEST(ToHalfWidthTest, TheKanaRowsCoverEveryKanaInCodeOrder) {
    std::string hiragana, katakana;
    for (const auto& row : kKanaRows) {
        hiragana += row.hiragana;
        katakana += row.katakana;
    }
    katakana += "ヴヵヶ";
    std::string allHiragana, allKatakana;
    for (int b = 0x9F; b <= 0xF1; ++b) allHiragana += Bytes({0x82, b});
    for (int b = 0x40; b <= 0x96; ++b)
        if (b != 0x7F) allKatakana += Bytes({0x83, b});
    EXPECT_EQ(hiragana, allHiragana);
    EXPECT_EQ(katakana, allKatakana);
}

TEST(ToHalfWidthTest, ConvertsEveryKanaToTheHalfWidthKanaOfItsSound) {
    for (const auto& row : kKanaRows) {
        EXPECT_EQ(HalfWidth(row.hiragana), row.halfWidth);
        EXPECT_EQ(HalfWidth(row.katakana), row.halfWidth);
    }
    EXPECT_EQ(HalfWidth("ヴヵヶ"), "ｳﾞｶｹ");
    EXPECT_EQ(HalfWidth(Bytes({0x83, 0x7F})), " ");
    EXPECT_EQ(HalfWidth("ゐ"), Bytes({0x83, 0x90}));
    EXPECT_EQ(HalfWidth("ゑ"), Bytes({0x83, 0x91}));
}

// --- ToHalfWidth: byte classes and the end of the text ---

TEST(ToHalfWidthTest, TakesTheLeadBytesOfCodePage932) {
    // Single bytes before a full-width digit: the digit is still converted.
    for (int single : {0x7F, 0x80, 0xA0, 0xA1, 0xB1, 0xDF, 0xFF})
        EXPECT_EQ(HalfWidth(Bytes({single, 0x82, 0x4F})), Bytes({single, '0'})) << std::hex << single;
    // Lead bytes swallow the 0x82 that follows, so the 0x4F after it is a plain letter.
    for (int lead : {0x81, 0x84, 0x9F, 0xE0, 0xFE})
        EXPECT_EQ(HalfWidth(Bytes({lead, 0x82, 0x4F})), Bytes({lead, 0x82, 0x4F})) << std::hex << lead;
}

TEST(ToHalfWidthTest, CopiesALeadByteAtTheEndWithTheTerminator) {
    EXPECT_EQ(HalfWidth(Bytes({'A', 0x82})), Bytes({'A', 0x82}));
    EXPECT_EQ(HalfWidth("が" + Bytes({0x83})), "ｶﾞ" + Bytes({0x83}));
    // Nothing after the terminator is read: the full-width digit there stays as it is.
    char text[] = {'\x82', '\0', '\x82', '\x4F', '\0'};
    EXPECT_EQ(ToHalfWidth(text), 1);
    EXPECT_EQ(std::string(text, sizeof text), Bytes({0x82, 0, 0x82, 0x4F, 0}));
}

// --- ToHalfWidth on a string object ---

TEST(ToHalfWidthTest, ConvertsAStringObjectAndSetsItsLength) {
    CString amount("　１，０００円");
    EXPECT_EQ(ToHalfWidth(amount), 8);
    EXPECT_EQ(amount.GetLength(), 8);
    EXPECT_STREQ(static_cast<const char*>(amount), " 1,000円");

    CString empty;
    EXPECT_EQ(ToHalfWidth(empty), 0);
    EXPECT_EQ(empty.GetLength(), 0);
}

} // namespace
