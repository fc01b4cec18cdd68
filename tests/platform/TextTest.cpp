#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Sjis.h"
#include "tests/platform/GdiFixture.h"

namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                      PROOF_QUALITY, VARIABLE_PITCH, face);
}

const char kJapanese[] = "おこづかい帳 ソ表";

class TextFixture : public GdiFixture {
protected:
    void TearDown() override {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (HFONT font : fonts) DeleteObject(font);
        GdiFixture::TearDown();
    }
    HFONT Use(const char* face, int height, int weight = FW_NORMAL) {
        HFONT font = MakeFont(face, height, weight);
        EXPECT_NE(font, nullptr) << face;
        fonts.push_back(font);
        SelectObject(dc, font);
        return font;
    }
    SIZE Extent(const char* text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size));
        return size;
    }
    std::vector<HFONT> fonts;
};

TEST_F(TextFixture, PositiveHeightIsTheCellHeightNegativeTheEm) {
    for (const char* face : {"Arial", "ＭＳＰゴシック", "ＭＳ ゴシック", ""}) {
        for (int height : {12, 14, 16, 22}) {
            Use(face, height);
            TEXTMETRIC tm{};
            ASSERT_TRUE(GetTextMetrics(dc, &tm));
            EXPECT_EQ(tm.tmHeight, height) << face;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
            EXPECT_EQ(Extent("Ag").cy, height);

            Use(face, -height);
            ASSERT_TRUE(GetTextMetrics(dc, &tm));
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, height) << face;
        }
    }
    Use("Arial", 0); // a default size
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
}

// The Gothic faces measure as the Windows faces they stand for, whose metrics
// dialog templates in them were drawn with: at 9 points (an em of 12 pixels at
// 96 dots per inch) the cell is the em and the Latin letters average half of it,
// so the dialog base units are 6 x 12.
TEST_F(TextFixture, TheGothicFacesHaveTheirWindowsCellAndLetterWidths) {
    const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const char* face :
         {"ＭＳ Ｐゴシック", "ＭＳＰゴシック", "MS PGothic", "MS UI Gothic", "ＭＳ ゴシック", "MS Gothic"}) {
        SCOPED_TRACE(face);
        Use(face, -12);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        EXPECT_EQ(tm.tmHeight, 12);
        EXPECT_EQ(tm.tmInternalLeading, 0);
        EXPECT_EQ((Extent(kLetters).cx / 26 + 1) / 2, 6);
        // Full-width characters keep their whole em.
        EXPECT_GE(Extent("帳").cx, 11);
        // A cell height is the em too: 16 pixels of the grid's headers.
        Use(face, 16);
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(tm.tmInternalLeading, 0);
    }
    // The fixed-pitch Gothic keeps its pitch: every half-width character half an em.
    Use("ＭＳ ゴシック", -12);
    for (const char* c = kLetters; *c; ++c) EXPECT_EQ(Extent(std::string(1, *c).c_str()).cx, 6) << *c;
    EXPECT_EQ(Extent("0123456789").cx, 60);
    EXPECT_EQ(Extent("帳").cx, 12);
}

TEST_F(TextFixture, FaceNamesAndLogFontRoundTrip) {
    HFONT font = Use("ＭＳＰゴシック", 12, FW_BOLD);
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳＰゴシック");
    // An unknown face still gives a font that draws.
    Use("No Such Face", 14);
    EXPECT_GT(Extent("abc").cx, 0);
}

// The rightmost inked column of right-aligned text is just left of x.
TEST_F(TextFixture, RightAlignedTextEndsAtX) {
    for (const char* face : {"Arial", "ＭＳＰゴシック"}) {
        for (int weight : {FW_NORMAL, FW_BOLD}) {
            Clear(RGB(255, 255, 255));
            Use(face, 14, weight);
            SetBkMode(dc, TRANSPARENT);
            EXPECT_EQ(SetTextAlign(dc, TA_RIGHT | TA_TOP), static_cast<UINT>(TA_LEFT | TA_TOP));
            EXPECT_TRUE(TextOut(dc, 100, 20, "-12,345", 7));
            const RECT ink = InkBox(RGB(255, 255, 255));
            EXPECT_TRUE(ink.right - 1 == 99 || ink.right - 1 == 98) << face << " " << ink.right;
            EXPECT_GE(ink.left, 100 - Extent("-12,345").cx);
            SetTextAlign(dc, TA_LEFT);
        }
    }
}

