// The tool window's cell-edit state machine and the input that drives it:
// amounts are edited in place in the amount editor laid over the cell, memos in
// the popup editor.
#include "book/DecimalText.h"
#include "book/FieldText.h"
#include "platform/controls/EditControl.h"
#include "tool/MonthBookTool.h"
#include "view/LedgerPainter.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kPopupWidth = 150;
constexpr int kPopupHeight = 50;

// A relative entry's sum, kept inside the signed 32-bit range.
int ClampedSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// A one-shot lock on the edit mutex (recursive, so nested requests enter at once).
class EditLock {
public:
    explicit EditLock(HANDLE mutex) : m_mutex(mutex) {
        if (m_mutex) ::WaitForSingleObject(m_mutex, INFINITE);
    }
    ~EditLock() {
        if (m_mutex) ::ReleaseMutex(m_mutex);
    }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

private:
    HANDLE m_mutex;
};

} // namespace

DayEntry* CMonthBookTool::SelectedDay() {
    const int d = m_nFirstDay + m_book.m_nSelCol - 1;
    if (m_nFirstDay <= 0 || m_book.m_nSelRow >= BOOK_ITEM_COUNT ||
        m_book.m_nSelCol >= m_book.m_layout.nCols || d < 0 || d >= BOOK_MAX_DAYS) {
        return nullptr;
    }
    return &m_book.m_days[d];
}

void CMonthBookTool::SetEditState(int request) {
    EditLock lock(m_hEditMutex);
    if (request == m_nEditState) return;

    // The selected cell's upper-left grid corner, in client and in screen coordinates.
    POINT p{m_rcGridWnd.left + m_book.m_rcSel.left, m_rcGridWnd.top + m_book.m_rcSel.top};
    POINT s = p;
    ClientToScreen(&s);
    DayEntry* day = SelectedDay();
    const int row = m_book.m_nSelRow;

    switch (request) {
    case ES_PREVIEW:
        if (day && day->szMemo[row][0] != '\0') {
            m_cellEditDlg.SetText(day->szMemo[row]);
            m_cellEditDlg.ShowAt(this, SW_SHOWNOACTIVATE, ES_PREVIEW, s.x, s.y, kPopupWidth, kPopupHeight);
        }
        break;
    case ES_AMOUNT: {
        CString text;
        if (day && day->nAmount[row] != 0) text.Format("%d", day->nAmount[row]);
        m_pAmountEdit->SetWindowText(text);
        m_pAmountEdit->MoveWindow(p.x + 1, p.y + 1, m_book.m_rcSel.right - m_book.m_rcSel.left,
                                  m_book.m_rcSel.bottom - m_book.m_rcSel.top);
        m_pAmountEdit->ShowWindow(SW_SHOW);
        m_pAmountEdit->SetFocus();
        m_pAmountEdit->SendMessage(EM_SETSEL, 0, -1); // typing replaces the shown amount
        m_pAmountEdit->SendMessage(EM_SCROLLCARET, 0, 0);
        m_cellEditDlg.ShowAt(this, SW_HIDE, ES_IDLE, 0, 0, 0, 0);
        break;
    }
    case ES_MEMO:
        // Showing the editor deactivates this window; this state keeps that
        // deactivation from cancelling the edit.
        m_nEditState = ES_MEMO_OPENING;
        m_cellEditDlg.SetText(day ? day->szMemo[row] : "");
        m_cellEditDlg.ShowAt(this, SW_SHOW, ES_MEMO, s.x, s.y, kPopupWidth, kPopupHeight);
        break;
    default:
        switch (m_nEditState) {
        case ES_CANCEL:
            m_pAmountEdit->ShowWindow(SW_HIDE);
            m_cellEditDlg.ShowAt(this, SW_HIDE, ES_IDLE, 0, 0, 0, 0);
            break;
        case ES_PREVIEW:
            m_cellEditDlg.ShowAt(this, SW_HIDE, ES_IDLE, 0, 0, 0, 0);
            break;
        case ES_AMOUNT:
            CommitAmount();
            break;
        case ES_MEMO: {
            const char* memo = m_cellEditDlg.TakeText();
            if (day) {
                char before[MEMO_SIZE];
                std::memcpy(before, day->szMemo[row], sizeof before);
                CopyField(day->szMemo[row], MEMO_SIZE, memo, MEMO_SIZE);
                if (std::strcmp(before, day->szMemo[row]) != 0) m_bEdited = true;
            }
            m_cellEditDlg.ShowAt(this, SW_HIDE, ES_IDLE, 0, 0, 0, 0);
            break;
        }
        default:
            break;
        }
        HitTestCell(-1, -1);
        break;
    }
    m_nEditState = request;
}

