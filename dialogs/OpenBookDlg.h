// The dialog that lists the month books in the tool's folder (template 210) and
// lets the user choose one.
#pragma once

#include "platform/toolkit/Afx.h"

class BookServices;

constexpr UINT OPEN_BOOK_TEMPLATE_ID = 210;
constexpr int IDC_OPENBOOK_LIST = 1100;

class COpenBookDlg : public CDialog {
public:
    COpenBookDlg() : CDialog(OPEN_BOOK_TEMPLATE_ID) {}

    // Runs the dialog over the host's data folder: IDOK after a line was chosen.
    virtual int DoModalWithHost(BookServices* host);
    void GetChosenMonth(int& year, int& month) const {
        year = m_nYear;
        month = m_nMonth;
    }
    BOOL DestroyWindow() override { return CDialog::DestroyWindow(); }

    int m_nYear = 0;
    int m_nMonth = 0;
    BookServices* m_pHost = nullptr; // the tool's host, as the book sees it (its BookServices)

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnListDoubleClick() { OnOK(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    DECLARE_MESSAGE_MAP()
};
