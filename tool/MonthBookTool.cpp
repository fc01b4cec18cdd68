#include "tool/MonthBookTool.h"

#include "book/DecimalText.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/MonthHistory.h"
#include "book/RecordFiles.h"
#include "book/SettingKeys.h"
#include "platform/core/Files.h"
#include "view/LedgerPainter.h"

#include <cstring>
#include <new>
#include <string>

namespace {

const char* const kToolTips[4] = {
    "新しいおこづかい帳を作成",
    "他の月のおこづかい帳ファイルを開く",
    "このおこづかい帳の情報確認と編集",
    "このおこづかい帳の末日の調整",
};

// The client area and the grid's places.
constexpr int kClientWidth = 765;
constexpr int kClientHeight = 600;
constexpr RECT kGrid{0, 0, 714, 560};
constexpr RECT kGridWnd{45, 18, 759, 578};

} // namespace

BEGIN_MESSAGE_MAP(CMonthBookTool, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_HSCROLL()
ON_EN_KILLFOCUS(IDC_AMOUNT_EDIT, OnAmountEditKillFocus)
ON_BN_CLICKED(IDC_BTN_NEW, OnNewBook)
ON_BN_CLICKED(IDC_BTN_OPEN, OnOpenBook)
ON_BN_CLICKED(IDC_BTN_PROPERTY, OnBookInfo)
ON_BN_CLICKED(IDC_BTN_ADJUST, OnAdjustLastDay)
ON_MESSAGE(WM_EDIT_ITEMNAMES, OnEditItemNamesMessage)
ON_MESSAGE(WM_CELLEDIT_END, OnCellEditEndMessage)
ON_MESSAGE(WM_REDRAW_GRID, OnRedrawGridMessage)
ON_MESSAGE(WM_TOOL_SAVESTATE, OnSaveStateMessage)
ON_MESSAGE(WM_OPEN_BOOK_DAY, OnOpenBookDay)
ON_MESSAGE(WM_RELOAD_BOOK, OnReloadBook)
END_MESSAGE_MAP()

CMonthBookTool::CMonthBookTool(CWnd* parent) : CToolBase(TOOL_TEMPLATE_ID, parent) {
    // The module finds itself by its file name; renamed, it has no icon pictures.
    if (HINSTANCE self = ::GetModuleHandle("Kuribox.dll")) {
        m_hIconBitmap = ::LoadBitmap(self, MAKEINTRESOURCE(4001));
        m_hIconMask = ::LoadBitmap(self, MAKEINTRESOURCE(4002));
    }
    m_nToolId = TOOL_ID;
    m_strName = BOOK_FOLDER_NAME;
    m_nToolFlag2 = 0;
    m_nToolFlag1 = 1;
}

const char* CMonthBookTool::GetToolName() {
    return "くりばこ";
}

LRESULT CMonthBookTool::OnRedrawGrid(WPARAM, LPARAM) {
    ::InvalidateRect(m_hWnd, &m_rcGridWnd, TRUE);
    return 0;
}

void CMonthBookTool::OpenTool() {
    // While a window thread runs (opening, open or closing), its window, the fonts
    // its controls use and m_pThread stay as they are.
    if (m_bWindowThreadRunning.exchange(true)) return;
    platform::CreateFolder(BookFolderPath(m_services), RECORD_FOLDER_MODE); // an existing folder is fine
    CreateLedgerFonts(m_fonts);
    m_pThread = AfxBeginThread(&ToolThreadProc, this);
    if (!m_pThread) m_bWindowThreadRunning = false;
}

UINT CMonthBookTool::ToolThreadProc(LPVOID param) {
    auto* tool = static_cast<CMonthBookTool*>(param);
    if (tool->m_hWnd) return 0xFFFFFFFF; // the window exists: it stays as it is
    tool->CreateToolWindow(tool->GetTemplateId(), nullptr);
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) {
        if (tool->PreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        if (!tool->m_hWnd) break;
    }
    if (tool->m_hWnd) {
        // Ended by the quit message: it stays in force for the destroy, so that a box
        // its save shows ends at once instead of holding the thread up.
        if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
        tool->DestroyWindow();
    }
    tool->m_bWindowThreadRunning = false; // the last touch of the tool: it may be opened again
    return static_cast<UINT>(msg.wParam);
}

BOOL CMonthBookTool::OnInitDialog() {
    CDialog::OnInitDialog();
    const HINSTANCE self = platform::ModuleOfAddress(&kToolTips);
    m_hIcon = ::LoadIcon(self, MAKEINTRESOURCE(TOOL_ICON_ID));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_hEditMutex = ::CreateMutex(nullptr, FALSE, nullptr);

    RECT outer{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    char buffer[TOOL_SETTING_BUFFER_SIZE];
    m_pHost->GetToolSetting(m_nToolId, KeyTable[KEY_WNDPOSX], buffer);
    const int x = ParseDecimalPrefix(buffer);
    m_pHost->GetToolSetting(m_nToolId, KeyTable[KEY_WNDPOSY], buffer);
    const int y = ParseDecimalPrefix(buffer);
    MoveWindow(x, y, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    SetWindowText("くりばこ");

    const int buttons[4] = {IDC_BTN_NEW, IDC_BTN_OPEN, IDC_BTN_PROPERTY, IDC_BTN_ADJUST};
    for (int i = 0; i < 3; ++i) GetDlgItem(buttons[i])->MoveWindow(8, 60 + 44 * i, 32, 32);
    GetDlgItem(IDC_BTN_ADJUST)->MoveWindow(8, 192, 32, 32);
    m_rcGrid = kGrid;
    m_rcGridWnd = kGridWnd;
    m_pScrollBar = GetDlgItem(IDC_SCROLLBAR);
    m_pMonthLabel = GetDlgItem(IDC_MONTH_LABEL);
    m_pAmountEdit = GetDlgItem(IDC_AMOUNT_EDIT);
    m_pAmountEdit->SetFont(&m_fonts[FONT_AMOUNT_EDIT]);
    m_pScrollBar->MoveWindow(m_rcGridWnd.left + 1, m_rcGridWnd.bottom - 18, 712, 16);

    m_cellEditDlg.Create(CELL_EDITOR_TEMPLATE_ID, this);
    m_toolTip.Create(this, TTS_ALWAYSTIP);
    m_toolTip.SetMaxTipWidth(100);
    CBitmapButton* bitmapButtons[4] = {&m_btnNew, &m_btnOpen, &m_btnProperty, &m_btnAdjust};
    for (int i = 0; i < 4; ++i) bitmapButtons[i]->AutoLoad(buttons[i], this);
    for (int i = 0; i < 4; ++i) m_toolTip.AddTool(bitmapButtons[i], kToolTips[i]);

    m_book.m_layout = {BOOK_ITEM_COUNT, 7};
    m_book.ClearDays();
    m_bKeyboardCues = false; // each opening starts as the mouse sees it
    m_bGridFocus = false;
    m_chLeadByte = 0;
    ChooseFirstMonth();

    ShowMonthLabel();
    m_pMonthLabel->SetFont(&m_fonts[FONT_LABEL]);
    UpdateScrollBar(m_nFirstDay);

    CClientDC client(this);
    m_dcGrid.CreateCompatibleDC(&client);
    m_bmpGrid.CreateCompatibleBitmap(&client, m_rcGrid.right - m_rcGrid.left, m_rcGrid.bottom - m_rcGrid.top);
    m_hOldGridBitmap = m_dcGrid.SelectObject(m_bmpGrid.GetSafeHandle());
    m_dcGrid.FillSolidRect(&m_rcGrid, RGB(222, 222, 222));

    if (m_pParent) m_pParent->PostMessage(WM_TOOL_OPENED, static_cast<WPARAM>(m_nToolId), 0);
    return TRUE;
}

void CMonthBookTool::ChooseFirstMonth() {
    m_book.m_nToday = static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_DAY, 0, 0));
    m_book.m_nBookMonth = static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_MONTH, 0, 0));
    m_book.m_nBookYear = static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_YEAR, 0, 0));
    int result = LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    if (result == BOOK_MISSING) {
        if (--m_book.m_nBookMonth < 1) {
            m_book.m_nBookMonth = 12;
            --m_book.m_nBookYear;
        }
        result = LoadBook(m_book.m_nBookYear, m_book.m_nBookMonth);
    }
    if (result == BOOK_LOADED) {
        const int month = static_cast<int>(m_pHost->GetCalendarInfo(CALENDAR_MONTH, 0, 0));
        const int today = m_book.FindBookDay(month, m_book.m_nToday);
        m_nFirstDay = 7 * (today / 7);
        if (m_nFirstDay < 1) m_nFirstDay = 1;
    } else {
        m_nFirstDay = result;
    }
}

