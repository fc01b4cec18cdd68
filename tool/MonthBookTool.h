// The pocket-money book tool: its object, and its window (the modeless dialog
// on template 202, on a thread of its own). One class, whose members are built
// from these files of this folder:
//
//   MonthBookTool.cpp  the factory, the constructor, GetToolName, OpenTool and
//                      ToolThreadProc, OnInitDialog and ChooseFirstMonth,
//                      PreTranslateMessage, DefWindowProc, OnClose, OnDestroy,
//                      SaveState(Here), SaveOpenBook, SaveBook, LoadBook,
//                      MonthFileExists, UpdateScrollBar,
//                      OnRedrawGrid
//   GridView.cpp       HitTestCell, OnPaint, DrawGrid, DrawLedger, OnCtlColor
//   CellEditing.cpp    SetEditState, SelectedDay, CommitAmount, the mouse and
//                      scroll-bar handlers, OnAmountEditKillFocus, OnCellEditEnd
//   BookCommands.cpp   OnNewBook, OnOpenBook, OpenMonth, OnBookInfo,
//                      OnAdjustLastDay, OnEditItemNames, TellCommandDone,
//                      CloseOpenEdit, Current/ApplySettings, ShowMonthLabel,
//                      ShowFromFirstDay
//   OpenBookDay.cpp    OnOpenBookDay, ShowBookDay
//   ReloadBook.cpp     OnReloadBook
//   GridKeys.cpp       the grid from the keyboard: HandleGridKey, the selection's
//                      moves, typing that starts an edit, Ctrl+S, KeepKeyboardOnGrid
//   ToolSearch.cpp     Search
#pragma once

#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "contract/HostBookServices.h"
#include "contract/ToolBase.h"
#include "dialogs/ItemNamesDlg.h"
#include "dialogs/NewBookDlg.h"
#include "dialogs/OpenBookDlg.h"
#include "view/CellEditDlg.h"

#include <atomic>

// Cell-edit states, and the requests of the same numbers.
constexpr int ES_CANCEL = -1;
constexpr int ES_IDLE = 0;
constexpr int ES_PREVIEW = 1;
constexpr int ES_AMOUNT = 2;
constexpr int ES_MEMO = 3;
constexpr int ES_MEMO_OPENING = 4;

// Controls of template 202.
constexpr int IDC_SCROLLBAR = 1064;
constexpr int IDC_AMOUNT_EDIT = 1066;
constexpr int IDC_BTN_NEW = 1084;
constexpr int IDC_BTN_OPEN = 1085;
constexpr int IDC_BTN_PROPERTY = 1086;
constexpr int IDC_MONTH_LABEL = 1087;
constexpr int IDC_BTN_ADJUST = 1088;

constexpr UINT TOOL_TEMPLATE_ID = 202;
constexpr int TOOL_ICON_ID = 203;
constexpr int TOOL_FONT_COUNT = 9;
// Sent to the tool window by a SaveState called from another thread; a number of
// its own, apart from those the host and the popup editor use.
constexpr UINT WM_TOOL_SAVESTATE = WM_USER + 210;
static_assert(WM_TOOL_SAVESTATE != WM_REDRAW_GRID && WM_TOOL_SAVESTATE != WM_CELLEDIT_END &&
              WM_TOOL_SAVESTATE != WM_EDIT_ITEMNAMES && WM_TOOL_SAVESTATE != WM_OPEN_BOOK_DAY &&
              WM_TOOL_SAVESTATE != WM_RELOAD_BOOK && WM_TOOL_SAVESTATE != WM_TOOL_SAVEREQUEST);

class CMonthBookTool : public CToolBase {
public:
    explicit CMonthBookTool(CWnd* parent);

