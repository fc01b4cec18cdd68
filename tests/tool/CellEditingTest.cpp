// Editing the ledger's cells as a user does: clicks on cells, typed text, keys.
#include "book/MonthBookFile.h"
#include "platform/controls/EditControl.h"
#include "tests/tool/ToolFixture.h"

#include <climits>

namespace {

namespace hl = platform::headless;

class CellEditing : public ToolFixture {
protected:
    // A March 2010 book (31 days from Monday the 1st), opened on its first week.
    void OpenMarch(std::initializer_list<Amount> amounts) {
        host.SetToday(2010, 3, 3);
        WriteBook(2010, 3, 1, 1, 31, amounts);
        OpenTool();
    }
    int AmountOf(int day, int row) {
        return Read<int>([&] { return tool->m_book.m_days[day - 1].nAmount[row]; });
    }
    std::string MemoOf(int day, int row) {
        return Read<std::string>([&] { return std::string(tool->m_book.m_days[day - 1].szMemo[row]); });
    }
    int State() {
        return Read<int>([&] { return tool->m_nEditState; });
    }
    HWND AmountEdit() const { return ::GetDlgItem(window, IDC_AMOUNT_EDIT); }
    HWND Popup() {
        return Read<HWND>([&] { return tool->m_cellEditDlg.m_hWnd; });
    }
    std::string Text(HWND hwnd) const {
        char text[256] = {};
        ::GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    // Two clicks on a cell: the first selects it, the second opens the amount
    // editor. A first click on the cell selected already edits at once.
    void OpenAmountEditor(int r, int k) {
        ClickCell(r, k);
        if (State() != ES_AMOUNT) ClickCell(r, k);
        ASSERT_EQ(State(), ES_AMOUNT);
    }
};

struct EntryCase {
    const char8_t* typed; // as the user types it
    int expected;         // from 1000
};

TEST_F(CellEditing, AnAmountEntryIsReadAsTheUserMeantIt) {
    const EntryCase cases[] = {
        {u8"++500", 1500},
        {u8"--500", 500},
        {u8"+500", 500},
        {u8"1,000", 1000},
        {u8"１，０００", 1000},
        {u8"＋＋５００", 1500},
        {u8"", 0},
        {u8"500円", 500},
        {u8"abc", 0},
        {u8"  -75", -75},
        {u8"99999999999", INT_MAX}, // beyond the range: clamped, never wrapped
        {u8"++2147483647", INT_MAX},
    };
    const std::initializer_list<ToolFixture::Amount> amounts = {
        {1, 0, 1000}, {1, 1, 1000}, {1, 2, 1000}, {1, 3, 1000}, {1, 4, 1000},  {1, 5, 1000},
        {1, 6, 1000}, {1, 7, 1000}, {1, 8, 1000}, {1, 9, 1000}, {1, 10, 1000}, {1, 11, 1000},
    };
    OpenMarch(amounts);
    int row = 0;
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.typed));
        OpenAmountEditor(row, 0);
        EXPECT_EQ(Text(AmountEdit()), "1000");
        if (*c.typed) {
            hl::TypeText(c.typed); // replaces the selected text
        } else {
            hl::PressKey(VK_DELETE);
        }
        hl::PressKey(VK_RETURN);
        Idle();
        EXPECT_EQ(State(), ES_IDLE);
        EXPECT_FALSE(::IsWindowVisible(AmountEdit()));
        EXPECT_EQ(AmountOf(1, row), c.expected);
        // The day's and the item's totals follow at once.
        EXPECT_EQ(Read<long long>([&] { return tool->m_book.m_anItemTotal[row]; }), c.expected);
        ++row;
    }
    // Two amounts of INT_MAX among them: the day total holds their sum whole.
    long long dayTotal = 1000LL * 12;
    for (int r = 0; r < row; ++r) dayTotal += AmountOf(1, r) - 1000LL;
    EXPECT_GT(dayTotal, INT_MAX);
    EXPECT_EQ(Read<long long>([&] { return tool->m_book.m_anDayTotal[0]; }), dayTotal);
}

