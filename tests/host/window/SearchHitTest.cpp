// A search hit in the host window opens its day in the real Kuribox.dll, on the
// headless display: the right book month, the day scrolled into view, the cell
// selected, as the tool's state and its pixels show.
#include "book/MonthBookFile.h"
#include "platform/display/Headless.h"
#include "platform/window/Input.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/support/BookBuilder.h"
#include "tool/MonthBookTool.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>

namespace {

namespace headless = platform::headless;

struct Cell {
    int day, row, amount;
    const char* memo;
};

enum class Gesture { DoubleClick, Return };

class SearchHitTest : public HostWindowFixture {
protected:
    // Read while every thread is idle: the tool's members belong to its window's thread.
    CMonthBookTool& Tool() { return static_cast<CMonthBookTool&>(session->Tool()); }

    // A book of dayCount days from startDay of year/month, the built-in names.
    void WriteBook(int year, int month, int startDay, int dayCount, std::initializer_list<Cell> cells) {
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        BookBuilder book(startDay, dayCount);
        book.Weekday(HostCalendar::Weekday(Date{year, month, startDay}));
        for (const Cell& cell : cells) book.Cell(cell.day, cell.row, cell.amount, cell.memo);
        ASSERT_EQ(book.Write(bookServices, year, month), BookSaveResult::Written);
    }

    void Search(const char* sjis) {
        ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, sjis);
        ClickAt(Control(IDC_HOST_SEARCH));
    }

    std::string Line(int index) const {
        char line[256] = {};
        ::SendMessage(Control(IDC_HOST_RESULTS), LB_GETTEXT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(line));
        return line;
    }

    // The screen point in the middle of the list's line (the list scrolled to its top).
    POINT LinePoint(int index) const {
        const HWND list = Control(IDC_HOST_RESULTS);
        const int height = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        POINT p{20, index * height + height / 2};
        ::ClientToScreen(list, &p);
        return p;
    }

    void OpenLine(int index, Gesture gesture = Gesture::DoubleClick) {
        const POINT p = LinePoint(index);
        if (gesture == Gesture::DoubleClick) {
            headless::DoubleClick(p.x, p.y);
        } else {
            headless::Click(p.x, p.y); // selects the line and focuses the list
            PassTime(500);             // not a double click with the next
            headless::PressKey(VK_RETURN);
        }
        PassTime(200);
    }

    struct Shown {
        int year, month, firstDay, row, column, editState;
        bool operator==(const Shown&) const = default;
    };
    Shown ToolShows() {
        CMonthBookTool& tool = Tool();
        return Shown{tool.m_book.m_nBookYear, tool.m_book.m_nBookMonth, tool.m_nFirstDay,
                     tool.m_book.m_nSelRow,   tool.m_book.m_nSelCol,    tool.m_nEditState};
    }

    // The screen point of a grid image point of the tool window.
    POINT GridPoint(int x, int y) const {
        POINT p{45 + x, 18 + y};
        ::ClientToScreen(ToolWindow(), &p);
        return p;
    }
    // Types an amount into the tool's cell (row, column) and ends it with Return:
    // the first click selects the cell, the second opens its editor.
    void TypeAmount(int row, int column, const char* digits) {
        for (int i = 0; i < 2; ++i) {
            const POINT p = GridPoint(120 + 74 * column + 37, 32 + 30 * row + 15);
            headless::Click(p.x, p.y);
            PassTime(20);
        }
        headless::TypeText(digits);
        headless::PressKey(VK_RETURN);
        PassTime(20);
    }

