#include "host/window/HostWindow.h"

#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"
#include "contract/HostBookServices.h"
#include "host/ui/ListLines.h"

#include <cstdio>
#include <string>

namespace {

// Messages the host window sends itself (WM_APP + 1 and + 6 are the search's).
constexpr UINT WM_HOST_QUIT = WM_APP + 2;            // wParam 1: forced
constexpr UINT WM_HOST_OFFER_RECOVERY = WM_APP + 3;  // once shown: books a failed save left
constexpr UINT WM_HOST_RAISE = WM_APP + 4;           // another start asked for this window
constexpr UINT WM_HOST_SETTINGS_FAILED = WM_APP + 5; // the settings store could not write

// Timers (5 is the search's).
constexpr UINT_PTR kToolThreadTimer = 1; // is the closed tool window's thread gone yet?
constexpr UINT kToolThreadPoll = 20;
constexpr UINT_PTR kLocalDateTimer = 2; // has the local date rolled over?
constexpr UINT kLocalDatePoll = 30000;
constexpr UINT_PTR kForcedQuitTimer = 3; // gives up on a tool thread the quit message does not end
constexpr UINT kForcedQuitPoll = 200;
constexpr int kForcedQuitTries = 15;
constexpr UINT_PTR kToolModalTimer = 4; // does the open tool show a dialog (m_bModal)?
constexpr UINT kToolModalPoll = 100;

// Up to the top of the desktop (restored first when minimised).
void BringUp(HWND window) {
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window the person would act in: the frontmost visible, enabled window that
// window owns (a dialog, a message box), else window itself.
HWND FrontOf(HWND window) {
    for (HWND top = ::GetWindow(window, GW_HWNDFIRST); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
        if (top == window) break; // those below it are not in front of it
        if (!::IsWindowVisible(top) || !::IsWindowEnabled(top)) continue;
        if (::GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_TOPMOST) continue; // a tip: no one acts in it
        for (HWND owner = ::GetWindow(top, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER)) {
            if (owner == window) return top;
        }
    }
    return window;
}

// The status line's words for a command of the tool's; empty for one unknown here.
CString BookCommandStatus(const BookCommandDone& done) {
    const int year = done.year, month = done.month;
    CString status;
    const bool saves = done.command == BOOK_COMMAND_NEW || done.command == BOOK_COMMAND_INFO ||
                       done.command == BOOK_COMMAND_ADJUST;
    if (saves && done.result <= 0) {
        status.Format("%d年%d月を保存できませんでした", year, month);
        return status;
    }
    switch (done.command) {
    case BOOK_COMMAND_NEW:
        status.Format("%d年%d月を新規作成しました", year, month);
        break;
    case BOOK_COMMAND_OPEN:
        if (done.result == BOOK_LOADED) {
            status.Format("%d年%d月を開きました", year, month);
        } else if (done.result == BOOK_BUSY) {
            status.Format("%d年%d月のﾃﾞｰﾀﾌｧｲﾙが使用中のため、開けませんでした", year, month);
        } else if (done.result == BOOK_INVALID) {
            status.Format("%d年%d月のﾃﾞｰﾀﾌｧｲﾙが不正なため、開けませんでした", year, month);
        } else {
            status.Format("%d年%d月のﾃﾞｰﾀﾌｧｲﾙがないため、開けませんでした", year, month);
        }
        break;
    case BOOK_COMMAND_INFO:
        if (done.fromYear != year || done.fromMonth != month) {
            status.Format("%d年%d月の内容を%d年%d月として保存しました", done.fromYear, done.fromMonth, year,
                          month);
        } else {
            status.Format("%d年%d月の設定を保存しました", year, month);
        }
        break;
    case BOOK_COMMAND_ADJUST:
        status.Format("%d年%d月の末日を調整して保存しました（%d日間）", year, month, done.dayCount);
        break;
    case BOOK_COMMAND_ITEMNAMES:
        if (done.result) {
            status.Format("%d年%d月の項目名を変更しました（まだ保存していません）", year, month);
        } else {
            status.Format("%d年%d月の項目名は元のままです", year, month);
        }
        break;
    default:
        break;
    }
    return status;
}

} // namespace

HostWindow::HostWindow(ToolLife& tool, CWnd& frame, HostServices& services, bool followLocalDate)
    : ModelessWindow(IDC_HOST_STATUS), m_tool(tool), m_frame(frame), m_services(services),
      m_followLocalDate(followLocalDate),
      m_recovery(services.DataFolderUtf8(), RecoveryStore::DefaultStateHome()), m_yearView(services),
      m_historyView(services, [this](int year, int month,
                                     const std::string& time) { return RestoreVersion(year, month, time); }),
      m_search(tool.Tool(), frame, IDC_HOST_RESULTS) {}

HostWindow::~HostWindow() {
    m_services.Settings().SetFailureListener(nullptr);
}

bool HostWindow::Create() {
    if (!MakeWindow(IDD_HOST_WINDOW)) return false;
    // Top right of the screen, beside where the tool window opens by default.
    const SIZE size = Size();
    ShowAt(::GetSystemMetrics(SM_CXSCREEN) - size.cx - 8, 8, size);
    return true;
}

void HostWindow::RunMessageLoop() {
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) {
        if (m_yearView.PreTranslate(msg) || m_historyView.PreTranslate(msg) || PreTranslate(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Return on a line of the results opens its hit, instead of searching again.
bool HostWindow::OnKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN ||
        msg.hwnd != ::GetDlgItem(Handle(), IDC_HOST_RESULTS))
        return false;
    OnOpenHit();
    return true;
}

void HostWindow::RequestQuit(HWND window, bool forced) {
    ::PostMessage(window, WM_HOST_QUIT, forced ? 1 : 0, 0);
}

void HostWindow::RequestRaise(HWND window) {
    ::PostMessage(window, WM_HOST_RAISE, 0, 0);
}

INT_PTR HostWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_HOST_RESULTS:
            if (HIWORD(wParam) != LBN_DBLCLK) return FALSE;
            OnOpenHit();
            return TRUE;
        case IDC_HOST_OPEN_TOOL:
            OnOpenTool();
            return TRUE;
        case IDC_HOST_ITEM_NAMES:
            OnItemNames();
            return TRUE;
        case IDC_HOST_SAVE:
            OnSave();
            return TRUE;
        case IDC_HOST_YEAR_VIEW:
            OnYearView();
            return TRUE;
        case IDC_HOST_HISTORY:
            OnHistory();
            return TRUE;
        case IDOK: // Return in the search box
        case IDC_HOST_SEARCH:
            OnSearch();
            return TRUE;
        case IDC_HOST_STOP:
            m_search.Stop();
            return TRUE;
        case IDCANCEL:
            return TRUE; // Escape does not close the host
        }
        return FALSE;
    case WM_TOOL_OPENED:
        if (m_tool.Sent(wParam)) OnToolOpened();
        return TRUE;
    case WM_TOOL_ACTIVATED:
        return TRUE;
    case WM_TOOL_SAVEREQUEST: // Ctrl+S in the tool window
        if (m_tool.Sent(wParam)) OnSave();
        return TRUE;
    case WM_TOOL_CLOSING:
        if (m_tool.Sent(wParam)) OnToolClosing();
        return TRUE;
    case WM_TOOL_SEARCHRESULT: // a line the search could not hand to a window of its own
        if (wParam) m_search.LineArrived(reinterpret_cast<const CString*>(wParam)->GetString(), lParam);
        return TRUE;
    case SearchRun::kHitsMessage:
        m_search.OnHitsWaiting(wParam != 0);
        return TRUE;
    case SearchRun::kDoneMessage:
        OnSearchDone();
        return TRUE;
    case WM_TOOL_SAVEFAILED:
        if (m_tool.Sent(wParam) && lParam) OnSaveFailed(*reinterpret_cast<const BookRecovery*>(lParam));
        return TRUE;
    case WM_TOOL_VERSIONNOTKEPT:
        if (m_tool.Sent(wParam) && lParam)
            OnVersionNotKept(*reinterpret_cast<const BookVersionNotKept*>(lParam));
        return TRUE;
    case WM_TOOL_BOOKPASSEDOVER:
        if (m_tool.Sent(wParam) && lParam) OnBookPassedOver(*reinterpret_cast<const BookPassedOver*>(lParam));
        return TRUE;
    case WM_TOOL_BOOKCOMMAND:
        if (m_tool.Sent(wParam) && lParam) OnBookCommand(*reinterpret_cast<const BookCommandDone*>(lParam));
        return TRUE;
    case WM_HOST_OFFER_RECOVERY:
        OfferRecoveredBooks();
        return TRUE;
    case WM_HOST_SETTINGS_FAILED:
        SetStatus("設定を保存できませんでした");
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
    case WM_CLOSE:
        OnQuit(false);
        return TRUE;
    case WM_HOST_QUIT:
        OnQuit(wParam != 0);
        return TRUE;
    case WM_HOST_RAISE:
        OnRaise();
        return TRUE;
    case WM_DESTROY:
        m_yearView.Close();
        m_historyView.Close();
        ::PostQuitMessage(0);
        return FALSE;
    case WM_NCDESTROY:
        m_frame.Detach();
        return FALSE;
    }
    return FALSE;
}