TEST_F(CellEditing, HowAnAmountEditEnds) {
    OpenMarch({{1, 0, 1000}, {2, 0, 1000}, {3, 0, 1000}, {4, 0, 1000}});
    // A relative entry committed by a click elsewhere in the grid is applied once.
    OpenAmountEditor(0, 0);
    hl::TypeText("++500");
    ClickCell(5, 5);
    EXPECT_EQ(AmountOf(1, 0), 1500);
    EXPECT_EQ(State(), ES_PREVIEW); // the click's own request follows
    // Escape discards and closes the editor.
    OpenAmountEditor(0, 1);
    hl::TypeText("777");
    hl::PressKey(VK_ESCAPE);
    Idle();
    EXPECT_EQ(AmountOf(2, 0), 1000);
    EXPECT_FALSE(::IsWindowVisible(AmountEdit()));
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_TRUE(::IsWindow(window)); // and Escape never closes the tool
    // A scroll request discards.
    OpenAmountEditor(0, 2);
    hl::TypeText("777");
    RECT bar;
    ::GetWindowRect(::GetDlgItem(window, IDC_SCROLLBAR), &bar);
    hl::Click(bar.right - 5, (bar.top + bar.bottom) / 2); // the right arrow
    Idle();
    EXPECT_EQ(AmountOf(3, 0), 1000);
    EXPECT_EQ(Read<int>([&] { return tool->m_nFirstDay; }), 3);
    EXPECT_FALSE(::IsWindowVisible(AmountEdit()));
    // Switching to another window commits through the focus loss; the posted
    // close then finds nothing open.
    OpenAmountEditor(0, 1); // book day 4 now
    hl::TypeText("42");
    Idle();
    ui.Run([&] {
        ::ShowWindow(hostWindow.m_hWnd, SW_SHOW);
        ::SetActiveWindow(hostWindow.m_hWnd);
    });
    Idle();
    EXPECT_EQ(AmountOf(4, 0), 42);
    EXPECT_EQ(State(), ES_IDLE);
}

TEST_F(CellEditing, TheAmountEditorCoversTheCellAndShowsItsAmount) {
    OpenMarch({{2, 3, -250}});
    // Right after opening the selection is row 0, column 0: one click there edits.
    ClickCell(0, 0);
    EXPECT_EQ(State(), ES_AMOUNT);
    EXPECT_TRUE(::IsWindowVisible(AmountEdit()));
    EXPECT_EQ(Text(AmountEdit()), ""); // 0 shows as an empty field
    EXPECT_EQ(::GetFocus(), AmountEdit());
    // A double click shows the preview on its first click and edits on its second.
    const POINT p = CellPoint(3, 1);
    hl::DoubleClick(p.x, p.y);
    Idle();
    EXPECT_EQ(State(), ES_AMOUNT);
    EXPECT_EQ(Text(AmountEdit()), "-250");
    DWORD start = 0, end = 0;
    ::SendMessage(AmountEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
    RECT r;
    ::GetWindowRect(AmountEdit(), &r);
    const POINT cell = GridPoint(120 + 74 * 1 + 1, 32 + 30 * 3 + 1);
    EXPECT_EQ(r.left, cell.x);
    EXPECT_EQ(r.top, cell.y);
    EXPECT_EQ(r.right - r.left, 73);
    EXPECT_EQ(r.bottom - r.top, 29);
    SavePng("ledger_amount_editor.png");
}

TEST_F(CellEditing, MemosArePreviewedAndEditedInThePopup) {
    OpenMarch({{1, 2, 0, "ケーキ"}, {2, 4, 0, "本"}});
    // A first click previews the memo beside the cell, without taking the focus.
    ClickCell(2, 0);
    EXPECT_EQ(State(), ES_PREVIEW);
    const HWND popup = Popup();
    EXPECT_TRUE(::IsWindowVisible(popup));
    RECT r;
    ::GetWindowRect(popup, &r);
    const POINT corner = GridPoint(120, 32 + 30 * 2);
    EXPECT_EQ(r.left, corner.x + 76);
    EXPECT_EQ(r.top, corner.y);
    EXPECT_EQ(::GetActiveWindow(), window);
    SavePng("ledger_memo_preview.png");

    // A right click opens the editor; a right click on another cell discards that edit.
    ClickCell(2, 0, 1);
    EXPECT_EQ(State(), ES_MEMO);
    hl::TypeText("X");
    ClickCell(4, 1, 1);
    Idle();
    EXPECT_EQ(MemoOf(1, 2), "ケーキ");
    EXPECT_EQ(State(), ES_MEMO);
    const HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    EXPECT_EQ(Text(edit), "本");
    // Switching to another window keeps the editor and its text; OK later stores it.
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    hl::TypeText(u8"雑誌");
    Idle(); // typed before the switch
    ui.Run([&] {
        ::ShowWindow(hostWindow.m_hWnd, SW_SHOW);
        ::SetActiveWindow(hostWindow.m_hWnd);
    });
    Idle();
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(State(), ES_MEMO);
    RECT ok;
    ::GetWindowRect(::GetDlgItem(popup, IDOK), &ok);
    hl::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    Idle();
    EXPECT_EQ(MemoOf(2, 4), "雑誌");
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_FALSE(::IsWindowVisible(popup));
    // Escape in the editor discards.
    ClickCell(4, 1, 1);
    hl::TypeText("Y");
    hl::PressKey(VK_ESCAPE);
    Idle();
    EXPECT_EQ(MemoOf(2, 4), "雑誌");
    EXPECT_FALSE(::IsWindowVisible(popup));
    EXPECT_EQ(State(), ES_IDLE);
}

// Typing into an existing memo adds to its end, at the editor's first opening
// and at later ones, and the caret stands after the whole text.
TEST_F(CellEditing, TypingIntoAMemoAddsToItsEnd) {
    OpenMarch({{1, 2, 0, "ケーキ"}, {2, 4, 0, "本"}});
    const HWND popup = Popup();
    const HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    const struct {
        int row, column, day;
        const char8_t* typed;
        const char* expected; // Shift-JIS, as the book holds it
    } cases[] = {
        {2, 0, 1, u8"代", "ケーキ代"},
        {4, 1, 2, u8"と雑誌", "本と雑誌"},
        {2, 0, 1, u8" 500円", "ケーキ代 500円"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.typed));
        ClickCell(c.row, c.column, 1);
        ASSERT_EQ(State(), ES_MEMO);
        EXPECT_EQ(::GetFocus(), edit);
        const int length = ::GetWindowTextLength(edit);
        DWORD start = 0, end = 0;
        ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, static_cast<DWORD>(length));
        EXPECT_EQ(end, static_cast<DWORD>(length));
        hl::TypeText(c.typed);
        Idle();
        RECT ok;
        ::GetWindowRect(::GetDlgItem(popup, IDOK), &ok);
        hl::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        Idle();
        EXPECT_EQ(MemoOf(c.day, c.row), c.expected);
    }
}

