// The ledger grid of the real module as the desktop shows it: geometry, hit
// test and pixels of the painted grid.
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "platform/graphics/DeviceContext.h"
#include "tests/tool/ToolFixture.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

class Ledger;

// A small memory image to draw the expected text into, as the ledger draws it.
class MemoryImage {
public:
    MemoryImage(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemoryImage() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    void Write(HFONT font, COLORREF colour, int x, int y, const char* text, UINT align = TA_LEFT | TA_TOP) {
        HGDIOBJ old = SelectObject(m_dc, font);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextAlign(m_dc, align);
        SetTextColor(m_dc, colour);
        TextOut(m_dc, x, y, text, static_cast<int>(std::strlen(text)));
        SelectObject(m_dc, old);
    }
    // Pixels of the colour in the image's columns [x0, x1); x1 0 for the image's width.
    int Ink(COLORREF colour, int x0 = 0, int x1 = 0) const {
        int count = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = x0; x < (x1 ? x1 : m_width); ++x) count += GetPixel(m_dc, x, y) == colour;
        return count;
    }
    // Pixels where exactly one of this image, from its column from on, and the grid
    // at (x0, y0) has the colour.
    inline int InkMismatches(const Ledger& grid, int x0, int y0, COLORREF colour, int from = 0) const;
    // Pixels that differ between this image and the grid at (x0, y0).
    inline int Mismatches(const Ledger& grid, int x0, int y0) const;

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

class Ledger : public ToolFixture {
    friend class MemoryImage;

protected:
    // How many pixels of colour lie in the image rectangle [x0, x1) x [y0, y1).
    int CountColour(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += GridPixel(x, y) == colour;
        return count;
    }
    // True when every pixel of the rectangle has the colour.
    bool AllOf(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
        return CountColour(x0, y0, x1, y1, colour) == (x1 - x0) * (y1 - y0);
    }
    int FirstDay() {
        return Read<int>([&] { return tool->m_nFirstDay; });
    }
    // Scrolls the grid to book day firstDay in its first column and takes a picture.
    void ShowFrom(int firstDay) {
        OnToolThread([&] {
            tool->m_nFirstDay = firstDay;
            ::InvalidateRect(window, nullptr, FALSE);
        });
        Idle();
        Look();
    }
};

// The day headers' font: 16-pixel regular Gothic.
void CreateHeaderFont(CFont& font) {
    font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "ＭＳＰゴシック");
}

int MemoryImage::InkMismatches(const Ledger& grid, int x0, int y0, COLORREF colour, int from) const {
    const std::uint32_t shown = Rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int mismatches = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = from; x < m_width; ++x)
            mismatches +=
                (GetPixel(m_dc, x, y) == colour) != (grid.GridPixel(x0 + x - from, y0 + y) == shown);
    return mismatches;
}

int MemoryImage::Mismatches(const Ledger& grid, int x0, int y0) const {
    int mismatches = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const COLORREF c = GetPixel(m_dc, x, y);
            mismatches += Rgb(GetRValue(c), GetGValue(c), GetBValue(c)) != grid.GridPixel(x0 + x, y0 + y);
        }
    return mismatches;
}

constexpr std::uint32_t kHeading = Rgb(222, 222, 222);
constexpr std::uint32_t kGridLine = Rgb(150, 150, 150);
constexpr std::uint32_t kBands[17] = {
    Rgb(220, 180, 180), Rgb(180, 180, 200), Rgb(222, 255, 222), Rgb(255, 255, 222), Rgb(255, 222, 222),
    Rgb(200, 255, 200), Rgb(222, 255, 255), Rgb(255, 255, 255), Rgb(220, 180, 180), Rgb(180, 180, 200),
    Rgb(222, 255, 222), Rgb(255, 255, 222), Rgb(255, 222, 222), Rgb(200, 255, 200), Rgb(222, 255, 255),
    Rgb(255, 255, 255), Rgb(200, 200, 200),
};

