// The new-book, open-book and book-information commands, as a user runs them.
#include "book/MonthBookFile.h"
#include "platform/controls/ListControls.h"
#include "tests/support/TempDir.h"
#include "tests/tool/BookCommandsFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

namespace hl = platform::headless;

class BookDialogs : public BookCommands {
protected:
    // A March 2010 book (31 days from Monday the 1st) opened on its first week.
    void OpenMarch(std::initializer_list<Amount> amounts = {}) {
        host.SetToday(2010, 3, 3);
        WriteBook(2010, 3, 1, 1, 31, amounts);
        OpenTool();
    }
    // Fills the book dialog and presses OK; the month is the list's entry.
    void FillBookDialog(HWND dialog, const char8_t* year, int month, const char8_t* startDay) {
        Retype(dialog, IDC_NEWBOOK_YEAR, year);
        ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, month - 1, 0);
        Retype(dialog, IDC_NEWBOOK_STARTDAY, startDay);
        ClickControl(dialog, IDOK);
    }
    // Chooses a list's entry as a user does: the list dropped by a click, the
    // entry reached with the keys, Return.
    void Choose(HWND dialog, int id, int entry) {
        ClickControl(dialog, id);
        hl::PressKey(VK_HOME);
        for (int i = 0; i < entry; ++i) hl::PressKey(VK_DOWN);
        hl::PressKey(VK_RETURN);
        Idle();
    }
    MonthBook BookInMemory() {
        MonthBook book;
        OnToolThread([&] { book = tool->m_book; });
        return book;
    }
};

struct SettingsCase {
    const char8_t* year;
    int month;
    const char8_t* startDay;
    const char* refusal; // nullptr: accepted
    int focused;         // the edit that gets the focus back
};

TEST_F(BookDialogs, TheBookDialogChecksYearAndStartDay) {
    OpenMarch();
    const SettingsCase cases[] = {
        {u8"1899", 6, u8"1", "年の設定が不正です。", IDC_NEWBOOK_YEAR},
        {u8"", 6, u8"1", "年の設定が不正です。", IDC_NEWBOOK_YEAR},
        {u8"10000", 6, u8"1", "年の設定が不正です。", IDC_NEWBOOK_YEAR}, // file names hold four digits
        {u8"2005年", 6, u8"31", "初日の設定が不正です。", IDC_NEWBOOK_STARTDAY}, // June has 30 days
        {u8"2005", 6, u8"0", "初日の設定が不正です。", IDC_NEWBOOK_STARTDAY},
        {u8"2005年", 6, u8"30", nullptr, 0},
        {u8"1900", 1, u8"1", nullptr, 0},
    };
    bool pictured = false;
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.year));
        HWND dialog = ClickToolbar(IDC_BTN_NEW);
        ASSERT_EQ(TextOf(dialog), "おこづかい帳");
        EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_HEADING)), "おこづかい帳を新規作成します。");
        EXPECT_EQ(Modal(), 1);
        FillBookDialog(dialog, c.year, c.month, c.startDay);
        if (c.refusal) {
            HWND box = Active();
            ASSERT_NE(box, dialog);
            EXPECT_EQ(BoxText(box), c.refusal);
            EXPECT_EQ(TextOf(box), "くりばこ");
            EXPECT_EQ(::GetWindow(box, GW_OWNER), dialog);
            if (!pictured) SaveWindowPng(box, "box_year_refused.png");
            pictured = true;
            Answer(IDOK);
            EXPECT_EQ(Active(), dialog); // still open
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, c.focused));
            ClickControl(dialog, IDCANCEL);
        }
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_EQ(Modal(), 0);
    }
    // The two accepted ones made their books: June 2005 from the 30th, January 1900.
    EXPECT_TRUE(std::filesystem::exists(host.BookFile(2005, 6)));
    EXPECT_TRUE(std::filesystem::exists(host.BookFile(1900, 1)));
    EXPECT_EQ(Label(), "1900年 1月");
}