TEST_F(TextFixture, CentredTextIsCentred) {
    // The opaque text box shows where the text was placed: centred on x, baseline at y.
    Use("Arial", 14);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255)); // ink beyond the box vanishes on the white paper
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    TextOut(dc, 80, 50, "MWMWMW", 6);
    const SIZE size = Extent("MWMWMW");
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const RECT box = InkBox(RGB(255, 255, 255));
    EXPECT_EQ(box.left, 80 - size.cx / 2);
    EXPECT_EQ(box.right, 80 - size.cx / 2 + size.cx);
    EXPECT_EQ(box.top, 50 - tm.tmAscent);
    EXPECT_EQ(box.bottom, 50 + tm.tmDescent);
    // And the ink, apart from side bearings, is centred too.
    Clear(RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 80, 50, "MWMWMW", 6);
    const RECT ink = InkBox(RGB(255, 255, 255));
    EXPECT_LE(std::abs((ink.left + ink.right) - 160), 3) << ink.left << ".." << ink.right;
    EXPECT_LE(ink.bottom, 51); // capitals stand on the baseline
}

TEST_F(TextFixture, TransparentTextLeavesTheBackgroundOpaqueFillsTheBox) {
    const COLORREF paper = RGB(200, 220, 240);
    Clear(paper);
    Use("Arial", 14);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 10, "Hello", 5);
    const SIZE size = Extent("Hello");
    int red = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = At(x, y);
            if (c == paper) continue;
            ASSERT_TRUE(x >= 10 && x < 10 + size.cx && y >= 10 && y < 10 + size.cy) << x << "," << y;
            EXPECT_GE(GetRValue(c), GetRValue(paper)); // a blend towards red, nothing else
            EXPECT_LE(GetBValue(c), GetBValue(paper));
            if (c == RGB(255, 0, 0)) ++red;
        }
    }
    EXPECT_GT(red, 5);

    Clear(paper);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 80));
    TextOut(dc, 10, 10, "Hello", 5);
    EXPECT_EQ(InkBox(paper).left, 10);
    EXPECT_EQ(InkBox(paper).top, 10);
    EXPECT_EQ(InkBox(paper).right, 10 + size.cx);
    EXPECT_EQ(InkBox(paper).bottom, 10 + size.cy);
    EXPECT_EQ(At(10, 10), RGB(0, 0, 80));
    EXPECT_EQ(At(10 + size.cx - 1, 10 + size.cy - 1), RGB(0, 0, 80));

    // ExtTextOut fills its rectangle with ETO_OPAQUE and keeps to it with ETO_CLIPPED.
    Clear(paper);
    SetBkMode(dc, TRANSPARENT);
    RECT box{20, 20, 30, 40};
    ExtTextOut(dc, 20, 20, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr);
    const RECT ink = InkBox(paper);
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 40);
    EXPECT_EQ(At(29, 39), RGB(0, 0, 80));
}

// Japanese draws in the Arial-mapped face (from a fallback face) and in the Gothic one;
// bold has more ink than regular; the measured width is the width inked.
TEST_F(TextFixture, JapaneseDrawsInBothFacesAndBoldIsHeavier) {
    for (const char* face : {"Arial", "ＭＳＰゴシック"}) {
        long long ink[2] = {};
        for (int bold = 0; bold < 2; ++bold) {
            Clear(RGB(255, 255, 255));
            Use(face, 16, bold ? FW_BOLD : FW_NORMAL);
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, 4, 10, kJapanese, static_cast<int>(std::strlen(kJapanese)));
            ink[bold] = Ink();
            const RECT box = InkBox(RGB(255, 255, 255));
            const int width = Extent(kJapanese).cx;
            EXPECT_GT(box.right - box.left, width - 6) << face << " bold " << bold;
            EXPECT_LE(box.right, 4 + width + 1);
            EXPECT_GE(box.left, 4);
            // Every character inks: ソ (83 5C) is one character, not a backslash.
            for (const char* one : {"ソ", "帳", "づ"}) {
                Clear(RGB(255, 255, 255));
                TextOut(dc, 4, 10, one, 2);
                EXPECT_GT(Ink(), 2000) << face << " " << one;
            }
        }
        EXPECT_GT(ink[1], ink[0] * 11 / 10) << face;
    }
}

