// The dialog of a book's year, month, start day and weekday (template 206): it
// creates a new month's book, and shows and edits the open book's settings.
#pragma once

#include "dialogs/BookSettings.h"
#include "platform/toolkit/Afx.h"

class BookServices;

constexpr UINT NEW_BOOK_TEMPLATE_ID = 206;
constexpr int IDC_NEWBOOK_HEADING = 1095;
constexpr int IDC_NEWBOOK_YEAR = 1098;
constexpr int IDC_NEWBOOK_MONTH = 1099;
constexpr int IDC_NEWBOOK_STARTDAY = 1100;
constexpr int IDC_NEWBOOK_WEEKDAY = 1101;

class CNewBookDlg : public CDialog {
public:
    CNewBookDlg() : CDialog(NEW_BOOK_TEMPLATE_ID) {}

    void SetSettings(const BookSettings& settings) { m_settings = settings; }
    void SetHeading(const char* heading) { m_strHeading = heading; }
    // Whether the weekday box proposes the weekday of the date the other boxes
    // show, until the person picks a weekday (a new book), or shows the given
    // one as it is (an existing book). Every caller sets it before each run.
    void ProposeWeekday(bool propose) { m_bProposeWeekday = propose; }
    // Runs the dialog for the host's calendar: IDOK after a checked OK, else IDCANCEL.
    virtual int DoModalWithHost(BookServices* host);
    void GetSettings(BookSettings& settings) const { settings = m_settings; }

    CStatic m_heading;
    CEdit m_year;
    CEdit m_startDay;
    CComboBox m_weekday;
    CComboBox m_month;
    CString m_strHeading;
    BookSettings m_settings{};
    BookServices* m_pHost = nullptr; // the tool's host, as the book sees it (its BookServices)
    bool m_bProposeWeekday = false;
    bool m_bWeekdayFollows = false; // during a run: proposing, and no weekday picked yet

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnDateChanged() { FollowDate(); }
    afx_msg void OnWeekdayPicked() { m_bWeekdayFollows = false; }
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(const char* message, CWnd& control);
    void FollowDate();
};