// The memo editor from the keyboard: Tab leaves the memo for OK, as in any
// dialog, and Space on OK confirms; the tab itself never reaches the memo.
TEST_F(CellEditing, TabReachesOkAndSpaceConfirmsTheMemo) {
    OpenMarch({});
    const HWND popup = Popup();
    const HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    ClickCell(3, 0, 1);
    ASSERT_EQ(State(), ES_MEMO);
    hl::TypeText("abc");
    hl::PressKey(VK_TAB);
    Idle();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(popup, IDOK));
    EXPECT_EQ(Text(edit), "abc");
    hl::TypeText("x"); // on the button: nothing
    hl::PressKey(VK_SPACE);
    Idle();
    EXPECT_EQ(MemoOf(1, 3), "abc");
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_FALSE(::IsWindowVisible(popup));
}

// A character a month file cannot hold is refused as it is typed, with a beep and
// a balloon that says why; the rest of the memo is kept.
TEST_F(CellEditing, AMemoRefusesWhatShiftJisCannotHoldAndSaysWhy) {
    OpenMarch({});
    const HWND popup = Popup();
    const HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    ClickCell(3, 0, 1);
    ASSERT_EQ(State(), ES_MEMO);
    hl::TakeBeeps();
    hl::TypeText(u8"寿司🍣とCafé①");
    Idle();
    EXPECT_EQ(Text(edit), "寿司とCaf①");
    EXPECT_EQ(hl::TakeBeeps().size(), 2u);
    EXPECT_EQ(BalloonOf(edit), "Shift-JISで保存できない文字は入力できません");
    RECT ok;
    ::GetWindowRect(::GetDlgItem(popup, IDOK), &ok);
    hl::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    Idle();
    EXPECT_EQ(MemoOf(1, 3), "寿司とCaf①");
    EXPECT_EQ(BalloonOf(edit), ""); // gone with the editor
    // Plain text neither beeps nor says anything.
    ClickCell(3, 0, 1);
    hl::TypeText(u8"と");
    Idle();
    EXPECT_TRUE(hl::TakeBeeps().empty());
    EXPECT_EQ(BalloonOf(edit), "");
}

