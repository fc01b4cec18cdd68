// The grid from the keyboard. Only keys that do nothing else in the tool window
// are taken, and only while no amount or memo is being edited: the arrows, Home,
// End and the page keys move the selected cell, a digit or sign typed on it
// starts an amount, F2 edits its amount, Shift+F10 and the context-menu key its
// memo. Ctrl+S asks the host to save the month as its 保存 does.
#include "book/FieldText.h"
#include "platform/core/Sjis.h"
#include "tool/MonthBookTool.h"
#include "view/LedgerPainter.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool Held(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

// A character that begins an amount: a digit or a sign, half- or full-width.
bool BeginsAmount(const char* typed) {
    char text[3] = {typed[0], typed[0] ? typed[1] : '\0', '\0'};
    ToHalfWidth(text);
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return text[1] == '\0' && (std::isdigit(c) || c == '+' || c == '-');
}

} // namespace

bool CMonthBookTool::IsGridKeyTarget(HWND hwnd) const {
    if (!hwnd || !m_hWnd) return false;
    if (hwnd == m_hWnd) return true;
    // The window's own controls (the toolbar buttons), never the amount editor.
    return (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hwnd) == m_hWnd &&
           hwnd != m_pAmountEdit->GetSafeHwnd();
}

// The cell the keyboard acts on: the selected one, else the one last selected
// while it is in view (an edit's end clears the selection).
bool CMonthBookTool::KeyboardCell(int& bookDay, int& row) const {
    if (m_nFirstDay <= 0) return false;
    if (!::IsRectEmpty(&m_book.m_rcSel)) {
        bookDay = m_nFirstDay + m_book.m_nSelCol;
        row = m_book.m_nSelRow;
        return true;
    }
    if (m_nKeyDay < m_nFirstDay || m_nKeyDay >= m_nFirstDay + m_book.m_layout.nCols ||
        m_book.GetCalendarDay(m_nKeyDay) == 0)
        return false;
    bookDay = m_nKeyDay;
    row = m_nKeyRow;
    return true;
}

// Today's book day, or 0 when the open book does not hold today.
int CMonthBookTool::TodayBookDay() {
    return m_book.BookDayOfDate(static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_YEAR, 0, 0)),
                                static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_MONTH, 0, 0)),
                                static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_DAY, 0, 0)));
}

int CMonthBookTool::LastBookDay() const {
    int last = 0;
    while (last < BOOK_MAX_DAYS && m_book.GetCalendarDay(last + 1) != 0) ++last;
    return last;
}

void CMonthBookTool::MoveKeyboardCell(int key, bool control) {
    const int columns = m_book.m_layout.nCols;
    int day = 0, row = 0;
    if (!KeyboardCell(day, row)) {
        // The first key only places the selection: on today's cell when it is in
        // view, else on the first visible day's first row.
        const int today = TodayBookDay();
        day = today >= m_nFirstDay && today < m_nFirstDay + columns ? today : m_nFirstDay;
        SelectBookCell(day, 0, 1);
        return;
    }
    int step = 2; // the scroll bar's line step; a whole week for the keys that jump
    switch (key) {
    case VK_LEFT:
        --day;
        break;
    case VK_RIGHT:
        ++day;
        break;
    case VK_UP:
        --row;
        break;
    case VK_DOWN:
        ++row;
        break;
    case VK_PRIOR:
        day -= columns;
        step = columns;
        break;
    case VK_NEXT:
        day += columns;
        step = columns;
        break;
    case VK_HOME:
        day = 1;
        step = columns;
        if (control) row = 0;
        break;
    case VK_END:
        day = LastBookDay();
        step = columns;
        break;
    default:
        return;
    }
    SelectBookCell(std::clamp(day, 1, std::max(1, LastBookDay())), std::clamp(row, 0, m_book.ItemRows() - 1),
                   step);
}

// Selects the cell as a first click on it does, first scrolling it into view
// with the scroll bar's own steps of step days.
void CMonthBookTool::SelectBookCell(int bookDay, int row, int step) {
    const int columns = m_book.m_layout.nCols;
    int min = 0, max = 0;
    m_pScrollBar->GetScrollRange(SB_CTL, &min, &max);
    const int limit = std::max(1, max - (columns - 1));
    int first = m_nFirstDay;
    while (bookDay < first && first > 1) first = std::max(first - step, 1);
    while (bookDay >= first + columns && first < limit) first = std::min(first + step, limit);
    SetEditState(ES_IDLE); // the preview of the cell left
    if (first != m_nFirstDay) {
        m_nFirstDay = first;
        m_pScrollBar->SetScrollPos(SB_CTL, first, TRUE);
    }
    const int column = bookDay - m_nFirstDay;
    if (column >= 0 && column < columns &&
        HitTestCell(GridColumnLeft(column) + GRID_CELL_WIDTH / 2, GridRowTop(row) + GRID_CELL_HEIGHT / 2))
        SetEditState(ES_PREVIEW);
    InvalidateGrid();
}

