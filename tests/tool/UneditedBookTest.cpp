// A month file is written only when something in its book was changed. A file a
// person wrote by hand, which the reader takes its own way (1e9 as 1, full-width
// digits as 0, a seventeenth name passed over), stays byte for byte as it was
// through an open, the host's save, a switch to another month and a close; a
// change made in the window still reaches the file, and once it is saved the
// book has nothing more to write.
#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"
#include "tests/support/TempDir.h"
#include "tests/tool/BookCommandsFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace hl = platform::headless;

// A March 2010 book of two days from Monday the 1st, its lines joined with
// lineEnd: the names given, the header, then day 1 starting with firstCell and
// day 2 empty.
std::string HandMadeMarch(const std::string& firstCell, int names = BOOK_ITEM_COUNT,
                          const std::string& lineEnd = "\n") {
    std::vector<std::string> lines;
    for (int n = 0; n < names; ++n)
        lines.push_back("$" + std::string(DEFAULT_ITEM_NAMES[n % BOOK_ITEM_COUNT]));
    for (const char* line : {"", "#01 1", "#1 0", "#2 0", "#3 0", ""}) lines.emplace_back(line);
    for (int day = 1; day <= 2; ++day) {
        lines.push_back("@" + std::to_string(day));
        for (int row = 0; row < BOOK_ITEM_COUNT; ++row)
            lines.push_back(day == 1 && row == 0 ? firstCell : "0,");
    }
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

struct HandMadeCase {
    const char* label;
    std::string bytes; // empty: the file as the tool's own writer makes it
};

void PrintTo(const HandMadeCase& c, std::ostream* os) {
    *os << c.label;
}

// What tells a file that was left alone from one written again with the same bytes.
struct FileSeen {
    std::string bytes;
    ino_t inode = 0;
    long long modifiedNs = 0;
    bool operator==(const FileSeen&) const = default;
};

class UneditedBook : public BookCommands {
protected:
    std::string March() const { return host.BookFile(2010, 3); }
    // The month's file as it is, its modification time first put back a year, so
    // that a write in the same second still shows. Before the tool reads it: a
    // file touched after the tool read it is another writer's to the tool.
    FileSeen AgedFile(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 365 * 86400, st.st_mtim.tv_nsec}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return Seen(path);
    }
    static FileSeen Seen(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return FileSeen{ReadWholeFile(path), st.st_ino,
                        st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    int HostSave() { return tool->SaveState(); } // from the host's thread, as the host calls it
    bool MarchHasHistory() const {
        return std::filesystem::exists(host.BookFolder() + "/" + MONTH_HISTORY_FOLDER_NAME +
                                       "/money2010_03.dat");
    }
    // Two clicks select a cell and open its amount editor; typed text and Return commit.
    void TypeAmount(int r, int k, const char* text) {
        ClickCell(r, k);
        if (Read<int>([&] { return tool->m_nEditState; }) != ES_AMOUNT) ClickCell(r, k);
        hl::TypeText(text);
        hl::PressKey(VK_RETURN);
        Idle();
    }
    void OpenMonthFromDialog(int line) {
        const HWND dialog = ClickToolbar(IDC_BTN_OPEN);
        ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, line, 0);
        ClickControl(dialog, IDOK);
    }
};

class HandMadeFiles : public UneditedBook, public ::testing::WithParamInterface<HandMadeCase> {};

TEST_P(HandMadeFiles, AnOpenAndACloseWithoutAnEditLeaveTheFileAsItWas) {
    host.SetToday(2010, 3, 3);
    if (GetParam().bytes.empty()) {
        WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100, "a"}});
    } else {
        std::filesystem::create_directories(host.BookFolder());
        WriteWholeFile(March(), GetParam().bytes);
    }
    const FileSeen before = AgedFile(March());
    OpenTool();
    ASSERT_GT(FirstDay(), 0); // shown: a book the close would write if it wrote every book
    EXPECT_EQ(HostSave(), 1); // nothing unsaved: the file holds the book
    CloseTool();
    EXPECT_EQ(Seen(March()), before);
    EXPECT_FALSE(MarchHasHistory());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HandMadeFiles,
                         ::testing::Values(HandMadeCase{"Exponent", HandMadeMarch("1e9,")},
                                           HandMadeCase{"FullWidthDigits", HandMadeMarch("１２３,全角")},
                                           HandMadeCase{"SeventeenNames", HandMadeMarch("5,", 17)},
                                           HandMadeCase{"CrLf", HandMadeMarch("5,", 16, "\r\n")},
                                           HandMadeCase{"CtrlZEnd", HandMadeMarch("5,") + "\x1a"
                                                                                          "after the end\n"},
                                           HandMadeCase{"ToolWritten", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// Entering what a cell or a name already holds changes nothing; an amount, a memo
// or a name that differs is written, and once written the book is clean again.
TEST_F(UneditedBook, OnlyAChangeIsWrittenAndItsSaveLeavesNothingToWrite) {
    host.SetToday(2010, 3, 3);
    std::filesystem::create_directories(host.BookFolder());
    WriteWholeFile(March(), HandMadeMarch("1e9,"));
    const FileSeen handMade = AgedFile(March());
    OpenTool();
    TypeAmount(0, 0, "1"); // what 1e9 reads as
    const HWND names = [&] {
        ::PostMessage(window, WM_EDIT_ITEMNAMES, 0, 0);
        return Active();
    }();
    ASSERT_NE(names, window);
    ClickControl(names, IDOK); // the names as they were
    EXPECT_EQ(HostSave(), 1);
    EXPECT_EQ(Seen(March()), handMade);

    struct Change {
        const char* label;
        std::function<void()> make;
        const char* inFile;
    };
    const Change changes[] = {
        {"amount", [&] { TypeAmount(1, 0, "250"); }, "@1\n1,\n250,"},
        {"memo",
         [&] {
             ClickCell(2, 0, 1);
             hl::TypeText(u8"本");
             const HWND popup = Read<HWND>([&] { return tool->m_cellEditDlg.m_hWnd; });
             ClickControl(popup, IDOK);
         },
         "0,本\n"},
        {"name",
         [&] {
             ::PostMessage(window, WM_EDIT_ITEMNAMES, 0, 0);
             const HWND dialog = Active();
             Retype(dialog, ItemNameEditId(2), u8"旅行");
             ClickControl(dialog, IDOK);
         },
         "$旅行\n"},
    };
    // A save replaces the file by renaming a new one over it: a new inode.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.label);
        const FileSeen before = Seen(March());
        change.make();
        EXPECT_EQ(HostSave(), 1);
        const FileSeen saved = Seen(March());
        EXPECT_NE(saved.inode, before.inode);
        EXPECT_NE(saved.bytes.find(change.inFile), std::string::npos);
        EXPECT_EQ(HostSave(), 1); // nothing left to write
        EXPECT_EQ(Seen(March()), saved);
    }
    const FileSeen last = Seen(March());
    CloseTool();
    EXPECT_EQ(Seen(March()), last);
}

// The Open command saves the month it leaves only when that month was changed.
TEST_F(UneditedBook, SwitchingToAnotherMonthLeavesAnUneditedOneAsItWas) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 2, 1, 1, 28);
    std::filesystem::create_directories(host.BookFolder());
    WriteWholeFile(March(), HandMadeMarch("１２３,全角", 17));
    const FileSeen march = AgedFile(March());
    const FileSeen february = AgedFile(host.BookFile(2010, 2));
    OpenTool();
    OpenMonthFromDialog(0); // 2010年 02月
    EXPECT_EQ(Label(), "2010年 2月");
    OpenMonthFromDialog(1); // back to March: February left as it was too
    EXPECT_EQ(Label(), "2010年 3月");
    CloseTool();
    EXPECT_EQ(Seen(March()), march);
    EXPECT_EQ(Seen(host.BookFile(2010, 2)), february);
}

