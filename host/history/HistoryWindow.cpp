#include "host/history/HistoryWindow.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPreviewColumns = 7;

constexpr UINT_PTR kFileTimer = 1; // has the month's file changed?
constexpr UINT kFilePoll = 1000;
// The versions the list does not show yet are read after the window shows, a few
// at each tick: a timer's turn comes after input and painting, so the window
// answers meanwhile.
constexpr UINT_PTR kPendingTimer = 2;
constexpr UINT kPendingTick = 10;
constexpr std::size_t kPendingPerTick = 64;
constexpr int kBusyRetryLooks = 5; // a file held elsewhere is waited for: not at every look

// Pixels of the client area.
constexpr int kMargin = 8;
constexpr int kListWidth = 360; // a version's line whole, its differing cells last
constexpr int kButtonHeight = 26;
constexpr int kPreviewLeft = kMargin * 2 + kListWidth;
constexpr int kScrollTop = kMargin + GRID_IMAGE_HEIGHT + 2;
constexpr int kStatusTop = kScrollTop + 16 + 8;
constexpr int kClientWidth = kPreviewLeft + GRID_IMAGE_WIDTH + kMargin;
constexpr int kClientHeight = kStatusTop + 18 + kMargin;

void Place(HWND dialog, int id, int x, int y, int width, int height) {
    ::MoveWindow(::GetDlgItem(dialog, id), x, y, width, height, FALSE);
}

std::string MonthLabel(const OfferedMonth& m) {
    char text[64];
    std::snprintf(text, sizeof text, m.hasFile ? "%d年%d月" : "%d年%d月（ﾌｧｲﾙなし）", m.year, m.month);
    return text;
}

} // namespace

HistoryWindow::HistoryWindow(HostServices& services, Restorer restore)
    : ModelessWindow(IDC_HISTORY_STATUS), m_bookServices(&services), m_restore(std::move(restore)) {}

HistoryWindow::~HistoryWindow() {
    Close();
}

bool HistoryWindow::Show(int year, int month) {
    if (Handle()) {
        SetMonth(year, month);
        return BringForward();
    }
    if (!RegisterPane()) return false;
    if (!m_fonts[0].GetSafeHandle()) CreateLedgerFonts(m_fonts);
    m_year = year;
    m_month = month;
    // Its first activation comes as it shows: the list was read just now, in OnInit.
    m_opening = true;
    const bool made = MakeWindow(IDD_HISTORY_WINDOW);
    if (made) ShowCentred(SizeForClient(kClientWidth, kClientHeight));
    m_opening = false;
    if (!made) return false;
    ::SetFocus(::GetDlgItem(Handle(), IDC_HISTORY_VERSIONS));
    return true;
}

// ← → move the preview's days, except in the month chooser.
bool HistoryWindow::OnKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT) ||
        msg.hwnd == ::GetDlgItem(Handle(), IDC_HISTORY_MONTH))
        return false;
    OnScroll(msg.wParam == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
    return true;
}

INT_PTR HistoryWindow::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_HISTORY_MONTH:
            if (HIWORD(wParam) == CBN_SELCHANGE) OnMonthChosen();
            return TRUE;
        case IDC_HISTORY_VERSIONS:
            if (HIWORD(wParam) == LBN_SELCHANGE) OnVersionChosen();
            return TRUE;
        case IDC_HISTORY_RESTORE:
            OnRestore();
            return TRUE;
        case IDOK: // Return restores nothing: the button is pressed on purpose
            return TRUE;
        case IDCANCEL: // Escape, the close button
            Close();
            return TRUE;
        }
        return FALSE;
    case WM_HSCROLL:
        OnScroll(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_ACTIVATE:
        // Back from the tool, whose saves have kept versions meanwhile.
        if (LOWORD(wParam) != WA_INACTIVE && m_year && !m_opening) ListVersions(ChosenTime());
        return FALSE;
    case WM_TIMER:
        if (wParam == kFileTimer) CheckMonthFile();
        if (wParam == kPendingTimer) ReadPendingVersions();
        return TRUE;
    case WM_CLOSE:
        Close();
        return TRUE;
    case WM_DESTROY:
        ::KillTimer(Handle(), kFileTimer);
        ::KillTimer(Handle(), kPendingTimer);
        return FALSE;
    }
    return FALSE;
}