BOOL HostWindow::OnInit() {
    m_frame.Attach(Handle());
    SetStatus("「おこづかい帳」で、くりばこを開きます");
    if (m_followLocalDate) ::SetTimer(m_frame, kLocalDateTimer, kLocalDatePoll, nullptr);
    ::PostMessage(m_frame, WM_HOST_OFFER_RECOVERY, 0, 0); // once the window is up
    // Said on standard error by the store; here for the person at the window. The
    // writer may be any thread: the window hears of it by a message.
    const HWND window = m_frame.GetSafeHwnd();
    m_services.Settings().SetFailureListener(
        [window](const std::string&) { ::PostMessage(window, WM_HOST_SETTINGS_FAILED, 0, 0); });
    return TRUE;
}

// The tool could not write a month: its book is kept to be offered back at the
// next start, or, when even that fails, the person is told it is lost.
void HostWindow::OnSaveFailed(const BookRecovery& book) {
    m_saveFailed = true;
    std::string where;
    CString status;
    if (m_recovery.Keep(book, where)) {
        std::fprintf(stderr,
                     "quillion: %d/%02d could not be saved; its book is kept in %s for the next start\n",
                     book.year, book.month, where.c_str());
        status.Format("%d年%d月を保存できず、次の起動で戻せるように退避しました", book.year, book.month);
        SetStatus(status);
        return;
    }
    std::fprintf(stderr, "quillion: %d/%02d could not be saved, nor kept: what was typed into it is lost\n",
                 book.year, book.month);
    status.Format("%d年%d月を保存できず、退避もできませんでした。\n入力した内容は失われます。", book.year,
                  book.month);
    SetStatus("保存できませんでした");
    if (!m_forcedQuit) ::MessageBox(m_frame, status, "Quillion", MB_OK | MB_ICONSTOP);
}