struct ScrollCase {
    int from;
    int code;
    int thumb;
    int to;
};

TEST_F(CellEditing, ScrollingMovesTheFirstVisibleDay) {
    OpenMarch({});
    const ScrollCase cases[] = {
        {27, SB_LINERIGHT, 0, 28}, {2, SB_LINELEFT, 0, 1},     {10, SB_LINERIGHT, 0, 12},
        {10, SB_PAGERIGHT, 0, 17}, {25, SB_PAGERIGHT, 0, 28},  {10, SB_PAGELEFT, 0, 3},
        {5, SB_PAGELEFT, 0, 1},    {3, SB_THUMBTRACK, 20, 20}, {3, SB_THUMBPOSITION, 9, 9},
        {12, SB_ENDSCROLL, 0, 12},
    };
    const HWND bar = ::GetDlgItem(window, IDC_SCROLLBAR);
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.from);
        SCOPED_TRACE(c.code);
        OnToolThread([&] {
            tool->m_nFirstDay = c.from;
            ::SetScrollPos(bar, SB_CTL, c.from, FALSE);
        });
        ::SendMessage(window, WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(Read<int>([&] { return tool->m_nFirstDay; }), c.to);
        EXPECT_EQ(::GetScrollPos(bar, SB_CTL), c.to);
    }
    // Dragging the thumb scrolls live, before the button is released.
    OnToolThread([&] {
        tool->m_nFirstDay = 1;
        ::SetScrollPos(bar, SB_CTL, 1, TRUE);
    });
    Idle();
    RECT r;
    ::GetWindowRect(bar, &r);
    const int y = (r.top + r.bottom) / 2;
    hl::MouseDown(r.left + 20, y);
    hl::MoveMouse(r.left + 200, y);
    Idle();
    const int dragged = Read<int>([&] { return tool->m_nFirstDay; });
    EXPECT_GT(dragged, 1);
    hl::MouseUp(r.left + 200, y);
    Idle();
    EXPECT_EQ(Read<int>([&] { return tool->m_nFirstDay; }), dragged);
}

TEST_F(CellEditing, WithoutABookNothingScrollsAndNoCellIsHit) {
    host.SetToday(2010, 3, 3);
    OpenTool(); // no file for March or February
    ASSERT_EQ(Read<int>([&] { return tool->m_nFirstDay; }), BOOK_MISSING);
    const HWND bar = ::GetDlgItem(window, IDC_SCROLLBAR);
    ::SendMessage(window, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(Read<int>([&] { return tool->m_nFirstDay; }), BOOK_MISSING);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 1);
    ClickCell(0, 0);
    ClickCell(0, 0);
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_FALSE(::IsWindowVisible(AmountEdit()));
    SavePng("ledger_status_missing.png");
}

// The everyday edit, end to end: two clicks, a full-width relative entry, Return,
// the window closed; the month file holds the new amount and its totals.
TEST_F(CellEditing, AnEntryReachesTheMonthFileWhenTheWindowCloses) {
    OpenMarch({{2, 6, 1200}, {2, 7, 300}});
    OpenAmountEditor(6, 1);
    hl::TypeText(u8"＋＋５００");
    hl::PressKey(VK_RETURN);
    Idle();
    CloseTool();
    MonthBook saved;
    saved.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(saved, host, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[1].nAmount[6], 1700);
    EXPECT_EQ(saved.m_days[1].nAmount[7], 300);
    EXPECT_EQ(saved.m_anDayTotal[1], 2000);
    EXPECT_EQ(saved.m_anItemTotal[6], 1700);
}

} // namespace

namespace {

// The host's save, called from its own thread while the window is open, runs on
// the window's thread: the entry made there is in the file, with the position.
TEST_F(CellEditing, TheHostsSaveWritesWhatWasEntered) {
    OpenMarch({});
    OpenAmountEditor(2, 3);
    hl::TypeText(u8"640");
    hl::PressKey(VK_RETURN);
    Idle();
    EXPECT_EQ(tool->SaveState(), 1);
    MonthBook saved;
    saved.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(saved, host, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[3].nAmount[2], 640);
    EXPECT_EQ(host.Setting(23, "WndPosX"), "0");
    EXPECT_TRUE(::IsWindow(window)); // the save leaves the window as it is
}

} // namespace
