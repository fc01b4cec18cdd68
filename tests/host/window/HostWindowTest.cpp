// The host window driving the real Kuribox.dll on the headless display, as a
// person would: opening the tool, its item names, saving, searching, closing.
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/MonthHistory.h"
#include "platform/display/Headless.h"
#include "platform/window/Input.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/OldMonthFiles.h"
#include "tool/MonthBookTool.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

namespace headless = platform::headless;

class HostWindowTest : public HostWindowFixture {
protected:
    // The visible top-level window in front of all others but the topmost ones (tooltips).
    HWND Frontmost() const {
        for (HWND top = ::GetWindow(session->Window(), GW_HWNDFIRST); top;
             top = ::GetWindow(top, GW_HWNDNEXT)) {
            if (::IsWindowVisible(top) && !(::GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_TOPMOST)) return top;
        }
        return nullptr;
    }

    void WriteBook(int year, int month, int day, int row, int amount, const char* memo) {
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        BookBuilder book = BookBuilder::WholeMonth(year, month);
        ASSERT_EQ(book.Cell(day, row, amount, memo).Write(bookServices, year, month),
                  BookSaveResult::Written);
    }
};

TEST_F(HostWindowTest, OpensTheToolClosesItAndOpensItAgain) {
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_SAVE)));
    Click(IDC_HOST_OPEN_TOOL);
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ToolWindow())); // shown once it said it was set up
    EXPECT_EQ(Status(), "くりばこを開きました");
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_SAVE)));

    // The open button again brings the same tool window to the front.
    ::SetActiveWindow(session->Window());
    headless::WaitForIdle();
    HWND first = ToolWindow();
    Click(IDC_HOST_OPEN_TOOL);
    EXPECT_EQ(ToolWindow(), first);
    EXPECT_EQ(::GetActiveWindow(), first);

    // The person closes the tool: the host waits for its thread, then may open it again.
    ::PostMessage(first, WM_CLOSE, 0, 0);
    PassTime(100);
    EXPECT_EQ(ToolWindow(), nullptr);
    EXPECT_EQ(Status(), "くりばこを閉じました");
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_OPEN_TOOL)));
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_SAVE)));
    Click(IDC_HOST_OPEN_TOOL);
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ToolWindow()));
    EXPECT_EQ(settings.Path(), folder.File("settings.ini"));

    // Closing the host closes the tool too, which keeps its position in the settings.
    Quit(false);
    EXPECT_EQ(ToolWindow(), nullptr);
    char x[TOOL_SETTING_BUFFER_SIZE] = {};
    settings.Get(23, "WndPosX", x);
    EXPECT_STREQ(x, "0");
}

TEST_F(HostWindowTest, SavesTheOpenMonth) {
    WriteBook(2010, 3, 5, 2, 700, "");
    Click(IDC_HOST_OPEN_TOOL);
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    std::filesystem::remove(file); // the save writes it anew
    Click(IDC_HOST_SAVE);
    EXPECT_EQ(Status(), "2010年3月を保存しました");
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, bookServices, 2010, 3), 1);
    EXPECT_EQ(book.m_days[4].nAmount[2], 700);
}

// Ctrl+S in the tool window runs the host's own save: the status names the month.
TEST_F(HostWindowTest, CtrlSInTheToolSavesAsTheSaveButtonDoes) {
    WriteBook(2010, 3, 5, 2, 700, "");
    Click(IDC_HOST_OPEN_TOOL);
    headless::PressKey(VK_DOWN); // the first visible day's first row
    PassTime(20);
    headless::TypeText("42");
    headless::PressKey(VK_RETURN);
    PassTime(20);
    headless::PressKeyWith(VK_CONTROL, 'S');
    PassTime(20);
    EXPECT_EQ(Status(), "2010年3月を保存しました");
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, bookServices, 2010, 3), 1);
    EXPECT_EQ(book.m_days[4].nAmount[2], 700);
    int typed = 0; // on the cell the first key selected
    for (const DayEntry& day : book.m_days) typed += day.nAmount[0] == 42;
    EXPECT_EQ(typed, 1);
}

