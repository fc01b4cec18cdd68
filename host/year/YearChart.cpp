#include "host/year/YearChart.h"

#include "book/DecimalText.h"
#include "book/RecordFiles.h"
#include "book/RowBands.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr COLORREF kAxis = RGB(0, 0, 0);
constexpr COLORREF kGuide = RGB(192, 192, 192);
constexpr COLORREF kSegmentEdge = RGB(96, 96, 96);
constexpr COLORREF kMissingText = RGB(128, 128, 128);
constexpr COLORREF kBusyText = RGB(192, 0, 0);
constexpr int kGap = 6;
// The legend's line step: a line of text and a little air.
int LegendPitch(int line) {
    return line + 2;
}
constexpr int kSwatch = 12;

int TextWidth(CDC& dc, const std::string& text) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int LineHeight(CDC& dc) {
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

bool Counted(const YearTotals& s, int m) {
    return s.hasMonth[m] && !s.busyMonth[m];
}

// The rows that have an amount in a counted month: those the bars and the legend show.
std::vector<int> DrawnRows(const YearTotals& s) {
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i) {
        for (int m = 0; m < 12; ++m) {
            if (Counted(s, m) && s.rows[i].amount[m] != 0) {
                rows.push_back(i);
                break;
            }
        }
    }
    return rows;
}

void Text(CDC& dc, int x, int y, const std::string& text, UINT align) {
    dc.SetTextAlign(align);
    dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

void Frame(CDC& dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc.FillSolidRect(r.left, r.top, r.right - r.left, 1, color);
    dc.FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, color);
    dc.FillSolidRect(r.left, r.top, 1, r.bottom - r.top, color);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, color);
}

} // namespace

int YearChartGeometry::SlotCenter(int monthIndex) const {
    const int width = plot.right - plot.left;
    return plot.left + (2 * monthIndex + 1) * width / 24;
}

int YearChartGeometry::BarHalfWidth() const {
    return std::max(2, (plot.right - plot.left) * 3 / 12 / 10);
}

YearChartGeometry LayOutYearChart(CDC& dc, const RECT& area, const YearTotals& summary) {
    YearChartGeometry g;
    for (int m = 0; m < 12; ++m) {
        if (!Counted(summary, m)) continue;
        long long up = 0, down = 0;
        for (const YearTotals::Row& row : summary.rows) {
            if (row.amount[m] > 0) up += row.amount[m];
            if (row.amount[m] < 0) down -= row.amount[m];
        }
        g.up = std::max(g.up, up);
        g.down = std::max(g.down, down);
    }
    const int line = LineHeight(dc);
    int legendWidth = 0;
    for (int i : DrawnRows(summary))
        legendWidth = std::max(legendWidth, kSwatch + kGap + TextWidth(dc, summary.rows[i].name));
    legendWidth = std::min<int>(legendWidth, (area.right - area.left) / 4);
    // Sixteen items are the book's own count: when they do not fit under one
    // another, the legend takes a second column rather than hide some of them.
    const int plotTop = area.top + line / 2 + kGap, plotBottom = area.bottom - 2 * line - kGap;
    const int fit = std::max(1, (plotBottom - plotTop) / LegendPitch(line));
    const int drawn = static_cast<int>(DrawnRows(summary).size());
    g.legendColumns = drawn > fit ? 2 : 1;
    if (g.legendColumns == 2) legendWidth = 2 * legendWidth + 2 * kGap;
    int labelWidth = std::max(TextWidth(dc, GroupDigits(g.up)), TextWidth(dc, GroupDigits(-g.down)));
    g.plot = {area.left + labelWidth + 2 * kGap, plotTop,
              area.right - (legendWidth > 0 ? legendWidth + 3 * kGap : kGap), plotBottom};
    if (g.plot.right < g.plot.left) g.plot.right = g.plot.left;
    if (g.plot.bottom < g.plot.top) g.plot.bottom = g.plot.top;
    g.legend = {g.plot.right + 2 * kGap, g.plot.top, area.right, g.plot.bottom};
    const double range = static_cast<double>(g.up) + static_cast<double>(g.down);
    const int height = g.plot.bottom - g.plot.top;
    g.axisY = range > 0 ? g.plot.top + static_cast<int>(std::lround(height * (g.up / range))) : g.plot.bottom;
    return g;
}