// The month was saved, but its history could not take what the file held before:
// said in the status line each time, and once a session on standard error.
void HostWindow::OnVersionNotKept(const BookVersionNotKept& notice) {
    m_saveNoticed = true;
    CString status;
    status.Format("%d年%d月を保存しました（%s、前の内容は版として残せませんでした）", notice.year,
                  notice.month, notice.reason);
    SetStatus(status);
    if (m_versionNoticeSaid) return;
    m_versionNoticeSaid = true;
    std::fprintf(stderr,
                 "quillion: %d/%02d was saved, but no version of what it replaced could be kept "
                 "in Kuribox/history (a folder there is a link, or cannot be made or written)\n",
                 notice.year, notice.month);
}

// The tool opened a month whose file holds more than the book can: said in the
// status line, once the tool window shows when it is still opening.
void HostWindow::OnBookPassedOver(const BookPassedOver& notice) {
    CString status;
    status.Format("%d年%d月は、ﾃﾞｰﾀﾌｧｲﾙの%sを読み飛ばして開きました", notice.year, notice.month, notice.what);
    if (m_tool.IsOpen())
        SetStatus(status);
    else
        m_openedNotice = status;
}

// What a command of the tool's did, for the month it concerns, as the host's own
// 保存 says it. What the command's save or load said already (a failure, a version
// not kept, lines passed over) stays: it is what the person must not miss.
void HostWindow::OnBookCommand(const BookCommandDone& done) {
    if (done.toldAlready) return;
    const CString status = BookCommandStatus(done);
    if (!status.IsEmpty()) SetStatus(status); // a command this host does not know of says nothing
}