// With nothing typed the month's file already holds the book: 保存 says it is
// saved and leaves the file (here one made by hand) as it was, not even rewritten.
TEST_F(HostWindowTest, SavingAMonthWithNothingTypedLeavesItsFileAsItWas) {
    std::filesystem::create_directories(folder.File("data/Kuribox"));
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    std::string handMade;
    for (int n = 0; n < BOOK_ITEM_COUNT; ++n) handMade += std::string("$") + DEFAULT_ITEM_NAMES[n] + "\r\n";
    handMade += "\r\n#01 1\r\n\r\n"; // 1 March 2010, a Monday
    for (int day = 1; day <= 31; ++day) {
        handMade += "@" + std::to_string(day) + "\r\n";
        for (int row = 0; row < BOOK_ITEM_COUNT; ++row)
            handMade += day == 1 && row == 0 ? "1e9,\r\n" : "0,\r\n";
    }
    WriteWholeFile(file, handMade);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    Click(IDC_HOST_OPEN_TOOL);
    Click(IDC_HOST_SAVE);
    EXPECT_EQ(Status(), "2010年3月を保存しました");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadWholeFile(file), handMade);
    Type555OnMarch14(); // from here on there is something to write
    Click(IDC_HOST_SAVE);
    EXPECT_EQ(Status(), "2010年3月を保存しました");
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, bookServices, 2010, 3), 1);
    EXPECT_EQ(book.m_days[13].nAmount[0], 555);
}

