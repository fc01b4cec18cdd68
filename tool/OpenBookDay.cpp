// The host's request to show one cell of a book: a search hit opened in the tool.
#include "book/MonthBookFile.h"
#include "tool/MonthBookTool.h"
#include "view/LedgerPainter.h"

#include <algorithm>

LRESULT CMonthBookTool::OnOpenBookDay(WPARAM wParam, LPARAM lParam) {
    // A dialog or box of the tool's is up: switching the book under it would
    // change what it stands on. The request is dropped.
    if (m_bModal) return 0;
    const int month = LOWORD(wParam), year = HIWORD(wParam);
    const int bookDay = LOWORD(lParam), row = HIWORD(lParam);
    if (!IsBookMonth(year, month) || bookDay < 1 || bookDay > BOOK_MAX_DAYS || row >= BOOK_ITEM_COUNT)
        return 0;

    // As a click in the window: an amount being typed is kept, a memo edit dropped.
    BeginMouseRequest();
    if (m_nFirstDay <= 0 || year != m_book.m_nBookYear || month != m_book.m_nBookMonth)
        OpenMonth(year, month);
    if (m_nFirstDay > 0) ShowBookDay(bookDay, row);
    InvalidateGrid();
    return 0;
}

void CMonthBookTool::ShowBookDay(int bookDay, int row) {
    const int columns = m_book.m_layout.nCols;
    if (bookDay < m_nFirstDay || bookDay >= m_nFirstDay + columns) {
        // The day's week, as the window's opening chooses today's: days 7 to 13 from day 7.
        m_nFirstDay = std::clamp(7 * (bookDay / 7), 1, BOOK_MAX_DAYS - columns + 1);
        UpdateScrollBar(m_nFirstDay);
    }
    // A day the book does not have misses, and nothing is selected.
    const int column = bookDay - m_nFirstDay;
    if (HitTestCell(GridColumnLeft(column) + GRID_CELL_WIDTH / 2, GridRowTop(row) + GRID_CELL_HEIGHT / 2))
        SetEditState(ES_PREVIEW);
}
