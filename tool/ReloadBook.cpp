// The host's word that the open month's file was put back from its history: the
// book on screen is read again, so its older copy is never saved over the file.
#include "book/MonthBookFile.h"
#include "tool/MonthBookTool.h"

#include <algorithm>

LRESULT CMonthBookTool::OnReloadBook(WPARAM wParam, LPARAM lParam) {
    if (static_cast<int>(wParam) != m_nToolId) return 0;
    const int year = m_book.m_nBookYear, month = m_book.m_nBookMonth;
    if (lParam == 0) return ReloadBookMonth(year, month); // only asked which month
    // A dialog stands on the book (its settings, a question about it): the book
    // must not change under it. The host asks again once it has closed.
    if (m_bModal) return 0;
    if (lParam == ReloadBookMonth(year, month)) {
        CloseOpenEdit();
        const int shownDay = m_nFirstDay;
        const int result = LoadBook(year, month); // a fresh stamp with it
        if (result > 0) {
            // The week that was on screen stays, as after a save.
            m_nFirstDay = shownDay > 0 ? std::min(shownDay, BOOK_MAX_DAYS - m_book.m_layout.nCols + 1) : 1;
            UpdateScrollBar(m_nFirstDay);
        } else {
            m_nFirstDay = result; // the grid shows the status; nothing is written while it lasts
            UpdateScrollBar(0);
        }
        ShowMonthLabel();
        InvalidateGrid();
    }
    return ReloadBookMonth(year, month);
}
