// The colour of each item row of the ledger grid, and of its total row: the
// ledger paints its row bands with them and the year view's chart stacks each
// item in its row's colour, so the two always agree.
#pragma once

#include "book/MonthBook.h"
#include "platform/core/WinTypes.h"

constexpr int BOOK_TOTAL_ROW = BOOK_ITEM_COUNT; // the band index of the total row

// One band colour per row; items 8 to 15 repeat those of 0 to 7, 16 is the total row.
inline constexpr COLORREF BOOK_ROW_BANDS[BOOK_TOTAL_ROW + 1] = {
    RGB(220, 180, 180), RGB(180, 180, 200), RGB(222, 255, 222), RGB(255, 255, 222), RGB(255, 222, 222),
    RGB(200, 255, 200), RGB(222, 255, 255), RGB(255, 255, 255), RGB(220, 180, 180), RGB(180, 180, 200),
    RGB(222, 255, 222), RGB(255, 255, 222), RGB(255, 222, 222), RGB(200, 255, 200), RGB(222, 255, 255),
    RGB(255, 255, 255), RGB(200, 200, 200),
};

// The band colour of item row row (0-based); any other index gets the total row's.
constexpr COLORREF BookRowBand(int row) {
    return BOOK_ROW_BANDS[row >= 0 && row < BOOK_ITEM_COUNT ? row : BOOK_TOTAL_ROW];
}