// Small Japanese text is drawn as the Japanese Windows faces draw at 9 points: bilevel,
// its stems solid black on whole pixels. Larger Japanese and the Latin faces keep
// their grey edges.
TEST_F(TextFixture, SmallJapaneseIsSolidLargerTextAndLatinAreSmoothed) {
    struct Case {
        const char* face;
        int height;
        int weight;
        bool bilevel;
    };
    const Case cases[] = {
        {"ＭＳＰゴシック", 12, FW_NORMAL, true}, {"ＭＳＰゴシック", 13, FW_NORMAL, true},
        {"ＭＳＰゴシック", 12, FW_BOLD, true},   {"ＭＳ ゴシック", -12, FW_NORMAL, true},
        {"ＭＳＰゴシック", 16, FW_NORMAL, true}, {"ＭＳＰゴシック", 22, FW_NORMAL, false},
        {"Arial", 14, FW_NORMAL, false},         {"Arial", 14, FW_BOLD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::SjisToUtf8(c.face) + " " + std::to_string(c.height) + " " +
                     std::to_string(c.weight));
        Clear(RGB(255, 255, 255));
        Use(c.face, c.height, c.weight);
        SetBkMode(dc, TRANSPARENT);
        const char* text = c.face[0] == 'A' ? "Hillbilly 1234" : "お給料 帳簿 口座";
        TextOut(dc, 2, 2, text, static_cast<int>(std::strlen(text)));
        int black = 0, grey = 0, longestStem = 0;
        for (int x = 0; x < kWidth; ++x) {
            int run = 0;
            for (int y = 0; y < kHeight; ++y) {
                const COLORREF p = At(x, y);
                black += p == RGB(0, 0, 0);
                grey += p != RGB(0, 0, 0) && p != RGB(255, 255, 255);
                run = p == RGB(0, 0, 0) ? run + 1 : 0;
                longestStem = std::max(longestStem, run);
            }
        }
        EXPECT_GT(black, 40);
        if (c.bilevel) {
            EXPECT_EQ(grey, 0);
            // 帳 and 口 have upright strokes most of the cell tall.
            EXPECT_GE(longestStem, std::abs(c.height) * 2 / 3);
        } else {
            EXPECT_GT(grey, 20);
        }
    }
}

TEST_F(TextFixture, ExtentsAddUpAndMatchExtTextOutSpacing) {
    Use("Arial", 14);
    const int whole = Extent("-12,345").cx;
    EXPECT_EQ(Extent("-12,").cx + Extent("345").cx, whole); // integer advances
    EXPECT_EQ(Extent("").cx, 0);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32(dc, "x", -1, &size));
}

std::vector<std::uint32_t> Pixels(const platform::Surface& s) {
    return std::vector<std::uint32_t>(s.Data(), s.Data() + s.Width() * s.Height());
}

TEST_F(TextFixture, DrawTextWrapsWithoutSplittingTwoByteCharacters) {
    Use("ＭＳＰゴシック", 16);
    SetBkMode(dc, TRANSPARENT);
    const char* text = "おこづかい帳ソ表の表示をテストします";
    RECT rect{5, 5, 5 + 3 * Extent("帳").cx + 4, 200};
    RECT calc = rect;
    const int height = DrawText(dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ASSERT_GT(height, tm.tmHeight); // it wrapped
    EXPECT_EQ(calc.bottom - calc.top, height);
    EXPECT_LE(calc.right, rect.right);

    // The same lines by hand, filled greedily with whole characters and drawn with TextOut,
    // must give the same image as DrawText.
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p;) {
        const int n = IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
        std::string wider = line + std::string(p, n);
        if (!line.empty() && Extent(wider.c_str()).cx > rect.right - rect.left) {
            lines.push_back(line);
            wider = std::string(p, n);
        }
        line = wider;
        p += n;
    }
    lines.push_back(line);
    EXPECT_EQ(height, tm.tmHeight * static_cast<int>(lines.size()));

    Clear(RGB(255, 255, 255));
    DrawText(dc, text, -1, &rect, DT_WORDBREAK);
    const std::vector<std::uint32_t> drawn = Pixels(*surface);
    Clear(RGB(255, 255, 255));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextOut(dc, 5, 5 + static_cast<int>(i) * tm.tmHeight, lines[i].c_str(),
                static_cast<int>(lines[i].size()));
    }
    EXPECT_EQ(drawn, Pixels(*surface));
}