// A save that fails (here: the month file was made read-only) keeps the book for
// the next start, says so instead of "nothing to save", and the next start
// offers it back; taking it back keeps what the file held then beside it.
TEST_F(HostWindowTest, AFailedSaveKeepsTheBookAndTheNextStartOffersItBack) {
    WriteBook(2010, 3, 15, 3, 100, "");
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    const std::string before = ReadWholeFile(file);
    Click(IDC_HOST_OPEN_TOOL);
    Type555OnMarch14();
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    Click(IDC_HOST_SAVE);
    const HWND box = ::GetActiveWindow();
    char text[128] = {};
    ::GetWindowText(::GetDlgItem(box, 0xFFFF), text, sizeof text);
    EXPECT_STREQ(text, "ﾃﾞｰﾀﾌｧｲﾙを作成できませんでした。");
    headless::PressKey(VK_RETURN);
    PassTime(20);
    EXPECT_EQ(Status(), "2010年3月を保存できず、次の起動で戻せるように退避しました");
    std::string kept;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(folder.File("state/quillion/recovery")))
        if (entry.path().filename() == "money2010_03.dat") kept = entry.path().string();
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(ReadWholeFile(kept).find("@14\n555,\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(file), before);

    // The session ends without the book reaching its file (as if it had been killed).
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    Quit(false);
    WriteWholeFile(file, before);
    Start(false);
    const HWND offer = ::GetActiveWindow();
    ASSERT_NE(offer, session->Window());
    ::GetWindowText(::GetDlgItem(offer, 0xFFFF), text, sizeof text);
    EXPECT_NE(std::string(text).find("前回保存できなかった2010年3月のおこづかい帳があります。"),
              std::string::npos)
        << text;
    RECT yes{};
    ::GetWindowRect(::GetDlgItem(offer, IDYES), &yes);
    headless::Click((yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2);
    PassTime(20);
    EXPECT_EQ(Status(), "2010年3月を戻しました");
    EXPECT_NE(ReadWholeFile(file).find("@14\n555,\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(kept));
    int others = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("data/Kuribox"))) {
        if (entry.path().filename().string().starts_with("money2010_03.dat.conflict-")) {
            EXPECT_EQ(ReadWholeFile(entry.path().string()), before);
            ++others;
        }
    }
    EXPECT_EQ(others, 1);
}

// A history that cannot take a version (a stray file where its folder goes) does
// not stop the save: the month is written, nothing is kept for recovery, no box
// comes up, and the status line says that no version was kept and why.
TEST_F(HostWindowTest, ASaveWhoseHistoryIsRefusedSavesAndSaysNoVersionWasKept) {
    WriteBook(2010, 3, 15, 3, 100, "");
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    WriteWholeFile(folder.File("data/Kuribox/history"), "a stray file");
    Click(IDC_HOST_OPEN_TOOL);
    Type555OnMarch14();

    Click(IDC_HOST_SAVE);
    EXPECT_EQ(::GetActiveWindow(), session->Window()); // no message box
    EXPECT_EQ(Status(), "2010年3月を保存しました（履歴フォルダーの場所にフォルダーでないものがあるため、"
                        "前の内容は版として残せませんでした）");
    EXPECT_NE(ReadWholeFile(file).find("@14\n555,\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.File("state/quillion/recovery")));
    EXPECT_EQ(ReadWholeFile(folder.File("data/Kuribox/history")), "a stray file");
}

// A month file from before the book kept to 34 days opens all the same: the
// status line says what was passed over, the grid shows its 34 days, the search
// finds the cells of every block (a 35th too), and the save keeps the file as it
// was as the month's newest version.
TEST_F(HostWindowTest, AnOldMonthFileOpensSaysWhatWasPassedOverAndIsKeptByItsSave) {
    std::filesystem::create_directories(folder.File("data/Kuribox"));
    std::string old = OldThirtyFiveDayApril();
    old.replace(old.find("#01 4"), 5, "#01 1"); // as March 2010's, which starts on a Monday
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    WriteWholeFile(file, old);

    Click(IDC_HOST_OPEN_TOOL);
    EXPECT_EQ(Status(), "2010年3月は、ﾃﾞｰﾀﾌｧｲﾙの35日目から後の日を読み飛ばして開きました");
    auto& tool = static_cast<CMonthBookTool&>(session->Tool());
    EXPECT_GT(tool.m_nFirstDay, 0);
    EXPECT_EQ(tool.m_book.m_nDayCount, BOOK_MAX_DAYS);
    EXPECT_EQ(tool.m_book.m_days[33].nAmount[0], 3400);

    ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, "day34 day35");
    Click(IDC_HOST_SEARCH);
    PassTime(50);
    EXPECT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);

    Type555OnMarch14();
    Click(IDC_HOST_SAVE);
    EXPECT_EQ(Status(), "2010年3月を保存しました");
    const std::string saved = ReadWholeFile(file);
    EXPECT_NE(saved.find("@14\n555,\n"), std::string::npos);
    EXPECT_NE(saved.find("@34\n3400,day34\n"), std::string::npos);
    EXPECT_EQ(saved.find("@35"), std::string::npos);
    const auto versions = ListMonthVersions(bookServices, 2010, 3);
    ASSERT_FALSE(versions.empty());
    std::string native;
    platform::NativePath(versions[0].path, native);
    EXPECT_EQ(ReadWholeFile(native), old);
}

// A settings write that fails is said in the window, not only on standard error.
TEST_F(HostWindowTest, ASettingsWriteThatFailsIsSaidInTheStatus) {
    ASSERT_TRUE(std::filesystem::create_directory(folder.File("settings.ini"))); // in the way
    services.SetToolSetting(23, "Item1", "x");
    EXPECT_FALSE(settings.Flush());
    PassTime(50);
    EXPECT_EQ(Status(), "設定を保存できませんでした");
    std::filesystem::remove(folder.File("settings.ini"));
}

TEST_F(HostWindowTest, ItemNamesOpenTheToolsDialogAndHoldUpAPoliteQuit) {
    WriteBook(2010, 3, 5, 2, 700, "");
    Click(IDC_HOST_OPEN_TOOL);
    Click(IDC_HOST_ITEM_NAMES);
    HWND dialog = ::GetActiveWindow();
    ASSERT_NE(dialog, ToolWindow());
    ASSERT_NE(dialog, session->Window());
    EXPECT_EQ(session->Tool().m_bModal, 1);

    // While the tool asks something, the host does not close under it.
    session->RequestQuit(false);
    PassTime(100);
    EXPECT_FALSE(session->WindowEnded());
    EXPECT_EQ(Status(), "くりばこのダイアログを閉じてから終了してください");

    // A forced quit (a signal) saves the month, closes the dialog and the tool, and ends.
    const std::string file = folder.File("data/Kuribox/money2010_03.dat");
    std::filesystem::remove(file);
    Quit(true);
    EXPECT_FALSE(::IsWindow(dialog));
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, bookServices, 2010, 3), 1);
    EXPECT_EQ(book.m_days[4].nAmount[2], 700);
}

