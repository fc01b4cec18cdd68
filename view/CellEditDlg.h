// The popup cell editor: a small floating window right of the selected cell that
// shows a memo (preview, read-only on light yellow) or lets the user edit it
// (white, with an OK button). It tells its owner how an edit ended by posting
// WM_CELLEDIT_END; it never touches the month book.
#pragma once

#include "platform/toolkit/Afx.h"

constexpr UINT WM_CELLEDIT_END = WM_USER + 200; // lParam 1: confirmed with OK, 0: abandoned
constexpr UINT CELL_EDITOR_TEMPLATE_ID = 205;
constexpr int IDC_CELL_EDIT = 1067;
constexpr int CELL_MEMO_SIZE = 64; // 63 bytes of text and the terminator

class CCellEditDlg : public CDialog {
public:
    CCellEditDlg() : CDialog(CELL_EDITOR_TEMPLATE_ID) {}

    // Puts at most the first 63 bytes of text into the editor.
    void SetText(const char* text);
    // The editor's text, at most 63 bytes without half a two-byte character, line
    // breaks and tabs turned into spaces; the editor is emptied.
    const char* TakeText();
    // Places and shows the editor right of the cell whose upper-left grid corner is
    // at (x, y) on the screen; nShow 0 hides it. mode 1 previews, 3 edits with
    // the focus in the memo and the caret at its end.
    void ShowAt(CWnd* owner, int nShow, int mode, int x, int y, int cx, int cy);
    // Swallows Return (its key-down, character and key-up); the tool window's
    // filter hands it here while a memo is edited.
    BOOL PreTranslateMessage(MSG* msg) override;

    CEdit m_edit;
    CWnd* m_pOwner = nullptr; // the window that last placed the editor: it hears how the edit ended
    int m_nMode = 0;
    int m_cx = 0;
    int m_cy = 0;
    char m_szText[CELL_MEMO_SIZE] = {};
    CBrush m_brush;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_CELL_EDIT, m_edit); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnDestroy();
    afx_msg void OnMemoRefusedChar();
    DECLARE_MESSAGE_MAP()

private:
    void PostEnd(LPARAM confirmed);
};
