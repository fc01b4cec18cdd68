// The tool window's ledger: hit test and painting.
#include "tool/MonthBookTool.h"
#include "view/LedgerPainter.h"

static_assert(TOOL_FONT_COUNT == FONT_COUNT);

int CMonthBookTool::HitTestCell(int x, int y) {
    MonthBook& book = m_book;
    if (m_nFirstDay <= 0) {
        book.m_nSelRow = 0;
        book.m_nSelCol = 0;
        book.m_rcSel = {};
        return 0;
    }
    // Both bounds are strict: grid lines and a cell's last pixel row and column miss.
    const int columns = m_book.m_layout.nCols;
    int k = 0;
    for (; k < columns; ++k) {
        const int left = GridColumnLeft(k);
        if (left < x && x < left + GRID_CELL_WIDTH && book.GetCalendarDay(m_nFirstDay + k) != 0) break;
    }
    const int rows = book.ItemRows();
    int r = 0;
    for (; r < rows; ++r) {
        const int top = GridRowTop(r);
        if (top < y && y < top + GRID_CELL_HEIGHT) break;
    }
    // A miss keeps the indices where the scans stopped, which no hit can produce.
    book.m_nSelCol = static_cast<WORD>(k);
    book.m_nSelRow = static_cast<WORD>(r);
    if (k < columns && r < rows) {
        const int left = GridColumnLeft(k), top = GridRowTop(r);
        book.m_rcSel = {left, top, left + GRID_CELL_WIDTH, top + GRID_CELL_HEIGHT};
        m_nKeyDay = m_nFirstDay + k; // where the keyboard goes on from
        m_nKeyRow = r;
        return 1;
    }
    book.m_rcSel = {};
    return 0;
}

void CMonthBookTool::OnPaint() {
    CPaintDC dc(this);
    DrawGrid(&m_dcGrid);
    dc.BitBlt(m_rcGridWnd.left, m_rcGridWnd.top, m_rcGridWnd.right - m_rcGridWnd.left,
              m_rcGridWnd.bottom - m_rcGridWnd.top, &m_dcGrid, 0, 0, SRCCOPY);
}

void CMonthBookTool::DrawGrid(CDC* dc) {
    DrawLedger(dc, m_book.m_layout);
    DrawKeyboardCell(dc);
    RECT frame = m_rcGrid;
    dc->DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
}

void CMonthBookTool::DrawLedger(CDC* dc, const GridLayout& layout) {
    PaintLedger(*dc, LedgerScene{m_book, m_nFirstDay, layout, m_fonts, m_services});
}

HBRUSH CMonthBookTool::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    const HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    if (wnd && wnd->GetDlgCtrlID() == IDC_MONTH_LABEL) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 200));
    } else if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
    }
    return brush;
}
