// The year view's chart: one bar per book month, stacked by item, with a legend
// of the items drawn, the year and the unit (円) over it. The year view and
// `quillion summary --png` draw with it.
//
// The scale: a zero axis, each month's positive items stacked up from it and its
// negative items down from it, the plot's height shared between the tallest
// stack up and the deepest stack down, so every bar fits whatever the amounts
// (sums are 64-bit, pixels are worked out in floating point). Guide lines and
// labels in digit groups mark round values (1, 2 or 5 times a power of ten) and
// zero. Where a month holds both, a black line marks its net total. A month
// without a file, one held elsewhere or one the book refuses has no bar; the
// last two are named under it.
//
// An item is drawn in the ledger's band colour of the grid row it first had, and
// hatched when that row is one of 9 to 16, whose colours repeat those of rows 1
// to 8: sixteen rows, sixteen looks. Bars and legend lie on a grey panel, so the
// white bands show as white. Names that share a first row (a row renamed during
// the year) share its look, as they share the row; the legend names them together.
#pragma once

#include "host/year/YearTotals.h"
#include "platform/toolkit/Gdi.h"

#include <string>
#include <vector>

// The panel under the bars and the legend's swatches: no band colour is this grey.
inline constexpr COLORREF YEAR_CHART_PANEL = RGB(232, 232, 232);

// One line of the legend: the look of a first grid row and the names drawn in
// it, the line for the months' net totals, or how many entries did not fit.
struct YearChartLegendEntry {
    enum class Kind { Item, Net, More };
    Kind kind = Kind::Item;
    int gridRow = 0;  // for an item: the grid row (0-based) whose look it is
    RECT swatch{};    // empty for More
    RECT label{};     // where the text goes, cut with an ellipsis
    std::string text; // the names joined with "・", "合計", or "ほか N 項目"
};

// Where the chart puts its parts inside the area it is given.
struct YearChartGeometry {
    RECT plot{};                  // the bars' area; the axis labels lie to its left, the months under it
    RECT legend{};                // to the right of the plot
    int legendColumns = 1;        // a second column when the items do not fit in one
    int axisY = 0;                // the zero line
    long long up = 0, down = 0;   // the tallest stack up and the deepest stack down (as a positive sum)
    std::vector<long long> ticks; // the round values marked on the axis, lowest first
    std::vector<YearChartLegendEntry> entries;

    int SlotCenter(int monthIndex) const; // x of the middle of month monthIndex's bar
    int BarHalfWidth() const;
    // Pixels from the axis that a stack of sum (>= 0) takes.
    int Extent(long long sum) const;
    // The pixel row where a bar that reaches value ends: the top row of one up
    // to a positive value, the bottom row of one down to a negative one, the
    // zero line for zero.
    int ValueY(long long value) const;
};

// The round values to mark on an axis from -down to up: the multiples of the
// smallest step of 1, 2 or 5 times a power of ten that leaves at most
// maxIntervals steps across the range, zero among them. None for an empty range.
std::vector<long long> YearChartTicks(long long up, long long down, int maxIntervals);

// The geometry for summary in area; dc's selected font measures the labels.
YearChartGeometry LayOutYearChart(CDC& dc, const RECT& area, const YearTotals& summary);
// Draws the chart into area with the font selected in dc.
void DrawYearChart(CDC& dc, const RECT& area, const YearTotals& summary);
// The font the year view draws its table and chart with: the host window's 9-point Gothic.
BOOL CreateYearViewFont(CFont& font, int weight = FW_NORMAL);
// The chart alone, width x height pixels on the window colour, as a PNG file at
// path (as the kernel takes it: UTF-8), made new as one of the book's files
// (0600: it shows the book's figures); false when it cannot be drawn or written
// (then no file is left).
bool SaveYearChartPng(const YearTotals& summary, int width, int height, const char* path);
