// The year view's chart: one bar per book month, stacked by item in the ledger's
// row colours, with a legend of the items drawn. The year view and
// `quillion summary --png` draw with it.
//
// The scale: a zero axis, each month's positive items stacked up from it and its
// negative items down from it, the plot's height shared between the tallest
// stack up and the deepest stack down, so every bar fits whatever the amounts
// (sums are 64-bit, pixels are worked out in floating point). Where a month
// holds both, a black line marks its net total. A month without a file, one held
// elsewhere or one the book refuses has no bar; the last two are named under it.
#pragma once

#include "host/year/YearTotals.h"
#include "platform/toolkit/Gdi.h"

// Where the chart puts its parts inside the area it is given.
struct YearChartGeometry {
    RECT plot{};                // the bars' area; the axis labels lie to its left, the months under it
    RECT legend{};              // to the right of the plot
    int legendColumns = 1;      // a second column when the items do not fit in one
    int axisY = 0;              // the zero line
    long long up = 0, down = 0; // the tallest stack up and the deepest stack down (as a positive sum)

    int SlotCenter(int monthIndex) const; // x of the middle of month monthIndex's bar
    int BarHalfWidth() const;
};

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