// While the tool shows a dialog or a box, the host offers no item names: its
// button waits until the last of them has closed.
TEST_F(HostWindowTest, TheItemNamesButtonWaitsWhileTheToolAsksSomething) {
    constexpr int kBookInfoButton = 1086; // on the tool's toolbar
    WriteBook(2010, 3, 5, 2, 700, "");
    Click(IDC_HOST_OPEN_TOOL);
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));

    RECT r{};
    ::GetWindowRect(::GetDlgItem(ToolWindow(), kBookInfoButton), &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PassTime(200);
    const HWND info = ::GetActiveWindow();
    ASSERT_NE(info, ToolWindow());
    EXPECT_EQ(session->Tool().m_bModal, 1);
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_SAVE)));
    ::GetWindowRect(::GetDlgItem(info, IDCANCEL), &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PassTime(200);
    EXPECT_FALSE(::IsWindow(info));
    EXPECT_EQ(session->Tool().m_bModal, 0);
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));

    // The names dialog itself holds the button too, until it closes.
    Click(IDC_HOST_ITEM_NAMES);
    PassTime(200);
    const HWND names = ::GetActiveWindow();
    ASSERT_NE(names, ToolWindow());
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));
    ::GetWindowRect(::GetDlgItem(names, IDCANCEL), &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PassTime(200);
    EXPECT_FALSE(::IsWindow(names));
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_ITEM_NAMES)));
}

// Another start on the data folder asks for the windows: the host comes up
// (restored when minimised), the tool window above it, and what the person acts in
// is active: the host, the tool, or the dialog the tool shows.
TEST_F(HostWindowTest, ARaiseBringsTheWindowsToTheFront) {
    const HWND host = session->Window();
    ::ShowWindow(host, SW_MINIMIZE);
    PassTime(20);
    ASSERT_TRUE(::IsIconic(host));
    session->RequestRaise();
    PassTime(20);
    EXPECT_FALSE(::IsIconic(host));
    EXPECT_EQ(::GetActiveWindow(), host);

    WriteBook(2010, 3, 5, 2, 700, "");
    Click(IDC_HOST_OPEN_TOOL);
    const HWND tool = ToolWindow();
    ASSERT_NE(tool, nullptr);
    ::ShowWindow(tool, SW_MINIMIZE);
    ::ShowWindow(host, SW_MINIMIZE);
    PassTime(20);
    session->RequestRaise();
    PassTime(20);
    EXPECT_FALSE(::IsIconic(host));
    EXPECT_FALSE(::IsIconic(tool));
    EXPECT_EQ(::GetActiveWindow(), tool);
    EXPECT_EQ(Frontmost(), tool);

    Click(IDC_HOST_ITEM_NAMES);
    const HWND dialog = ::GetActiveWindow();
    ASSERT_NE(dialog, tool);
    ::SetActiveWindow(host);
    PassTime(20);
    ASSERT_EQ(::GetActiveWindow(), host);
    session->RequestRaise();
    PassTime(20);
    EXPECT_EQ(::GetActiveWindow(), dialog);
    EXPECT_EQ(Frontmost(), dialog);
}