struct HitCase {
    int x, y; // image point
    bool hit;
    int row, column; // the selection left behind
};

// Clicks at grid points, each after a click outside the grid that closes what
// is open, and reads the selection that the hit test left.
TEST_F(Ledger, HitTestingHasStrictBoundsAndAMissKeepsWhereTheScanStopped) {
    host.SetToday(2010, 4, 3);
    WriteBook(2010, 4, 1, 4, 30, {}); // 30 days
    OpenTool();
    const HitCase cases[] = {
        {121, 33, true, 0, 0},   // the first pixel inside cell (0, 0)
        {192, 60, true, 0, 0},   // the last one that hits
        {120, 40, false, 0, 7},  // a vertical grid line: no column matches
        {193, 40, false, 0, 7},  // the cell's last pixel column
        {150, 32, false, 16, 0}, // a horizontal grid line: no row matches
        {150, 61, false, 16, 0}, // the cell's last pixel row
        {121 + 74 * 6, 33 + 30 * 15, true, 15, 6},
        {100, 100, false, 2, 7},                // the heading column
        {150, 10, false, 16, 0},                // the header row
        {150, 32 + 30 * 16 + 10, false, 16, 0}, // the total row
        {121 + 74 * 7, 40, false, 0, 7},        // the total column
    };
    const POINT outside = ClientToScreenPoint(20, 590);
    ClickCell(3, 3); // leaves the selection of the opening, so no click below is a second one
    for (const HitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        platform::headless::Click(outside.x, outside.y);
        Idle();
        const POINT p = GridPoint(c.x, c.y);
        platform::headless::Click(p.x, p.y);
        Idle();
        int state = 0;
        WORD row = 0, column = 0;
        RECT sel{};
        OnToolThread([&] {
            state = tool->m_nEditState;
            row = tool->m_book.m_nSelRow;
            column = tool->m_book.m_nSelCol;
            sel = tool->m_book.m_rcSel;
        });
        EXPECT_EQ(state, c.hit ? ES_PREVIEW : ES_IDLE);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        const int left = 120 + 74 * c.column, top = 32 + 30 * c.row;
        const RECT expected = c.hit ? RECT{left, top, left + 73, top + 29} : RECT{};
        EXPECT_TRUE(::EqualRect(&sel, &expected));
    }
    // Closing an open edit clears the selection to row 16, column 7; a close
    // while nothing is open leaves it.
    ClickCell(3, 3);
    platform::headless::Click(outside.x, outside.y);
    Idle();
    EXPECT_EQ(Read<int>([&] { return tool->m_book.m_nSelRow * 100 + tool->m_book.m_nSelCol; }), 1607);
    OnToolThread([&] { tool->m_book.m_nSelRow = 5; });
    platform::headless::Click(outside.x, outside.y);
    Idle();
    EXPECT_EQ(Read<int>([&] { return tool->m_book.m_nSelRow * 100 + tool->m_book.m_nSelCol; }), 507);

    // Scrolled to day 28, a 30-day book has three days: the other columns cannot be hit.
    OnToolThread([&] { tool->m_nFirstDay = 28; });
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        platform::headless::Click(outside.x, outside.y);
        ClickCell(0, k);
        EXPECT_EQ(Read<int>([&] { return tool->m_nEditState; }), k < 3 ? ES_PREVIEW : ES_IDLE);
    }
}

