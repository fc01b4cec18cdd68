// The tool window's book commands: the four toolbar buttons (new book, open
// book, book information, last-day adjustment) and the host-run item names.
#include "book/MonthBookFile.h"
#include "tool/MonthBookTool.h"

#include <cstring>

namespace {

constexpr const char kNotOpen[] = "ﾃﾞｰﾀﾌｧｲﾙを開いていません。";
constexpr const char kExists[] = "既に存在するため新規作成できません！";
constexpr const char kAdjustQuestion[] =
    "このおこづかい帳の末日の調整を行います。\n \t\t\t\t\t\n １日増やす場合は「はい」\t\t\t\t\t\n"
    " １日減らす場合は「いいえ」\n \t\t\t\t\t\nを押して下さい。";

} // namespace

// A memo editor left open must never store its text into another month.
void CMonthBookTool::CloseOpenEdit() {
    if (m_nEditState == ES_IDLE) return;
    m_nEditState = ES_CANCEL;
    SetEditState(ES_IDLE);
}

BookSettings CMonthBookTool::CurrentSettings() const {
    return BookSettings{m_book.m_nBookYear, m_book.m_nBookMonth, m_book.m_nStartDay, m_book.m_nWeekday,
                        m_book.m_nExtra1,   m_book.m_nExtra2,    m_book.m_nExtra3};
}

void CMonthBookTool::ApplySettings(const BookSettings& settings) {
    m_book.m_nBookYear = settings.year;
    m_book.m_nBookMonth = settings.month;
    m_book.m_nStartDay = settings.startDay;
    m_book.m_nWeekday = settings.weekday;
    m_book.m_nExtra1 = settings.extra1;
    m_book.m_nExtra2 = settings.extra2;
    m_book.m_nExtra3 = settings.extra3;
    m_bEdited = true;
}

void CMonthBookTool::ShowMonthLabel() {
    CString label;
    label.Format("%d年 %d月", m_book.m_nBookYear, m_book.m_nBookMonth);
    m_pMonthLabel->SetWindowText(label);
}

// After a book was made or loaded by a command: its first day, the bar, the label.
void CMonthBookTool::ShowFromFirstDay() {
    m_nFirstDay = 1;
    UpdateScrollBar(1);
    InvalidateGrid();
    ShowMonthLabel();
}

void CMonthBookTool::OnNewBook() {
    CloseOpenEdit();
    BookSettings settings = CurrentSettings();
    settings.extra1 = settings.extra2 = settings.extra3 = 0;
    m_newBookDlg.SetSettings(settings);
    m_newBookDlg.SetHeading("おこづかい帳を新規作成します。");
    m_newBookDlg.ProposeWeekday(true);
    if (Modal([&] { return m_newBookDlg.DoModalWithHost(&m_services); }) != IDOK) return;
    m_newBookDlg.GetSettings(settings);
    if (MonthFileExists(settings.year, settings.month)) {
        Modal([] { return AfxMessageBox(kExists, MB_OK | MB_ICONSTOP); });
        return;
    }
    const int notices = m_nNoticesSent;
    if (m_nFirstDay > 0) SaveOpenBook();

    ApplySettings(settings);
    m_book.m_nDayCount = 0; // the writer chooses the new book's days
    std::memset(m_book.m_days, 0, sizeof m_book.m_days);
    std::memcpy(m_book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof m_book.m_szItemNames);
    const int saved = SaveBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    ShowFromFirstDay();
    TellCommandDone(BookCommandDone{.command = BOOK_COMMAND_NEW, .result = saved}, notices);
}

void CMonthBookTool::OnOpenBook() {
    CloseOpenEdit();
    if (Modal([&] { return m_openBookDlg.DoModalWithHost(&m_services); }) != IDOK) return;
    int year = 0, month = 0;
    m_openBookDlg.GetChosenMonth(year, month);
    const int notices = m_nNoticesSent;
    const int loaded = OpenMonth(year, month);
    TellCommandDone(BookCommandDone{.command = BOOK_COMMAND_OPEN, .result = loaded}, notices);
}

// The open book is saved first when it was changed (a failed save has said so and
// kept the book with the host); a month that cannot be loaded leaves its status in
// the grid.
int CMonthBookTool::OpenMonth(int year, int month) {
    CloseOpenEdit();
    if (m_nFirstDay > 0) SaveOpenBook();
    m_book.m_nBookYear = year;
    m_book.m_nBookMonth = month;
    const int result = LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    if (result > 0) {
        ShowFromFirstDay();
        return result;
    }
    m_nFirstDay = result; // the grid shows the status; nothing is written while it lasts
    UpdateScrollBar(0);
    InvalidateGrid();
    ShowMonthLabel();
    return result;
}