// Opens the amount or memo editor on the keyboard's cell as a second click or
// a right click does: what is open closes, the cell is hit again, the request
// runs. False when there is no cell to act on.
bool CMonthBookTool::EditKeyboardCell(int request) {
    int day = 0, row = 0;
    // Without a selection the last cell counts only where its focus rectangle shows.
    if ((::IsRectEmpty(&m_book.m_rcSel) && !m_bKeyboardCues) || !KeyboardCell(day, row)) return false;
    SetEditState(ES_IDLE);
    const int column = day - m_nFirstDay;
    if (HitTestCell(GridColumnLeft(column) + GRID_CELL_WIDTH / 2, GridRowTop(row) + GRID_CELL_HEIGHT / 2))
        SetEditState(request);
    InvalidateGrid();
    return m_nEditState == request || m_nEditState == ES_MEMO_OPENING;
}

// The keyboard works the grid: a toolbar button that has the focus without the
// person having moved there gives it to the window itself.
void CMonthBookTool::KeepKeyboardOnGrid() {
    m_bGridFocus = true;
    const HWND focus = ::GetFocus();
    if (focus != m_hWnd && IsGridKeyTarget(focus)) ::SetFocus(m_hWnd);
}

bool CMonthBookTool::HandleGridKey(MSG* msg) {
    const bool gridFree =
        m_nFirstDay > 0 && !m_bModal && (m_nEditState == ES_IDLE || m_nEditState == ES_PREVIEW);
    if (msg->message == WM_KEYDOWN) {
        const int key = static_cast<int>(msg->wParam);
        if (key == VK_TAB) {
            m_bGridFocus = false; // the person moves the focus among the controls
            return false;
        }
        if (key == 'S' && Held(VK_CONTROL) && !Held(VK_MENU) &&
            (IsGridKeyTarget(msg->hwnd) || msg->hwnd == m_pAmountEdit->GetSafeHwnd())) {
            // An amount being typed goes into the book first, as a click would commit it.
            if (m_nEditState == ES_AMOUNT) {
                SetEditState(ES_IDLE);
                InvalidateGrid();
                KeepKeyboardOnGrid();
            } else if (!gridFree) {
                return false; // a memo is open: it is confirmed or cancelled first
            }
            if (m_pParent) m_pParent->PostMessage(WM_TOOL_SAVEREQUEST, static_cast<WPARAM>(m_nToolId), 0);
            return true;
        }
        if (!gridFree || !IsGridKeyTarget(msg->hwnd)) return false;
        switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            MoveKeyboardCell(key, Held(VK_CONTROL));
            m_bKeyboardCues = true;
            break;
        case VK_F2: {
            if (!EditKeyboardCell(ES_AMOUNT)) return false;
            const int end = m_pAmountEdit->GetWindowTextLength();
            m_pAmountEdit->SendMessage(EM_SETSEL, end, end);
            m_pAmountEdit->SendMessage(EM_SCROLLCARET, 0, 0);
            break;
        }
        case VK_F10:
            if (!Held(VK_SHIFT) || !EditKeyboardCell(ES_MEMO)) return false;
            break;
        case VK_APPS:
            if (!EditKeyboardCell(ES_MEMO)) return false;
            break;
        default:
            return false;
        }
        KeepKeyboardOnGrid();
        return true;
    }
    if (msg->message != WM_CHAR) return false;

    const BYTE ch = static_cast<BYTE>(msg->wParam);
    if (m_nEditState == ES_AMOUNT) {
        // Typed on the grid before the editor opened, and queued for the window
        // then: the rest of the entry, the editor's.
        if (IsGridKeyTarget(msg->hwnd) && ch >= ' ') msg->hwnd = m_pAmountEdit->GetSafeHwnd();
        return false;
    }
    const BYTE lead = m_chLeadByte;
    m_chLeadByte = 0;
    if (!gridFree || !IsGridKeyTarget(msg->hwnd)) return false;
    int day = 0, row = 0;
    if (!KeyboardCell(day, row)) return false;
    if (!lead && ::IsDBCSLeadByte(ch)) {
        m_chLeadByte = ch; // what it is shows with its trail byte
        return true;
    }
    const char typed[3] = {static_cast<char>(lead ? lead : ch), static_cast<char>(lead ? ch : 0), 0};
    if (!BeginsAmount(typed)) return lead != 0; // a character whose lead byte was taken goes whole
    if (!EditKeyboardCell(ES_AMOUNT)) return lead != 0;
    m_pAmountEdit->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(typed));
    KeepKeyboardOnGrid();
    return true;
}

// While nothing is selected, the cell the keyboard left shows its focus
// rectangle once the keyboard has been used, as the selection shows its own.
void CMonthBookTool::DrawKeyboardCell(CDC* dc) {
    int day = 0, row = 0;
    if (!m_bKeyboardCues || !::IsRectEmpty(&m_book.m_rcSel) || !KeyboardCell(day, row)) return;
    const int left = GridColumnLeft(day - m_nFirstDay), top = GridRowTop(row);
    RECT focus{left + 1, top + 1, left + GRID_CELL_WIDTH + 1, top + GRID_CELL_HEIGHT + 1};
    dc->DrawFocusRect(&focus);
}