TEST_F(Ledger, ThePaintedGrid) {
    host.SetToday(2010, 3, 31);
    host.AddHoliday(2010, 3, 22);
    // March 2010 from Monday the 1st: 6 March is a Saturday, 7 March a Sunday.
    WriteBook(2010, 3, 1, 1, 31,
              {{1, 0, 50000},
               {2, 15, -40000},
               {3, 1, -4999},
               {3, 2, -5000},
               {3, 3, -10000},
               {3, 4, -30000},
               {4, 5, 0, "メモ"},
               {4, 6, 0},
               {5, 7, 49999}});
    OpenTool();
    OnToolThread([&] {
        tool->m_nFirstDay = 1;
        ::InvalidateRect(window, nullptr, FALSE);
    });
    Idle();
    Look();
    SavePng("ledger_filled.png");
    // Row bands (in the cells of day 7, which has nothing written) and the heading fill.
    for (int r = 0; r <= 16; ++r) {
        SCOPED_TRACE(r);
        const int y = 32 + 30 * r;
        EXPECT_TRUE(AllOf(120 + 74 * 6 + 1, y + 1, 120 + 74 * 6 + 60, y + 30, kBands[r]));
        EXPECT_EQ(GridPixel(115, y + 25), kHeading);
        EXPECT_EQ(GridPixel(300, y), kGridLine); // the line above the row
    }
    // Vertical lines, and the total column's double rule: grey, a gap, black.
    for (int k = 0; k <= 7; ++k) EXPECT_EQ(GridPixel(120 + 74 * k, 300), kGridLine) << k;
    EXPECT_EQ(GridPixel(120 + 74 * 7 + 1, 300), kBands[8]);
    EXPECT_EQ(GridPixel(120 + 74 * 7 + 2, 300), Rgb(0, 0, 0));
    // The memo mark: three green strokes in the cell's top-left corner, and none
    // where the cell has no memo; no number for a zero amount.
    const int memoX = 120 + 74 * 3;
    for (int y : {33, 35, 37}) EXPECT_EQ(GridPixel(memoX + 4, y + 30 * 5), Rgb(0, 150, 0)) << y;
    EXPECT_NE(GridPixel(memoX + 4, 40 + 30 * 5), Rgb(0, 150, 0));
    EXPECT_NE(GridPixel(memoX + 4, 35 + 30 * 6), Rgb(0, 150, 0));
    EXPECT_TRUE(AllOf(memoX + 10, 33 + 30 * 5, memoX + 73, 61 + 30 * 5, kBands[5]));
    EXPECT_TRUE(AllOf(memoX + 1, 33 + 30 * 6, memoX + 73, 61 + 30 * 6, kBands[6]));
    // The day total of day 4 is "0", written.
    EXPECT_GT(CountColour(memoX + 40, 522, memoX + 72, 540, Rgb(0, 0, 0)), 10);
    // Header texts: Saturday blue, Sunday red, a weekday black, a holiday red.
    auto headerCount = [&](int k, std::uint32_t colour) {
        return CountColour(120 + 74 * k + 3, 3, 120 + 74 * k + 71, 29, colour);
    };
    EXPECT_GT(headerCount(5, Rgb(0, 0, 200)), 10);
    EXPECT_GT(headerCount(6, Rgb(255, 0, 0)), 10);
    EXPECT_GT(headerCount(4, Rgb(0, 0, 0)), 10);
    EXPECT_EQ(headerCount(4, Rgb(255, 0, 0)), 0);
    // Totals by value; the grand total 10000 by its own value, black.
    const int totalX = 120 + 74 * 7;
    auto totalCount = [&](int r, std::uint32_t colour) {
        const int y = 32 + 30 * r;
        return CountColour(totalX + 4, y + 2, totalX + 72, y + 29, colour);
    };
    EXPECT_GT(totalCount(1, Rgb(0, 0, 0)), 10);
    EXPECT_GT(totalCount(2, Rgb(0, 150, 0)), 10);
    EXPECT_GT(totalCount(3, Rgb(50, 50, 150)), 10);
    EXPECT_GT(totalCount(4, Rgb(255, 0, 0)), 10);
    EXPECT_GT(totalCount(15, Rgb(255, 0, 0)), 10);
    EXPECT_GT(totalCount(16, Rgb(0, 0, 0)), 10);
    EXPECT_EQ(totalCount(16, Rgb(255, 0, 0)), 0);
    EXPECT_EQ(totalCount(0, Rgb(0, 150, 0)) + totalCount(0, Rgb(255, 0, 0)), 0);

    // The week of the holiday: 22 March is a Monday, drawn red.
    OnToolThread([&] {
        tool->m_nFirstDay = 22;
        ::InvalidateRect(window, nullptr, FALSE);
    });
    Idle();
    Look();
    EXPECT_GT(headerCount(0, Rgb(255, 0, 0)), 10);
    EXPECT_EQ(headerCount(1, Rgb(255, 0, 0)), 0);
    // Scrolled to day 28 of 31: the last three columns have empty headers and no totals.
    OnToolThread([&] {
        tool->m_nFirstDay = 28;
        ::InvalidateRect(window, nullptr, FALSE);
    });
    Idle();
    Look();
    for (int k = 4; k < 7; ++k) {
        SCOPED_TRACE(k);
        const int x = 120 + 74 * k;
        EXPECT_TRUE(AllOf(x + 4, 4, x + 70, 28, kHeading));
        EXPECT_TRUE(AllOf(x + 1, 32 + 30 * 16 + 1, x + 73, 32 + 30 * 16 + 29, kBands[16]));
    }
    EXPECT_GT(CountColour(120 + 74 * 3 + 30, 522, 120 + 74 * 3 + 72, 540, Rgb(0, 0, 0)), 10); // day 31
}

