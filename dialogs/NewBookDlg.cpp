#include "dialogs/NewBookDlg.h"

#include "book/BookServices.h"
#include "book/Calendar.h"
#include "book/DecimalText.h"

namespace {

// File names carry the year in four digits.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

} // namespace

BEGIN_MESSAGE_MAP(CNewBookDlg, CDialog)
ON_WM_KILLFOCUS()
ON_EN_CHANGE(IDC_NEWBOOK_YEAR, OnDateChanged)
ON_CBN_SELCHANGE(IDC_NEWBOOK_MONTH, OnDateChanged)
ON_EN_CHANGE(IDC_NEWBOOK_STARTDAY, OnDateChanged)
ON_CBN_SELCHANGE(IDC_NEWBOOK_WEEKDAY, OnWeekdayPicked)
END_MESSAGE_MAP()

int CNewBookDlg::DoModalWithHost(BookServices* host) {
    m_pHost = host;
    return static_cast<int>(DoModal());
}

void CNewBookDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_NEWBOOK_HEADING, m_heading);
    DDX_Control(dx, IDC_NEWBOOK_YEAR, m_year);
    DDX_Control(dx, IDC_NEWBOOK_STARTDAY, m_startDay);
    DDX_Control(dx, IDC_NEWBOOK_WEEKDAY, m_weekday);
    DDX_Control(dx, IDC_NEWBOOK_MONTH, m_month);
}

BOOL CNewBookDlg::OnInitDialog() {
    m_bWeekdayFollows = false; // the boxes are filled first, then the proposal follows them
    CDialog::OnInitDialog();
    CString text;
    text.Format("%d", m_settings.year);
    m_year.SetWindowText(text);
    m_month.SetCurSel(m_settings.month - 1);
    if (m_settings.startDay < 0) {
        m_startDay.SetWindowText("");
        m_startDay.EnableWindow(FALSE);
    } else {
        text.Format("%d", m_settings.startDay);
        m_startDay.SetWindowText(text);
    }
    m_weekday.SetCurSel(m_settings.weekday);
    if (m_settings.extra1 < 0) m_weekday.EnableWindow(FALSE);
    m_heading.SetWindowText(m_strHeading);
    m_bWeekdayFollows = m_bProposeWeekday;
    FollowDate();
    return TRUE;
}

// Proposes the weekday of the year, month and start day the boxes show. A date
// that OK would refuse (a start day past the month's end, a year being typed)
// leaves the proposal as it stands.
void CNewBookDlg::FollowDate() {
    if (!m_bWeekdayFollows || !m_pHost) return;
    CString text;
    m_year.GetWindowText(text);
    const int year = ParseDecimalPrefix(text);
    if (year < kFirstYear || year > kLastYear) return;
    m_startDay.GetWindowText(text);
    const int weekday = WeekdayOfDate(*m_pHost, year, m_month.GetCurSel() + 1, ParseDecimalPrefix(text));
    if (weekday >= 0) m_weekday.SetCurSel(weekday);
}

void CNewBookDlg::Refuse(const char* message, CWnd& control) {
    MessageBox(message, "くりばこ", MB_OK);
    control.SetFocus();
}

void CNewBookDlg::OnOK() {
    CString text;
    m_year.GetWindowText(text);
    m_settings.year = ParseDecimalPrefix(text);
    if (m_settings.year < kFirstYear || m_settings.year > kLastYear) {
        Refuse("年の設定が不正です。", m_year);
        return;
    }

    // The month and weekday boxes are lists that the set-up selects; a missing
    // selection never reaches the book.
    const int month = m_month.GetCurSel();
    if (month < 0) {
        m_month.SetFocus();
        return;
    }
    m_settings.month = month + 1;

    m_startDay.GetWindowText(text);
    m_settings.startDay = ParseDecimalPrefix(text);
    const int days = m_pHost ? m_pHost->DaysInMonth(m_settings.year, m_settings.month) : 0;
    if (m_settings.startDay < 1 || m_settings.startDay > days) {
        Refuse("初日の設定が不正です。", m_startDay);
        return;
    }

    const int weekday = m_weekday.GetCurSel();
    if (weekday < 0) {
        m_weekday.SetFocus();
        return;
    }
    m_settings.weekday = weekday;
    CDialog::OnOK();
}
