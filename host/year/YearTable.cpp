/*
 * Measures and paints the year's items as a grid of twelve month columns and a total column,
 * between a bold heading and a bold total line. The layout keeps the items that have something to
 * show, measures their texts and fixes the column widths; drawing recomputes that layout, then
 * cuts the item lines to the height it is given. Both take a dc with the normal font already
 * selected, since widths are measured and items drawn in whatever font is current. The same cell
 * helpers supply the text for measuring and for drawing, so a change to one cell's wording also
 * moves its column.
 */
#include "host/year/YearTable.h"

#include "book/DecimalText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kPad = 6; // inside a cell, left and right
constexpr COLORREF kHeadingFill = RGB(222, 222, 222);
constexpr COLORREF kTotalFill = RGB(240, 240, 240);
constexpr COLORREF kRule = RGB(160, 160, 160);

// Measures in the font selected at the moment, so callers select bold first for bold text. The
// zeroed size makes a failed measurement count as width 0.
int TextWidth(CDC& dc, const std::string& text) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

bool Counted(const YearTotals& s, int m) {
    return s.hasMonth[m] && !s.busyMonth[m];
}

std::string MonthHeading(int m) {
    char text[16];
    std::snprintf(text, sizeof text, "%d月", m + 1);
    return text;
}

// The text of an item's cell: empty for a month that was not read and where the
// item holds nothing (a name may not even be in that month's file).
std::string Cell(const YearTotals& s, const YearTotals::Row& row, int m) {
    return Counted(s, m) && row.amount[m] != 0 ? GroupDigits(row.amount[m]) : std::string();
}

// Unlike an item's cell, a month that was read shows its total even when it is 0.
std::string TotalCell(const YearTotals& s, int m) {
    return Counted(s, m) ? GroupDigits(s.MonthTotal(m)) : std::string();
}

} // namespace

int YearTableLayout::Width() const {
    int width = nameWidth;
    for (int w : columnWidth) width += w;
    return width;
}

int YearTableLayout::Height() const {
    // The two extra lines are the heading and the total; this is the uncut height, with every kept
    // item.
    return (static_cast<int>(rows.size()) + 2) * lineHeight;
}

YearTableLayout LayOutYearTable(CDC& dc, const YearTotals& summary, CFont& bold) {
    YearTableLayout t;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    // The 6 extra pixels leave 3 above the text, where the drawing puts it. The fallback of 12
    // keeps the height above zero, which the drawing divides by.
    t.lineHeight = (tm.tmHeight > 0 ? tm.tmHeight : 12) + 6;
    for (int i = 0; i < static_cast<int>(summary.rows.size()); ++i) {
        const YearTotals::Row& row = summary.rows[i];
        bool held = false;
        // Looks at single months, not the year's sum: an item with 500 in one month and -500 in
        // another keeps its line.
        for (int m = 0; m < 12; ++m) held = held || (Counted(summary, m) && row.amount[m] != 0);
        if (!held) continue;
        // Holds indexes into summary.rows, so a layout is only good with the summary it was made
        // from.
        t.rows.push_back(i);
        t.nameWidth = std::max(t.nameWidth, TextWidth(dc, row.name) + 2 * kPad);
    }
    t.nameWidth = std::min(t.nameWidth, 160); // a longer name ends in an ellipsis
    for (int m = 0; m < 13; ++m) {
        const bool total = m == 12;
        int width = 0;
        for (int i : t.rows) {
            const YearTotals::Row& row = summary.rows[i];
            width = std::max(width, TextWidth(dc, total ? GroupDigits(row.Total()) : Cell(summary, row, m)));
        }
        // Still without padding, which is added once below, after the bold texts are measured.
        t.columnWidth[m] = width;
    }
    // The heading and the total row are bold.
    CFont* const normal = dc.SelectObject(&bold);
    t.nameWidth = std::max({t.nameWidth, TextWidth(dc, "項目") + 2 * kPad, TextWidth(dc, "合計") + 2 * kPad});
    for (int m = 0; m < 13; ++m) {
        const bool total = m == 12;
        const int heading = TextWidth(dc, total ? "合計" : MonthHeading(m));
        const int sum = TextWidth(dc, total ? GroupDigits(summary.Total()) : TotalCell(summary, m));
        t.columnWidth[m] = std::max({t.columnWidth[m], heading, sum}) + 2 * kPad;
    }
    dc.SelectObject(normal);
    // The twelve months alike, so a month without a file keeps its place in the year.
    const int month = *std::max_element(t.columnWidth, t.columnWidth + 12);
    // The total column, index 12, stays out of this and keeps its own width.
    std::fill(t.columnWidth, t.columnWidth + 12, month);
    return t;
}

