// The ledger grid as the tool window shows it: its geometry in the off-screen
// image, and the drawing of one month book into that image.
#pragma once

#include "book/MonthBook.h"
#include "platform/toolkit/Afx.h"

class BookServices;
class CellMarks;

// Geometry of the grid in the 714 x 560 image. Row r's upper grid line is at
// y = GRID_HEADER_HEIGHT + GRID_ROW_PITCH * r, column k's left grid line at
// x = GRID_HEADING_WIDTH + GRID_COLUMN_PITCH * k; a cell lies strictly inside its lines.
constexpr int GRID_IMAGE_WIDTH = 714;
constexpr int GRID_IMAGE_HEIGHT = 560;
constexpr int GRID_HEADER_HEIGHT = 32;
constexpr int GRID_HEADING_WIDTH = 120;
constexpr int GRID_ROW_PITCH = 30;
constexpr int GRID_COLUMN_PITCH = 74;
constexpr int GRID_CELL_WIDTH = 73;  // from the left grid line to the right edge
constexpr int GRID_CELL_HEIGHT = 29; // from the upper grid line to the bottom edge

constexpr int GridRowTop(int row) {
    return GRID_HEADER_HEIGHT + GRID_ROW_PITCH * row;
}
constexpr int GridColumnLeft(int column) {
    return GRID_HEADING_WIDTH + GRID_COLUMN_PITCH * column;
}

// The tool's nine fonts, by what they are used for.
enum ToolFont {
    FONT_AMOUNT_EDIT = 0, // 18-pixel Arial, the amount editor
    FONT_AMOUNT = 1,      // 14-pixel Arial
    FONT_TOTAL = 2,       // 14-pixel bold Arial
    FONT_ITEM = 3,        // 12-pixel Gothic
    FONT_ITEM_BOLD = 4,
    FONT_HEADER = 5, // 16-pixel Gothic
    FONT_HEADER_BOLD = 6,
    FONT_STATUS = 7, // 22-pixel, the default face
    FONT_LABEL = 8,  // 22-pixel bold, the year and month label
    FONT_COUNT = 9
};

// Makes (anew) the nine fonts the ledger is drawn with, indexed by ToolFont.
void CreateLedgerFonts(CFont (&fonts)[FONT_COUNT]);

// The colour a day total, item total or the grand total is written in.
COLORREF TotalColour(long long total);

// The colour of a marked cell's frame: apart from every row band, text and total
// colour of the grid, and solid, where the selection's focus rectangle is dotted.
constexpr COLORREF GRID_MARK_COLOUR = RGB(255, 120, 0);
constexpr int GRID_MARK_WIDTH = 2; // the frame's pixels, inside the cell

// What one drawing reads: the book, the first visible book day (or the load
// status 0, -1, -2), the grid's shape, the fonts and the calendar that knows the
// holidays, the weekday labels and the days still to come; and the cells to mark
// with a frame (the history's differences), none for the tool's own grid.
struct LedgerScene {
    const MonthBook& book;
    int firstDay;
    GridLayout layout;
    CFont* fonts; // FONT_COUNT of them
    BookServices& services;
    const CellMarks* marks = nullptr;
};

// Draws the whole ledger into dc (the image's corner cell and bottom strip are
// left as they are). Creates two pens for the drawing and, only for a total too
// wide for its cell, a narrowed font; it deletes them again.
void PaintLedger(CDC& dc, const LedgerScene& scene);