TEST_F(BookDialogs, ANewBookStartsWithTheDefaultNamesAndTheWritersDays) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{2, 0, 500}});
    OpenTool();
    EditBook([](MonthBook& book) {
        std::strcpy(book.m_szItemNames[2], "ゲーム");
        book.m_days[1].nAmount[0] = 800; // an edit not yet written
    });
    HWND dialog = ClickToolbar(IDC_BTN_NEW);
    // The dialog opens with the open book's values.
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_YEAR)), "2010");
    EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_STARTDAY)), "1");
    EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_GETCURSEL, 0, 0), 1);
    SaveWindowPng(dialog, "dialog_new_book.png");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_SETCURSEL, 0, 0); // 1 June 2003 was a Sunday
    FillBookDialog(dialog, u8"2003", 6, u8"1");

    EXPECT_EQ(Label(), "2003年 6月");
    EXPECT_TRUE(std::filesystem::exists(host.BookFile(2003, 6))); // money2003_06.dat
    const MonthBook book = BookInMemory();
    for (int r = 0; r < BOOK_ITEM_COUNT; ++r) EXPECT_STREQ(book.m_szItemNames[r], DEFAULT_ITEM_NAMES[r]) << r;
    EXPECT_EQ(book.m_nStartDay, 1);
    EXPECT_EQ(book.m_nWeekday, 0);
    EXPECT_EQ(FirstDay(), 1);
    MonthBook fresh;
    fresh.m_layout = {BOOK_ITEM_COUNT, 7};
    fresh.m_nStartDay = 1;
    fresh.m_nWeekday = 0;
    EXPECT_EQ(book.m_nDayCount, GeneratedBookLength(fresh, host, 2003, 6));
    EXPECT_GE(book.m_nDayCount, 30);
    // The old month was saved first, with the edit and the renamed item.
    MonthBook march;
    march.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(march, host, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(march.m_days[1].nAmount[0], 800);
    EXPECT_STREQ(march.m_szItemNames[2], "ゲーム");
    Look();
    SavePng("ledger_new_book.png");
}

TEST_F(BookDialogs, ANewBookForAnExistingMonthIsRefusedAndNothingIsSaved) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 4, 1, 4, 30, {});
    WriteBook(2010, 3, 1, 1, 31, {{2, 0, 500}});
    OpenTool();
    EditBook([](MonthBook& book) { book.m_days[1].nAmount[0] = 800; });
    const std::string march = ReadWholeFile(host.BookFile(2010, 3));
    const std::string april = ReadWholeFile(host.BookFile(2010, 4));
    HWND dialog = ClickToolbar(IDC_BTN_NEW);
    FillBookDialog(dialog, u8"2010", 4, u8"1");
    HWND box = Active();
    ASSERT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(BoxText(box), "既に存在するため新規作成できません！");
    EXPECT_EQ(Modal(), 1);
    SaveWindowPng(box, "box_book_exists.png");
    Answer(IDOK);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), march); // not saved
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 4)), april);
    EXPECT_EQ(Label(), "2010年 3月");
    EXPECT_EQ(BookInMemory().m_days[1].nAmount[0], 800); // unchanged
}

TEST_F(BookDialogs, ANewBookWhileNoneIsLoadedSavesNothingFirst) {
    host.SetToday(2010, 3, 3);
    OpenTool(); // no March, no February
    ASSERT_EQ(FirstDay(), BOOK_MISSING);
    HWND dialog = ClickToolbar(IDC_BTN_NEW);
    FillBookDialog(dialog, u8"2003", 6, u8"1");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(host.BookFolder()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"money2003_06.dat"});
    EXPECT_EQ(FirstDay(), 1);
}

// New opens with the weekday the host's calendar gives the proposed start day,
// whatever weekday the open book has.
TEST_F(BookDialogs, NewOpensWithTheWeekdayOfTheDateItProposes) {
    const struct {
        const char* name;
        int year, month;      // the host's today
        const char* february; // the text of money2010_02.dat, or nullptr for none
        const char* startDay; // proposed, in the box
        int weekday;          // proposed, the entry of the weekday box
    } cases[] = {
        // No file for March or February: 1 February 2010 is a Monday.
        {"NoBook", 2010, 3, nullptr, "1", 1},
        // A refused file's start day stays proposed: 25 February 2010 is a Thursday.
        {"RefusedBook", 2010, 3, "#025 9\n", "25", 4},
        // January 2011 has no file: 1 December 2010 is a Wednesday.
        {"NoBookAcrossTheYear", 2011, 1, nullptr, "1", 3},
        // A loaded book's weekday that is not its start day's is not proposed.
        {"LoadedBookOfAnotherWeekday", 2010, 2, "$a\n\n#025 6\n@1\n0,\n", "25", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetToday(c.year, c.month, 3);
        std::filesystem::remove_all(host.BookFolder());
        std::filesystem::create_directories(host.BookFolder());
        if (c.february) WriteWholeFile(host.BookFile(2010, 2), c.february);
        OpenTool();
        HWND dialog = ClickToolbar(IDC_BTN_NEW);
        EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_STARTDAY)), c.startDay);
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_GETCURSEL, 0, 0), c.weekday);
        ClickControl(dialog, IDCANCEL);
        CloseTool();
        toolObject.reset(); // each case with a tool object of its own
    }
}