void DrawYearTable(CDC& dc, const RECT& area, const YearTotals& summary, CFont& bold) {
    const YearTableLayout t = LayOutYearTable(dc, summary, bold);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    CFont* const normal = dc.SelectObject(&bold);
    // Selecting bold and going straight back is how the pointer to the caller's font is obtained.
    dc.SelectObject(normal);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    const int width = std::min<int>(t.Width(), area.right - area.left);
    const int fit = std::max(0, (area.bottom - area.top) / t.lineHeight - 2); // item lines that fit
    const bool cut = static_cast<int>(t.rows.size()) > fit;
    // A cut gives up one item line for the note. With 200 pixels and lines of 18, 11 lines fit, 9
    // of them for items; 12 items then show 8 and the note counts 4.
    const int shown = cut ? std::max(0, fit - 1) : static_cast<int>(t.rows.size());

    // One line of the table: a name, then thirteen right-aligned texts.
    auto drawLine = [&](int y, const std::string& name, auto textOf) {
        RECT nameBox{area.left + kPad, y, area.left + t.nameWidth - kPad, y + t.lineHeight};
        ::DrawText(dc, name.c_str(), static_cast<int>(name.size()), &nameBox,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // With right alignment x is the text's right edge, so digits line up whatever their
        // length. It is set back afterwards because DrawText expects left alignment for the next
        // name.
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        int x = area.left + t.nameWidth;
        for (int m = 0; m < 13; ++m) {
            x += t.columnWidth[m];
            const std::string text = textOf(m);
            dc.TextOut(x - kPad, y + 3, text.c_str(), static_cast<int>(text.size()));
        }
        dc.SetTextAlign(TA_LEFT | TA_TOP);
    };
    auto rule = [&](int y) { dc.FillSolidRect(area.left, y, width, 1, kRule); };

    int y = area.top;
    dc.FillSolidRect(area.left, y, width, t.lineHeight, kHeadingFill);
    dc.SelectObject(&bold);
    drawLine(y, "項目", [&](int m) { return m == 12 ? std::string("合計") : MonthHeading(m); });
    dc.SelectObject(normal);
    y += t.lineHeight;
    rule(y - 1);
    for (int k = 0; k < shown; ++k, y += t.lineHeight) {
        const YearTotals::Row& row = summary.rows[t.rows[k]];
        drawLine(y, row.name,
                 [&](int m) { return m == 12 ? GroupDigits(row.Total()) : Cell(summary, row, m); });
        rule(y + t.lineHeight - 1);
    }
    if (cut) {
        char more[64];
        std::snprintf(more, sizeof more, "ほか %d 項目（CSV保存ですべて書き出せます）",
                      static_cast<int>(t.rows.size()) - shown);
        RECT box{area.left + kPad, y, area.right, y + t.lineHeight};
        ::DrawText(dc, more, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        y += t.lineHeight;
    }
    dc.FillSolidRect(area.left, y, width, t.lineHeight, kTotalFill);
    dc.SelectObject(&bold);
    // Sums come from the summary, not from the lines drawn, so items cut above still count.
    drawLine(y, "合計",
             [&](int m) { return m == 12 ? GroupDigits(summary.Total()) : TotalCell(summary, m); });
    dc.SelectObject(normal);
    rule(y + t.lineHeight - 1);
    // The line between the names and the months, and before the total column.
    const int bottom = y + t.lineHeight;
    dc.FillSolidRect(area.left + t.nameWidth - 1, area.top, 1, bottom - area.top, kRule);
    const int totalLeft = area.left + t.Width() - t.columnWidth[12];
    // In a narrow area the total column can start past the right edge; its line is then left out.
    if (totalLeft < area.right) dc.FillSolidRect(totalLeft - 1, area.top, 1, bottom - area.top, kRule);
    ::RestoreDC(dc, saved);
}