BOOL CMonthBookTool::PreTranslateMessage(MSG* msg) {
    if (HandleGridKey(msg)) return TRUE;
    bool endsAmount = false;
    switch (msg->wParam) {
    case VK_RETURN:
        if (m_nEditState == ES_AMOUNT) {
            msg->wParam = VK_TAB; // the amount editor commits when it loses the focus
            endsAmount = true;
            break;
        }
        if (m_nEditState == ES_MEMO) return m_cellEditDlg.PreTranslateMessage(msg);
        return TRUE;
    case VK_ESCAPE:
        if (m_nEditState == ES_AMOUNT) {
            m_nEditState = ES_CANCEL;
            msg->wParam = VK_TAB;
            endsAmount = true;
            break;
        }
        if (m_nEditState == ES_MEMO) ::PostMessage(m_hWnd, WM_CELLEDIT_END, 0, 0);
        return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return FALSE;
    default:
        break;
    }
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MBUTTONUP && msg->message != WM_LBUTTONDBLCLK &&
        msg->message != WM_RBUTTONDBLCLK && m_toolTip.m_hWnd) {
        m_toolTip.RelayEvent(msg);
    }
    const BOOL used = CDialog::PreTranslateMessage(msg);
    // The Tab move ended the edit; the control it reached is no choice of the
    // person's, so the keyboard stays with the grid.
    if (endsAmount && msg->message == WM_KEYDOWN && m_nEditState == ES_IDLE && m_hWnd) KeepKeyboardOnGrid();
    return used;
}