void CMonthBookTool::CommitAmount() {
    CString text;
    m_pAmountEdit->GetWindowText(text);
    // Hiding the focused editor raises a nested close request: it must find nothing to commit.
    m_nEditState = ES_IDLE;
    if (DayEntry* day = SelectedDay()) {
        const int row = m_book.m_nSelRow;
        int& amount = day->nAmount[row];
        const int before = amount;
        if (text.IsEmpty()) {
            amount = 0;
        } else {
            ToHalfWidth(text);
            text.TrimLeft();
            text.Remove(',');
            const bool relative = text.Left(2) == "++" || text.Left(2) == "--";
            if (relative) {
                text.SetAt(0, ' ');
                amount = ClampedSum(amount, ParseDecimalPrefix(text));
            } else {
                amount = ParseDecimalPrefix(text);
            }
        }
        if (amount != before) m_bEdited = true; // the same amount again is no change to save
        m_book.UpdateDayTotal(static_cast<int>(day - m_book.m_days));
        m_book.UpdateItemTotal(row);
    }
    m_pAmountEdit->ShowWindow(SW_HIDE);
    m_pAmountEdit->SetWindowText("");
}

// Steps shared by the mouse gestures: a click in the window discards a memo
// edit and closes (or commits) whatever is open.
void CMonthBookTool::BeginMouseRequest() {
    if (m_nEditState == ES_MEMO) m_nEditState = ES_CANCEL;
    SetEditState(ES_IDLE);
}

bool CMonthBookTool::HitGridPoint(CPoint point) {
    return ::PtInRect(&m_rcGridWnd, point) &&
           HitTestCell(point.x - m_rcGridWnd.left, point.y - m_rcGridWnd.top) != 0;
}

// The double click and the right click: close what is open, then edit the cell
// hit, the amount or the memo.
void CMonthBookTool::EditOnHit(CPoint point, int request) {
    BeginMouseRequest();
    if (HitGridPoint(point)) SetEditState(request);
    InvalidateGrid();
    Default();
}

// A first click selects a cell; a second click on the selected cell edits its amount.
void CMonthBookTool::OnLButtonDown(UINT, CPoint point) {
    const WORD row = m_book.m_nSelRow, column = m_book.m_nSelCol;
    BeginMouseRequest();
    if (HitGridPoint(point)) {
        const bool sameCell = m_book.m_nSelRow == row && m_book.m_nSelCol == column;
        SetEditState(sameCell ? ES_AMOUNT : ES_PREVIEW);
    }
    InvalidateGrid();
    Default();
}

void CMonthBookTool::OnLButtonDblClk(UINT, CPoint point) {
    EditOnHit(point, ES_AMOUNT);
}

void CMonthBookTool::OnRButtonDown(UINT, CPoint point) {
    EditOnHit(point, ES_MEMO);
}

void CMonthBookTool::OnHScroll(UINT code, UINT thumb, CScrollBar*) {
    const int pos = m_pScrollBar->GetScrollPos(SB_CTL);
    if (m_nEditState > 0) { // scrolling discards any open edit
        m_nEditState = ES_CANCEL;
        SetEditState(ES_IDLE);
    }
    if (m_nFirstDay <= 0) return; // the load status stays
    int min = 0, max = 0;
    m_pScrollBar->GetScrollRange(SB_CTL, &min, &max);
    const int limit = max - 6;
    int newPos = pos;
    switch (code) {
    case SB_LINELEFT:
        newPos = std::max(pos - 2, min);
        m_nFirstDay = std::max(m_nFirstDay - 2, 1);
        break;
    case SB_LINERIGHT:
        newPos = std::min(pos + 2, limit);
        m_nFirstDay = std::min(m_nFirstDay + 2, limit);
        break;
    case SB_PAGELEFT:
        newPos = std::max(pos - 7, min);
        m_nFirstDay = std::max(m_nFirstDay - 7, 1);
        break;
    case SB_PAGERIGHT:
        newPos = std::min(pos + 7, limit);
        m_nFirstDay = std::min(m_nFirstDay + 7, limit);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        newPos = static_cast<int>(thumb);
        m_nFirstDay = static_cast<int>(thumb);
        break;
    default:
        break;
    }
    m_pScrollBar->SetScrollPos(SB_CTL, newPos, TRUE);
    InvalidateGrid();
}

void CMonthBookTool::OnAmountEditKillFocus() {
    SetEditState(ES_IDLE);
    InvalidateGrid();
}

LRESULT CMonthBookTool::OnCellEditEnd(WPARAM, LPARAM lParam) {
    if (lParam == 0) m_nEditState = ES_CANCEL;
    SetEditState(ES_IDLE);
    InvalidateGrid();
    return 0;
}
