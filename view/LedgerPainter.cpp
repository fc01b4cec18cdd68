#include "view/LedgerPainter.h"

#include "book/BookServices.h"
#include "book/CellMarks.h"
#include "book/MonthBookFile.h"
#include "book/RowBands.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF kHeadingFill = RGB(222, 222, 222);
constexpr COLORREF kSundayText = RGB(255, 0, 0);
constexpr COLORREF kSaturdayText = RGB(0, 0, 200);
constexpr COLORREF kStatusText = RGB(50, 50, 150);
constexpr int kBandWidth = GRID_COLUMN_PITCH * 7 + 194; // 712: the grid's content width
constexpr int kTotalRow = BOOK_ITEM_COUNT;
constexpr int kTotalsTop = 42 + GRID_ROW_PITCH * kTotalRow; // 522
constexpr int kTextRight = 70;                              // right edge of numbers in a column
// The room a total has in its cell: from past the total column's double rule to
// the numbers' right edge.
constexpr int kTotalRoom = kTextRight - 3;

struct FontSpec {
    const char* face;
    int height;
    int weight;
    BYTE precision, quality, pitch;
};

// Heights are cell heights in pixels.
const FontSpec kFonts[FONT_COUNT] = {
    {"Arial", 18, FW_NORMAL, OUT_TT_PRECIS, PROOF_QUALITY, FIXED_PITCH},
    {"Arial", 14, FW_NORMAL, OUT_TT_PRECIS, PROOF_QUALITY, FIXED_PITCH},
    {"Arial", 14, FW_BOLD, OUT_TT_PRECIS, PROOF_QUALITY, FIXED_PITCH},
    {"ＭＳＰゴシック", 12, FW_NORMAL, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
    {"ＭＳＰゴシック", 12, FW_BOLD, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
    {"ＭＳＰゴシック", 16, FW_NORMAL, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
    {"ＭＳＰゴシック", 16, FW_BOLD, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
    {"", 22, FW_NORMAL, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
    {"", 22, FW_BOLD, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH},
};

// Font index of kFonts, at its own width (0) or at an average character width.
void CreateLedgerFont(CFont& font, int index, int width) {
    const FontSpec& f = kFonts[index];
    font.CreateFont(f.height, width, 0, 0, f.weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, f.precision,
                    CLIP_DEFAULT_PRECIS, f.quality, f.pitch, f.face);
}

const char* StatusText(int firstDay) {
    if (firstDay == -1) return "データファイルがありません！";
    if (firstDay == -2) return "データファイルが不正です！";
    if (firstDay == BOOK_BUSY) return "データファイルは使用中です！";
    return nullptr;
}

void Line(CDC& dc, CPen* pen, int x0, int y0, int x1, int y1) {
    CPen* previous = pen ? dc.SelectObject(pen) : nullptr;
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    if (previous) dc.SelectObject(previous);
}

void WriteNumber(CDC& dc, int right, int top, int value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    dc.TextOut(right, top, text, length);
}

int TextWidth(CDC& dc, const char* text, int length) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, length, &size);
    return size.cx;
}

// A total in its colour, right-aligned at right, in the totals' font. A total too
// wide for its cell (a 64-bit sum runs to 14 characters) is drawn in the same font
// narrowed until it fits: every digit stays readable and none runs into the
// neighbouring cell, where it would read as part of another number.
void WriteTotal(CDC& dc, const LedgerScene& scene, int right, int top, long long value) {
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%lld", value);
    CFont& font = scene.fonts[FONT_TOTAL];
    dc.SetTextColor(TotalColour(value));
    dc.SelectObject(&font);
    const int width = TextWidth(dc, text, length);
    CFont narrowed;
    if (width > kTotalRoom) {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(dc, &metrics);
        for (int average = metrics.tmAveCharWidth - 1; average > 0; --average) {
            dc.SelectObject(&font); // a font is deleted only when no context holds it
            narrowed.DeleteObject();
            CreateLedgerFont(narrowed, FONT_TOTAL, average);
            dc.SelectObject(&narrowed);
            if (TextWidth(dc, text, length) <= kTotalRoom) break;
        }
    }
    dc.TextOut(right, top, text, length);
    dc.SelectObject(&font);
}

// Draws what the ledger knows of one calendar label: the label month rolls on
// once, at the first book day of the following month.
struct Labels {
    int month, year;
    void NextMonth() {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
};

// The frames of the marked cells of visible column k, under what the cells hold:
// a day the book lacks keeps its marks too (a cell the other book holds there).
void DrawMarks(CDC& dc, const LedgerScene& scene, int k, int x) {
    const int day = scene.firstDay + k - 1;
    const int rows = scene.book.ItemRows();
    for (int r = 0; r < rows; ++r) {
        if (!scene.marks->Has(day, r)) continue;
        const int left = x + 1, top = GridRowTop(r) + 1;
        const int width = GRID_CELL_WIDTH, height = GRID_CELL_HEIGHT, w = GRID_MARK_WIDTH;
        dc.FillSolidRect(left, top, width, w, GRID_MARK_COLOUR);
        dc.FillSolidRect(left, top + height - w, width, w, GRID_MARK_COLOUR);
        dc.FillSolidRect(left, top, w, height, GRID_MARK_COLOUR);
        dc.FillSolidRect(left + width - w, top, w, height, GRID_MARK_COLOUR);
    }
}

void DrawDayColumn(CDC& dc, const LedgerScene& scene, int k, int x, Labels& label, CPen& memoPen) {
    const MonthBook& book = scene.book;
    const int n = scene.firstDay + k;
    const int d = book.GetCalendarDay(n);
    if (n > 1 && d <= book.m_nStartDay && label.month == book.m_nBookMonth) label.NextMonth();
    if (d <= 0 || n > BOOK_MAX_DAYS) return;

    const int weekday = ((book.m_nWeekday + n - 1) % 7 + 7) % 7;
    const bool holiday = scene.services.AskHoliday(label.year, label.month, d);
    COLORREF colour = RGB(0, 0, 0);
    if (holiday || weekday == 0) {
        colour = kSundayText;
    } else if (weekday == 6) {
        colour = kSaturdayText;
    }
    dc.SetTextColor(colour);
    dc.SelectObject(&scene.fonts[FONT_HEADER]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const char* weekdayLabel = scene.services.WeekdayLabel(weekday);
    CString header;
    header.Format("%2d/%2d%s", label.month, d, weekdayLabel ? weekdayLabel : "");
    dc.TextOut(x + 6, 8, header);
    dc.SetTextColor(RGB(0, 0, 0));

    const DayEntry& day = book.m_days[n - 1];
    dc.SelectObject(&scene.fonts[FONT_AMOUNT]);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    const int rows = book.ItemRows();
    // The memo pen is selected once for the column: a selection a stroke cost more than the strokes.
    CPen* const previousPen = dc.SelectObject(&memoPen);
    for (int r = 0; r < rows; ++r) {
        if (day.nAmount[r] != 0) WriteNumber(dc, x + kTextRight, 42 + GRID_ROW_PITCH * r, day.nAmount[r]);
        if (day.szMemo[r][0] != '\0') {
            for (int stroke = 0; stroke < 3; ++stroke) {
                const int y = GridRowTop(r) + 1 + 2 * stroke;
                Line(dc, nullptr, x + 1, y, x + 7, y);
            }
        }
    }
    dc.SelectObject(previousPen);

    if (scene.services.IsFuture(label.year, label.month, d)) return;
    WriteTotal(dc, scene, x + kTextRight, kTotalsTop, book.m_anDayTotal[n - 1]);
}

void DrawTotalColumn(CDC& dc, const LedgerScene& scene, int x, RECT& header) {
    dc.DrawEdge(&header, BDR_RAISEDINNER, BF_RECT);
    dc.SelectObject(&scene.fonts[FONT_HEADER_BOLD]);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(x + 13, 8, "合計");
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    const int rows = scene.book.ItemRows();
    for (int r = 0; r < rows; ++r)
        WriteTotal(dc, scene, x + kTextRight, 42 + GRID_ROW_PITCH * r, scene.book.m_anItemTotal[r]);
    WriteTotal(dc, scene, x + kTextRight, kTotalsTop, scene.book.GrandTotal());
}

} // namespace

void CreateLedgerFonts(CFont (&fonts)[FONT_COUNT]) {
    for (int i = 0; i < FONT_COUNT; ++i) {
        fonts[i].DeleteObject();
        CreateLedgerFont(fonts[i], i, 0);
    }
}

COLORREF TotalColour(long long total) {
    if (total <= -30000) return RGB(255, 0, 0);
    if (total <= -10000) return RGB(50, 50, 150);
    if (total <= -5000) return RGB(0, 150, 0);
    return RGB(0, 0, 0);
}

void PaintLedger(CDC& dc, const LedgerScene& scene) {
    const MonthBook& book = scene.book;
    CPen gridPen(PS_SOLID, 1, RGB(150, 150, 150));
    CPen memoPen(PS_SOLID, 2, RGB(0, 150, 0));
    CFont* const previousFont = dc.SelectObject(&scene.fonts[FONT_ITEM]);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    Labels label{book.m_nBookMonth, book.m_nBookYear};
    // A start day the book month lacks lays the book out from the 1st of the
    // following month: its very first day is labelled with that month.
    if (book.StartsInFollowingMonth()) label.NextMonth();

    const int rows = book.ItemRows();
    for (int r = 0; r <= rows; ++r) {
        const int y = GridRowTop(r);
        dc.FillSolidRect(0, y + 1, kBandWidth, GRID_ROW_PITCH, BookRowBand(r));
        RECT heading{0, y + 1, GRID_HEADING_WIDTH, y + GRID_ROW_PITCH};
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.FillSolidRect(&heading, kHeadingFill);
        if (r < rows) {
            // A long name stops at its cell rather than run over the first day's amount.
            dc.ExtTextOut(6, y + 9, ETO_CLIPPED, &heading, book.m_szItemNames[r],
                          static_cast<UINT>(strnlen(book.m_szItemNames[r], ITEM_NAME_SIZE)), nullptr);
        } else {
            dc.SelectObject(&scene.fonts[FONT_HEADER_BOLD]);
            dc.TextOut(8, y + 9, "合計");
        }
        Line(dc, &gridPen, 0, y, GRID_IMAGE_WIDTH, y);
        dc.DrawEdge(&heading, BDR_RAISEDINNER, BF_RECT);
    }

    const int columns = scene.layout.nCols;
    for (int k = 0; k <= columns; ++k) {
        const int x = GridColumnLeft(k);
        Line(dc, &gridPen, x, 0, x, GRID_IMAGE_HEIGHT);
        if (k == columns) Line(dc, nullptr, x + 2, 0, x + 2, GRID_IMAGE_HEIGHT);
        RECT header{x + 1, 0, x + GRID_COLUMN_PITCH, GRID_HEADER_HEIGHT};
        dc.FillSolidRect(&header, kHeadingFill);
        if (k == columns) {
            DrawTotalColumn(dc, scene, x, header);
            continue;
        }
        dc.DrawEdge(&header, EDGE_RAISED, BF_RECT);
        if (scene.firstDay > 0 && scene.marks) DrawMarks(dc, scene, k, x);
        if (scene.firstDay > 0) DrawDayColumn(dc, scene, k, x, label, memoPen);
    }

    RECT focus = book.m_rcSel;
    ::OffsetRect(&focus, 1, 1);
    dc.DrawFocusRect(&focus);

    if (const char* status = StatusText(scene.firstDay)) {
        RECT box{150, 200, 550, 300};
        dc.FillSolidRect(&box, RGB(255, 255, 255));
        dc.DrawEdge(&box, BDR_RAISEDOUTER, BF_RECT);
        dc.SelectObject(&scene.fonts[FONT_STATUS]);
        dc.SetTextColor(kStatusText);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(200, 230, status);
    }
    dc.SelectObject(previousFont);
}