// The SDL window made smaller makes the desktop smaller: the host window, at the top
// right, is pulled in whole, and its buttons still work.
TEST_F(HostWindowTest, AShrunkDesktopPullsTheHostWindowIn) {
    RECT before{};
    ::GetWindowRect(session->Window(), &before);
    ASSERT_GT(before.right, 900);
    platform::SetScreenSize(900, 500);
    headless::WaitForIdle();
    RECT after{};
    ::GetWindowRect(session->Window(), &after);
    EXPECT_EQ(after.right, 900);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    RECT button{};
    ::GetWindowRect(Control(IDC_HOST_OPEN_TOOL), &button);
    EXPECT_GE(button.left, 0);
    EXPECT_LE(button.right, 900);
    Click(IDC_HOST_OPEN_TOOL);
    ASSERT_NE(ToolWindow(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ToolWindow()));
}

TEST_F(HostWindowTest, SearchesAllMonthsIntoTheList) {
    WriteBook(2010, 2, 3, 7, 3000, "ガソリン満タン");
    WriteBook(2010, 3, 5, 7, 2500, "ガソリン");
    WriteBook(2010, 1, 6, 8, 400, "たばこ"); // each call writes a whole month
    Click(IDC_HOST_SEARCH);                  // nothing typed yet
    EXPECT_EQ(Status(), "検索する語を入れてください");

    RECT r{};
    ::GetWindowRect(Control(IDC_HOST_SEARCH_TEXT), &r);
    headless::Click(r.left + 5, r.top + 5);
    headless::WaitForIdle(); // text goes to the focus of the moment
    headless::TypeText(u8"  ガソリン ");
    headless::PressKey(VK_RETURN); // the default button
    PassTime(50);
    ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);
    char line[256] = {};
    ::SendMessage(Control(IDC_HOST_RESULTS), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "2010/02/03 [ ガソリン ] : 3000\tガソリン満タン");
    EXPECT_EQ(Status(), "2 行見つかりました");
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_HOST_SEARCH)));
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_HOST_STOP)));

    // A new search replaces the list.
    ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, "なにもない");
    Click(IDC_HOST_SEARCH);
    EXPECT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Status(), "見つかりませんでした");
}

// A month another open holds the whole time the search waits for it is no hit:
// it is not listed and not counted, and the status names it, so that nothing
// found is not taken for nothing there.
TEST_F(HostWindowTest, AMonthHeldElsewhereIsSaidInTheStatusAndNotListed) {
    WriteBook(2010, 2, 3, 7, 3000, "ガソリン");
    WriteBook(2010, 3, 5, 7, 2500, "ガソリン");
    const auto hold = [&](CStdioFile& file, int month) {
        const std::string path = folder.File("data/Kuribox/money2010_0" + std::to_string(month) + ".dat");
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
    };
    const auto search = [&] {
        ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, "ガソリン");
        Click(IDC_HOST_SEARCH); // waits out the search's half second on the held months
        return ::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0);
    };
    CStdioFile march;
    hold(march, 3);
    EXPECT_EQ(search(), 1);
    char line[256] = {};
    ::SendMessage(Control(IDC_HOST_RESULTS), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "2010/02/03 [ ガソリン ] : 3000\tガソリン");
    EXPECT_EQ(Status(), "1 行見つかりました。使用中で検索できず: 2010/03");

    CStdioFile february;
    hold(february, 2);
    EXPECT_EQ(search(), 0);
    EXPECT_EQ(Status(), "見つかりませんでした。使用中で検索できず: 2010/02、2010/03");

    february.Close();
    march.Close();
    EXPECT_EQ(search(), 2);
    EXPECT_EQ(Status(), "2 行見つかりました");
}

