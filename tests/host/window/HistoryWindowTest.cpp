// The history window 履歴 with the real Kuribox.dll on the headless display: the
// versions a month keeps, listed and previewed, and put back while the tool has
// that month open, another month, or a dialog up.
#include "host/history/HistoryWindow.h"
#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"
#include "platform/display/Headless.h"
#include "platform/window/Input.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"
#include "tool/MonthBookTool.h"
#include "view/LedgerPainter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace headless = platform::headless;

// Where the pictures a person looks at go: the build folder under ctest.
std::string BuildDir() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir ? dir : ".";
}

struct Cell {
    int day, row, amount;
    const char* memo;
};

class HistoryWindowTest : public HostWindowFixture {
protected:
    std::string savedTz;
    bool hadTz = false;

    void SetUp() override {
        // The versions' local times are Japan's in these tests.
        if (const char* tz = std::getenv("TZ")) {
            hadTz = true;
            savedTz = tz;
        }
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        HostWindowFixture::SetUp();
    }

    void TearDown() override {
        HostWindowFixture::TearDown();
        if (hadTz)
            ::setenv("TZ", savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    void ClickHost(int id) { ClickAt(::GetDlgItem(session->Window(), id)); }

    // Read while every thread is idle: the tool's members belong to its window's thread.
    CMonthBookTool& Tool() { return static_cast<CMonthBookTool&>(session->Tool()); }

    // The month file's text of a whole-month book holding the cells.
    std::string BookText(int year, int month, std::initializer_list<Cell> cells) {
        BookBuilder book = BookBuilder::WholeMonth(year, month);
        for (const Cell& c : cells) book.Cell(c.day, c.row, c.amount, c.memo);
        return book.Text(bookServices, year, month);
    }
    std::string MonthFile(int year, int month) {
        char name[32];
        std::snprintf(name, sizeof name, "money%04d_%02d.dat", year, month);
        return folder.File(std::string("data/Kuribox/") + name);
    }
    void WriteBook(int year, int month, std::initializer_list<Cell> cells) {
        WriteWholeFile(MonthFile(year, month), BookText(year, month, cells));
    }
    // A version as the history keeps it, under a time of the test's choosing.
    void KeepVersion(int year, int month, const std::string& time, std::initializer_list<Cell> cells) {
        KeepVersionBytes(year, month, time, BookText(year, month, cells));
    }
    void KeepVersionBytes(int year, int month, const std::string& time, const std::string& bytes) {
        const std::string month_folder = folder.File("data/Kuribox/history/") +
                                         std::filesystem::path(MonthFile(year, month)).filename().string();
        std::filesystem::create_directories(month_folder);
        WriteWholeFile(month_folder + "/" + time + ".dat", bytes);
    }

    HWND HistoryHandle() const {
        for (HWND top = ::GetWindow(session->Window(), GW_HWNDFIRST); top;
             top = ::GetWindow(top, GW_HWNDNEXT)) {
            char caption[64] = {};
            ::GetWindowText(top, caption, sizeof caption);
            if (::IsWindowVisible(top) && std::string(caption).starts_with("履歴")) return top;
        }
        return nullptr;
    }
    std::string Caption(HWND window) const {
        char text[128] = {};
        ::GetWindowText(window, text, sizeof text);
        return text;
    }
    std::string HistoryStatus() const {
        char text[256] = {};
        ::GetDlgItemText(HistoryHandle(), IDC_HISTORY_STATUS, text, sizeof text);
        return text;
    }
    std::vector<std::string> Lines(int id, UINT countMessage, UINT lengthMessage, UINT textMessage) const {
        const HWND control = ::GetDlgItem(HistoryHandle(), id);
        std::vector<std::string> lines;
        const LRESULT count = ::SendMessage(control, countMessage, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::string text(static_cast<std::size_t>(::SendMessage(control, lengthMessage, i, 0)) + 1, '\0');
            ::SendMessage(control, textMessage, i, reinterpret_cast<LPARAM>(text.data()));
            lines.push_back(text.c_str());
        }
        return lines;
    }
    std::vector<std::string> VersionLines() const {
        return Lines(IDC_HISTORY_VERSIONS, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
    }
    std::vector<std::string> MonthLines() const {
        return Lines(IDC_HISTORY_MONTH, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    }
    // Clicks line index of the versions list, then "この版に戻す": the two clicks of a restore.
    void RestoreLine(int index) {
        const HWND list = ::GetDlgItem(HistoryHandle(), IDC_HISTORY_VERSIONS);
        RECT item{};
        ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ::ClientToScreen(list, &p);
        headless::Click(p.x, p.y);
        PassTime(50);
        ClickAt(::GetDlgItem(HistoryHandle(), IDC_HISTORY_RESTORE));
    }
    void ChooseMonth(const std::string& label) {
        const std::vector<std::string> months = MonthLines();
        const auto at = std::find(months.begin(), months.end(), label);
        ASSERT_NE(at, months.end()) << label;
        const HWND combo = ::GetDlgItem(HistoryHandle(), IDC_HISTORY_MONTH);
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at - months.begin()), 0);
        ::SendMessage(HistoryHandle(), WM_COMMAND, MAKEWPARAM(IDC_HISTORY_MONTH, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo));
        PassTime(20);
    }

    MonthBook ReadBook(int year, int month) {
        MonthBook book;
        book.m_layout = {BOOK_ITEM_COUNT, 7};
        EXPECT_EQ(ReadMonthBook(book, bookServices, year, month), BOOK_LOADED);
        return book;
    }

    // Pixels of another colour than the cell's own where the tool writes its amount
    // (row, visible column).
    int AmountInk(int row, int column) {
        const platform::Surface picture = headless::Snapshot();
        auto at = [&](int x, int y) {
            POINT p{45 + x, 18 + y};
            ::ClientToScreen(ToolWindow(), &p);
            return picture.Pixel(p.x, p.y) & 0xFFFFFF;
        };
        const int x = 120 + 74 * column, y = 32 + 30 * row;
        const std::uint32_t fill = at(x + 40, y + 4);
        int ink = 0;
        for (int dy = 8; dy < 26; ++dy)
            for (int dx = 10; dx < 72; ++dx) ink += at(x + dx, y + dy) != fill;
        return ink;
    }

    // Types an amount into the tool's cell (row, visible column), ended with Return.
    void TypeAmount(int row, int column, const char* digits) {
        for (int i = 0; i < 2; ++i) {
            POINT p{45 + 120 + 74 * column + 37, 18 + 32 + 30 * row + 15};
            ::ClientToScreen(ToolWindow(), &p);
            headless::Click(p.x, p.y);
            PassTime(20);
        }
        headless::TypeText(digits);
        headless::PressKey(VK_RETURN);
        PassTime(20);
    }

    // Pixels of the preview pane in colour, in its image's rectangle [left, right) x [top, bottom).
    int PreviewPixels(int left, int top, int right, int bottom, COLORREF colour) const {
        const platform::Surface picture = headless::Snapshot();
        RECT pane{};
        ::GetWindowRect(::GetDlgItem(HistoryHandle(), IDC_HISTORY_PREVIEW), &pane);
        const std::uint32_t wanted = platform::ToPixel(colour) & 0xFFFFFF;
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += (picture.Pixel(pane.left + x, pane.top + y) & 0xFFFFFF) == wanted;
        return count;
    }
    // The mark's pixels in the preview's cell (row, visible column).
    int MarkPixels(int row, int column) const {
        const int x = GridColumnLeft(column), y = GridRowTop(row);
        return PreviewPixels(x + 1, y + 1, x + GRID_COLUMN_PITCH, y + GRID_ROW_PITCH, GRID_MARK_COLOUR);
    }
    // The preview's cells (row, visible column) that carry the mark, of the seven days shown.
    std::vector<std::pair<int, int>> MarkedCells() const {
        std::vector<std::pair<int, int>> marked;
        for (int row = 0; row < BOOK_ITEM_COUNT; ++row)
            for (int column = 0; column < 7; ++column)
                if (MarkPixels(row, column) > 0) marked.push_back({row, column});
        return marked;
    }

    int ConflictCopies() const {
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.File("data/Kuribox")))
            copies += entry.path().filename().string().find(".conflict-") != std::string::npos;
        return copies;
    }
};