// A name wider than its heading cell stops at the cell's edge: the first day's
// amount beside it keeps exactly its own pixels, and every name that fits is
// drawn as plain text draws it.
TEST_F(Ledger, AnItemNameStopsAtItsHeadingCell) {
    const char* const longName = "こづかい・交際費・雑費・その他";
    host.SetToday(2010, 3, 31);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 3000}});
    OpenTool();
    OnToolThread([&] { std::strcpy(tool->m_book.m_szItemNames[0], longName); });
    ShowFrom(1);
    SavePng("ledger_long_item_name.png");
    CFont itemFont, amountFont;
    itemFont.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEVICE_PRECIS,
                        CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "ＭＳＰゴシック");
    amountFont.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, "Arial");
    constexpr COLORREF black = RGB(0, 0, 0), headingFill = RGB(222, 222, 222);
    // Drawn whole, the long name reaches well into the first day's column (x 121 on).
    MemoryImage whole(400, 29, headingFill);
    whole.Write(itemFont, black, 6, 8, longName);
    ASSERT_GT(whole.Ink(black, 121), 50);

    // Inside its cell (short of the edge's last column) the name is as drawn whole.
    MemoryImage heading(119, 29, headingFill);
    heading.Write(itemFont, black, 6, 8, longName);
    EXPECT_EQ(heading.InkMismatches(*this, 0, 33, black), 0);
    // The cell of day 1 is its band with "3000" on it and nothing else: the
    // number's right edge at 190, its top at 42, in the cell from (121, 33).
    MemoryImage amount(73, 29, RGB(220, 180, 180));
    amount.Write(amountFont, black, 190 - 121, 42 - 33, "3000", TA_RIGHT | TA_TOP);
    EXPECT_GT(73 * 29 - amount.Ink(RGB(220, 180, 180)), 50);
    EXPECT_EQ(amount.Mismatches(*this, 121, 33), 0);

    // The built-in names fit: each exactly as plain text draws it.
    for (int r = 1; r < BOOK_ITEM_COUNT; ++r) {
        SCOPED_TRACE(r);
        MemoryImage name(119, 29, headingFill);
        name.Write(itemFont, black, 6, 8, DEFAULT_ITEM_NAMES[r]);
        EXPECT_GT(name.Ink(black), 20);
        EXPECT_EQ(name.InkMismatches(*this, 0, 33 + 30 * r, black), 0);
    }
}