LRESULT CMonthBookTool::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // While the keyboard works the grid the window keeps the focus itself, where
    // the dialog would hand it on to a control.
    if (message == WM_SETFOCUS && m_bGridFocus) return 0;
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && m_bGridFocus) {
        if (m_pParent) m_pParent->SendMessage(WM_TOOL_ACTIVATED, static_cast<WPARAM>(m_nToolId), 0);
        const LRESULT result = CDialog::DefWindowProc(message, wParam, lParam);
        KeepKeyboardOnGrid(); // not the control activation gave it back to
        return result;
    }
    if (message == WM_ACTIVATE) {
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Posted, so the focus changes of this deactivation are handled first.
            if (m_nEditState != ES_MEMO_OPENING) ::PostMessage(m_hWnd, WM_CELLEDIT_END, 0, 0);
        } else if (m_pParent) {
            m_pParent->SendMessage(WM_TOOL_ACTIVATED, static_cast<WPARAM>(m_nToolId), 0);
        }
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

void CMonthBookTool::OnClose() {
    if (m_pParent) m_pParent->SendMessage(WM_TOOL_CLOSING, static_cast<WPARAM>(m_nToolId), 0);
    Default();
    DestroyWindow();
}

void CMonthBookTool::OnDestroy() {
    Default();
    SaveStateHere();
    m_cellEditDlg.DestroyWindow();
    for (CFont& font : m_fonts) font.DeleteObject();
    if (m_hEditMutex) {
        ::CloseHandle(m_hEditMutex);
        m_hEditMutex = nullptr;
    }
    // Deselected first: a bitmap still in a DC cannot be deleted.
    if (m_dcGrid.GetSafeHdc() && m_hOldGridBitmap) m_dcGrid.SelectObject(m_hOldGridBitmap);
    m_hOldGridBitmap = nullptr;
    m_bmpGrid.DeleteObject();
    m_dcGrid.DeleteDC();
}

// From another thread while the window exists, the save runs on the window's
// thread, so it never races an edit there.
int CMonthBookTool::SaveState() {
    const HWND hwnd = m_hWnd;
    if (hwnd && ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
        return static_cast<int>(::SendMessage(hwnd, WM_TOOL_SAVESTATE, 0, 0));
    }
    return SaveStateHere();
}

LRESULT CMonthBookTool::OnSaveStateMessage(WPARAM, LPARAM) {
    m_bSaveForHost = true;
    const int result = SaveStateHere();
    m_bSaveForHost = false;
    return result;
}

int CMonthBookTool::SaveStateHere() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (m_hWnd && GetWindowPlacement(&placement)) {
        CString value;
        value.Format("%d", static_cast<int>(placement.rcNormalPosition.left));
        m_pHost->SetToolSetting(m_nToolId, KeyTable[KEY_WNDPOSX], value);
        value.Format("%d", static_cast<int>(placement.rcNormalPosition.top));
        m_pHost->SetToolSetting(m_nToolId, KeyTable[KEY_WNDPOSY], value);
    }
    if (m_nFirstDay > 0) return SaveOpenBook();
    return 0;
}

int CMonthBookTool::SaveOpenBook() {
    if (!m_bEdited && MonthFileExists(m_book.m_nBookYear, m_book.m_nBookMonth)) return 1;
    return SaveBook(m_book.m_nBookYear, m_book.m_nBookMonth);
}

