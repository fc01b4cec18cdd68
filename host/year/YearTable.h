// The year view's table: one row per item name that holds an amount in the year,
// one column per month (empty where the month has no file or is held elsewhere,
// and where the item holds nothing that month), a total column and a total row
// (a month read shows its total, 0 too), amounts right-aligned in digit groups.
#pragma once

#include "host/year/YearTotals.h"
#include "platform/toolkit/Gdi.h"

#include <vector>

struct YearTableLayout {
    std::vector<int> rows;    // indexes into the summary's rows, in its order (the grid's)
    int nameWidth = 0;        // the first column
    int columnWidth[13] = {}; // the twelve months, then the total
    int lineHeight = 0;
    int Width() const;
    int Height() const; // heading, rows and total row
};

// Columns as wide as their widest text, measured with dc's selected font and,
// for the heading and the total row, with bold; the twelve months all as wide
// as the widest of them.
YearTableLayout LayOutYearTable(CDC& dc, const YearTotals& summary, CFont& bold);
// Draws the table from the top left of area, clipped to it: when rows do not
// fit, the last line that fits counts those left out. bold is the font of the
// heading and total row.
void DrawYearTable(CDC& dc, const RECT& area, const YearTotals& summary, CFont& bold);