TEST_F(Ledger, APaintIsOneBlockTransferAndMakesNoLastingObjects) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100, "a"}});
    OpenTool();
    const platform::GdiCounts before = platform::GdiCounters();
    const long long blits = platform::BitBltCount();
    OnToolThread([&] { tool->SendMessage(WM_REDRAW_GRID, 0, 0); });
    Idle();
    const platform::GdiCounts after = platform::GdiCounters();
    EXPECT_EQ(platform::BitBltCount() - blits, 1);
    EXPECT_EQ(after.fonts.created, before.fonts.created);
    EXPECT_EQ(after.bitmaps.created, before.bitmaps.created);
    EXPECT_EQ(after.dcs.created - before.dcs.created, 1);   // the paint's own window DC
    EXPECT_EQ(after.pens.created - before.pens.created, 2); // the grid pen and the memo pen
    EXPECT_EQ(after.pens.alive, before.pens.alive);
    EXPECT_EQ(after.dcs.alive, before.dcs.alive);
}

TEST_F(Ledger, DaysAfterTodayHaveNoTotal) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{2, 0, 100}, {5, 0, 100}});
    OpenTool();
    Look();
    auto totalInk = [&](int k) {
        return CountColour(120 + 74 * k + 30, 522, 120 + 74 * k + 72, 540, Rgb(0, 0, 0));
    };
    EXPECT_GT(totalInk(1), 10); // 2 March
    EXPECT_GT(totalInk(2), 10); // today
    EXPECT_EQ(totalInk(4), 0);  // 5 March lies ahead: the host says so
}

TEST_F(Ledger, TheFocusRectangleMarksTheSelectedCell) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {});
    OpenTool();
    Look();
    const int x = 120 + 74 * 2, y = 32 + 30 * 4;
    ASSERT_TRUE(AllOf(x + 1, y + 1, x + 73, y + 2, kBands[4]));
    ClickCell(4, 2);
    EXPECT_EQ(Read<int>([&] { return tool->m_nEditState; }), ES_PREVIEW);
    Look();
    // A dotted frame just inside the cell's grid lines.
    EXPECT_GT(CountColour(x + 1, y + 1, x + 73, y + 2, kBands[4]), 0);
    EXPECT_LT(CountColour(x + 1, y + 1, x + 73, y + 2, kBands[4]), 72);
    EXPECT_LT(CountColour(x + 1, y + 1, x + 2, y + 29, kBands[4]), 28);
    SavePng("ledger_selection.png");
    // A click on a heading closes the preview and clears the selection.
    const POINT heading = GridPoint(60, 200);
    platform::headless::Click(heading.x, heading.y);
    Idle();
    EXPECT_EQ(Read<int>([&] { return tool->m_nEditState; }), ES_IDLE);
    Look();
    EXPECT_TRUE(AllOf(x + 1, y + 1, x + 73, y + 2, kBands[4]));
    EXPECT_TRUE(AllOf(x + 1, y + 1, x + 2, y + 29, kBands[4]));
}

TEST_F(Ledger, TheStatusBoxes) {
    struct StatusCase {
        bool invalidFile;
        const char* text;
    };
    for (const StatusCase& c : {StatusCase{false, "データファイルがありません！"},
                                StatusCase{true, "データファイルが不正です！"}}) {
        SCOPED_TRACE(c.text);
        host.SetToday(2010, 3, 3);
        if (c.invalidFile) std::ofstream(host.BookFile(2010, 3)) << "#032 1\n";
        OpenTool();
        EXPECT_EQ(FirstDay(), c.invalidFile ? BOOK_INVALID : BOOK_MISSING);
        Look();
        // White box, its text in (50, 50, 150); the text matches the status.
        EXPECT_EQ(GridPixel(160, 210), Rgb(255, 255, 255));
        EXPECT_EQ(GridPixel(540, 290), Rgb(255, 255, 255));
        EXPECT_GT(CountColour(190, 225, 540, 260, Rgb(50, 50, 150)), 50);
        // The same text drawn with the same font on white gives the same ink.
        CFont font;
        font.CreateFont(22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEVICE_PRECIS,
                        CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "");
        MemoryImage expected(400, 100, RGB(255, 255, 255));
        expected.Write(font, RGB(50, 50, 150), 50, 30, c.text);
        EXPECT_EQ(expected.InkMismatches(*this, 150, 200, RGB(50, 50, 150)), 0);
        CloseTool();
    }
}