void DrawYearChart(CDC& dc, const RECT& area, const YearTotals& summary) {
    const YearChartGeometry g = LayOutYearChart(dc, area, summary);
    const int line = LineHeight(dc);
    const double range = static_cast<double>(g.up) + static_cast<double>(g.down);
    const int height = g.plot.bottom - g.plot.top;
    // Pixels from the axis for a sum: the same rounding for every edge, so
    // stacked segments meet without gaps and a bar's height follows its sum.
    auto offset = [&](long long sum) {
        return range > 0 ? static_cast<int>(std::lround(height * (static_cast<double>(sum) / range))) : 0;
    };
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));

    // Scale: the top and bottom of the range and the zero line.
    dc.FillSolidRect(g.plot.left, g.plot.top, g.plot.right - g.plot.left, 1, kGuide);
    dc.FillSolidRect(g.plot.left, g.plot.bottom - 1, g.plot.right - g.plot.left, 1, kGuide);
    const int labelRight = g.plot.left - kGap;
    if (g.up > 0) Text(dc, labelRight, g.plot.top - line / 2, GroupDigits(g.up), TA_RIGHT | TA_TOP);
    if (g.down > 0) Text(dc, labelRight, g.plot.bottom - line / 2, GroupDigits(-g.down), TA_RIGHT | TA_TOP);

    for (int m = 0; m < 12; ++m) {
        const int center = g.SlotCenter(m);
        const int half = g.BarHalfWidth();
        char month[16];
        std::snprintf(month, sizeof month, "%d月", m + 1);
        dc.SetTextColor(summary.hasMonth[m] ? RGB(0, 0, 0) : kMissingText);
        Text(dc, center, g.plot.bottom + 2, month, TA_CENTER | TA_TOP);
        if (summary.busyMonth[m] || summary.invalidMonth[m]) {
            dc.SetTextColor(kBusyText);
            Text(dc, center, g.plot.bottom + 2 + line, summary.busyMonth[m] ? "使用中" : "読めません",
                 TA_CENTER | TA_TOP);
        }
        if (!Counted(summary, m)) continue;
        long long up = 0, down = 0;
        bool both[2] = {};
        for (const YearTotals::Row& row : summary.rows) {
            const long long amount = row.amount[m];
            if (amount == 0) continue;
            RECT r{center - half, 0, center + half, 0};
            if (amount > 0) {
                r.bottom = g.axisY - offset(up);
                up += amount;
                r.top = g.axisY - offset(up);
                both[0] = true;
            } else {
                r.top = g.axisY + offset(down);
                down -= amount;
                r.bottom = g.axisY + offset(down);
                both[1] = true;
            }
            if (r.bottom <= r.top) continue; // too small to show at this scale
            dc.FillSolidRect(&r, BookRowBand(row.gridRow));
            Frame(dc, r, kSegmentEdge);
        }
        if (both[0] && both[1]) {
            const int net = g.axisY - offset(up - down);
            dc.FillSolidRect(center - half - 3, net - 1, 2 * half + 6, 2, kAxis);
        }
    }
    dc.FillSolidRect(g.plot.left, g.axisY, g.plot.right - g.plot.left, 1, kAxis);
    if (range > 0) Text(dc, labelRight, g.axisY - line / 2, "0", TA_RIGHT | TA_TOP);

    // Legend: one line per item drawn; those that do not fit are counted on the last line.
    dc.SetTextColor(RGB(0, 0, 0));
    const std::vector<int> rows = DrawnRows(summary);
    const int pitch = LegendPitch(line);
    const int perColumn = std::max(1, (g.legend.bottom - g.legend.top) / pitch);
    const int fit = perColumn * g.legendColumns;
    const int columnWidth =
        (g.legend.right - g.legend.left - 2 * kGap * (g.legendColumns - 1)) / g.legendColumns;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int left = g.legend.left + static_cast<int>(k) / perColumn * (columnWidth + 2 * kGap);
        const int right = std::min<int>(left + columnWidth, g.legend.right);
        const int y = g.legend.top + static_cast<int>(k) % perColumn * pitch;
        if (static_cast<int>(k) == fit - 1 && rows.size() > static_cast<std::size_t>(fit)) {
            char more[48];
            std::snprintf(more, sizeof more, "ほか %d 項目", static_cast<int>(rows.size() - k));
            Text(dc, left, y, more, TA_LEFT | TA_TOP);
            break;
        }
        const YearTotals::Row& row = summary.rows[rows[k]];
        const RECT swatch{left, y + (line - kSwatch) / 2, left + kSwatch, y + (line - kSwatch) / 2 + kSwatch};
        dc.FillSolidRect(&swatch, BookRowBand(row.gridRow));
        Frame(dc, swatch, kSegmentEdge);
        RECT clip{swatch.right + kGap, y, right, y + line};
        ::DrawText(dc, row.name.c_str(), static_cast<int>(row.name.size()), &clip,
                   DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

BOOL CreateYearViewFont(CFont& font, int weight) {
    return font.CreateFont(12, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                           "ＭＳ Ｐゴシック");
}

bool SaveYearChartPng(const YearTotals& summary, int width, int height, const char* path) {
    CDC dc;
    CBitmap bitmap;
    CFont font;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, width, height) ||
        !CreateYearViewFont(font))
        return false;
    CBitmap* previousBitmap = dc.SelectObject(&bitmap);
    CFont* previousFont = dc.SelectObject(&font);
    const RECT area{0, 0, width, height};
    dc.FillSolidRect(&area, ::GetSysColor(COLOR_WINDOW));
    DrawYearChart(dc, area, summary);
    dc.SelectObject(previousFont);
    dc.SelectObject(previousBitmap);
    const std::shared_ptr<platform::Surface> surface = platform::SurfaceOfBitmap(bitmap);
    return surface && platform::SavePng(*surface, path, RECORD_FILE_MODE);
}