// Books a failed save left, offered back one by one: yes restores the month (what
// its file holds now is kept beside it), no discards the book, cancel asks again
// at the next start.
void HostWindow::OfferRecoveredBooks() {
    m_offering = true;
    for (const RecoveryStore::Kept& kept : m_recovery.Pending()) {
        if (m_quitAfterOffer) break;
        CString question;
        question.Format("前回保存できなかった%d年%d月のおこづかい帳があります。\n"
                        "この内容に戻しますか？\n\n"
                        "はい: 戻す（今のﾃﾞｰﾀﾌｧｲﾙは別の名前で残します）\n"
                        "いいえ: 捨てる\nキャンセル: 次の起動でまた聞く",
                        kept.year, kept.month);
        const int answer = ::MessageBox(m_frame, question, "Quillion", MB_YESNOCANCEL | MB_ICONQUESTION);
        CString status;
        std::string keptAs;
        if (answer == IDYES) {
            if (m_recovery.Restore(kept, m_services, keptAs)) {
                status.Format("%d年%d月を戻しました", kept.year, kept.month);
            } else {
                status.Format("%d年%d月を戻せませんでした", kept.year, kept.month);
            }
        } else if (answer == IDNO) {
            m_recovery.Discard(kept);
            status.Format("%d年%d月の退避した内容を捨てました", kept.year, kept.month);
        } else {
            continue;
        }
        SetStatus(status);
    }
    m_offering = false;
    if (m_quitAfterOffer) OnQuit(m_forcedQuit);
}

void HostWindow::EnableToolButtons() {
    // The tool opens again only once its last window's thread has ended.
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_OPEN_TOOL), m_tool.IsOpen() || !m_tool.ThreadRunning());
    // While the tool asks something, its names dialog would stand on top of that.
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_ITEM_NAMES), m_tool.IsOpen() && !m_tool.Modal());
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_SAVE), m_tool.IsOpen());
}

void HostWindow::OnOpenTool() {
    if (m_quitting) return;
    if (HWND tool = m_tool.Window()) {
        ::SetForegroundWindow(tool);
        return;
    }
    if (m_tool.ThreadRunning()) return; // still opening, or still closing
    m_openedNotice.Empty();
    m_tool.Open();
    EnableToolButtons();
    SetStatus("くりばこを開いています…");
}

void HostWindow::OnToolOpened() {
    if (!m_tool.Opened()) return;
    if (m_quitting) { // asked to quit while the tool was opening: it closes unseen
        ContinueQuit();
        return;
    }
    m_tool.Show();
    EnableToolButtons();
    ::SetTimer(m_frame, kToolModalTimer, kToolModalPoll, nullptr);
    // A month the tool read only in part while it opened says so rather than this.
    SetStatus(m_openedNotice.IsEmpty() ? "くりばこを開きました" : m_openedNotice.GetString());
    m_openedNotice.Empty();
    PostPendingHit();
}