    // How many pixels along the inner top line of cell (row, column) have the cell's
    // own colour (taken inside it, clear of text and memo mark): all 62 of them on a
    // cell that is not selected, about half where the dotted focus frame runs.
    int PlainTopLine(const platform::Surface& picture, int row, int column) const {
        const int x = 120 + 74 * column, y = 32 + 30 * row;
        const POINT inside = GridPoint(x + 40, y + 4);
        const std::uint32_t fill = picture.Pixel(inside.x, inside.y) & 0xFFFFFF;
        int plain = 0;
        for (int dx = 10; dx < 72; ++dx) {
            const POINT p = GridPoint(x + dx, y + 1);
            plain += (picture.Pixel(p.x, p.y) & 0xFFFFFF) == fill;
        }
        return plain;
    }
    // Pixels of another colour than the cell's own where its amount is written.
    int AmountInk(const platform::Surface& picture, int row, int column) const {
        const int x = 120 + 74 * column, y = 32 + 30 * row;
        const POINT inside = GridPoint(x + 40, y + 4);
        const std::uint32_t fill = picture.Pixel(inside.x, inside.y) & 0xFFFFFF;
        int ink = 0;
        for (int dy = 8; dy < 26; ++dy) {
            for (int dx = 10; dx < 72; ++dx) {
                const POINT p = GridPoint(x + dx, y + dy);
                ink += (picture.Pixel(p.x, p.y) & 0xFFFFFF) != fill;
            }
        }
        return ink;
    }

    // The tool shows the selected cell drawn as selected and its amount in it; the
    // cell below it, empty, plain.
    void ExpectDrawnSelected(int row, int column) {
        const platform::Surface picture = headless::Snapshot();
        const int selected = PlainTopLine(picture, row, column);
        EXPECT_GT(selected, 10);
        EXPECT_LT(selected, 52);
        EXPECT_EQ(PlainTopLine(picture, row + 1, column), 62);
        EXPECT_GT(AmountInk(picture, row, column), 20);
        EXPECT_EQ(AmountInk(picture, row + 1, column), 0);
    }
};

class SearchHitGestureTest : public SearchHitTest, public ::testing::WithParamInterface<Gesture> {};

// With the tool not open yet: it opens (on today's month), then shows the hit's.
TEST_P(SearchHitGestureTest, AHitOpensTheToolOnItsMonthAndDay) {
    WriteBook(2010, 3, 1, 31, {{2, 0, 100, ""}});
    WriteBook(2010, 2, 1, 28, {{17, 5, 1200, "カラオケ大会"}});
    Search("カラオケ");
    ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 1);
    ASSERT_EQ(ToolWindow(), nullptr);

    OpenLine(0, GetParam());
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ToolWindow()));
    EXPECT_EQ(::GetActiveWindow(), ToolWindow());
    // Day 17 is shown in the week from day 14, in its fourth column.
    EXPECT_EQ(ToolShows(), (Shown{2010, 2, 14, 5, 3, ES_PREVIEW}));
    EXPECT_EQ(::GetScrollPos(::GetDlgItem(ToolWindow(), IDC_SCROLLBAR), SB_CTL), 14);
    char label[64] = {};
    ::GetDlgItemText(ToolWindow(), IDC_MONTH_LABEL, label, sizeof label);
    EXPECT_STREQ(label, "2010年 2月");
    EXPECT_EQ(Status(), "2010年2月のおこづかい帳で開きました");
    ExpectDrawnSelected(5, 3);
}

INSTANTIATE_TEST_SUITE_P(ByGesture, SearchHitGestureTest,
                         ::testing::Values(Gesture::DoubleClick, Gesture::Return));