// A book on screen whose file went away (deleted by hand, or a new book whose
// first write failed) is written again, as before.
TEST_F(UneditedBook, AShownMonthWhoseFileIsGoneIsWrittenAgain) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100, "a"}});
    OpenTool();
    std::filesystem::remove(March());
    CloseTool();
    MonthBook saved;
    saved.m_layout = {BOOK_ITEM_COUNT, 7};
    ASSERT_EQ(ReadMonthBook(saved, host, 2010, 3), BOOK_LOADED);
    EXPECT_EQ(saved.m_days[0].nAmount[0], 100);
}

// The host puts a version back from the history (the tool's edit saved first)
// and has the tool read it: the tool then holds no edit, so its close leaves the
// restored file as it is, hand-made lines and all.
TEST_F(UneditedBook, AReloadedMonthHoldsNoEdit) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31);
    OpenTool();
    TypeAmount(0, 0, "700");
    EXPECT_EQ(HostSave(), 1);
    WriteWholeFile(March() + ".restored", HandMadeMarch("1e9,", 16, "\r\n"));
    std::filesystem::rename(March() + ".restored", March());
    const FileSeen restored = AgedFile(March());
    ASSERT_EQ(::SendMessage(window, WM_RELOAD_BOOK, 23, ReloadBookMonth(2010, 3)), ReloadBookMonth(2010, 3));
    EXPECT_EQ(Read<int>([&] { return tool->m_book.m_days[0].nAmount[0]; }), 1);
    CloseTool();
    EXPECT_EQ(Seen(March()), restored);
}

} // namespace
