#include "dialogs/OpenBookDlg.h"

#include "book/DecimalText.h"
#include "book/MonthBookFile.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(COpenBookDlg, CDialog)
ON_LBN_DBLCLK(IDC_OPENBOOK_LIST, OnListDoubleClick)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int COpenBookDlg::DoModalWithHost(BookServices* host) {
    m_pHost = host;
    return static_cast<int>(DoModal());
}

BOOL COpenBookDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list is reached by its control number: no object is bound to it.
    auto toList = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        return ::SendDlgItemMessage(m_hWnd, IDC_OPENBOOK_LIST, message, wParam, lParam);
    };
    toList(LB_RESETCONTENT, 0, 0);
    if (!m_pHost) return TRUE;
    // "2003年 06月": the year's four digits and the month's two, as the file name has them.
    for (const auto& [year, month] : MonthsWithFile(*m_pHost)) {
        CString line;
        line.Format("%04d年 %02d月", year, month);
        const auto index = toList(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(line)));
        if (index >= 0) toList(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    return TRUE;
}

void COpenBookDlg::OnOK() {
    const auto selected = ::SendDlgItemMessage(m_hWnd, IDC_OPENBOOK_LIST, LB_GETCURSEL, 0, 0);
    if (selected < 0) return; // nothing chosen: the dialog stays
    const auto length =
        ::SendDlgItemMessage(m_hWnd, IDC_OPENBOOK_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length < 0) return;
    CString line;
    ::SendDlgItemMessage(m_hWnd, IDC_OPENBOOK_LIST, LB_GETTEXT, static_cast<WPARAM>(selected),
                         reinterpret_cast<LPARAM>(line.GetBuffer(static_cast<int>(length))));
    line.ReleaseBuffer();
    const char* text = line;
    // "2003年 06月": the year in bytes 0 to 3, the month in bytes 7 and 8.
    m_nYear = ParseDecimalPrefix(text, text + std::min(line.GetLength(), 4));
    m_nMonth = line.GetLength() > 7 ? ParseDecimalPrefix(text + 7, text + std::min(line.GetLength(), 9)) : 0;
    CDialog::OnOK();
}