// The tool has another month open, with an amount typed and not saved: it is saved
// before the hit's month is opened. Another hit of the open month only scrolls.
TEST_F(SearchHitTest, TheOpenMonthIsSavedBeforeTheHitsMonthOpens) {
    WriteBook(2010, 3, 1, 31, {{2, 0, 100, "ガソリン"}});
    WriteBook(2010, 2, 1, 28, {{27, 7, 3000, "ガソリン満タン"}});
    ClickAt(Control(IDC_HOST_OPEN_TOOL));
    ASSERT_NE(ToolWindow(), nullptr);
    ASSERT_EQ(ToolShows().firstDay, 14); // today's week
    TypeAmount(2, 0, "555");             // 3/14

    Search("ガソリン");
    ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(Line(0), "2010/02/27 [ ガソリン ] : 3000\tガソリン満タン");
    OpenLine(0);
    EXPECT_EQ(ToolShows(), (Shown{2010, 2, 21, 7, 6, ES_PREVIEW}));
    MonthBook march;
    ASSERT_EQ(ReadMonthBook(march, bookServices, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(march.m_days[13].nAmount[2], 555);
    ExpectDrawnSelected(7, 6);

    // Back to March, day 2: the book is read again, the first week shown.
    OpenLine(1);
    EXPECT_EQ(ToolShows(), (Shown{2010, 3, 1, 0, 1, ES_PREVIEW}));
    EXPECT_EQ(Tool().m_book.m_days[13].nAmount[2], 555);
}

// A book that starts on the 25th runs into the following month: its hit is dated
// there, and opens the earlier month's book, not the following month's.
TEST_F(SearchHitTest, AHitDatedInTheFollowingMonthOpensTheEarlierBook) {
    WriteBook(2010, 1, 25, 31, {{10, 7, 3000, "ガソリン"}}); // 25 January to 24 February
    WriteBook(2010, 2, 25, 28, {{3, 7, 3000, "ガソリン"}});  // 27 February
    Search("ガソリン");
    ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(Line(0), "2010/02/03 [ ガソリン ] : 3000\tガソリン");
    OpenLine(0);
    EXPECT_EQ(ToolShows(), (Shown{2010, 1, 7, 7, 3, ES_PREVIEW}));
    OpenLine(1);
    EXPECT_EQ(ToolShows(), (Shown{2010, 2, 1, 7, 2, ES_PREVIEW}));
    EXPECT_EQ(Status(), "2010年2月のおこづかい帳で開きました");
}

// While the tool shows a dialog, the request is not taken: the book stays, and the
// host says why. Once the dialog has closed, the same request is taken.
TEST_F(SearchHitTest, TheToolIgnoresTheRequestWhileItsDialogIsUp) {
    constexpr int kBookInfoButton = 1086;
    WriteBook(2010, 3, 1, 31, {});
    WriteBook(2010, 2, 1, 28, {{17, 5, 1200, "カラオケ"}});
    Search("カラオケ");
    ClickAt(Control(IDC_HOST_OPEN_TOOL));
    ASSERT_NE(ToolWindow(), nullptr);
    ClickAt(::GetDlgItem(ToolWindow(), kBookInfoButton));
    PassTime(200);
    const HWND dialog = ::GetActiveWindow();
    ASSERT_NE(dialog, ToolWindow());
    ASSERT_EQ(Tool().m_bModal, 1);
    const Shown before = ToolShows();

    OpenLine(0);
    EXPECT_EQ(Status(), "くりばこのダイアログを閉じてから開いてください");
    EXPECT_EQ(::GetActiveWindow(), dialog);
    const WPARAM month = OpenBookDayWParam(2010, 2);
    const LPARAM cell = OpenBookDayLParam(17, 5);
    ::PostMessage(ToolWindow(), WM_OPEN_BOOK_DAY, month, cell); // straight to the tool
    PassTime(100);
    EXPECT_EQ(ToolShows(), before);
    EXPECT_TRUE(::IsWindow(dialog));

    ClickAt(::GetDlgItem(dialog, IDCANCEL));
    PassTime(200);
    ASSERT_EQ(Tool().m_bModal, 0);
    ::PostMessage(ToolWindow(), WM_OPEN_BOOK_DAY, month, cell);
    PassTime(100);
    EXPECT_EQ(ToolShows(), (Shown{2010, 2, 14, 5, 3, ES_PREVIEW}));
}

// The request straight to the tool: one outside its ranges is dropped; a month
// without a file is opened as the Open command opens one (the open book saved
// first): its status shown, nothing selected.
TEST_F(SearchHitTest, TheToolDropsBadRequestsAndOpensAMissingMonthAsOpenDoes) {
    WriteBook(2010, 3, 1, 31, {{20, 4, 80, ""}});
    ClickAt(Control(IDC_HOST_OPEN_TOOL));
    ASSERT_NE(ToolWindow(), nullptr);
    const Shown opened = ToolShows();
    ASSERT_EQ(opened.firstDay, 14);
    struct Request {
        int year, month, bookDay, row;
    };
    const Request dropped[] = {{2010, 13, 5, 0}, {2010, 0, 5, 0},  {0, 2, 5, 0},
                               {2010, 2, 0, 0},  {2010, 2, 35, 0}, {2010, 2, 5, 16}};
    for (const Request& r : dropped) {
        ::PostMessage(ToolWindow(), WM_OPEN_BOOK_DAY, OpenBookDayWParam(r.year, r.month),
                      OpenBookDayLParam(r.bookDay, r.row));
        PassTime(20);
        EXPECT_EQ(ToolShows(), opened)
            << r.year << "/" << r.month << " day " << r.bookDay << " row " << r.row;
    }

    TypeAmount(4, 6, "90"); // 3/20
    ::PostMessage(ToolWindow(), WM_OPEN_BOOK_DAY, OpenBookDayWParam(2009, 5), OpenBookDayLParam(5, 0));
    PassTime(50);
    EXPECT_EQ(Tool().m_book.m_nBookYear, 2009);
    EXPECT_EQ(Tool().m_book.m_nBookMonth, 5);
    EXPECT_EQ(Tool().m_nFirstDay, BOOK_MISSING);
    EXPECT_EQ(Tool().m_book.m_rcSel.right, 0); // nothing selected
    char label[64] = {};
    ::GetDlgItemText(ToolWindow(), IDC_MONTH_LABEL, label, sizeof label);
    EXPECT_STREQ(label, "2009年 5月");
    MonthBook march;
    ASSERT_EQ(ReadMonthBook(march, bookServices, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(march.m_days[19].nAmount[4], 90);
}

// Lines alike (two rows under one name, the same amount and memo) open each its own
// cell; a cell gone since the search is said, and a line that is no hit does nothing.
TEST_F(SearchHitTest, LinesAlikeGoneCellsAndOtherLines) {
    services.SetToolSetting(23, "Item1", "同じ");
    services.SetToolSetting(23, "Item2", "同じ");
    WriteBook(2010, 3, 1, 31, {{5, 0, 10, "まったく同じ"}, {5, 1, 10, "まったく同じ"}});
    Search("まったく");
    ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(Line(0), Line(1));
    OpenLine(1);
    EXPECT_EQ(ToolShows(), (Shown{2010, 3, 1, 1, 4, ES_PREVIEW}));
    OpenLine(0);
    EXPECT_EQ(ToolShows(), (Shown{2010, 3, 1, 0, 4, ES_PREVIEW}));

    // A month that could not be searched is a line of another kind: the host
    // stays in front, and nothing is said.
    const std::string status = Status();
    ::SendMessage(Control(IDC_HOST_RESULTS), LB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>("2010/04 : 使用中のため検索できませんでした"));
    OpenLine(2);
    EXPECT_EQ(Status(), status);
    EXPECT_EQ(::GetActiveWindow(), session->Window());
    EXPECT_EQ(ToolShows().firstDay, 1);

    // The file changes while the tool is closed: the first row's memo is another
    // since the search. The line opens the one cell still reported so, in a tool
    // opened for it.
    ::PostMessage(ToolWindow(), WM_CLOSE, 0, 0);
    PassTime(200);
    ASSERT_EQ(ToolWindow(), nullptr);
    WriteBook(2010, 3, 1, 31, {{5, 0, 10, "まったく違う"}, {5, 1, 10, "まったく同じ"}});
    OpenLine(0);
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_EQ(ToolShows(), (Shown{2010, 3, 1, 1, 4, ES_PREVIEW}));

    // Neither is reported so any more: said, and the tool is not opened for it.
    ::PostMessage(ToolWindow(), WM_CLOSE, 0, 0);
    PassTime(200);
    WriteBook(2010, 3, 1, 31, {{5, 0, 10, "まったく違う"}});
    OpenLine(0);
    EXPECT_EQ(Status(), "この行の記録は、もうありません");
    EXPECT_EQ(ToolWindow(), nullptr);
}

} // namespace