    int SaveState() override;
    int Search(SearchRequest* request, const char* text) override;
    const char* GetToolName() override;
    void OpenTool() override;
    UINT GetTemplateId() override { return TOOL_TEMPLATE_ID; }
    LRESULT OnEditItemNames(WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnCellEditEnd(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRedrawGrid(WPARAM wParam, LPARAM lParam);

    // The ledger view: hit test, drawing and the cell-edit state machine.
    int HitTestCell(int x, int y);
    void DrawGrid(CDC* dc);
    void DrawLedger(CDC* dc, const GridLayout& layout);
    void SetEditState(int request);

    int SaveBook(int year, int month);
    int LoadBook(int year, int month);
    void UpdateScrollBar(int status);

    CItemNamesDlg m_itemNamesDlg;
    CBitmapButton m_btnNew, m_btnOpen, m_btnProperty, m_btnAdjust;
    MonthBook m_book;
    int m_nFirstDay = 0; // first visible book day, or the load status 0, -1, -2
    int m_nEditState = ES_IDLE;
    COpenBookDlg m_openBookDlg;
    CNewBookDlg m_newBookDlg;
    CItemNamesDlg m_itemNamesHelper; // never shown: its settings routines only
    CToolTipCtrl m_toolTip;
    CCellEditDlg m_cellEditDlg;
    HANDLE m_hEditMutex = nullptr;
    CBitmap m_bmpGrid;
    CDC m_dcGrid;
    RECT m_rcGridWnd{};
    RECT m_rcGrid{};
    CFont m_fonts[TOOL_FONT_COUNT];
    HICON m_hIcon = nullptr;
    CWnd* m_pAmountEdit = nullptr;
    CWnd* m_pMonthLabel = nullptr;
    CWnd* m_pScrollBar = nullptr;
    // What the open month's file held when it was last loaded or saved: a save
    // first checks that no other writer has changed it since.
    MonthFileStamp m_fileStamp;
    // Something in m_book changed since the month was last loaded or written. The
    // close and the host's save leave a file whose book nobody changed as it is:
    // rewritten, a hand-made file would be normalised by merely being looked at.
    bool m_bEdited = false;
    // What m_dcGrid held before m_bmpGrid went into it: given back at destroy, so
    // the bitmap is no longer selected when it is deleted.
    HGDIOBJ m_hOldGridBitmap = nullptr;
    // m_pHost as the book, the ledger's painter and the dialogs ask it; set with it.
    HostBookServices m_services;
    // Where the keyboard is: the book day and row of the cell last selected. An
    // edit's end clears the selection; the next arrow moves on from this cell.
    int m_nKeyDay = 0; // 0: none in this book
    int m_nKeyRow = 0;
    // A key has moved the selection since the window opened: the keyboard's cell
    // shows its focus rectangle even while nothing is selected.
    bool m_bKeyboardCues = false;
    // The keyboard works the grid: the window itself keeps the focus, so Space or
    // Return never presses a toolbar button nobody moved to. Tab or a click on a
    // control gives it back to the controls.
    bool m_bGridFocus = false;
    // The lead byte of a two-byte character typed on the grid, waiting for its trail.
    BYTE m_chLeadByte = 0;

    static UINT ToolThreadProc(LPVOID tool);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT thumb, CScrollBar* bar);
    afx_msg void OnAmountEditKillFocus();
    // The toolbar's book commands.
    afx_msg void OnNewBook();
    afx_msg void OnOpenBook();
    afx_msg void OnBookInfo();
    afx_msg void OnAdjustLastDay();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnEditItemNamesMessage(WPARAM w, LPARAM l) { return OnEditItemNames(w, l); }
    afx_msg LRESULT OnCellEditEndMessage(WPARAM w, LPARAM l) { return OnCellEditEnd(w, l); }
    afx_msg LRESULT OnRedrawGridMessage(WPARAM w, LPARAM l) { return OnRedrawGrid(w, l); }
    afx_msg LRESULT OnSaveStateMessage(WPARAM, LPARAM);
    // The host's WM_OPEN_BOOK_DAY (contract/ToolHost.h).
    afx_msg LRESULT OnOpenBookDay(WPARAM wParam, LPARAM lParam);
    // The host's WM_RELOAD_BOOK (contract/ToolHost.h).
    afx_msg LRESULT OnReloadBook(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // From OpenTool until the window's thread is done with the tool.
    std::atomic<bool> m_bWindowThreadRunning{false};
    // A SaveState of the host's thread is being run here: a box of the save's
    // comes up only once the host has its result, so the host never waits on it.
    bool m_bSaveForHost = false;
    // How many dialogs and message boxes of the tool's are up, one on another.
    std::atomic<int> m_nModalDepth{0};
    // How many notices of its saves and loads the tool has sent the host: a command
    // tells the host whether its own work has said something already.
    int m_nNoticesSent = 0;

    void ChooseFirstMonth();
    // The grid's own keys; true when the message was used up.
    bool HandleGridKey(MSG* msg);
    bool IsGridKeyTarget(HWND hwnd) const;
    bool KeyboardCell(int& bookDay, int& row) const;
    void MoveKeyboardCell(int key, bool control);
    void SelectBookCell(int bookDay, int row, int scrollStep);
    bool EditKeyboardCell(int request);
    int TodayBookDay();
    int LastBookDay() const;
    void KeepKeyboardOnGrid();
    void DrawKeyboardCell(CDC* dc);
    // The selected cell's day record, or null when the selection names no cell of the book.
    DayEntry* SelectedDay();
    void BeginMouseRequest();
    bool HitGridPoint(CPoint point); // a client point on a cell of the book
    void EditOnHit(CPoint point, int request);
    void CommitAmount();
    // Runs a dialog or message box with m_bModal set while it is up. A box may
    // stand on a dialog (a save's message while the host saves under a dialog):
    // m_bModal falls back to 0 only when the last of them has closed.
    template <class Show> auto Modal(Show show) {
        struct Up {
            CMonthBookTool& tool;
            explicit Up(CMonthBookTool& t) : tool(t) {
                tool.m_nModalDepth.fetch_add(1);
                tool.m_bModal = 1;
            }
            ~Up() {
                if (tool.m_nModalDepth.fetch_sub(1) == 1) tool.m_bModal = 0;
            }
        } up(*this);
        return show();
    }
    void CloseOpenEdit();
    // Opens year/month as the Open command opens the month chosen in its dialog;
    // the load's result.
    int OpenMonth(int year, int month);
    // Tells the host what a book command did (WM_TOOL_BOOKCOMMAND), for the month
    // the tool shows now; noticesBefore: m_nNoticesSent when the command began.
    void TellCommandDone(BookCommandDone done, int noticesBefore);
    // Scrolls book day bookDay into view and selects its cell of row as a click does.
    void ShowBookDay(int bookDay, int row);
    BookSettings CurrentSettings() const;
    void ApplySettings(const BookSettings& settings);
    void ShowMonthLabel();
    void ShowFromFirstDay();
    void InvalidateGrid() { ::InvalidateRect(m_hWnd, &m_rcGridWnd, FALSE); }
    int SaveStateHere();
    // Writes the open month when something in it changed or its file is gone;
    // otherwise the file already holds the book and is left as it is (1 all the same).
    int SaveOpenBook();
    bool MonthFileExists(int year, int month);
};