// Sent by the tool window's thread while its window still exists; its end is
// watched on a timer. (Waiting here would hold up the very thread.)
void HostWindow::OnToolClosing() {
    m_tool.Closing();
    m_reloadPending = false; // a tool that opens again reads the file anew
    ::KillTimer(m_frame, kToolModalTimer);
    EnableToolButtons();
    SetStatus("くりばこを閉じています…");
    ::SetTimer(m_frame, kToolThreadTimer, kToolThreadPoll, nullptr);
}

void HostWindow::CheckToolThread() {
    if (!m_tool.ThreadEnded()) return;
    ::KillTimer(m_frame, kToolThreadTimer);
    m_hitPending = false; // asked for while the tool closed: it did not open for it
    EnableToolButtons();
    SetStatus("くりばこを閉じました");
    if (m_quitting) ContinueQuit();
}

void HostWindow::OnItemNames() {
    // The tool brings itself to the front for its dialog.
    if (HWND tool = m_tool.Window()) ::PostMessage(tool, WM_EDIT_ITEMNAMES, 0, 0);
}

void HostWindow::OnSave() {
    if (!m_tool.Window()) return;
    // The tool hands the save to its window's thread and answers when it is done;
    // a failure is told apart from a month that is not loaded by its notification.
    m_saveFailed = false;
    m_saveNoticed = false;
    const int saved = m_tool.Tool().SaveState();
    if (m_saveFailed || m_saveNoticed) return;
    if (!saved) {
        SetStatus("保存する月がありません");
        return;
    }
    // The status names the month, so a save from the tool's keyboard is seen to have happened.
    const LRESULT shown = m_tool.ReloadBook(0);
    CString status;
    if (shown > 0)
        status.Format("%d年%d月を保存しました", static_cast<int>(shown >> 4), static_cast<int>(shown & 15));
    else
        status = "保存しました";
    SetStatus(status);
}

// The tool does not tell which month it shows; it opens on the host's today,
// so the view starts on that year.
void HostWindow::OnYearView() {
    if (!m_yearView.Show(m_services.Today().year)) SetStatus("年間集計を開けませんでした");
}

// On the month the tool shows, or without it, on the host's today (where the tool opens).
void HostWindow::OnHistory() {
    int year = m_services.Today().year, month = m_services.Today().month;
    if (const LRESULT shown = m_tool.ReloadBook(0); shown > 0) {
        year = static_cast<int>(shown >> 4);
        month = static_cast<int>(shown & 15);
    }
    if (!m_historyView.Show(year, month)) SetStatus("履歴を開けませんでした");
}

// The month the tool has open is saved first (what was typed into it becomes a
// version like any other), then put back, then read again by the tool, so that
// the tool never saves its older copy over the restored file. While a dialog of
// the tool's is up nothing happens: the book under it must not change.
HistoryWindow::RestoreResult HostWindow::RestoreVersion(int year, int month, const std::string& time) {
    HistoryWindow::RestoreResult result;
    const HWND tool = m_tool.Window();
    if (m_quitting || (!tool && m_tool.ThreadRunning())) {
        // The tool is opening (its reading may be before or after) or closing (its
        // last save is still to come): which book it ends with would be chance.
        result.status = "くりばこが開くか閉じるまで待ってから戻してください";
        return result;
    }
    if (tool && m_tool.Modal()) {
        result.status = "くりばこのダイアログを閉じてから戻してください";
        return result;
    }
    const LPARAM restored = ReloadBookMonth(year, month);
    const bool open = tool && m_tool.ReloadBook(0) == restored;
    if (open) {
        m_saveFailed = false;
        m_tool.Tool().SaveState();
        if (m_saveFailed) {
            result.status = "くりばこの内容を保存できなかったため、戻しませんでした";
            return result;
        }
    }
    HostBookServices book(&m_services);
    HistoryRefusal refused = HistoryRefusal::None;
    if (!RestoreMonthVersion(book, year, month, time, &refused)) {
        CString status;
        const std::string why =
            refused != HistoryRefusal::None ? std::string(HistoryRefusalText(refused)) + "、" : std::string();
        status.Format("%s%d年%d月をこの版に戻せませんでした", why.c_str(), year, month);
        result.status = status.GetString();
        return result;
    }
    result.restored = true;
    CString status;
    status.Format("%d年%d月を %s の版に戻しました（戻す前の内容も版として残っています）", year, month,
                  VersionLocalTime(time).c_str());
    result.status = status.GetString();
    SetStatus(status);
    if (open) {
        m_reloadMonth = restored;
        ReloadRestoredMonth();
    }
    return result;
}