bool CMonthBookTool::MonthFileExists(int year, int month) {
    return _access(MonthBookPath(m_services, year, month), 0) == 0;
}

int CMonthBookTool::SaveBook(int year, int month) {
    CString keptAs;
    HistoryRefusal versionNotKept = HistoryRefusal::None;
    switch (WriteMonthBook(m_book, m_services, year, month, &m_fileStamp, &keptAs, &versionNotKept)) {
    case BookSaveResult::Written:
        m_bEdited = false;
        if (versionNotKept != HistoryRefusal::None && m_pParent) {
            // Saved all the same: the host says so where the person looks.
            const BookVersionNotKept notice{year, month, HistoryRefusalText(versionNotKept)};
            ++m_nNoticesSent;
            m_pParent->SendMessage(WM_TOOL_VERSIONNOTKEPT, static_cast<WPARAM>(m_nToolId),
                                   reinterpret_cast<LPARAM>(&notice));
        }
        if (!keptAs.IsEmpty()) {
            // Another writer changed the file since it was loaded: its version was kept aside.
            CString text;
            text.Format("ﾃﾞｰﾀﾌｧｲﾙは、読み込んだ後にほかのプログラムが書き換えていました。\n"
                        "書き換えられた内容は、同じフォルダーの\n%s\nに残しました。\n"
                        "この画面のおこづかい帳を保存しました。",
                        static_cast<const char*>(keptAs.Mid(keptAs.ReverseFind('\\') + 1)));
            if (m_bSaveForHost) ::ReplyMessage(1);
            Modal([&] { return AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); });
        }
        return 1;
    case BookSaveResult::InvalidMonth:
        return 0;
    case BookSaveResult::CannotWrite:
        break;
    }
    // The edits must not go with the window (a full disk, a folder gone): the
    // host keeps the book to offer it back, before anything waits on the person.
    if (m_pParent) {
        const std::string text = FormatMonthBook(m_book, m_services, year, month);
        const BookRecovery recovery{year, month, text.data(), text.size()};
        ++m_nNoticesSent;
        m_pParent->SendMessage(WM_TOOL_SAVEFAILED, static_cast<WPARAM>(m_nToolId),
                               reinterpret_cast<LPARAM>(&recovery));
    }
    if (m_bSaveForHost) ::ReplyMessage(0);
    Modal([] { return AfxMessageBox("ﾃﾞｰﾀﾌｧｲﾙを作成できませんでした。", MB_OK | MB_ICONEXCLAMATION); });
    return 0;
}

int CMonthBookTool::LoadBook(int year, int month) {
    m_bEdited = false; // the book is the file's now, or none is shown
    m_nKeyDay = 0;
    unsigned passedOver = 0;
    const int result = ReadMonthBook(m_book, m_services, year, month, &m_fileStamp, &passedOver);
    if (result == BOOK_LOADED && passedOver != 0 && m_pParent) {
        // Shown all the same: the host says what of the file the book could not hold.
        // Its first save keeps the file as it was in the month's history.
        const CString what = BookReadNotesText(passedOver);
        const BookPassedOver notice{year, month, what};
        ++m_nNoticesSent;
        m_pParent->SendMessage(WM_TOOL_BOOKPASSEDOVER, static_cast<WPARAM>(m_nToolId),
                               reinterpret_cast<LPARAM>(&notice));
    }
    return result;
}

void CMonthBookTool::UpdateScrollBar(int status) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 1;
    info.nMax = status > 0 ? BOOK_MAX_DAYS : 1;
    info.nPage = status > 0 ? 7 : 1;
    info.nPos = m_nFirstDay;
    if (m_pScrollBar) m_pScrollBar->SetScrollInfo(SB_CTL, &info, TRUE);
}

// The module's one export.
extern "C" __attribute__((visibility("default"))) CToolBase* NewQuillionTool(CWnd* parent, CToolHost* host) {
    CMonthBookTool* tool;
    try {
        tool = new CMonthBookTool(parent);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    tool->m_pHost = host;
    tool->m_services.m_pHost = host;
    tool->m_arrVersion.Add("[2008.09.19 くりばこ Ver.0001.000] 初版リリース");
    tool->m_arrVersion.Add("[2010.02.25 くりばこ Ver.0001.001] Quillion Ver.6.1対応");
    return tool;
}

// The module's application object: it makes the toolkit work inside the module.
class CToolApp : public CWinApp {};
CToolApp theApp;