// A grand total past 32 bits is listed whole, as the grid and the year view sum it.
TEST_F(HistoryWindowTest, AGrandTotalPastThirtyTwoBitsIsListedWhole) {
    WriteBook(2010, 3, {{5, 2, 700, ""}});
    KeepVersion(2010, 3, "20100305T120000Z", {{1, 0, 1500000000, ""}, {2, 0, 1500000000, ""}});
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    EXPECT_EQ(VersionLines(),
              std::vector<std::string>{"2010/03/05 21:00:00\t2 件\t合計 3,000,000,000\t違い 3"});
}

// Newest first, each with its local time, grand total in digit groups and filled
// cells; one that does not read says so; a deleted month is offered and comes back.
TEST_F(HistoryWindowTest, ListsTheVersionsNewestFirstAndBringsADeletedMonthBack) {
    WriteBook(2010, 3, {{5, 2, 700, ""}});
    KeepVersion(2010, 3, "20100301T000000Z", {{1, 0, 100, ""}});
    KeepVersion(2010, 3, "20100305T120000Z", {{3, 1, 1234567, ""}, {4, 2, 0, "memo only"}, {6, 5, -67, ""}});
    KeepVersionBytes(2010, 3, "20100310T000000Z-2", "#032 1\n");      // a header out of range
    KeepVersion(2010, 1, "20100131T150000Z", {{2, 3, 4321, "kept"}}); // its file was deleted

    ClickHost(IDC_HOST_HISTORY); // the tool is not open: the host's today's month
    ASSERT_NE(HistoryHandle(), nullptr);
    EXPECT_EQ(Caption(HistoryHandle()), "履歴 - 2010年3月");
    EXPECT_EQ(VersionLines(), (std::vector<std::string>{
                                  "2010/03/10 09:00:00 (2)\t読めません",
                                  "2010/03/05 21:00:00\t3 件\t合計 1,234,500\t違い 4",
                                  "2010/03/01 09:00:00\t1 件\t合計 100\t違い 2",
                              }));
    EXPECT_EQ(MonthLines(), (std::vector<std::string>{"2010年1月（ﾌｧｲﾙなし）", "2010年3月"}));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(HistoryHandle(), IDC_HISTORY_VERSIONS));

    // ↓ chooses the next version; the preview is painted from it.
    headless::PressKey(VK_DOWN);
    PassTime(20);
    EXPECT_EQ(::SendDlgItemMessage(HistoryHandle(), IDC_HISTORY_VERSIONS, LB_GETCURSEL, 0, 0), 1);
    headless::SaveDesktopPng(BuildDir() + "/history_window.png");

    ChooseMonth("2010年1月（ﾌｧｲﾙなし）");
    EXPECT_EQ(Caption(HistoryHandle()), "履歴 - 2010年1月");
    ASSERT_EQ(VersionLines().size(), 1u);
    RestoreLine(0);
    EXPECT_EQ(HistoryStatus(),
              "2010年1月を 2010/02/01 00:00:00 の版に戻しました（戻す前の内容も版として残っています）");
    const MonthBook back = ReadBook(2010, 1);
    EXPECT_EQ(back.m_days[1].nAmount[3], 4321);
    EXPECT_STREQ(back.m_days[1].szMemo[3], "kept");
    EXPECT_EQ(MonthLines(), (std::vector<std::string>{"2010年1月", "2010年3月"}));

    // Escape closes the window.
    headless::PressKey(VK_ESCAPE);
    PassTime(20);
    EXPECT_EQ(HistoryHandle(), nullptr);
}