void HostWindow::ReloadRestoredMonth() {
    m_reloadPending = false;
    if (!m_tool.Window()) return;
    if (m_tool.ReloadBook(m_reloadMonth) == 0)
        m_reloadPending = true; // a dialog came up in between: once it has closed
}

void HostWindow::OnSearch() {
    if (m_search.Running() || m_quitting) return;
    char typed[256] = {};
    ::GetDlgItemText(m_frame, IDC_HOST_SEARCH_TEXT, typed, sizeof typed);
    CString text(typed);
    text.Trim(" \t"); // the tool splits the words at blanks
    if (text.IsEmpty()) {
        SetStatus("検索する語を入れてください");
        return;
    }
    if (!m_search.Start(text.GetString())) {
        SetStatus("検索を始められませんでした");
        return;
    }
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_SEARCH), FALSE);
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_STOP), TRUE);
    SetStatus("検索しています…");
}

void HostWindow::OnSearchDone() {
    if (!m_search.Running()) return;
    const CString status = m_search.Finish();
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_SEARCH), TRUE);
    ::EnableWindow(::GetDlgItem(m_frame, IDC_HOST_STOP), FALSE);
    SetStatus(status);
    if (m_quitting) ContinueQuit();
}

// The selected line's cell opens in the tool, the tool opened first when it is not.
// The line is found again among the month files, as they are now.
void HostWindow::OnOpenHit() {
    if (m_quitting) return;
    const HWND list = ::GetDlgItem(m_frame, IDC_HOST_RESULTS);
    const LRESULT index = ::SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const std::string line = ListLineText(list, static_cast<int>(index));
    int occurrence = 0; // lines alike stand for cells alike, in the search's order
    for (int i = 0; i < index; ++i) occurrence += ListLineText(list, i) == line;
    HostBookServices book(&m_services);
    HitCell cell;
    switch (FindHitCell(book, line, occurrence, cell)) {
    case HitLookup::NotAHit:
        return;
    case HitLookup::Gone:
        SetStatus("この行の記録は、もうありません");
        return;
    case HitLookup::Busy:
        SetStatus("その月のﾃﾞｰﾀﾌｧｲﾙが使用中のため、開けませんでした");
        return;
    case HitLookup::Found:
        break;
    }
    m_pendingHit = cell;
    m_hitPending = true;
    if (m_tool.Window()) {
        PostPendingHit();
        return;
    }
    OnOpenTool(); // OnToolOpened posts it
}

void HostWindow::PostPendingHit() {
    const HWND tool = m_tool.Window();
    if (!m_hitPending || !tool) return;
    m_hitPending = false;
    if (m_tool.Modal()) { // the tool would not take it: its dialog comes first
        SetStatus("くりばこのダイアログを閉じてから開いてください");
        ::SetForegroundWindow(FrontOf(tool));
        return;
    }
    const HitCell& cell = m_pendingHit;
    ::PostMessage(tool, WM_OPEN_BOOK_DAY, OpenBookDayWParam(cell.year, cell.month),
                  OpenBookDayLParam(cell.bookDay, cell.row));
    BringUp(tool); // restored when minimised
    ::SetForegroundWindow(tool);
    CString status;
    status.Format("%d年%d月のおこづかい帳で開きました", cell.year, cell.month);
    SetStatus(status);
}