BOOL HistoryWindow::OnInit() {
    const HWND hwnd = Handle();
    const int buttonTop = kMargin + GRID_IMAGE_HEIGHT - kButtonHeight;
    Place(hwnd, IDC_HISTORY_MONTH, kMargin, kMargin, kListWidth, 300);
    Place(hwnd, IDC_HISTORY_VERSIONS, kMargin, kMargin + 30, kListWidth, buttonTop - kMargin - 38);
    Place(hwnd, IDC_HISTORY_RESTORE, kMargin, buttonTop, 120, kButtonHeight);
    Place(hwnd, IDCANCEL, kMargin + kListWidth - 90, buttonTop, 90, kButtonHeight);
    Place(hwnd, IDC_HISTORY_PREVIEW, kPreviewLeft, kMargin, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT);
    Place(hwnd, IDC_HISTORY_SCROLL, kPreviewLeft, kScrollTop, GRID_IMAGE_WIDTH, 16);
    Place(hwnd, IDC_HISTORY_STATUS, kMargin, kStatusTop, kClientWidth - 2 * kMargin, 18);
    AttachPane(IDC_HISTORY_PREVIEW);
    SetMonth(m_year, m_month);
    // Another writer (a sync tool) may change the month's file while the window is
    // in front; the tool's own saves come while it is not, and WM_ACTIVATE sees them.
    ::SetTimer(hwnd, kFileTimer, kFilePoll, nullptr);
    return FALSE; // the focus goes to the list once shown
}

// The versions compared anew once the month's file is not what they were compared
// with, or every few looks while it is held elsewhere.
void HistoryWindow::CheckMonthFile() {
    if (!m_year) return;
    m_busyLooks = m_current.Busy() ? m_busyLooks + 1 : 0;
    if (m_current.IsStale(m_bookServices, m_year, m_month) || m_busyLooks >= kBusyRetryLooks) {
        m_busyLooks = 0;
        ListVersions(ChosenTime());
    }
}

// The chooser anew, from the folder as it is now; the shown month is in it even
// when it has neither a file nor a history.
void HistoryWindow::FillMonths() {
    m_months = MonthsToOffer(m_bookServices);
    const auto shown = std::find_if(m_months.begin(), m_months.end(), [&](const OfferedMonth& m) {
        return m.year == m_year && m.month == m_month;
    });
    if (shown == m_months.end()) {
        const OfferedMonth missing{m_year, m_month, false};
        m_months.insert(std::upper_bound(m_months.begin(), m_months.end(), missing,
                                         [](const OfferedMonth& a, const OfferedMonth& b) {
                                             return a.year != b.year ? a.year < b.year : a.month < b.month;
                                         }),
                        missing);
    }
    const HWND combo = ::GetDlgItem(Handle(), IDC_HISTORY_MONTH);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < m_months.size(); ++i) {
        const std::string label = MonthLabel(m_months[i]);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        if (m_months[i].year == m_year && m_months[i].month == m_month)
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
}

// The month's versions listed, the newest chosen.
void HistoryWindow::SetMonth(int year, int month) {
    if (!IsBookMonth(year, month)) return;
    m_year = year;
    m_month = month;
    char caption[64];
    std::snprintf(caption, sizeof caption, "履歴 - %d年%d月", year, month);
    ::SetWindowText(Handle(), caption);
    ListVersions({});
    ShowMonthStatus();
}

// What the window shows of the month: its versions, or why there are none, and
// what the marks are (or why there are none).
void HistoryWindow::ShowMonthStatus() {
    char status[160];
    if (m_refused != HistoryRefusal::None) {
        // Its history lies where it cannot be read safely: said, never followed.
        std::snprintf(status, sizeof status, "%s、%d年%d月の履歴は読みません", HistoryRefusalText(m_refused),
                      m_year, m_month);
    } else if (m_versions.empty()) {
        std::snprintf(status, sizeof status, "%d年%d月の残された版はありません", m_year, m_month);
    } else {
        std::snprintf(status, sizeof status, "%d年%d月: %d版（新しい順）　%s", m_year, m_month,
                      static_cast<int>(m_versions.size()),
                      m_current.Book() ? "橙の枠は今のﾌｧｲﾙと違うところ"
                                       : "今のﾌｧｲﾙが読めないため違いは示せません");
    }
    SetStatus(status);
}