// One change in the book dialog, as a user makes it.
struct DialogEdit {
    int control;
    const char8_t* text; // retyped into an edit; nullptr: entry chosen in a list
    int entry;
};
DialogEdit Year(const char8_t* text) {
    return {IDC_NEWBOOK_YEAR, text, 0};
}
DialogEdit Month(int month) {
    return {IDC_NEWBOOK_MONTH, nullptr, month - 1};
}
DialogEdit StartDay(const char8_t* text) {
    return {IDC_NEWBOOK_STARTDAY, text, 0};
}
DialogEdit Weekday(int weekday) {
    return {IDC_NEWBOOK_WEEKDAY, nullptr, weekday};
}

// While the person has not picked a weekday, New's proposal follows every change
// of year, month and start day; a picked one stays. Book information shows the
// book's own weekday and leaves it be.
TEST_F(BookDialogs, NewsWeekdayFollowsTheDateUntilOnePicksIt) {
    const struct {
        const char* name;
        int year, month, startDay, weekday; // the open book
        std::vector<DialogEdit> edits;
        int proposed; // the weekday box's entry after them
        int command = IDC_BTN_NEW;
    } cases[] = {
        // November 2009 from Sunday the 1st: 1 December 2009 is a Tuesday.
        {"AnotherMonth", 2009, 11, 1, 0, {Month(12)}, 2},
        // March 2010 from Monday the 1st: 1 March 2011 is a Tuesday, 20 March 2010 a Saturday.
        {"AnotherYear", 2010, 3, 1, 1, {Year(u8"2011")}, 2},
        {"AnotherStartDay", 2010, 3, 1, 1, {StartDay(u8"20")}, 6},
        {"AllThree", 2010, 3, 1, 1, {Month(12), Year(u8"2011"), StartDay(u8"20")}, 2},
        // April has no 31st: Wednesday 31 March stays proposed (not Saturday 1 May).
        {"AStartDayPastTheMonthsEnd", 2010, 3, 31, 3, {Month(4)}, 3},
        // A year OK would refuse leaves the proposal too.
        {"AYearBeforeTheBooks", 2010, 3, 1, 1, {Month(4), Year(u8"1899")}, 4},
        {"APickedWeekdayStays", 2010, 3, 1, 1, {Weekday(5), Month(12), Year(u8"2011"), StartDay(u8"20")}, 5},
        {"PickedAfterAChange", 2010, 3, 1, 1, {Month(4), Weekday(0), Month(5)}, 0},
        // 1 April 2010 is a Thursday, yet the book keeps its Monday.
        {"BookInformation", 2010, 3, 1, 1, {Month(4)}, 1, IDC_BTN_PROPERTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetToday(c.year, c.month, 3);
        std::filesystem::remove_all(host.BookFolder());
        std::filesystem::create_directories(host.BookFolder());
        WriteBook(c.year, c.month, c.startDay, c.weekday, 28);
        OpenTool();
        HWND dialog = ClickToolbar(c.command);
        for (const DialogEdit& edit : c.edits) {
            if (edit.text) {
                Retype(dialog, edit.control, edit.text);
            } else {
                Choose(dialog, edit.control, edit.entry);
            }
        }
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_GETCURSEL, 0, 0), c.proposed);
        ClickControl(dialog, IDCANCEL);
        CloseTool();
        toolObject.reset();
    }
}

