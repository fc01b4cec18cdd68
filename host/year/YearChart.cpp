#include "host/year/YearChart.h"

#include "book/DecimalText.h"
#include "book/RecordFiles.h"
#include "book/RowBands.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr COLORREF kAxis = RGB(0, 0, 0);
constexpr COLORREF kGuide = RGB(255, 255, 255); // the round values' lines across the panel
constexpr COLORREF kTickMark = RGB(128, 128, 128);
constexpr COLORREF kSegmentEdge = RGB(96, 96, 96);
constexpr COLORREF kMissingText = RGB(128, 128, 128);
constexpr COLORREF kBusyText = RGB(192, 0, 0);
constexpr int kGap = 6;
constexpr int kSwatch = 12;
constexpr int kLegendPad = 4; // inside the legend's panel
constexpr int kHatchPitch = 4;
constexpr int kTitleTop = 2; // air over the title, at the top of a PNG

// The legend's line step: a line of text and a little air.
int LegendPitch(int line) {
    return std::max(line, kSwatch) + 4;
}

// The fewest pixels between two marked values: a label and as much air again.
int TickSpacing(int line) {
    return 2 * line;
}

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

bool Drawn(const YearTotals& s, const YearTotals::Row& row) {
    for (int m = 0; m < 12; ++m)
        if (Counted(s, m) && row.amount[m] != 0) return true;
    return false;
}

// A counted month with items both up and down: its net total gets a line.
bool HasNet(const YearTotals& s, int m) {
    bool up = false, down = false;
    for (const YearTotals::Row& row : s.rows) {
        up = up || row.amount[m] > 0;
        down = down || row.amount[m] < 0;
    }
    return Counted(s, m) && up && down;
}

// The legend's lines before they are placed: one per first grid row among the
// items drawn, in the order the table has them, then the net total's line.
std::vector<YearChartLegendEntry> LegendLines(const YearTotals& s) {
    std::vector<YearChartLegendEntry> lines;
    for (const YearTotals::Row& row : s.rows) {
        if (!Drawn(s, row)) continue;
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const YearChartLegendEntry& e) { return e.gridRow == row.gridRow; });
        if (same == lines.end()) {
            lines.push_back({YearChartLegendEntry::Kind::Item, row.gridRow, {}, {}, row.name});
        } else {
            same->text += "・" + row.name;
        }
    }
    for (int m = 0; m < 12; ++m) {
        if (!HasNet(s, m)) continue;
        lines.push_back({YearChartLegendEntry::Kind::Net, 0, {}, {}, "合計"});
        break;
    }
    return lines;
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

COLORREF Darker(COLORREF c) {
    auto part = [](int v) { return static_cast<BYTE>(v * 3 / 5); };
    return RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c)));
}

// An item's look in r: its first row's band colour, hatched for rows 9 to 16,
// framed. The hatch runs on the chart's own diagonals (x + y), so neighbouring
// segments of one item line up.
void FillItem(CDC& dc, const RECT& r, int gridRow) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const COLORREF band = BookRowBand(gridRow);
    dc.FillSolidRect(&r, band);
    if (gridRow >= BOOK_ITEM_COUNT / 2) {
        const COLORREF hatch = Darker(band);
        for (int y = r.top; y < r.bottom; ++y) {
            const int first = r.left + ((-(r.left + y)) % kHatchPitch + kHatchPitch) % kHatchPitch;
            for (int x = first; x < r.right; x += kHatchPitch) dc.FillSolidRect(x, y, 1, 1, hatch);
        }
    }
    Frame(dc, r, kSegmentEdge);
}

// The step between marked values: 1, 2 or 5 times a power of ten, the smallest
// that leaves at most maxIntervals steps across range.
long long TickStep(double range, int maxIntervals) {
    for (long long power = 1;; power *= 10) {
        for (const long long factor : {1LL, 2LL, 5LL})
            if (range / static_cast<double>(power * factor) <= maxIntervals) return power * factor;
        if (power > LLONG_MAX / 10) return 5 * power;
    }
}

} // namespace