TEST_F(Ledger, ABookFromTheTwentyFifthOfDecemberLabelsJanuaryDaysOfTheNextYear) {
    host.SetToday(2010, 12, 27);
    WriteBook(2010, 12, 25, 6, 31, {}); // 25 December 2010 is a Saturday
    OpenTool();
    host.ClearCalls();
    // Scrolled by one day, visible column 6 shows book day 8: 1 January.
    ShowFrom(2);
    bool askedFirstOfJanuary = false;
    for (const TestHost::Call& call : host.CallsOf("QueryHoliday"))
        askedFirstOfJanuary |= call.code == HOLIDAY_ASK && call.a == 1 && call.b == 1 && call.c == 2011;
    EXPECT_TRUE(askedFirstOfJanuary);
    // 1 January 2011 is a Saturday: " 1/ 1(土)" in blue, as the same text drawn
    // with the header font.
    CFont font;
    CreateHeaderFont(font);
    MemoryImage expected(74, 32, RGB(222, 222, 222));
    expected.Write(font, RGB(0, 0, 200), 6, 8, " 1/ 1(土)");
    EXPECT_GT(expected.Ink(RGB(0, 0, 200)), 20);
    EXPECT_EQ(expected.InkMismatches(*this, 120 + 74 * 6, 0, RGB(0, 0, 200)), 0);
}

// A hand-made book whose start day its month lacks is laid out from the 1st of the
// following month, and every column, the first too, is labelled with that month.
TEST_F(Ledger, ABookStartingPastItsMonthsEndIsLabelledFromTheFollowingMonth) {
    constexpr COLORREF black = RGB(0, 0, 0), blue = RGB(0, 0, 200), red = RGB(255, 0, 0);
    struct Header {
        const char* text;
        COLORREF colour;
    };
    struct LabelCase {
        const char* name;
        int year, month, startDay, weekday, dayCount; // weekday of the first laid-out day
        int firstMonth, firstDay;                     // the first column's date
        Header columns[2];
    } cases[] = {
        {"April from the 31st", 2010, 4, 31, 6, 31, 5, 1, {{" 5/ 1(土)", blue}, {" 5/ 2(日)", red}}},
        {"February from the 29th", 2010, 2, 29, 1, 31, 3, 1, {{" 3/ 1(月)", black}, {" 3/ 2(火)", black}}},
        {"leap Feb from the 30th", 2012, 2, 30, 4, 31, 3, 1, {{" 3/ 1(木)", black}, {" 3/ 2(金)", black}}},
        {"April from its last day", 2010, 4, 30, 5, 30, 4, 30, {{" 4/30(金)", black}, {" 5/ 1(土)", blue}}},
    };
    CFont font;
    CreateHeaderFont(font);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetToday(c.year, c.month, 28);
        WriteBook(c.year, c.month, c.startDay, c.weekday, c.dayCount);
        OpenTool();
        host.ClearCalls();
        ShowFrom(1);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            MemoryImage expected(74, 32, RGB(222, 222, 222));
            expected.Write(font, c.columns[k].colour, 6, 8, c.columns[k].text);
            EXPECT_GT(expected.Ink(c.columns[k].colour), 20);
            EXPECT_EQ(expected.InkMismatches(*this, 120 + 74 * k, 0, c.columns[k].colour), 0);
        }
        // The first column's holiday question is asked for its own date.
        bool asked = false;
        for (const TestHost::Call& call : host.CallsOf("QueryHoliday"))
            asked |= call.code == HOLIDAY_ASK && call.a == c.firstMonth && call.b == c.firstDay &&
                     call.c == c.year;
        EXPECT_TRUE(asked);
        CloseTool();
    }
}