// The December made from a November book that starts on a Sunday starts on
// December's own weekday, and its headers follow.
TEST_F(BookDialogs, ADecemberMadeFromANovemberBookStartsOnItsOwnWeekday) {
    host.SetToday(2009, 11, 3);
    WriteBook(2009, 11, 1, 0, 30, {});
    OpenTool();
    HWND dialog = ClickToolbar(IDC_BTN_NEW);
    Choose(dialog, IDC_NEWBOOK_MONTH, 12 - 1);
    ClickControl(dialog, IDOK);
    ASSERT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Label(), "2009年 12月");
    EXPECT_EQ(BookInMemory().m_nWeekday, 2); // Tuesday 1 December 2009
    MonthBook december;
    december.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(december, host, 2009, 12), BOOK_LOADED);
    EXPECT_EQ(december.m_nWeekday, 2);
}

TEST_F(BookDialogs, ANegativeStartDayOrExtraDisablesItsBox) {
    OpenMarch();
    OnToolThread([&] {
        tool->m_book.m_nStartDay = -1;
        tool->m_book.m_nExtra1 = -1;
    });
    // Book information carries the extras: the weekday box is disabled too.
    HWND dialog = ClickToolbar(IDC_BTN_PROPERTY);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_HEADING)), "おこづかい帳のデータ");
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NEWBOOK_STARTDAY)), "");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_NEWBOOK_STARTDAY)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY)));
    SaveWindowPng(dialog, "dialog_book_info.png");
    // OK can never pass the start day; only Cancel ends the dialog.
    ClickControl(dialog, IDOK);
    EXPECT_EQ(BoxText(Active()), "初日の設定が不正です。");
    Answer(IDOK);
    EXPECT_TRUE(::IsWindow(dialog));
    ClickControl(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));

    // With a start day again, OK takes the disabled weekday box's entry as it stands.
    OnToolThread([&] { tool->m_book.m_nStartDay = 1; });
    dialog = ClickToolbar(IDC_BTN_PROPERTY);
    ClickControl(dialog, IDOK);
    EXPECT_FALSE(::IsWindow(dialog));
    const MonthBook book = BookInMemory();
    EXPECT_EQ(book.m_nWeekday, 1);
    EXPECT_EQ(book.m_nExtra1, -1);
}

TEST_F(BookDialogs, TheOpenDialogListsTheMonthsInOrder) {
    host.SetToday(2010, 3, 3);
    WriteBook(2004, 1, 1, 4, 31, {});
    WriteBook(2003, 6, 1, 0, 30, {});
    WriteBook(2003, 10, 1, 3, 31, {{1, 0, 10}});
    std::ofstream(host.BookFolder() + "/money_old.dat") << "x\n"; // not a month book's name
    // Books under the names of months that do not exist are no month books either.
    const std::string book = ReadWholeFile(host.BookFile(2004, 1));
    for (const char* name : {"money2010_13.dat", "money2010_00.dat", "money2010_99.dat", "money0000_05.dat"})
        WriteWholeFile(host.BookFolder() + "/" + name, book);
    OpenTool(); // no March or February: status -1
    HWND dialog = ClickToolbar(IDC_BTN_OPEN);
    ASSERT_EQ(TextOf(dialog), "おこづかい帳を開く");
    EXPECT_EQ(Modal(), 1);
    HWND list = ::GetDlgItem(dialog, IDC_OPENBOOK_LIST);
    std::vector<std::string> lines;
    for (int i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char line[64] = {};
        ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"2003年 06月", "2003年 10月", "2004年 01月"}));
    EXPECT_GE(::SendMessage(list, LB_GETCURSEL, 0, 0), 0); // the last one found is selected
    SaveWindowPng(dialog, "dialog_open_book.png");
    // A double click opens at once.
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(list, &p);
    hl::DoubleClick(p.x, p.y);
    Idle();
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Label(), "2003年 10月");
    EXPECT_EQ(FirstDay(), 1);
    EXPECT_EQ(BookInMemory().m_days[0].nAmount[0], 10);
    EXPECT_EQ(::GetScrollPos(::GetDlgItem(window, IDC_SCROLLBAR), SB_CTL), 1);

    // Reopening the open month saves it and loads it again.
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 77; });
    dialog = ClickToolbar(IDC_BTN_OPEN);
    list = ::GetDlgItem(dialog, IDC_OPENBOOK_LIST);
    ::SendMessage(list, LB_SETCURSEL, 1, 0);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(BookInMemory().m_days[0].nAmount[0], 77);
    MonthBook saved;
    saved.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(saved, host, 2003, 10), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[0].nAmount[0], 77);
}