// The chooser and the list read anew from the folder; the version named keep stays
// chosen when it is still there, else the newest is.
void HistoryWindow::ListVersions(const std::string& keep) {
    FillMonths();
    const bool compared = m_current.Book();
    const bool reread = m_current.Refresh(m_bookServices, m_year, m_month);
    // Only what was not read as it is now waits: the lines in view are read below,
    // the rest after the window shows.
    m_versions = m_summaries.Look(m_bookServices, m_year, m_month, m_current.Book(), &m_refused, 0);
    const HWND list = ::GetDlgItem(Handle(), IDC_HISTORY_VERSIONS);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    WPARAM chosen = m_versions.empty() ? static_cast<WPARAM>(-1) : 0;
    for (std::size_t i = 0; i < m_versions.size(); ++i) {
        const std::string line = ListLine(i);
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (!keep.empty() && m_versions[i].version.time == keep) chosen = i;
    }
    ::SendMessage(list, LB_SETCURSEL, chosen, 0);
    ReadShownVersions();
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    if (m_pending > 0) ::SetTimer(Handle(), kPendingTimer, kPendingTick, nullptr);
    // A file that can be compared no longer (or again) is said in the status line.
    if (reread && compared != (m_current.Book() != nullptr)) ShowMonthStatus();
    const int previewDay = m_previewDay;
    OnVersionChosen();
    if (!keep.empty() && previewDay > 0) OnScroll(SB_THUMBPOSITION, previewDay); // the same days on screen
}

// A version's line, or only its time while it waits to be read.
std::string HistoryWindow::ListLine(std::size_t index) const {
    if (m_summaries.Pending(index)) return VersionLocalTime(m_versions[index].version.time) + "\t…";
    return VersionLine(m_versions[index]);
}

