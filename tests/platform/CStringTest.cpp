#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The bytes of a string, embedded zeros included.
std::string Bytes(const CString& s) {
    return std::string(s.GetString(), s.GetLength());
}

TEST(CString, ConstructsFromPointersCharactersAndLengths) {
    EXPECT_STREQ(CString(nullptr), "");
    EXPECT_EQ(Bytes(CString("abc", 2)), "ab");
    EXPECT_EQ(Bytes(CString("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Bytes(CString("abc", -1)), "");
    EXPECT_EQ(Bytes(CString(nullptr, 4)), "");
    CString s;
    s = 'q';
    EXPECT_EQ(Bytes(s), "q");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, FormatsTextsOfAnyLength) {
    const std::string longText(1500, 'x');
    CString s;
    s.Format("%s|%d", longText.c_str(), 42);
    EXPECT_EQ(Bytes(s), longText + "|42");
    s.AppendFormat("%05d", 7);
    EXPECT_EQ(Bytes(s), longText + "|4200007");

    // The arguments may be this string's own text.
    s = "ab";
    s.Format("%s-%s", s.GetString(), s.GetString());
    EXPECT_EQ(Bytes(s), "ab-ab");

    // A CP932 format: 年 and 月 take two bytes each.
    s.Format("%s年 %s月", "2003", "06");
    EXPECT_EQ(Bytes(s), "2003\x94\x4E 06\x8C\x8E");
    EXPECT_EQ(Bytes(s.Mid(7, 2)), "06");
}

TEST(CString, BufferKeepsTheTextAndTakesTheReleasedLength) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    std::memcpy(p, "0123456789", 11); // ten bytes and the terminator
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "0123456789");

    std::strcpy(s.GetBuffer(2), "xy"); // shorter than the text: the buffer is the text's
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "xy");

    s.GetBuffer(0);
    s.ReleaseBuffer(1);
    EXPECT_EQ(Bytes(s), "x");
    s.GetBuffer(0);
    s.ReleaseBuffer(50); // never longer than the buffer
    EXPECT_EQ(Bytes(s), "x");

    p = s.GetBufferSetLength(4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(p[1], '\0');
    std::memcpy(p, "wxyz", 4);
    s.ReleaseBuffer(4);
    EXPECT_EQ(Bytes(s), "wxyz");
    s.GetBufferSetLength(2);
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "wx");
}

TEST(CString, SubstringsAndIndicesAreClampedToTheText) {
    const CString s("abcdef");
    const struct {
        CString got;
        const char* want;
    } cases[] = {
        {s.Left(3), "abc"},
        {s.Left(-1), ""},
        {s.Left(99), "abcdef"},
        {s.Mid(4), "ef"},
        {s.Mid(-2), "abcdef"},
        {s.Mid(99), ""},
        {s.Mid(2, 2), "cd"},
        {s.Mid(4, 99), "ef"},
        {s.Mid(2, -1), ""},
        {s.Mid(-3, 2), "ab"},
        {s.Mid(1, INT_MAX), "bcdef"},
        {s.Mid(INT_MAX, INT_MAX), ""},
        {s.Right(2), "ef"},
        {s.Right(99), "abcdef"},
        {s.Right(-1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Bytes(c.got), c.want);

    EXPECT_EQ(s.GetAt(5), 'f');
    EXPECT_EQ(s.GetAt(6), '\0');
    EXPECT_EQ(s[-1], '\0');
    CString t("ab");
    t.SetAt(2, 'x');
    t.SetAt(-1, 'x');
    t.SetAt(1, 'z');
    EXPECT_EQ(Bytes(t), "az");
}

// Paths and texts in which the second byte of ソ and 表 is a backslash (0x5C).
TEST(CString, SearchesAndEditsNeverTouchTheSecondByteOfACharacter) {
    EXPECT_EQ(CString("\\ソ表").ReverseFind('\\'), 0);
    CString copy = CString("C:") + '\\' + "ソ" + '\\' + "表";
    EXPECT_EQ(copy.Replace('\\', '/'), 2);
    EXPECT_EQ(Bytes(copy), "C:/ソ/表");

    CString removed = CString("ソ") + '\\' + "表" + '\\';
    EXPECT_EQ(removed.Remove('\\'), 2);
    EXPECT_EQ(Bytes(removed), "ソ表");

    EXPECT_EQ(Bytes((CString("表") + " \\").TrimRight("\\ ")), "表");
    EXPECT_EQ(Bytes(CString("ソソaソ").TrimLeft("ソ")), "aソ");
}

TEST(CString, ComparesInByteOrder) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"abc", "abd", -1}, {"abc", "abc", 0},    {"ab", "abc", -1},
        {"", "", 0},        {"\x81\x40", "z", 1}, // bytes compare unsigned, as strcmp does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const CString a(c.a), b(c.b);
        EXPECT_EQ(a.Compare(c.b), c.order);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != c.b, c.order != 0);
        EXPECT_EQ(c.a == b, c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a > c.b, c.order > 0);
        EXPECT_EQ(c.a <= b, c.order <= 0);
        EXPECT_EQ(c.a >= b, c.order >= 0);
    }
    EXPECT_EQ(CString().Compare(nullptr), 0);
}

TEST(CString, ConcatenatesAllMixes) {
    CString s = "a" + CString("b") + 'c' + "d";
    s = 'x' + s + CString("y");
    s += "z";
    s += '!';
    s += s;
    EXPECT_EQ(Bytes(s), "xabcdyz!xabcdyz!");
}

TEST(CStringArray, AddsInOrderAndEmpties) {
    CStringArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.Add("one"), 0);
    EXPECT_EQ(a.Add(CString("two")), 1);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    EXPECT_EQ(a[0], "one");
    EXPECT_EQ(a[1], "two");
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(CStringArray, OutOfRangeIndicesTouchNothing) {
    CStringArray a;
    a.Add("kept");
    EXPECT_TRUE(a[1].IsEmpty());
    EXPECT_TRUE(a[-1].IsEmpty());
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a[0], "kept");
}

} // namespace