TEST_F(BookDialogs, OpeningWithoutFilesOrAnUnreadableOne) {
    host.SetToday(2010, 3, 3);
    OpenTool(); // the tool's folder is made by the opening: remove it to show a missing one
    std::filesystem::remove_all(host.BookFolder());
    HWND dialog = ClickToolbar(IDC_BTN_OPEN);
    EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_GETCOUNT, 0, 0), 0);
    ClickControl(dialog, IDOK); // nothing chosen: nothing happens
    EXPECT_TRUE(::IsWindow(dialog));
    ClickControl(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));

    std::filesystem::create_directories(host.BookFolder());
    std::ofstream(host.BookFile(2009, 11)) << "#032 1\n";
    dialog = ClickToolbar(IDC_BTN_OPEN);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(FirstDay(), BOOK_INVALID);
    EXPECT_EQ(Label(), "2009年 11月");
    int low = 0, high = 0; // a single position
    ::GetScrollRange(::GetDlgItem(window, IDC_SCROLLBAR), SB_CTL, &low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(ReadWholeFile(host.BookFile(2009, 11)), "#032 1\n");
}

// A month listed in the open dialog that cannot be opened once it is chosen
// (taken away meanwhile, or no file but a FIFO): the open book is saved first, the
// chosen month shows its status -1 without a message, and nothing is written for
// it, not even when the window closes.
TEST_F(BookDialogs, AChosenMonthThatCannotBeOpenedIsShownAsMissing) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo);
        const std::string june = host.BookFile(2003, 6), march = host.BookFile(2010, 3);
        std::filesystem::remove(june);
        if (fifo) {
            ASSERT_EQ(::mkfifo(june.c_str(), 0600), 0);
        } else {
            WriteBook(2003, 6, 1, 0, 30);
        }
        OpenMarch({{2, 0, 100}});
        EditBook([](MonthBook& book) { book.m_days[1].nAmount[0] = 250; });
        HWND dialog = ClickToolbar(IDC_BTN_OPEN);
        const HWND list = ::GetDlgItem(dialog, IDC_OPENBOOK_LIST);
        ASSERT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 2);
        ::SendMessage(list, LB_SETCURSEL, 0, 0); // 2003年 06月
        if (!fifo) std::filesystem::remove(june);
        ClickControl(dialog, IDOK);
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_EQ(Active(), window); // no message box
        EXPECT_EQ(Modal(), 0);
        EXPECT_EQ(FirstDay(), BOOK_MISSING);
        EXPECT_EQ(Label(), "2003年 6月");
        int low = 0, high = 0;
        ::GetScrollRange(::GetDlgItem(window, IDC_SCROLLBAR), SB_CTL, &low, &high);
        EXPECT_EQ(high - low, 0);
        MonthBook saved;
        saved.m_layout = {BOOK_ITEM_COUNT, 7};
        ASSERT_EQ(ReadMonthBook(saved, host, 2010, 3), BOOK_LOADED);
        EXPECT_EQ(saved.m_days[1].nAmount[0], 250);
        const std::string marchSaved = ReadWholeFile(march);
        CloseTool();
        EXPECT_EQ(ReadWholeFile(march), marchSaved);
        if (fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(june));
        } else {
            EXPECT_FALSE(std::filesystem::exists(june));
        }
    }
}

TEST_F(BookDialogs, BookInformationSavesReloadsAndMovesTheBook) {
    host.SetToday(2010, 3, 20);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100, "a"}, {31, 15, 7}});
    WriteBook(2010, 5, 1, 6, 31, {});
    OpenTool();
    ASSERT_EQ(FirstDay(), 14);
    // OK without a change saves, reloads and scrolls back to the first day.
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 150; });
    HWND dialog = ClickToolbar(IDC_BTN_PROPERTY);
    EXPECT_EQ(Modal(), 1);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(FirstDay(), 1);
    MonthBook saved;
    saved.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(saved, host, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[0].nAmount[0], 150);

    // A new start day keeps every day's entries in their slots, with new dates.
    dialog = ClickToolbar(IDC_BTN_PROPERTY);
    Retype(dialog, IDC_NEWBOOK_STARTDAY, u8"5");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_SETCURSEL, 5, 0); // 5 March was a Friday
    ClickControl(dialog, IDOK);
    MonthBook book = BookInMemory();
    EXPECT_EQ(book.m_nStartDay, 5);
    EXPECT_EQ(book.GetCalendarDay(1), 5);
    EXPECT_EQ(book.m_days[0].nAmount[0], 150);
    EXPECT_STREQ(book.m_days[0].szMemo[0], "a");
    EXPECT_EQ(book.m_days[30].nAmount[15], 7);

    // Moving onto May, whose file exists, is refused: that month is not overwritten.
    const std::string may = ReadWholeFile(host.BookFile(2010, 5));
    dialog = ClickToolbar(IDC_BTN_PROPERTY);
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 4, 0);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(BoxText(Active()), "既に存在するため新規作成できません！");
    Answer(IDOK);
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 5)), may);
    EXPECT_EQ(Label(), "2010年 3月");

    // Moving to a free month saves the book under the new name; March stays as last saved.
    const std::string march = ReadWholeFile(host.BookFile(2010, 3));
    dialog = ClickToolbar(IDC_BTN_PROPERTY);
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 5, 0);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(Label(), "2010年 6月");
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), march);
    ASSERT_EQ(ReadMonthBook(saved, host, 2010, 6), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[0].nAmount[0], 150);
}