// The preview frames each cell that differs from the month file as it is now (an
// amount, a memo, a day the version lacks), the version's line counts them, and a
// change of the file while the window is in front is compared anew.
TEST_F(HistoryWindowTest, ThePreviewMarksTheCellsThatDifferFromTheMonthFile) {
    WriteBook(
        2010, 3,
        {{1, 0, 250000, ""}, {2, 1, 1200, ""}, {3, 2, 980, "ランチ"}, {10, 5, 300, "本"}, {31, 4, 560, ""}});
    // The version: March until its 30th, 1500 for 1200, another memo, the rest the same.
    BookBuilder version(1, 30);
    version.Weekday(TestHost::Weekday(2010, 3, 1))
        .Cell(1, 0, 250000)
        .Cell(2, 1, 1500)
        .Cell(3, 2, 980, "昼食")
        .Cell(10, 5, 300, "本");
    KeepVersionBytes(2010, 3, "20100305T120000Z", version.Text(bookServices, 2010, 3));
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    EXPECT_EQ(VersionLines(), std::vector<std::string>{"2010/03/05 21:00:00\t4 件\t合計 252,780\t違い 3"});
    EXPECT_EQ(HistoryStatus(), "2010年3月: 1版（新しい順）　橙の枠は今のﾌｧｲﾙと違うところ");

    // 3/1 .. 3/7: the amount on 3/2 and the memo on 3/3, framed whole; nothing else.
    headless::SaveDesktopPng(BuildDir() + "/history_marked.png");
    EXPECT_EQ(MarkedCells(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    // A frame two pixels wide around the cell, the memo's strokes over its corner.
    EXPECT_GT(MarkPixels(1, 1), 2 * 2 * (GRID_CELL_WIDTH + GRID_CELL_HEIGHT) - 2 * 2 * 4 - 10);
    EXPECT_GT(MarkPixels(2, 2), 2 * 2 * (GRID_CELL_WIDTH + GRID_CELL_HEIGHT) - 2 * 2 * 4 - 30);
    // 3/25 .. 3/31: the 31st, which only the month file holds, keeps its mark.
    for (int i = 0; i < 24; ++i) headless::PressKey(VK_RIGHT);
    PassTime(20);
    EXPECT_EQ(MarkedCells(), (std::vector<std::pair<int, int>>{{4, 6}}));

    // The file becomes the version's very text (a sync tool, say): nothing differs.
    WriteWholeFile(MonthFile(2010, 3), version.Text(bookServices, 2010, 3));
    PassTime(1100);
    EXPECT_EQ(VersionLines(), std::vector<std::string>{"2010/03/05 21:00:00\t4 件\t合計 252,780\t違いなし"});
    EXPECT_TRUE(MarkedCells().empty());
    // A month file that cannot be read is compared with nothing, and the line says no count.
    WriteWholeFile(MonthFile(2010, 3), "#032 1\n");
    PassTime(1100);
    EXPECT_EQ(VersionLines(), std::vector<std::string>{"2010/03/05 21:00:00\t4 件\t合計 252,780"});
    EXPECT_TRUE(MarkedCells().empty());
    EXPECT_EQ(HistoryStatus(), "2010年3月: 1版（新しい順）　今のﾌｧｲﾙが読めないため違いは示せません");
    // A month whose file is gone: every filled cell of the version would come back.
    std::filesystem::remove(MonthFile(2010, 3));
    PassTime(1100);
    EXPECT_EQ(VersionLines(), std::vector<std::string>{"2010/03/05 21:00:00\t4 件\t合計 252,780\t違い 4"});
    EXPECT_EQ(HistoryStatus(), "2010年3月: 1版（新しい順）　橙の枠は今のﾌｧｲﾙと違うところ");
}

// The names of the files opened in the folder since the last call, as inotify saw them.
class FolderOpens {
public:
    explicit FolderOpens(const std::string& folder) : m_notify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (m_notify >= 0) m_watch = ::inotify_add_watch(m_notify, folder.c_str(), IN_OPEN);
    }
    ~FolderOpens() {
        if (m_notify >= 0) ::close(m_notify);
    }
    FolderOpens(const FolderOpens&) = delete;
    FolderOpens& operator=(const FolderOpens&) = delete;
    bool Watching() const { return m_watch >= 0; }
    std::multiset<std::string> Take() {
        std::multiset<std::string> names;
        alignas(inotify_event) char events[8192];
        for (ssize_t n; (n = ::read(m_notify, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0) names.insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_notify = -1, m_watch = -1;
};

// Coming back to the window reads none of the versions again that are as they
// were read, only the one previewed; a version whose file changed is read anew,
// and a changed month file is compared anew without reading a version.
TEST_F(HistoryWindowTest, ALookReadsAgainOnlyTheVersionsThatChanged) {
    WriteBook(2010, 3, {{1, 0, 100, ""}, {2, 0, 5, ""}});
    KeepVersion(2010, 3, "20100301T120000Z", {{1, 0, 200, ""}});
    KeepVersion(2010, 3, "20100302T120000Z", {{1, 0, 300, ""}, {2, 0, 5, ""}});
    KeepVersion(2010, 3, "20100303T120000Z", {{1, 0, 100, ""}, {2, 0, 5, ""}});
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    const std::vector<std::string> lines{"2010/03/03 21:00:00\t2 件\t合計 105\t違いなし",
                                         "2010/03/02 21:00:00\t2 件\t合計 305\t違い 1",
                                         "2010/03/01 21:00:00\t1 件\t合計 200\t違い 2"};
    EXPECT_EQ(VersionLines(), lines);
    FolderOpens opens(folder.File("data/Kuribox/history/money2010_03.dat"));
    if (!opens.Watching()) GTEST_SKIP() << "no inotify here: the window's reads cannot be counted";
    const auto awayAndBack = [&] {
        ::SetForegroundWindow(session->Window());
        PassTime(20);
        ClickAt(::GetDlgItem(HistoryHandle(), IDC_HISTORY_STATUS));
    };
    awayAndBack();
    EXPECT_EQ(VersionLines(), lines);
    EXPECT_EQ(opens.Take(), std::multiset<std::string>{"20100303T120000Z.dat"}); // the preview alone

    // A sync tool rewrites the oldest version; the month file gains a cell.
    KeepVersion(2010, 3, "20100301T120000Z", {{1, 0, 250, ""}, {3, 0, 7, ""}});
    WriteBook(2010, 3, {{1, 0, 100, ""}, {2, 0, 5, ""}, {3, 0, 7, ""}});
    opens.Take(); // the writing's own
    awayAndBack();
    EXPECT_EQ(VersionLines(), (std::vector<std::string>{"2010/03/03 21:00:00\t2 件\t合計 105\t違い 1",
                                                        "2010/03/02 21:00:00\t2 件\t合計 305\t違い 2",
                                                        "2010/03/01 21:00:00\t2 件\t合計 257\t違い 2"}));
    EXPECT_EQ(opens.Take(), (std::multiset<std::string>{"20100301T120000Z.dat", "20100303T120000Z.dat"}));
}

// A long history opens reading only the versions its list shows (the newest, which
// the preview shows, among them); the others are read after the window shows,
// and every line is whole then, the chosen one still chosen.
TEST_F(HistoryWindowTest, ALongHistoryReadsTheLinesInViewFirstAndTheRestAfter) {
    WriteBook(2010, 3, {{1, 0, 100, ""}});
    constexpr int kVersions = 120; // more than the list shows
    FolderOpens opens(folder.File("data/Kuribox/history/money2010_03.dat"));
    std::vector<std::string> lines;
    for (int i = kVersions; i >= 1; --i) {
        char time[32];
        std::snprintf(time, sizeof time, "201003%02dT%02d%02d00Z", 1 + i / 60, 0, i % 60);
        KeepVersion(2010, 3, time, {{1, 0, i, ""}});
        lines.push_back(VersionLocalTime(time) + "\t1 件\t合計 " + std::to_string(i) + "\t違い 1");
    }
    if (!opens.Watching()) GTEST_SKIP() << "no inotify here: the window's reads cannot be counted";
    opens.Take(); // the writing's own
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    const std::multiset<std::string> first = opens.Take();
    EXPECT_LT(first.size(), static_cast<std::size_t>(kVersions) / 2);
    EXPECT_GE(first.count("20100303T000000Z.dat"), 1u); // the newest, previewed
    std::vector<std::string> shown = VersionLines();
    ASSERT_EQ(shown.size(), lines.size());
    EXPECT_EQ(shown.front(), lines.front());
    EXPECT_NE(shown.back(), lines.back()); // not read yet
    headless::PressKey(VK_DOWN);           // the choice moves while the rest is read
    PassTime(2000);
    EXPECT_EQ(VersionLines(), lines);
    EXPECT_EQ(::SendDlgItemMessage(HistoryHandle(), IDC_HISTORY_VERSIONS, LB_GETCURSEL, 0, 0), 1);
    // Every version read once, the preview's twice (the list's and its own).
    const std::multiset<std::string> after = opens.Take();
    EXPECT_EQ(first.size() + after.size(), static_cast<std::size_t>(kVersions) + 2);
}

// A month without versions says so in words where the grid would be: no empty grid.
TEST_F(HistoryWindowTest, AMonthWithoutVersionsSaysSoInThePreview) {
    WriteBook(2010, 3, {{5, 2, 700, ""}});
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    EXPECT_TRUE(VersionLines().empty());
    EXPECT_EQ(HistoryStatus(), "2010年3月の残された版はありません");
    headless::SaveDesktopPng(BuildDir() + "/history_no_version.png");
    EXPECT_EQ(PreviewPixels(0, 0, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT, RGB(150, 150, 150)),
              0);                                                                           // no grid line
    EXPECT_EQ(PreviewPixels(0, 0, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT, RGB(0, 0, 0)), 0);   // no "0"
    EXPECT_GT(PreviewPixels(100, 190, GRID_IMAGE_WIDTH - 100, 310, RGB(50, 50, 150)), 500); // the words
}

// The tool shows the month: what was typed into it is saved (as a version) before
// the restore, the tool reads the restored book, and its next save does not bring
// its older copy back.
TEST_F(HistoryWindowTest, ARestoreOfTheMonthTheToolShowsIsReadByTheTool) {
    WriteBook(2010, 3, {{15, 2, 700, ""}});
    KeepVersion(2010, 3, "20100301T000000Z", {{15, 2, 100, ""}, {16, 3, 42, ""}});
    ClickHost(IDC_HOST_OPEN_TOOL);
    ASSERT_EQ(Tool().m_nFirstDay, 14); // 3/14 .. 3/20 on screen
    TypeAmount(3, 0, "555");           // 3/14, not saved yet
    ASSERT_EQ(Tool().m_book.m_days[13].nAmount[3], 555);
    ASSERT_GT(AmountInk(3, 0), 20);

    ClickHost(IDC_HOST_HISTORY); // on the month the tool shows
    ASSERT_NE(HistoryHandle(), nullptr);
    EXPECT_EQ(Caption(HistoryHandle()), "履歴 - 2010年3月");
    ASSERT_EQ(VersionLines().size(), 1u);
    // A save meanwhile keeps the file it replaces: the list has it once the window is active again.
    ClickHost(IDC_HOST_SAVE);
    ClickAt(::GetDlgItem(HistoryHandle(), IDC_HISTORY_STATUS));
    ASSERT_EQ(VersionLines().size(), 2u);
    ::SetForegroundWindow(ToolWindow());
    PassTime(20);
    TypeAmount(3, 0, "556"); // typed over the saved 555, not saved
    ASSERT_EQ(Tool().m_book.m_days[13].nAmount[3], 556);
    ClickAt(::GetDlgItem(HistoryHandle(), IDC_HISTORY_STATUS)); // the status line, below the tool window
    RestoreLine(1);
    EXPECT_EQ(HistoryStatus(),
              "2010年3月を 2010/03/01 09:00:00 の版に戻しました（戻す前の内容も版として残っています）");

    // The tool's book is the restored version's.
    EXPECT_EQ(Tool().m_book.m_days[14].nAmount[2], 100);
    EXPECT_EQ(Tool().m_book.m_days[15].nAmount[3], 42);
    EXPECT_EQ(Tool().m_book.m_days[13].nAmount[3], 0);
    EXPECT_EQ(Tool().m_nFirstDay, 14); // the same week on screen

    // Newest first: what was on screen (saved before the restore), the two files before
    // it, and the restored version, which stays chosen.
    const std::vector<MonthVersion> versions = ListMonthVersions(bookServices, 2010, 3);
    ASSERT_EQ(versions.size(), 4u);
    MonthBook kept;
    ASSERT_EQ(ReadMonthBookAt(kept, bookServices, versions[0].path, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(kept.m_days[13].nAmount[3], 556);
    EXPECT_EQ(kept.m_days[14].nAmount[2], 700);
    EXPECT_EQ(versions[3].time, "20100301T000000Z");
    EXPECT_EQ(VersionLines().size(), 4u);
    EXPECT_EQ(::SendDlgItemMessage(HistoryHandle(), IDC_HISTORY_VERSIONS, LB_GETCURSEL, 0, 0), 3);

    // And so is its grid, once the history window is out of the way.
    headless::PressKey(VK_ESCAPE);
    PassTime(20);
    ASSERT_EQ(HistoryHandle(), nullptr);
    ::SetForegroundWindow(ToolWindow());
    PassTime(20);
    EXPECT_EQ(AmountInk(3, 0), 0);
    EXPECT_GT(AmountInk(2, 1), 20); // 3/15's 100
    EXPECT_GT(AmountInk(3, 2), 20); // 3/16's 42

    // Saving again, and closing the tool, keep the restored book: no conflict either.
    ClickHost(IDC_HOST_SAVE);
    ::PostMessage(ToolWindow(), WM_CLOSE, 0, 0);
    PassTime(200);
    const MonthBook file = ReadBook(2010, 3);
    EXPECT_EQ(file.m_days[14].nAmount[2], 100);
    EXPECT_EQ(file.m_days[13].nAmount[3], 0);
    EXPECT_EQ(ConflictCopies(), 0);
}

// The tool shows another month: the file is restored, the tool's book left as it is.
TEST_F(HistoryWindowTest, ARestoreOfAnotherMonthLeavesTheToolsBook) {
    WriteBook(2010, 3, {{15, 2, 700, ""}});
    WriteBook(2010, 2, {{1, 0, 9, ""}});
    KeepVersion(2010, 2, "20100201T000000Z", {{1, 0, 8, ""}});
    ClickHost(IDC_HOST_OPEN_TOOL);
    TypeAmount(3, 0, "555");
    ClickHost(IDC_HOST_HISTORY);
    ChooseMonth("2010年2月");
    RestoreLine(0);
    EXPECT_EQ(ReadBook(2010, 2).m_days[0].nAmount[0], 8);
    EXPECT_EQ(Tool().m_book.m_nBookMonth, 3);
    EXPECT_EQ(Tool().m_book.m_days[13].nAmount[3], 555); // still typed, still on screen
    headless::PressKey(VK_ESCAPE);
    PassTime(20);
    ::SetForegroundWindow(ToolWindow());
    PassTime(20);
    EXPECT_GT(AmountInk(3, 0), 20);
    EXPECT_TRUE(ListMonthVersions(bookServices, 2010, 3).empty()); // the shown month was not saved for it

    ClickHost(IDC_HOST_SAVE);
    EXPECT_EQ(ReadBook(2010, 3).m_days[13].nAmount[3], 555);
    EXPECT_EQ(ReadBook(2010, 2).m_days[0].nAmount[0], 8);
    EXPECT_EQ(ConflictCopies(), 0);
}

// While a dialog of the tool's is up the restore is refused with a message, and
// once it has closed the same press restores.
TEST_F(HistoryWindowTest, ARestoreWaitsForTheToolsDialog) {
    WriteBook(2010, 3, {{15, 2, 700, ""}});
    KeepVersion(2010, 3, "20100301T000000Z", {{15, 2, 100, ""}});
    ClickHost(IDC_HOST_OPEN_TOOL);
    ClickHost(IDC_HOST_HISTORY);
    ASSERT_NE(HistoryHandle(), nullptr);
    ClickHost(IDC_HOST_ITEM_NAMES);
    const HWND dialog = ::GetActiveWindow();
    ASSERT_EQ(Tool().m_bModal, 1);

    RestoreLine(0);
    EXPECT_EQ(HistoryStatus(), "くりばこのダイアログを閉じてから戻してください");
    EXPECT_EQ(ReadBook(2010, 3).m_days[14].nAmount[2], 700);
    EXPECT_EQ(Tool().m_book.m_days[14].nAmount[2], 700);
    EXPECT_EQ(ListMonthVersions(bookServices, 2010, 3).size(), 1u);
    EXPECT_TRUE(::IsWindow(dialog));

    ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    PassTime(50);
    ASSERT_EQ(Tool().m_bModal, 0);
    RestoreLine(0);
    EXPECT_EQ(ReadBook(2010, 3).m_days[14].nAmount[2], 100);
    EXPECT_EQ(Tool().m_book.m_days[14].nAmount[2], 100);
}

// A deleted month the tool shows as missing comes back into the tool with its file.
TEST_F(HistoryWindowTest, ADeletedMonthTheToolShowsComesBackIntoIt) {
    KeepVersion(2010, 2, "20100201T000000Z", {{3, 4, 321, ""}});
    ClickHost(IDC_HOST_OPEN_TOOL); // neither March nor February has a file: February, missing
    ASSERT_EQ(Tool().m_book.m_nBookMonth, 2);
    ASSERT_EQ(Tool().m_nFirstDay, BOOK_MISSING);
    ClickHost(IDC_HOST_HISTORY);
    EXPECT_EQ(Caption(HistoryHandle()), "履歴 - 2010年2月");
    RestoreLine(0);
    EXPECT_EQ(ReadBook(2010, 2).m_days[2].nAmount[4], 321);
    EXPECT_EQ(Tool().m_nFirstDay, 1);
    EXPECT_EQ(Tool().m_book.m_days[2].nAmount[4], 321);
}

} // namespace
