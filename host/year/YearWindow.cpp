#include "host/year/YearWindow.h"

#include "host/year/CsvSaveDialog.h"
#include "host/year/YearChart.h"
#include "host/year/YearCsv.h"
#include "host/year/YearTable.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT_PTR kFilesTimer = 1; // have the year's month files changed?
constexpr UINT kFilesPoll = 1000;
// A month held elsewhere is tried again only every few looks: each try waits for
// it about half a second on this thread, which the host window shares.
constexpr int kBusyRetryLooks = 5;
constexpr int kChartMinHeight = 200; // pixels the chart keeps below the table
constexpr int kFirstYear = 1, kLastYear = 9999;

// A classic push button face with a black triangle pointing left or right.
void DrawArrowButton(const DRAWITEMSTRUCT& item, bool left) {
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    CDC* dc = CDC::FromHandle(item.hDC);
    const int shift = pushed ? 1 : 0;
    const int cx = (item.rcItem.left + item.rcItem.right) / 2 + shift;
    const int cy = (item.rcItem.top + item.rcItem.bottom) / 2 + shift;
    const COLORREF color = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT);
    for (int i = 0; i < 5; ++i) { // a column per step, tallest at the base
        const int x = left ? cx - 2 + i : cx + 2 - i;
        dc->FillSolidRect(x, cy - i, 1, 2 * i + 1, color);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus{item.rcItem.left + 3, item.rcItem.top + 3, item.rcItem.right - 3, item.rcItem.bottom - 3};
        ::DrawFocusRect(item.hDC, &focus);
    }
}

} // namespace

YearWindow::YearWindow(HostServices& services) : ModelessWindow(IDC_YEAR_STATUS), m_bookServices(&services) {}

YearWindow::~YearWindow() {
    Close();
}

bool YearWindow::Show(int year) {
    if (BringForward()) return true;
    if (!m_font.GetSafeHandle() && (!CreateYearViewFont(m_font) || !CreateYearViewFont(m_boldFont, FW_BOLD)))
        return false;
    if (!RegisterPane()) return false;
    m_year = std::clamp(year, kFirstYear, kLastYear);
    if (!MakeWindow(IDD_YEAR_WINDOW)) return false;
    ShowCentred(Size()); // the tool window opens at the screen's top left
    return true;
}

// ← → change the year, whichever control has the focus.
bool YearWindow::OnKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT)) return false;
    SetYear(m_year + (msg.wParam == VK_LEFT ? -1 : 1));
    return true;
}

INT_PTR YearWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_YEAR_PREV:
            SetYear(m_year - 1);
            return TRUE;
        case IDC_YEAR_NEXT:
            SetYear(m_year + 1);
            return TRUE;
        case IDC_YEAR_CSV:
            OnSaveCsv();
            return TRUE;
        case IDCANCEL: // Escape, the close button
            Close();
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || (item->CtlID != IDC_YEAR_PREV && item->CtlID != IDC_YEAR_NEXT)) return FALSE;
        DrawArrowButton(*item, item->CtlID == IDC_YEAR_PREV);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kFilesTimer) CheckFiles();
        return TRUE;
    case WM_CLOSE:
        Close();
        return TRUE;
    case WM_DESTROY:
        ::KillTimer(Handle(), kFilesTimer);
        return FALSE;
    }
    return FALSE;
}

BOOL YearWindow::OnInit() {
    AttachPane(IDC_YEAR_VIEW);
    SetYear(m_year);
    ::SetTimer(Handle(), kFilesTimer, kFilesPoll, nullptr);
    return TRUE;
}

void YearWindow::SetYear(int year) {
    if (year < kFirstYear || year > kLastYear) return;
    m_year = year;
    char label[32];
    std::snprintf(label, sizeof label, "%d年", year);
    ::SetDlgItemText(Handle(), IDC_YEAR_LABEL, label);
    char caption[48];
    std::snprintf(caption, sizeof caption, "年間集計 - %d年", year);
    ::SetWindowText(Handle(), caption);
    ::EnableWindow(::GetDlgItem(Handle(), IDC_YEAR_PREV), year > kFirstYear);
    ::EnableWindow(::GetDlgItem(Handle(), IDC_YEAR_NEXT), year < kLastYear);
    Reload();
}

// The year's month files as the file system has them now; true when that is
// not what was read last.
bool YearWindow::TakeStamps(platform::FileIdentity (&stamps)[12], bool (&present)[12]) {
    bool changed = false;
    for (int m = 0; m < 12; ++m) {
        stamps[m] = {};
        present[m] = platform::IdentifyFile(MonthBookPath(m_bookServices, m_year, m + 1), stamps[m]);
        changed = changed || present[m] != m_present[m] || (present[m] && !(stamps[m] == m_stamps[m]));
    }
    return changed;
}