// Word wrapping keeps to the basic Japanese line-breaking rules: what may not begin a
// line moves down with the character before it, what may not end one moves down too.
// In the fixed-pitch Gothic every full-width character is 12 pixels, a half-width one 6.
TEST_F(TextFixture, DrawTextKeepsToTheJapaneseLineBreakingRules) {
    struct Case {
        const char* text;
        int cells; // the box's width in full-width characters
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // what never begins a line: closing brackets, stops and commas, ? and !, middle
        // dots, the prolonged sound mark, small kana, iteration marks, units after numbers
        {"あいうえお。", 5, {"あいうえ", "お。"}},
        {"あいうえお、か", 5, {"あいうえ", "お、か"}},
        {"あいうえお」", 5, {"あいうえ", "お」"}},
        {"あいうえお）", 5, {"あいうえ", "お）"}},
        {"あいうえお！", 5, {"あいうえ", "お！"}},
        {"あいうえお・か", 5, {"あいうえ", "お・か"}},
        {"あいうえおー", 5, {"あいうえ", "おー"}},
        {"あいうえおっ", 5, {"あいうえ", "おっ"}},
        {"あいうえオァ", 5, {"あいうえ", "オァ"}},
        {"あいうえ人々", 5, {"あいうえ", "人々"}},
        {"あいうえ１％", 5, {"あいうえ", "１％"}},
        {"あいうえお.", 5, {"あいうえ", "お."}},
        {"あいうえ〜か", 4, {"あいう", "え〜か"}},
        // a run of them moves down with the character before the run
        {"あいう」」」", 5, {"あい", "う」」」"}},
        {"あいうえ」。", 5, {"あいう", "え」。"}},
        // an opening bracket or a sign before a number never ends a line
        {"あいうえ「お」", 5, {"あいうえ", "「お」"}},
        {"あいうえ（お", 5, {"あいうえ", "（お"}},
        {"あいうえ￥１", 5, {"あいうえ", "￥１"}},
        {"あいう「「お", 5, {"あいう", "「「お"}},
        // doubled dashes and leaders stay together
        {"あいうえ……", 5, {"あいうえ", "……"}},
        // breaks elsewhere are untouched
        {"あいうえおか", 5, {"あいうえお", "か"}},
        {"あいうえ。か", 5, {"あいうえ。", "か"}},
        {"あいうえ「", 5, {"あいうえ「"}},
        // with no place left to break, a double-byte run is cut where it overflows
        {"」」」」」」", 5, {"」」」」」", "」"}},
        // ASCII words break at spaces and stay whole next to Japanese
        {"abcd efgh", 4, {"abcd", "efgh"}},
        {"あいうabc", 4, {"あいう", "abc"}},
        {"ab (cd) ef", 3, {"ab", "(cd)", "ef"}},
    };
    Use("ＭＳ ゴシック", -12);
    ASSERT_EQ(Extent("あ").cx, 12);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::SjisToUtf8(c.text));
        RECT rect{4, 4, 4 + 12 * c.cells, kHeight};
        RECT calc = rect;
        EXPECT_EQ(DrawText(dc, c.text, -1, &calc, DT_WORDBREAK | DT_CALCRECT),
                  tm.tmHeight * static_cast<int>(c.lines.size()));
        Clear(RGB(255, 255, 255));
        DrawText(dc, c.text, -1, &rect, DT_WORDBREAK);
        const std::vector<std::uint32_t> drawn = Pixels(*surface);
        Clear(RGB(255, 255, 255));
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            TextOut(dc, 4, 4 + static_cast<int>(i) * tm.tmHeight, c.lines[i].c_str(),
                    static_cast<int>(c.lines[i].size()));
        }
        EXPECT_TRUE(drawn == Pixels(*surface));
    }
}