// Cancel of Book information, by its button or by Escape, after every box was
// changed: no file is written or made, and the book and the view stay as they were,
// the edit not yet saved included.
TEST_F(BookDialogs, CancelOfBookInformationSavesNothing) {
    host.SetToday(2010, 3, 20);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100, "a"}});
    OpenTool();
    ASSERT_EQ(FirstDay(), 14);
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 150; });
    const std::string march = ReadWholeFile(host.BookFile(2010, 3));
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        HWND dialog = ClickToolbar(IDC_BTN_PROPERTY);
        ASSERT_EQ(Modal(), 1);
        Retype(dialog, IDC_NEWBOOK_YEAR, u8"2011");
        ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 5, 0);
        Retype(dialog, IDC_NEWBOOK_STARTDAY, u8"5");
        ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_SETCURSEL, 3, 0);
        if (escape) {
            hl::PressKey(VK_ESCAPE);
            Idle();
        } else {
            ClickControl(dialog, IDCANCEL);
        }
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_EQ(Modal(), 0);
        EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), march);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(host.BookFolder()))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"money2010_03.dat"});
        const MonthBook book = BookInMemory();
        EXPECT_EQ(book.m_nBookYear, 2010);
        EXPECT_EQ(book.m_nBookMonth, 3);
        EXPECT_EQ(book.m_nStartDay, 1);
        EXPECT_EQ(book.m_nWeekday, 1);
        EXPECT_EQ(book.m_days[0].nAmount[0], 150);
        EXPECT_EQ(FirstDay(), 14);
        EXPECT_EQ(Label(), "2010年 3月");
    }
}

TEST_F(BookDialogs, BookInformationNeedsALoadedBook) {
    for (bool invalid : {false, true}) {
        SCOPED_TRACE(invalid);
        host.SetToday(2010, 3, 3);
        if (invalid) std::ofstream(host.BookFile(2010, 3)) << "#032 1\n";
        OpenTool();
        HWND box = ClickToolbar(IDC_BTN_PROPERTY);
        EXPECT_EQ(BoxText(box), "ﾃﾞｰﾀﾌｧｲﾙを開いていません。");
        EXPECT_EQ(Modal(), 1);
        Answer(IDOK);
        EXPECT_EQ(Modal(), 0);
        EXPECT_EQ(Active(), window); // no dialog followed
        if (invalid) {
            EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), "#032 1\n");
        }
        CloseTool();
    }
}

// A command never lets an open memo editor store its text into another month.
TEST_F(BookDialogs, ACommandClosesAnOpenMemoEditFirst) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {});
    WriteBook(2003, 6, 1, 0, 30, {});
    OpenTool();
    ClickCell(2, 1, 1); // the memo editor on day 2, item 2
    hl::TypeText(u8"メモ");
    Idle();
    HWND dialog = ClickToolbar(IDC_BTN_OPEN);
    EXPECT_EQ(Read<int>([&] { return tool->m_nEditState; }), ES_IDLE);
    EXPECT_FALSE(::IsWindowVisible(Read<HWND>([&] { return tool->m_cellEditDlg.m_hWnd; })));
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0); // June 2003
    ClickControl(dialog, IDOK);
    EXPECT_EQ(Label(), "2003年 6月");
    EXPECT_STREQ(BookInMemory().m_days[1].szMemo[2], "");
}

} // namespace