// The versions of [first, last) that wait, read, and their lines written.
void HistoryWindow::ReadVersions(std::size_t first, std::size_t last) {
    const HWND list = ::GetDlgItem(Handle(), IDC_HISTORY_VERSIONS);
    const std::vector<std::size_t> read = m_summaries.ReadPending(m_bookServices, first, last, m_versions);
    if (read.empty()) return;
    // A line's text is replaced by taking it out and putting it back, which loses
    // the choice and may scroll: both are put back as they were.
    const LRESULT top = ::SendMessage(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT chosen = ::SendMessage(list, LB_GETCURSEL, 0, 0);
    for (const std::size_t i : read) {
        const std::string line = ListLine(i);
        ::SendMessage(list, LB_DELETESTRING, i, 0);
        ::SendMessage(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (chosen >= 0) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    if (top >= 0) ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    m_pending -= std::min(m_pending, read.size());
}

// The lines the list shows now, read when they wait.
void HistoryWindow::ReadShownVersions() {
    const HWND list = ::GetDlgItem(Handle(), IDC_HISTORY_VERSIONS);
    m_pending = 0;
    for (std::size_t i = 0; i < m_versions.size(); ++i) m_pending += m_summaries.Pending(i);
    RECT client{};
    ::GetClientRect(list, &client);
    const LRESULT height = ::SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    const LRESULT top = ::SendMessage(list, LB_GETTOPINDEX, 0, 0);
    const std::size_t first = top > 0 ? static_cast<std::size_t>(top) : 0;
    const std::size_t shown =
        static_cast<std::size_t>((client.bottom - client.top) / std::max<LRESULT>(height, 1)) + 1;
    ReadVersions(first, first + shown);
}

// At each tick: the lines in view first (the list may have scrolled), then the
// next ones in the list's order, until none waits.
void HistoryWindow::ReadPendingVersions() {
    ReadShownVersions();
    std::size_t first = 0;
    while (first < m_versions.size() && !m_summaries.Pending(first)) ++first;
    std::size_t last = first;
    for (std::size_t found = 0; last < m_versions.size() && found < kPendingPerTick; ++last)
        found += m_summaries.Pending(last);
    ReadVersions(first, last);
    if (m_pending == 0) ::KillTimer(Handle(), kPendingTimer);
}

void HistoryWindow::OnMonthChosen() {
    const LRESULT index = ::SendDlgItemMessage(Handle(), IDC_HISTORY_MONTH, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= m_months.size()) return;
    SetMonth(m_months[static_cast<std::size_t>(index)].year, m_months[static_cast<std::size_t>(index)].month);
}

std::string HistoryWindow::ChosenTime() const {
    const int chosen = ChosenVersion();
    return chosen >= 0 ? m_versions[static_cast<std::size_t>(chosen)].version.time : std::string();
}

int HistoryWindow::ChosenVersion() const {
    const LRESULT index = ::SendDlgItemMessage(Handle(), IDC_HISTORY_VERSIONS, LB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<std::size_t>(index) < m_versions.size() ? static_cast<int>(index) : -1;
}

// The chosen version is read again for the preview, from its first day, and
// compared with the month as it is now.
void HistoryWindow::OnVersionChosen() {
    const int chosen = ChosenVersion();
    m_preview = MonthBook{};
    m_previewDay = 0;
    m_marked = false;
    if (chosen >= 0) {
        const int result = ReadVersion(m_bookServices, m_versions[static_cast<std::size_t>(chosen)].version,
                                       m_year, m_month, m_preview);
        m_previewDay = result == BOOK_LOADED ? 1 : result;
        if (const MonthBook* now = m_current.Book(); now && result == BOOK_LOADED) {
            m_marks = DifferingCells(m_preview, *now);
            m_marked = true;
        }
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 1;
    info.nMax = m_previewDay > 0 ? BOOK_MAX_DAYS : 1;
    info.nPage = m_previewDay > 0 ? kPreviewColumns : 1;
    info.nPos = std::max(m_previewDay, 1);
    ::SetScrollInfo(::GetDlgItem(Handle(), IDC_HISTORY_SCROLL), SB_CTL, &info, TRUE);
    ::EnableWindow(::GetDlgItem(Handle(), IDC_HISTORY_RESTORE), chosen >= 0);
    ::InvalidateRect(::GetDlgItem(Handle(), IDC_HISTORY_PREVIEW), nullptr, FALSE);
}

void HistoryWindow::OnScroll(int code, int thumb) {
    if (m_previewDay <= 0) return;
    const int last = BOOK_MAX_DAYS - kPreviewColumns + 1;
    int day = m_previewDay;
    switch (code) {
    case SB_LINELEFT:
        --day;
        break;
    case SB_LINERIGHT:
        ++day;
        break;
    case SB_PAGELEFT:
        day -= kPreviewColumns;
        break;
    case SB_PAGERIGHT:
        day += kPreviewColumns;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        day = thumb;
        break;
    default:
        return;
    }
    m_previewDay = std::clamp(day, 1, last);
    ::SetScrollPos(::GetDlgItem(Handle(), IDC_HISTORY_SCROLL), SB_CTL, m_previewDay, TRUE);
    ::InvalidateRect(::GetDlgItem(Handle(), IDC_HISTORY_PREVIEW), nullptr, FALSE);
}

// No question first: the file it replaces is kept as the newest version, so a
// restore is undone as it was done.
void HistoryWindow::OnRestore() {
    const int chosen = ChosenVersion();
    if (chosen < 0 || !m_restore) return;
    const std::string time = m_versions[static_cast<std::size_t>(chosen)].version.time;
    const RestoreResult result = m_restore(m_year, m_month, time);
    if (result.restored) ListVersions(time); // the file it replaced is a version now
    SetStatus(result.status.c_str());
}

// Drawn as the tool draws its grid: off screen in the grid's image, then copied.
void HistoryWindow::PaintPane(HWND pane) {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(pane, &ps);
    CDC& dc = *CDC::FromHandle(hdc);
    CDC image;
    CBitmap bitmap;
    if (image.CreateCompatibleDC(&dc) &&
        bitmap.CreateCompatibleBitmap(&dc, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT)) {
        const HGDIOBJ previous = image.SelectObject(bitmap.GetSafeHandle());
        RECT frame{0, 0, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT};
        image.FillSolidRect(&frame, RGB(222, 222, 222));
        if (m_versions.empty()) {
            PaintNoVersion(image);
        } else {
            PaintLedger(image, LedgerScene{m_preview,
                                           m_previewDay,
                                           {BOOK_ITEM_COUNT, kPreviewColumns},
                                           m_fonts,
                                           m_bookServices,
                                           m_marked ? &m_marks : nullptr});
        }
        image.DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
        dc.BitBlt(0, 0, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT, &image, 0, 0, SRCCOPY);
        image.SelectObject(previous);
    }
    ::EndPaint(pane, &ps);
}

// A month without a version says so where its grid would be, and when one comes.
void HistoryWindow::PaintNoVersion(CDC& dc) {
    RECT box{100, 190, GRID_IMAGE_WIDTH - 100, 310};
    dc.FillSolidRect(&box, RGB(255, 255, 255));
    dc.DrawEdge(&box, BDR_RAISEDOUTER, BF_RECT);
    CFont* const previous = dc.SelectObject(&m_fonts[FONT_STATUS]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(50, 50, 150));
    char text[96];
    if (m_refused != HistoryRefusal::None) {
        std::snprintf(text, sizeof text, "%d年%d月の履歴は読みません", m_year, m_month);
    } else {
        std::snprintf(text, sizeof text, "%d年%d月の残された版はありません", m_year, m_month);
    }
    RECT line{box.left, box.top + 24, box.right, box.top + 54};
    ::DrawText(dc, text, -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(&m_fonts[FONT_HEADER]);
    const char* why = m_refused != HistoryRefusal::None
                          ? HistoryRefusalText(m_refused)
                          : "保存で内容が変わるたびに、前の内容が版として残ります";
    line = {box.left, box.top + 70, box.right, box.top + 94};
    ::DrawText(dc, why, -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(previous);
}