std::vector<long long> YearChartTicks(long long up, long long down, int maxIntervals) {
    up = std::max(0LL, up);
    down = std::max(0LL, down);
    if (up == 0 && down == 0) return {};
    const long long step =
        TickStep(static_cast<double>(up) + static_cast<double>(down), std::max(1, maxIntervals));
    std::vector<long long> ticks;
    for (long long k = -(down / step); k <= up / step; ++k) ticks.push_back(k * step);
    return ticks;
}

int YearChartGeometry::SlotCenter(int monthIndex) const {
    const int width = plot.right - plot.left;
    return plot.left + (2 * monthIndex + 1) * width / 24;
}

int YearChartGeometry::BarHalfWidth() const {
    return std::max(2, (plot.right - plot.left) * 3 / 12 / 10);
}

// The same rounding for every edge, so stacked segments meet without gaps and
// a bar's height follows its sum.
int YearChartGeometry::Extent(long long sum) const {
    const double range = static_cast<double>(up) + static_cast<double>(down);
    const int height = plot.bottom - plot.top;
    return range > 0 ? static_cast<int>(std::lround(height * (static_cast<double>(sum) / range))) : 0;
}

int YearChartGeometry::ValueY(long long value) const {
    return value >= 0 ? axisY - Extent(value) : axisY + Extent(-value) - 1;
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
    // The title's line, then half a line for the top label; the months and a
    // note under them at the bottom.
    const int plotTop = area.top + kTitleTop + line + kGap + line / 2;
    const int plotBottom = area.bottom - 2 * line - kGap;
    g.ticks = YearChartTicks(g.up, g.down, std::max(0, plotBottom - plotTop) / TickSpacing(line));

    g.entries = LegendLines(summary);
    int legendWidth = 0;
    for (const YearChartLegendEntry& e : g.entries)
        legendWidth = std::max(legendWidth, kSwatch + kGap + TextWidth(dc, e.text));
    legendWidth = std::min<int>(legendWidth, (area.right - area.left) / 4);
    // Sixteen items are the book's own count: when they do not fit under one
    // another, the legend takes a second column rather than hide some of them.
    const int pitch = LegendPitch(line);
    const int perColumn = std::max(1, (plotBottom - plotTop - 2 * kLegendPad) / pitch);
    const int count = static_cast<int>(g.entries.size());
    g.legendColumns = count > perColumn ? 2 : 1;
    const int columnWidth = legendWidth;
    if (count > 0)
        legendWidth = g.legendColumns * columnWidth + (g.legendColumns - 1) * 2 * kGap + 2 * kLegendPad;

    int labelWidth = 0;
    for (const long long tick : g.ticks) labelWidth = std::max(labelWidth, TextWidth(dc, GroupDigits(tick)));
    g.plot = {area.left + labelWidth + 2 * kGap, plotTop,
              area.right - (legendWidth > 0 ? legendWidth + 3 * kGap : kGap), plotBottom};
    if (g.plot.right < g.plot.left) g.plot.right = g.plot.left;
    if (g.plot.bottom < g.plot.top) g.plot.bottom = g.plot.top;
    g.legend = {g.plot.right + 2 * kGap, g.plot.top, area.right, g.plot.bottom};
    g.axisY = g.up + g.down > 0 ? g.plot.top + g.Extent(g.up) : g.plot.bottom;

    // The entries placed, column by column; those that do not fit are counted on the last line.
    const int fit = perColumn * g.legendColumns;
    if (count > fit) {
        const int left = count - (fit - 1);
        g.entries.resize(static_cast<std::size_t>(fit));
        char more[48];
        std::snprintf(more, sizeof more, "ほか %d 項目", left);
        g.entries.back() = {YearChartLegendEntry::Kind::More, 0, {}, {}, more};
    }
    int used = 0;
    for (std::size_t k = 0; k < g.entries.size(); ++k) {
        YearChartLegendEntry& e = g.entries[k];
        const int column = static_cast<int>(k) / perColumn, index = static_cast<int>(k) % perColumn;
        used = std::max(used, index + 1);
        const int left = g.legend.left + kLegendPad + column * (columnWidth + 2 * kGap);
        const int right = std::min<int>(left + columnWidth, g.legend.right - kLegendPad);
        const int y = g.legend.top + kLegendPad + index * pitch + (pitch - line) / 2;
        const int swatchTop = y + (line - kSwatch) / 2;
        if (e.kind != YearChartLegendEntry::Kind::More) {
            e.swatch = {left, swatchTop, left + kSwatch, swatchTop + kSwatch};
            e.label = {left + kSwatch + kGap, y, right, y + line};
        } else {
            e.label = {left, y, right, y + line};
        }
    }
    if (used > 0) g.legend.bottom = g.legend.top + 2 * kLegendPad + used * pitch;
    if (g.entries.empty()) g.legend.bottom = g.legend.top;
    return g;
}