void CMonthBookTool::OnBookInfo() {
    CloseOpenEdit();
    // Saving over a file that could not be read would destroy what it still holds.
    if (m_nFirstDay <= 0) {
        Modal([] { return AfxMessageBox(kNotOpen, MB_OK | MB_ICONEXCLAMATION); });
        return;
    }
    BookSettings settings = CurrentSettings();
    m_newBookDlg.SetSettings(settings);
    m_newBookDlg.SetHeading("おこづかい帳のデータ");
    m_newBookDlg.ProposeWeekday(false); // the book's own weekday, as it is
    if (Modal([&] { return m_newBookDlg.DoModalWithHost(&m_services); }) != IDOK) return;
    m_newBookDlg.GetSettings(settings);
    // Moving the book onto another month's file would overwrite that month.
    const bool moved = settings.year != m_book.m_nBookYear || settings.month != m_book.m_nBookMonth;
    if (moved && MonthFileExists(settings.year, settings.month)) {
        Modal([] { return AfxMessageBox(kExists, MB_OK | MB_ICONSTOP); });
        return;
    }
    const int notices = m_nNoticesSent;
    BookCommandDone done{
        .command = BOOK_COMMAND_INFO, .fromYear = m_book.m_nBookYear, .fromMonth = m_book.m_nBookMonth};
    ApplySettings(settings);
    done.result = SaveBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    ShowFromFirstDay();
    TellCommandDone(done, notices);
}

void CMonthBookTool::OnAdjustLastDay() {
    CloseOpenEdit();
    if (m_nFirstDay <= 0) {
        Modal([] { return AfxMessageBox(kNotOpen, MB_OK | MB_ICONEXCLAMATION); });
        return;
    }
    const int answer =
        Modal([] { return AfxMessageBox(kAdjustQuestion, MB_YESNOCANCEL | MB_ICONINFORMATION); });
    if (answer == IDYES) {
        if (m_book.m_nDayCount >= BOOK_MAX_DAYS) {
            Modal([] { return AfxMessageBox("これ以上増やせません。", MB_OK | MB_ICONEXCLAMATION); });
            return;
        }
        ++m_book.m_nDayCount;
    } else if (answer == IDNO) {
        if (m_book.m_nDayCount > 0) --m_book.m_nDayCount;
    } else {
        return;
    }
    m_bEdited = true;
    const int notices = m_nNoticesSent;
    BookCommandDone done{.command = BOOK_COMMAND_ADJUST};
    done.result = SaveBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    InvalidateGrid();
    done.dayCount = m_book.m_nDayCount;
    TellCommandDone(done, notices);
}

LRESULT CMonthBookTool::OnEditItemNames(WPARAM, LPARAM) {
    // A dialog or box of the tool's is up: the names dialog would stand on it and
    // outlive it. The request is dropped; the host offers it again once m_bModal is 0.
    if (m_bModal) return 0;
    SetForegroundWindow();
    m_itemNamesHelper.WriteNameSettings(m_book.m_szItemNames, &m_services);
    if (Modal([&] { return m_itemNamesDlg.DoModalWithHost(&m_services); }) == IDOK) {
        ItemNames before;
        std::memcpy(before, m_book.m_szItemNames, sizeof before);
        m_itemNamesHelper.ReadNameSettings(m_book.m_szItemNames, &m_services);
        bool changed = false;
        for (int n = 0; n < BOOK_ITEM_COUNT; ++n)
            if (std::strcmp(before[n], m_book.m_szItemNames[n]) != 0) changed = true;
        if (changed) m_bEdited = true;
        ::InvalidateRect(m_hWnd, &m_rcGridWnd, TRUE);
        TellCommandDone(BookCommandDone{.command = BOOK_COMMAND_ITEMNAMES, .result = changed ? 1 : 0},
                        m_nNoticesSent);
    }
    return 0;
}

void CMonthBookTool::TellCommandDone(BookCommandDone done, int noticesBefore) {
    if (!m_pParent) return;
    done.year = m_book.m_nBookYear;
    done.month = m_book.m_nBookMonth;
    done.toldAlready = m_nNoticesSent != noticesBefore;
    m_pParent->SendMessage(WM_TOOL_BOOKCOMMAND, static_cast<WPARAM>(m_nToolId),
                           reinterpret_cast<LPARAM>(&done));
}
