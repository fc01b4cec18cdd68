#include "view/CellEditDlg.h"

#include "book/FieldText.h"
#include "book/MonthBook.h"

#include <cstring>

namespace {
constexpr int MODE_PREVIEW = 1;
constexpr int MODE_EDIT = 3;
} // namespace

BEGIN_MESSAGE_MAP(CCellEditDlg, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_CONTROL(EN_REFUSEDCHAR, IDC_CELL_EDIT, OnMemoRefusedChar)
END_MESSAGE_MAP()

BOOL CCellEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cx = 150;
    m_cy = 80;
    m_edit.MoveWindow(5, 5, 140, 70);
    m_brush.CreateSolidBrush(RGB(255, 255, 200));
    return TRUE;
}

void CCellEditDlg::SetText(const char* text) {
    // At most 63 bytes, never ending in half a two-byte character.
    const char* memo = text ? text : "";
    CopyField(m_szText, CELL_MEMO_SIZE, memo, static_cast<int>(strnlen(memo, CELL_MEMO_SIZE)));
    m_edit.SetWindowText(m_szText);
}

const char* CCellEditDlg::TakeText() {
    CString text;
    m_edit.GetWindowText(text);
    // A memo is one line of the month file: pasted line breaks (and a tab typed
    // with Ctrl+Tab) become spaces.
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    text.Replace('\t', ' ');
    CopyField(m_szText, CELL_MEMO_SIZE, text, text.GetLength());
    m_edit.SetWindowText("");
    return m_szText;
}

void CCellEditDlg::ShowAt(CWnd* owner, int nShow, int mode, int x, int y, int cx, int cy) {
    m_pOwner = owner;
    m_cx = cx;
    m_cy = cy;
    m_nMode = mode;
    if (nShow > 0) {
        CWnd* ok = GetDlgItem(IDOK);
        if (mode == MODE_PREVIEW) {
            MoveWindow(x + 76, y, cx, cy);
            m_edit.MoveWindow(5, 5, cx - 10, cy - 10);
            m_edit.SetReadOnly(TRUE);
            if (ok) ok->ShowWindow(SW_HIDE);
        } else if (mode == MODE_EDIT) {
            MoveWindow(x + 76, y, cx, cy + 25);
            m_edit.MoveWindow(5, 30, cx - 10, cy - 10);
            m_edit.SetReadOnly(FALSE);
            if (ok) ok->ShowWindow(SW_SHOW);
        }
    }
    ShowWindow(nShow);
    if (nShow > 0 && mode == MODE_EDIT) {
        // The focus goes to the memo even when OK had it last, and the caret to
        // the memo's end: people open a memo to add to it.
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_edit.m_hWnd), TRUE);
        const int end = m_edit.GetWindowTextLength();
        m_edit.SetSel(end, end);
    }
}

void CCellEditDlg::PostEnd(LPARAM confirmed) {
    if (m_pOwner && m_pOwner->m_hWnd) ::PostMessage(m_pOwner->m_hWnd, WM_CELLEDIT_END, 0, confirmed);
}

void CCellEditDlg::OnOK() {
    PostEnd(1);
    CDialog::OnOK();
}

void CCellEditDlg::OnCancel() {
    PostEnd(0);
    CDialog::OnCancel();
}

// Return never reaches the memo (it is one line) nor presses OK: only a click confirms.
BOOL CCellEditDlg::PreTranslateMessage(MSG* msg) {
    if (msg->wParam == VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CCellEditDlg::OnPaint() {
    CPaintDC dc(this);
    if (m_nMode == MODE_EDIT) {
        const RECT r{0, 0, m_cx, m_cy + 20};
        dc.FillSolidRect(&r, RGB(255, 255, 255));
    }
}

HBRUSH CCellEditDlg::OnCtlColor(CDC* dc, CWnd*, UINT) {
    HBRUSH brush = reinterpret_cast<HBRUSH>(Default());
    if (m_nMode == MODE_PREVIEW) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(160, 0, 0));
        return m_brush;
    }
    if (m_nMode == MODE_EDIT) {
        dc->SetTextColor(RGB(0, 0, 200));
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    return brush;
}

// The memo beeped at a character a month file cannot hold; the balloon says why.
void CCellEditDlg::OnMemoRefusedChar() {
    m_edit.ShowBalloonTip(nullptr, UNSAVABLE_CHAR_NOTICE);
}

void CCellEditDlg::OnDestroy() {
    Default();
    m_brush.DeleteObject();
}