TEST_F(TextFixture, DrawTextBreaksAtSpacesAndLineFeeds) {
    Use("Arial", 14);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    RECT rect{0, 0, Extent("alpha beta").cx + 1, 100};
    RECT calc = rect;
    EXPECT_EQ(DrawText(dc, "alpha beta gamma", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(calc.right, Extent("alpha beta").cx);
    calc = rect;
    EXPECT_EQ(DrawText(dc, "one\ntwo\r\nthree", -1, &calc, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(calc.right, Extent("three").cx);
    calc = rect;
    EXPECT_EQ(DrawText(dc, "one\ntwo", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    // A word wider than the line is not cut.
    calc = RECT{0, 0, 10, 100};
    EXPECT_EQ(DrawText(dc, "unbreakable", -1, &calc, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(calc.right, Extent("unbreakable").cx);
    // Tabs expand to stops eight average widths apart.
    calc = rect;
    DrawText(dc, "a\tb", -1, &calc, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_EQ(calc.right, 8 * tm.tmAveCharWidth + Extent("b").cx);
}

TEST_F(TextFixture, DrawTextPrefixAlignmentAndEllipsis) {
    Use("Arial", 14);
    SetBkMode(dc, TRANSPARENT);
    RECT calc{0, 0, 200, 50};
    DrawText(dc, "&File && more", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, Extent("File & more").cx);
    calc = RECT{0, 0, 200, 50};
    DrawText(dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, Extent("&File").cx);

    // The underline of the prefixed F lies below the baseline, under the F only.
    Clear(RGB(255, 255, 255));
    RECT r{10, 10, 150, 40};
    DrawText(dc, "&File", -1, &r, DT_SINGLELINE);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int underlined = 0;
    for (int y = 10 + tm.tmAscent + 1; y < 10 + tm.tmHeight; ++y) {
        int run = 0;
        for (int x = 10; x < 150; ++x) run += At(x, y) == RGB(0, 0, 0);
        underlined = std::max(underlined, run);
    }
    EXPECT_GE(underlined, Extent("F").cx - 1);
    EXPECT_LE(underlined, Extent("F").cx);

    // Centred, right-aligned and vertically centred single lines.
    Clear(RGB(255, 255, 255));
    RECT box{0, 0, 160, 120};
    DrawText(dc, "MWM", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = InkBox(RGB(255, 255, 255));
    EXPECT_LE(std::abs(ink.left + ink.right - 160), 3);
    EXPECT_LE(std::abs(ink.top + ink.bottom - 120), tm.tmHeight / 2);
    Clear(RGB(255, 255, 255));
    EXPECT_EQ(DrawText(dc, "MWM", -1, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM), 120);
    ink = InkBox(RGB(255, 255, 255));
    EXPECT_GE(ink.right, 158);
    EXPECT_GE(ink.top, 120 - tm.tmHeight);

    // A line too long for its box ends in "..." and stays inside the box.
    Clear(RGB(255, 255, 255));
    RECT narrow{10, 10, 70, 40};
    RECT narrowCalc = narrow;
    DrawText(dc, "A rather long caption", -1, &narrowCalc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(narrowCalc.right, 70);
    EXPECT_GT(narrowCalc.right, 70 - Extent("W").cx - 1);
    DrawText(dc, "A rather long caption", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    ink = InkBox(RGB(255, 255, 255));
    EXPECT_LE(ink.right, 70);
    EXPECT_GT(ink.right, 70 - Extent("...").cx - Extent("W").cx);
    // Without DT_NOCLIP the text stays inside the rectangle.
    Clear(RGB(255, 255, 255));
    DrawText(dc, "A rather long caption", -1, &narrow, DT_SINGLELINE);
    EXPECT_LE(InkBox(RGB(255, 255, 255)).right, 70);
    Clear(RGB(255, 255, 255));
    DrawText(dc, "A rather long caption", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBox(RGB(255, 255, 255)).right, 70);
}

// A Japanese line cut with DT_END_ELLIPSIS keeps the whole characters that leave room
// for "...", drawn as that shorter text would be: never half a glyph, never a lead
// byte without its trail; a box narrower than "..." shows the dots that fit.
TEST_F(TextFixture, AnEllipsisCutsJapaneseBetweenWholeCharactersAndFitsTheBox) {
    Use("ＭＳ Ｐゴシック", 12);
    SetBkMode(dc, TRANSPARENT);
    const std::string text = "2026/11/03 [ ガソリン ] : 4378\tソ表の満タン、セルフで給油";
    const int dots = Extent("...").cx;
    for (const int width : {150, 97, 60, 25, dots, dots - 1, 2, 0}) {
        SCOPED_TRACE(width);
        // By hand: the longest prefix of whole characters that fits with the dots.
        std::string expected;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
            const std::string longer = expected + text.substr(i, n);
            RECT calc{0, 0, 1000, 50};
            DrawText(dc, (longer + "...").c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
            if (calc.right > width) break;
            expected = longer;
            i += n;
        }
        std::string dotsShown = "...";
        while (!dotsShown.empty() && Extent(dotsShown.c_str()).cx > width) dotsShown.pop_back();
        expected += dotsShown;

        RECT box{4, 10, 4 + width, 40};
        RECT calc = box;
        DrawText(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS);
        EXPECT_LE(calc.right, box.right);
        Clear(RGB(255, 255, 255));
        DrawText(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS);
        const std::vector<std::uint32_t> cut = Pixels(*surface);
        const RECT ink = InkBox(RGB(255, 255, 255));
        if (ink.right > ink.left) {
            EXPECT_LE(ink.right, box.right);
        }
        Clear(RGB(255, 255, 255));
        RECT whole{4, 10, 400, 40};
        DrawText(dc, expected.c_str(), -1, &whole, DT_SINGLELINE | DT_EXPANDTABS);
        EXPECT_EQ(cut, Pixels(*surface)) << "not drawn as " << expected;
    }
}

TEST_F(TextFixture, UnderlineAndStrikeOutDrawLines) {
    Use("Arial", 16);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 10, "ii", 2);
    const long long without = Ink();
    Clear(RGB(255, 255, 255));
    HFONT lined = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, TRUE, TRUE, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Arial");
    fonts.push_back(lined);
    SelectObject(dc, lined);
    TextOut(dc, 10, 10, "ii", 2);
    EXPECT_GT(Ink(), without);
    // Two rows are inked across the whole text: one below the baseline, one through it.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    std::vector<int> full;
    for (int y = 10; y < 10 + tm.tmHeight; ++y) {
        bool all = true;
        for (int x = 10; x < 10 + Extent("ii").cx; ++x) all = all && At(x, y) != RGB(255, 255, 255);
        if (all) full.push_back(y);
    }
    ASSERT_GE(full.size(), 2u);
    EXPECT_GT(full.back(), 10 + tm.tmAscent - 1);
    EXPECT_LT(full.front(), 10 + tm.tmAscent - 1);
}

TEST(Text, InvalidCallsFailCleanly) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(TextOut(dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOut(dc, 0, 0, "x", -1));
    EXPECT_TRUE(TextOut(dc, 0, 0, "x", 1)); // a fresh DC draws nowhere, but with the system font
    EXPECT_EQ(DrawText(dc, "x", 1, nullptr, 0), 0);
    EXPECT_FALSE(GetTextMetrics(dc, nullptr));
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    // Bytes that are no Shift-JIS character are drawn as replacement glyphs, not read past.
    const char broken[] = {'\x81', '\0'};
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, broken, 1, &size));
    // A face name that fills all 32 bytes is cut, not read beyond.
    LOGFONT lf{};
    lf.lfHeight = 12;
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    LOGFONT back{};
    GetObject(font, sizeof back, &back);
    EXPECT_EQ(std::strlen(back.lfFaceName), 31u);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_FALSE(GetTextExtentPoint32(dc, "x", 1, &size));
}

// Threads drawing with one font into their own bitmaps all get the same picture.
TEST(Text, OneFontDrawsFromManyThreads) {
    HFONT font = MakeFont("ＭＳＰゴシック", 16);
    auto draw = [font](std::vector<std::uint32_t>& out) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 300, 20);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SelectObject(dc, font);
        for (int i = 0; i < 20; ++i) TextOut(dc, 0, 0, "日本語の文字を描く 0123 あいうえお", 35);
        const platform::Surface* s = platform::SurfaceOfDC(dc);
        out.assign(s->Data(), s->Data() + 300 * 20);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    };
    std::vector<std::vector<std::uint32_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back(draw, std::ref(result));
    for (auto& t : threads) t.join();
    for (const auto& result : results) EXPECT_EQ(result, results[0]);
    EXPECT_NE(std::count(results[0].begin(), results[0].end(), 0u), 0);
    DeleteObject(font);
}

} // namespace