// More hits than the window holds back at a time: all of them reach the list, in
// the order the search found them, and the list ends scrolled to the last.
TEST_F(HostWindowTest, ManyHitsReachTheListInOrder) {
    std::filesystem::create_directories(folder.File("data/Kuribox"));
    for (int month = 1; month <= 10; ++month) {
        BookBuilder book(1, 28);
        book.Weekday(HostCalendar::Weekday(Date{2010, month, 1}));
        for (int day = 0; day < 28; ++day) {
            for (int row = 0; row < BOOK_ITEM_COUNT; ++row)
                book.Cell(day + 1, row, month * 1000 + day, "ガソリン");
        }
        ASSERT_EQ(book.Write(bookServices, 2010, month), BookSaveResult::Written);
    }
    ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, "ガソリン");
    Click(IDC_HOST_SEARCH);
    const HWND list = Control(IDC_HOST_RESULTS);
    const LRESULT count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    ASSERT_EQ(count, 10 * 28 * BOOK_ITEM_COUNT);
    EXPECT_EQ(Status(), "4480 行見つかりました");
    char line[256] = {};
    int disordered = 0;
    std::string previous;
    for (LRESULT i = 0; i < count; ++i) {
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        // The date leads each line, and the search goes through the months and days in order.
        if (std::string(line, 10) < previous) ++disordered;
        previous.assign(line, 10);
    }
    EXPECT_EQ(disordered, 0);
    EXPECT_EQ(previous, "2010/10/28");
    RECT client{};
    ::GetClientRect(list, &client);
    const LRESULT rows = client.bottom / ::SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), count - rows);
}

// Without --today the host follows the local date, so a host left running past
// midnight gives the new day its total.
TEST_F(HostWindowTest, FollowsTheLocalDate) {
    Quit(true);
    Start(true);
    Click(IDC_HOST_OPEN_TOOL);
    EXPECT_EQ(services.Today(), (Date{2010, 3, 20}));
    PassTime(30000); // the host looks at the clock twice a minute
    EXPECT_EQ(services.Today(), LocalToday());
}

// Every box the tool can show, brought up as a person brings it up, on a month
// with an amount typed into 3/14 before the box appeared (none where the box says
// no month is open).
enum class ToolBox { NotOpen, AdjustQuestion, Exists, BadYear, SaveFailed, Conflict };

struct ToolBoxCase {
    const char* label;
    ToolBox box;
    const char* text;   // the start of the box's text
    bool ownedByDialog; // a box of the book dialog's, else the tool window's own
};

void PrintTo(const ToolBoxCase& c, std::ostream* os) {
    *os << c.label;
}

class HostWindowToolBox : public HostWindowTest, public ::testing::WithParamInterface<ToolBoxCase> {
protected:
    std::string file = folder.File("data/Kuribox/money2010_03.dat");

    void ClickToolButton(int id) {
        ClickAt(::GetDlgItem(ToolWindow(), id));
        PassTime(50);
    }

    // Brings the case's box up; the dialog under it, if any, into dialog.
    HWND BringUp(ToolBox which, HWND& dialog) {
        constexpr int kNewButton = 1084, kAdjustButton = 1088, kYearEdit = 1098;
        dialog = nullptr;
        if (which != ToolBox::NotOpen) WriteBook(2010, 3, 5, 2, 700, "");
        Click(IDC_HOST_OPEN_TOOL);
        if (!ToolWindow()) return nullptr;
        if (which != ToolBox::NotOpen) Type555OnMarch14();
        switch (which) {
        case ToolBox::NotOpen:
        case ToolBox::AdjustQuestion:
            ClickToolButton(kAdjustButton);
            break;
        case ToolBox::Exists:
        case ToolBox::BadYear:
            ClickToolButton(kNewButton);
            dialog = ::GetActiveWindow();
            if (which == ToolBox::BadYear) ::SetDlgItemText(dialog, kYearEdit, "1800");
            ClickAt(::GetDlgItem(dialog, IDOK));
            PassTime(50);
            if (which == ToolBox::Exists) dialog = nullptr; // it has gone before the box
            break;
        case ToolBox::SaveFailed:
            if (::chmod(file.c_str(), 0444) != 0) return nullptr;
            Click(IDC_HOST_SAVE); // the host window is active, not the tool's
            break;
        case ToolBox::Conflict:
            WriteBook(2010, 3, 6, 1, 1, "written by another program");
            Click(IDC_HOST_SAVE);
            break;
        }
        return ::GetActiveWindow();
    }
};