// Whether the total cell of column k (7: the total column) and row r (16: the
// total row) shows exactly text in colour, in the totals' bold Arial at its own
// width or narrowed, and all of it inside the cell, right of its rules.
bool ShowsTotal(const Ledger& grid, int k, int r, const char* text, COLORREF colour) {
    const int x = 120 + 74 * k, y = 32 + 30 * r;
    constexpr int spill = 80; // image columns left of the cell, for what would run out of it
    // Text is blended into its background: the band's own colour decides which
    // pixels come out in the text's exact colour.
    const COLORREF band = RGB(kBands[r] >> 16, (kBands[r] >> 8) & 0xff, kBands[r] & 0xff);
    for (int width = 0; width <= 12; ++width) {
        CFont font;
        font.CreateFont(14, width, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, "Arial");
        // Image column spill is grid column x + 3; the numbers' right edge is x + 70.
        MemoryImage expected(spill + 70, 28, band);
        expected.Write(font, colour, spill + 67, 42 + 30 * r - (y + 1), text, TA_RIGHT | TA_TOP);
        if (expected.Ink(colour) > 10 && expected.Ink(colour, 0, spill) == 0 &&
            expected.InkMismatches(grid, x + 3, y + 1, colour, spill) == 0)
            return true;
    }
    return false;
}

// Sixteen or thirty-four amounts of 32 bits sum past 32 bits: each total is shown
// whole and right, however long; none runs into the cell beside it.
TEST_F(Ledger, TotalsPastThirtyTwoBitsAreShownWhole) {
    constexpr COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0);
    struct Shown {
        int k, r; // column (7 the totals), row (16 the totals)
        const char* text;
    };
    struct TotalsCase {
        const char* name;
        int everyCell; // in all 16 x 34 cells, or 0 for the two-amount book
        long long itemTotal, grandTotal;
        COLORREF colour;
        std::vector<Shown> shown;
    } cases[] = {
        {"INT_MAX everywhere",
         INT_MAX,
         73014443998LL,
         1168231103968LL,
         black,
         {{7, 0, "73014443998"},
          {7, 15, "73014443998"},
          {7, 16, "1168231103968"},
          {0, 16, "34359738352"},
          {6, 16, "34359738352"}}},
        {"INT_MIN everywhere",
         INT_MIN,
         -73014444032LL,
         -1168231104512LL,
         red,
         {{7, 0, "-73014444032"},
          {7, 15, "-73014444032"},
          {7, 16, "-1168231104512"},
          {0, 16, "-34359738368"},
          {6, 16, "-34359738368"}}},
        {"two amounts of 1,500,000,000",
         0,
         3000000000LL,
         2999999000LL,
         black,
         {{7, 0, "3000000000"}, {7, 16, "2999999000"}, {0, 16, "1500000000"}, {1, 16, "1499999000"}}},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // January 2010 from Monday the 25th, 34 days.
        const auto book = std::make_unique<MonthBook>();
        book->m_layout = {BOOK_ITEM_COUNT, 7};
        book->m_nStartDay = 25;
        book->m_nWeekday = 1;
        book->m_nDayCount = BOOK_MAX_DAYS;
        std::memcpy(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames);
        for (DayEntry& day : book->m_days)
            for (int& amount : day.nAmount) amount = c.everyCell;
        if (!c.everyCell) {
            book->m_days[0].nAmount[0] = 1500000000;
            book->m_days[1].nAmount[0] = 1500000000;
            book->m_days[1].nAmount[5] = -1000;
        }
        ASSERT_EQ(WriteMonthBook(*book, host, 2010, 1), BookSaveResult::Written);
        host.SetToday(2010, 1, 31); // the first week is past: its day totals are shown
        OpenTool();
        EXPECT_EQ(Read<long long>([&] { return tool->m_book.m_anItemTotal[0]; }), c.itemTotal);
        EXPECT_EQ(Read<long long>([&] { return tool->m_book.GrandTotal(); }), c.grandTotal);
        ShowFrom(1);
        for (const Shown& cell : c.shown)
            EXPECT_TRUE(ShowsTotal(*this, cell.k, cell.r, cell.text, c.colour)) << cell.text;
        CloseTool();
    }
}

} // namespace