void HostWindow::OnTimer(UINT_PTR id) {
    switch (id) {
    case kToolThreadTimer:
        CheckToolThread();
        break;
    case kLocalDateTimer:
        CheckLocalDate();
        break;
    case kForcedQuitTimer:
        // A thread that does not end on the quit message is left running: the
        // window goes all the same.
        if (++m_forcedTries > kForcedQuitTries) {
            ::KillTimer(m_frame, kForcedQuitTimer);
            if (m_tool.ThreadRunning()) Close();
        }
        break;
    case SearchRun::kListTimer:
        m_search.ListArrived();
        break;
    case kToolModalTimer:
        EnableToolButtons();
        if (m_reloadPending && !m_tool.Modal()) ReloadRestoredMonth();
        break;
    }
}

// Past midnight the new day gets its total, and the tool's grid shows it.
void HostWindow::CheckLocalDate() {
    const Date today = LocalToday();
    if (today == m_services.Today()) return;
    m_services.SetToday(today);
    if (HWND tool = m_tool.Window()) ::PostMessage(tool, WM_REDRAW_GRID, 0, 0);
}

void HostWindow::OnRaise() {
    HWND front = m_frame.GetSafeHwnd();
    BringUp(front);
    if (HWND tool = m_tool.Window()) {
        BringUp(tool);
        front = tool;
    }
    ::SetForegroundWindow(FrontOf(front));
}

void HostWindow::OnQuit(bool forced) {
    m_forcedQuit = m_forcedQuit || forced;
    if (m_offering) {
        // A question of the host's own is up: it closes (asking again next time), then the host.
        m_quitAfterOffer = true;
        HWND front = ::GetActiveWindow();
        if (front && front != m_frame.GetSafeHwnd()) ::PostMessage(front, WM_CLOSE, 0, 0);
        return;
    }
    if (!m_quitting) m_forcedTries = 0;
    m_quitting = true;
    ContinueQuit();
}

// Closing goes step by step: the search stops, the tool window closes (and saves
// its month), its thread ends; then the host window goes. Each step that has to
// wait comes back here when it is done.
void HostWindow::ContinueQuit() {
    if (m_search.Running()) {
        m_search.Stop();
        return; // back from OnSearchDone
    }
    if (HWND tool = m_tool.Window()) {
        if (m_tool.Modal()) {
            if (!m_forcedQuit) {
                m_quitting = false;
                SetStatus("くりばこのダイアログを閉じてから終了してください");
                ::SetForegroundWindow(FrontOf(tool)); // where the person answers
                return;
            }
            // A dialog or box of the tool's is up. The quit message ends each modal
            // loop of the tool's thread as Cancel (or No, or the OK of a notice)
            // would, then the thread's own loop, whose destroy of the window saves
            // the month; the host watches the thread end as after a close.
            const DWORD thread = ::GetWindowThreadProcessId(tool, nullptr);
            OnToolClosing();
            ::PostThreadMessage(thread, WM_QUIT, 0, 0);
            m_forcedTries = 0;
            ::SetTimer(m_frame, kForcedQuitTimer, kForcedQuitPoll, nullptr);
            return; // back from CheckToolThread once the thread ended
        }
        const DWORD thread = ::GetWindowThreadProcessId(tool, nullptr);
        ::PostMessage(tool, WM_CLOSE, 0, 0);
        // Behind the close: a box that the close's save shows (a save that fails)
        // ends at once, and the thread with it.
        if (m_forcedQuit) ::PostThreadMessage(thread, WM_QUIT, 0, 0);
        return; // back from CheckToolThread once the thread ended
    }
    ::KillTimer(m_frame, kForcedQuitTimer);
    if (m_tool.ThreadRunning()) return; // opening or closing: CheckToolThread comes back
    Close();
}