// A box is owned by the window it stands on, disables it and stays above it, so
// the grid takes no clicks or typing while it is up; a forced quit (a signal)
// ends it as Cancel would and the close's save still happens.
TEST_P(HostWindowToolBox, OwnsItsWindowAndAForcedQuitEndsItAndSaves) {
    HWND dialog = nullptr;
    const HWND box = BringUp(GetParam().box, dialog);
    ASSERT_NE(box, nullptr);
    const HWND tool = session->Tool().GetSafeHwnd(); // the book dialog's boxes have its caption too
    ASSERT_NE(box, tool);
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(box, 0xFFFF), text, sizeof text);
    EXPECT_TRUE(std::string(text).starts_with(GetParam().text)) << text;
    EXPECT_EQ(session->Tool().m_bModal, 1);

    const HWND owner = GetParam().ownedByDialog ? dialog : tool;
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), owner);
    EXPECT_FALSE(::IsWindowEnabled(owner));
    EXPECT_FALSE(::IsWindowEnabled(tool));
    EXPECT_EQ(Frontmost(), box);
    // The person clicks the tool window and a cell of its grid, and types: nothing
    // reaches the grid, and the box stays in front.
    ::SetForegroundWindow(tool);
    for (int i = 0; i < 2; ++i) {
        headless::Click(205, 110); // 3/14, おこづかい
        PassTime(20);
    }
    headless::TypeText("999");
    PassTime(20);
    EXPECT_EQ(Frontmost(), box);
    EXPECT_TRUE(::IsWindowVisible(box));

    if (GetParam().box == ToolBox::SaveFailed) { // the person mends it
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    }
    if (std::filesystem::exists(file)) std::filesystem::remove(file); // the close's save writes it anew
    Quit(true);
    EXPECT_FALSE(::IsWindow(box));
    char x[TOOL_SETTING_BUFFER_SIZE] = {};
    settings.Get(23, "WndPosX", x);
    EXPECT_STREQ(x, "0"); // the close's save of the position
    if (GetParam().box == ToolBox::NotOpen) return;
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, bookServices, 2010, 3), 1);
    EXPECT_EQ(book.m_days[13].nAmount[0], 555);
    EXPECT_EQ(book.m_days[13].nAmount[1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachBox, HostWindowToolBox,
    ::testing::Values(
        ToolBoxCase{"NotOpen", ToolBox::NotOpen, "ﾃﾞｰﾀﾌｧｲﾙを開いていません。", false},
        ToolBoxCase{"AdjustQuestion", ToolBox::AdjustQuestion, "このおこづかい帳の末日の調整", false},
        ToolBoxCase{"Exists", ToolBox::Exists, "既に存在するため新規作成できません！", false},
        ToolBoxCase{"BadYear", ToolBox::BadYear, "年の設定が不正です。", true},
        ToolBoxCase{"SaveFailed", ToolBox::SaveFailed, "ﾃﾞｰﾀﾌｧｲﾙを作成できませんでした。", false},
        ToolBoxCase{"Conflict", ToolBox::Conflict, "ﾃﾞｰﾀﾌｧｲﾙは、読み込んだ後に", false}),
    [](const ::testing::TestParamInfo<ToolBoxCase>& info) { return std::string(info.param.label); });

} // namespace
