// The grid from the keyboard alone: the selected cell moves, typing starts an
// amount, Shift+F10 a memo, and the keyboard stays with the grid after an edit.
#include "tests/tool/ToolFixture.h"

namespace {

namespace hl = platform::headless;

struct Where {
    int day, row, firstDay;
    bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Where& w) {
    return out << "day " << w.day << " row " << w.row << " from " << w.firstDay;
}

class GridKeys : public ToolFixture {
protected:
    // A March 2010 book (31 days from Monday the 1st); today is the 3rd, so it
    // opens on its first week with nothing selected.
    void OpenMarch(std::initializer_list<Amount> amounts = {}) {
        host.SetToday(2010, 3, 3);
        WriteBook(2010, 3, 1, 1, 31, amounts);
        OpenTool();
    }
    void Press(int key, int modifier = 0) {
        if (modifier)
            hl::PressKeyWith(modifier, key);
        else
            hl::PressKey(key);
        Idle();
    }
    void Type(const char8_t* text) {
        hl::TypeText(text);
        Idle();
    }
    // The selected cell's book day and row, and the first visible day; day 0 without a selection.
    Where Selected() {
        return Read<Where>([&] {
            const MonthBook& b = tool->m_book;
            const int day = ::IsRectEmpty(&b.m_rcSel) ? 0 : tool->m_nFirstDay + b.m_nSelCol;
            return Where{day, day ? b.m_nSelRow : 0, tool->m_nFirstDay};
        });
    }
    int State() {
        return Read<int>([&] { return tool->m_nEditState; });
    }
    int AmountOf(int day, int row) {
        return Read<int>([&] { return tool->m_book.m_days[day - 1].nAmount[row]; });
    }
    HWND AmountEdit() const { return ::GetDlgItem(window, IDC_AMOUNT_EDIT); }
    std::string EditorText() const {
        char text[64] = {};
        ::GetWindowText(AmountEdit(), text, sizeof text);
        return text;
    }
    // Pixels of the dotted frame a focus rectangle leaves on the cell's band
    // colour, along the top of the cell's interior.
    int FocusDots(int column, int row) {
        Look();
        const int left = 120 + 74 * column, top = 32 + 30 * row;
        const std::uint32_t band = GridPixel(left + 40, top + 3);
        int dots = 0;
        for (int x = left + 2; x < left + 70; ++x) dots += GridPixel(x, top + 1) != band;
        return dots;
    }
};

struct MoveCase {
    int key;
    int modifier;
    int day, row, firstDay; // what is selected after it, and the first visible day
};

TEST_F(GridKeys, TheSelectionMovesCellByCellAndTheViewScrollsByTheBarsSteps) {
    OpenMarch();
    ASSERT_EQ(Selected().day, 0);
    const MoveCase moves[] = {
        {VK_DOWN, 0, 3, 0, 1},          // the first key selects today's cell
        {VK_RIGHT, 0, 4, 0, 1},         //
        {VK_RIGHT, 0, 5, 0, 1},         //
        {VK_RIGHT, 0, 6, 0, 1},         //
        {VK_RIGHT, 0, 7, 0, 1},         // the last visible day
        {VK_RIGHT, 0, 8, 0, 3},         // out of view: the bar's line step, two days
        {VK_DOWN, 0, 8, 1, 3},          //
        {VK_UP, 0, 8, 0, 3},            //
        {VK_UP, 0, 8, 0, 3},            // the first row stays
        {VK_NEXT, 0, 15, 0, 10},        // a week on, the page step
        {VK_END, 0, 31, 0, 28},         // the book's last day, paged to the bar's limit
        {VK_RIGHT, 0, 31, 0, 28},       // never past it, nor onto an empty column
        {VK_NEXT, 0, 31, 0, 28},        //
        {VK_DOWN, 0, 31, 1, 28},        //
        {VK_PRIOR, 0, 24, 1, 21},       // a week back
        {VK_LEFT, 0, 23, 1, 21},        //
        {VK_HOME, 0, 1, 1, 1},          // the first day, the same row
        {VK_LEFT, 0, 1, 1, 1},          //
        {VK_END, 0, 31, 1, 28},         //
        {VK_HOME, VK_CONTROL, 1, 0, 1}, // the first day's first row
    };
    for (const MoveCase& m : moves) {
        Press(m.key, m.modifier);
        EXPECT_EQ(Selected(), (Where{m.day, m.row, m.firstDay})) << "key " << m.key;
        EXPECT_EQ(State(), ES_PREVIEW);
    }
    // The scroll bar shows where the view went.
    Press(VK_END);
    EXPECT_EQ(::GetScrollPos(::GetDlgItem(window, IDC_SCROLLBAR), SB_CTL), 28);
}

TEST_F(GridKeys, TheFirstKeyTakesTheFirstVisibleDayWhenTodayIsOutOfView) {
    OpenMarch();
    // Scrolled by the bar to days 5 to 11: today, the 3rd, is not shown.
    OnToolThread([&] { ::SendMessage(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0); });
    Press(VK_RIGHT);
    EXPECT_EQ(Selected(), (Where{5, 0, 5}));
}

TEST_F(GridKeys, TheMemoPreviewFollowsTheSelection) {
    OpenMarch({{3, 0, 100, "コーヒー"}});
    HWND popup = Read<HWND>([&] { return tool->m_cellEditDlg.m_hWnd; });
    Press(VK_DOWN); // today's cell, whose memo shows
    EXPECT_TRUE(::IsWindowVisible(popup));
    Press(VK_DOWN);
    EXPECT_FALSE(::IsWindowVisible(popup));
}

// The day's job: digits and Return, an arrow to the next cell, with nothing
// pressed on a toolbar button on the way.
TEST_F(GridKeys, TypingOnTheSelectedCellStartsAnAmountAndTheKeyboardStaysWithTheGrid) {
    OpenMarch({{4, 1, 1000}});
    Press(VK_DOWN); // day 3, row 0
    Type(u8"500");
    EXPECT_EQ(State(), ES_AMOUNT);
    EXPECT_EQ(::GetFocus(), AmountEdit());
    EXPECT_EQ(EditorText(), "500");
    Press(VK_RETURN);
    EXPECT_EQ(AmountOf(3, 0), 500);
    EXPECT_EQ(State(), ES_IDLE);
    // The Return became a Tab and left the editor; the focus is the window's
    // own, so Space presses no button: no New dialog comes up.
    EXPECT_EQ(::GetFocus(), window);
    Press(VK_SPACE);
    EXPECT_EQ(Read<int>([&] { return static_cast<int>(tool->m_bModal); }), 0);
    EXPECT_EQ(::GetActiveWindow(), window);

    // The arrow goes on from the cell just typed into.
    Press(VK_RIGHT);
    EXPECT_EQ(Selected(), (Where{4, 0, 1}));
    // Full-width digits and signs as the input method commits them, one relative.
    Type(u8"１２");
    Press(VK_RETURN);
    EXPECT_EQ(AmountOf(4, 0), 12);
    Press(VK_DOWN);
    Type(u8"＋＋５");
    EXPECT_EQ(EditorText(), "＋＋５");
    Press(VK_RETURN);
    EXPECT_EQ(AmountOf(4, 1), 1005);
    // F2 opens the cell's amount with the caret at its end.
    Press(VK_DOWN);
    Press(VK_UP);
    Press(VK_F2);
    EXPECT_EQ(EditorText(), "1005");
    DWORD start = 0, end = 0;
    ::SendMessage(AmountEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
    Type(u8"0");
    Press(VK_ESCAPE); // Escape still discards
    EXPECT_EQ(AmountOf(4, 1), 1005);
    EXPECT_EQ(::GetFocus(), window);
    // A digit typed on the cell the keyboard left, still framed, edits it again.
    Type(u8"7");
    Press(VK_RETURN);
    EXPECT_EQ(AmountOf(4, 1), 7);

    // A letter starts nothing; Return on a selected cell still does nothing.
    Press(VK_RIGHT);
    Type(u8"a");
    EXPECT_EQ(State(), ES_PREVIEW);
    Type(u8"あ");
    EXPECT_EQ(State(), ES_PREVIEW);
    Press(VK_RETURN);
    EXPECT_EQ(State(), ES_PREVIEW);
    EXPECT_EQ(Read<bool>([&] { return tool->m_bEdited; }), true); // the typed cells go with the save
}

TEST_F(GridKeys, ShiftF10AndTheContextMenuKeyOpenTheMemoEditorOnTheSelectedCell) {
    OpenMarch();
    HWND popup = Read<HWND>([&] { return tool->m_cellEditDlg.m_hWnd; });
    HWND memo = ::GetDlgItem(popup, IDC_CELL_EDIT);
    // Nothing selected and no keyboard used: the keys do nothing.
    Press(VK_F10, VK_SHIFT);
    EXPECT_EQ(State(), ES_IDLE);

    Press(VK_DOWN);
    Press(VK_F10, VK_SHIFT);
    EXPECT_EQ(State(), ES_MEMO);
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(::GetFocus(), memo);
    Type(u8"ランチ");
    // Confirmed with the OK button's own key: the focus on it, Space presses it.
    OnToolThread([&] { ::SetFocus(::GetDlgItem(popup, IDOK)); });
    Press(VK_SPACE);
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_STREQ(Read<std::string>([&] { return std::string(tool->m_book.m_days[2].szMemo[0]); }).c_str(),
                 "ランチ");
    // Back in the tool window the keyboard is the grid's, not a toolbar button's.
    EXPECT_EQ(::GetActiveWindow(), window);
    EXPECT_EQ(::GetFocus(), window);

    Press(VK_DOWN);
    Press(VK_APPS);
    EXPECT_EQ(State(), ES_MEMO);
    Press(VK_ESCAPE); // Escape cancels it, as ever
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_STREQ(Read<std::string>([&] { return std::string(tool->m_book.m_days[2].szMemo[1]); }).c_str(),
                 "");
}

// The cell the keyboard left keeps a focus rectangle once a key has moved the
// selection; with the mouse alone an edit's end leaves none, as ever.
TEST_F(GridKeys, TheKeyboardsCellShowsItsFocusOnlyOnceTheKeyboardMovedTheSelection) {
    OpenMarch();
    ClickCell(2, 3); // day 4, row 2: selected by a click, framed as a selection
    EXPECT_GT(FocusDots(3, 2), 10);
    ClickCell(2, 3);
    Type(u8"300");
    Press(VK_RETURN);
    EXPECT_EQ(AmountOf(4, 2), 300);
    EXPECT_EQ(FocusDots(3, 2), 0);

    Press(VK_DOWN); // the keyboard goes on from there
    EXPECT_EQ(Selected(), (Where{4, 3, 1}));
    Type(u8"20");
    Press(VK_RETURN);
    EXPECT_EQ(Selected().day, 0); // the edit's end clears the selection, as specified
    EXPECT_GT(FocusDots(3, 3), 10);
    EXPECT_EQ(FocusDots(3, 2), 0);
}

TEST_F(GridKeys, CtrlSAsksTheHostToSaveAndCommitsAnAmountBeingTyped) {
    OpenMarch();
    Press(VK_DOWN);
    Type(u8"250");
    hostLog.Take();
    Press('S', VK_CONTROL);
    EXPECT_EQ(AmountOf(3, 0), 250);
    EXPECT_EQ(State(), ES_IDLE);
    EXPECT_EQ(hostLog.Take(), std::vector<std::string>{"1141 23"});
    EXPECT_EQ(::GetFocus(), window);
}

} // namespace