void DrawYearChart(CDC& dc, const RECT& area, const YearTotals& summary) {
    const YearChartGeometry g = LayOutYearChart(dc, area, summary);
    const int line = LineHeight(dc);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));

    char title[48];
    std::snprintf(title, sizeof title, "%d年　（単位：円）", summary.year);
    Text(dc, area.left, area.top + kTitleTop, title, TA_LEFT | TA_TOP);

    // The panel and the scale: a line for each round value, its label in digit groups.
    dc.FillSolidRect(&g.plot, YEAR_CHART_PANEL);
    const int labelRight = g.plot.left - kGap;
    for (const long long tick : g.ticks) {
        const int y = g.ValueY(tick);
        if (tick != 0) dc.FillSolidRect(g.plot.left, y, g.plot.right - g.plot.left, 1, kGuide);
        dc.FillSolidRect(g.plot.left - 3, y, 3, 1, kTickMark);
        Text(dc, labelRight, y - line / 2, GroupDigits(tick), TA_RIGHT | TA_TOP);
    }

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
        for (const YearTotals::Row& row : summary.rows) {
            const long long amount = row.amount[m];
            if (amount == 0) continue;
            RECT r{center - half, 0, center + half, 0};
            if (amount > 0) {
                r.bottom = g.axisY - g.Extent(up);
                up += amount;
                r.top = g.axisY - g.Extent(up);
            } else {
                r.top = g.axisY + g.Extent(down);
                down -= amount;
                r.bottom = g.axisY + g.Extent(down);
            }
            FillItem(dc, r, row.gridRow); // nothing where it is too small to show at this scale
        }
        if (HasNet(summary, m))
            dc.FillSolidRect(center - half - 3, g.axisY - g.Extent(up - down) - 1, 2 * half + 6, 2, kAxis);
    }
    dc.FillSolidRect(g.plot.left, g.axisY, g.plot.right - g.plot.left, 1, kAxis);

    // The legend on a panel of its own, so a white band shows as white there too.
    dc.SetTextColor(RGB(0, 0, 0));
    if (!g.entries.empty()) dc.FillSolidRect(&g.legend, YEAR_CHART_PANEL);
    for (const YearChartLegendEntry& e : g.entries) {
        if (e.kind == YearChartLegendEntry::Kind::Item) FillItem(dc, e.swatch, e.gridRow);
        if (e.kind == YearChartLegendEntry::Kind::Net) {
            const int middle = (e.swatch.top + e.swatch.bottom) / 2;
            dc.FillSolidRect(e.swatch.left, middle - 1, e.swatch.right - e.swatch.left, 2, kAxis);
        }
        RECT clip = e.label;
        ::DrawText(dc, e.text.c_str(), static_cast<int>(e.text.size()), &clip,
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
