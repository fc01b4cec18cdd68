// Where a line of the search's list came from: the book month, book day and item
// row of the cell it reports. The line (search/HitLine.h) holds only the cell's
// date, its row's name as the item-name settings give it, and the cell's text; so
// the cell is looked up in the month files that can hold that date (the date's
// month, and the month before, whose book runs past its month's end), read with
// the book's own reader, as the search dated and labelled them.
#pragma once

#include <string_view>

class BookServices;

struct HitCell {
    int year = 0, month = 0; // of the book
    int bookDay = 0;         // 1-based
    int row = 0;             // 0..15
};

enum class HitLookup {
    Found,
    NotAHit, // another kind of line: a month that could not be searched
    Gone,    // no cell of those months is reported so any more
    Busy,    // not found, and a month that may hold it was held by another open
};

// The cell of the occurrence-th (0-based) of the identical lines in the list, counted
// from its top: the search reports the months oldest first, their days and rows in
// order, and the lookup counts its matches in the same order. When fewer cells match
// now, the last of them.
HitLookup FindHitCell(BookServices& services, std::string_view line, int occurrence, HitCell& cell);