void YearWindow::Reload() {
    // The stamps are taken before the reading: a save in between is seen at the next look.
    TakeStamps(m_stamps, m_present);
    m_summary = TotalYear(m_bookServices, m_year);
    int read = 0;
    CString busy, invalid;
    auto name = [](CString& list, int m) {
        CString month;
        month.Format(list.IsEmpty() ? "%d月" : "・%d月", m + 1);
        list += month;
    };
    for (int m = 0; m < 12; ++m) {
        if (m_summary.hasMonth[m] && !m_summary.busyMonth[m]) ++read;
        if (m_summary.busyMonth[m]) name(busy, m);
        if (m_summary.invalidMonth[m]) name(invalid, m);
    }
    m_anyBusy = !busy.IsEmpty();
    m_busyLooks = 0;
    CString status;
    if (read == 0 && busy.IsEmpty() && invalid.IsEmpty()) {
        status.Format("%d年のおこづかい帳はありません", m_year);
    } else {
        status.Format("%d年: %dか月分", m_year, read);
        if (!busy.IsEmpty()) status += "　" + busy + "は使用中のため数えていません";
        if (!invalid.IsEmpty()) status += "　" + invalid + "は読めないため数えていません";
    }
    SetStatus(status);
    FitToTable();
    ::InvalidateRect(::GetDlgItem(Handle(), IDC_YEAR_VIEW), nullptr, TRUE);
}

void YearWindow::CheckFiles() {
    platform::FileIdentity stamps[12];
    bool present[12];
    const bool changed = TakeStamps(stamps, present);
    if (changed || (m_anyBusy && ++m_busyLooks >= kBusyRetryLooks)) Reload();
}

// The window wide enough for the year's table where the screen allows.
void YearWindow::FitToTable() {
    HWND pane = ::GetDlgItem(Handle(), IDC_YEAR_VIEW);
    RECT paneRect{}, window{};
    ::GetClientRect(pane, &paneRect);
    ::GetWindowRect(Handle(), &window);
    CClientDC dc(CWnd::FromHandle(pane));
    CFont* previous = dc.SelectObject(&m_font);
    const int needed = LayOutYearTable(dc, m_summary, m_boldFont).Width() + 2;
    dc.SelectObject(previous);
    const int extra = needed - paneRect.right;
    if (extra <= 0) return;
    const int width = std::min<int>(window.right - window.left + extra, ::GetSystemMetrics(SM_CXSCREEN));
    const int grow = width - (window.right - window.left);
    const int left = std::max(0, std::min<int>(window.left, ::GetSystemMetrics(SM_CXSCREEN) - width));
    ::MoveWindow(Handle(), left, window.top, width, window.bottom - window.top, FALSE);
    RECT r{};
    ::GetWindowRect(pane, &r);
    ::SetWindowPos(pane, nullptr, 0, 0, r.right - r.left + grow, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    HWND status = ::GetDlgItem(Handle(), IDC_YEAR_STATUS);
    ::GetWindowRect(status, &r);
    ::SetWindowPos(status, nullptr, 0, 0, r.right - r.left + grow, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    HWND close = ::GetDlgItem(Handle(), IDCANCEL);
    ::GetWindowRect(close, &r);
    POINT topLeft{r.left + grow, r.top};
    ::ScreenToClient(Handle(), &topLeft);
    ::SetWindowPos(close, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The table on top, as tall as it needs while the chart keeps its room, and the
// chart under it.
void YearWindow::PaintPane(HWND pane) {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(pane, &ps);
    CDC& dc = *CDC::FromHandle(hdc);
    RECT client{};
    ::GetClientRect(pane, &client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    CFont* previous = dc.SelectObject(&m_font);
    const YearTableLayout table = LayOutYearTable(dc, m_summary, m_boldFont);
    const int tableBottom = std::max<int>(client.top + table.lineHeight * 3,
                                          std::min<int>(table.Height(), client.bottom - kChartMinHeight));
    DrawYearTable(dc, RECT{client.left, client.top, client.right, tableBottom}, m_summary, m_boldFont);
    DrawYearChart(dc, RECT{client.left + 4, tableBottom + 8, client.right - 4, client.bottom - 4}, m_summary);
    dc.SelectObject(previous);
    ::EndPaint(pane, &ps);
}

// The CSV goes where the person says; what happened is said in the status line,
// the path last, where a cut to the line's width takes from it alone.
void YearWindow::OnSaveCsv() {
    CsvSaveChoice choice{DefaultCsvPath(m_year, m_bookServices.DataFolder()), m_csvShiftJis};
    if (!AskCsvSave(Handle(), choice)) return;
    SetStatus("CSVを書いています…");
    const YearCsvResult result =
        SaveYearCsv(m_bookServices, m_year,
                    choice.shiftJis ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithBom, choice.path.c_str());
    CString status;
    auto months = [](const std::vector<int>& list) {
        CString names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            CString month;
            month.Format(i == 0 ? "%d月" : "・%d月", list[i]);
            names += month;
        }
        return names;
    };
    if (!result.busyMonths.empty()) {
        status.Format("%sが使用中のため、CSVを保存しませんでした",
                      static_cast<const char*>(months(result.busyMonths)));
    } else if (!result.invalidMonths.empty()) {
        status.Format("%sが読めないため、CSVを保存しませんでした",
                      static_cast<const char*>(months(result.invalidMonths)));
    } else if (!result.written) {
        status.Format("%d年のCSVを書けませんでした（%s）", m_year, choice.path.c_str());
    } else {
        m_csvShiftJis = choice.shiftJis;
        status.Format("%d年のCSVを保存しました（%s）", m_year, choice.path.c_str());
    }
    SetStatus(status);
}
