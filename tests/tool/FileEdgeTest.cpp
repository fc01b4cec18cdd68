// The tool at the file system's edge. In every data folder a person can have (a
// blank, Japanese names where ソ and 表 end in the byte of a backslash, a trailing
// separator, a path near the platform's length limit) New, typing, saving,
// reopening, the open dialog's list and the search all reach the same file. A month
// file that is no file (a FIFO, a device) or far too large never holds the tool
// up and is never overwritten; a temporary name left taken never blocks a save.
#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"
#include "platform/core/Sjis.h"
#include "tests/support/MessageLog.h"
#include "tests/tool/BookCommandsFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace hl = platform::headless;

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

MessageLog g_found;

LRESULT FoundProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOL_SEARCHRESULT) {
        g_found.Add(static_cast<const char*>(*reinterpret_cast<const CString*>(wParam)));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct FolderCase {
    const char* label;
    const char8_t* below; // under the temporary folder; empty: a long path made to fit
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.label;
}

class FileEdge : public BookCommands {
protected:
    std::vector<std::string> Search(const char* words) {
        CWnd results;
        ui.Run([&] {
            WNDCLASS wc{};
            wc.lpfnWndProc = FoundProc;
            wc.lpszClassName = "FileEdgeResults";
            RegisterClass(&wc);
            results.Attach(CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          nullptr, nullptr));
        });
        SearchRequest request;
        request.pResultWnd = &results;
        EXPECT_EQ(tool->Search(&request, words), 0);
        ui.Run([&] { ::DestroyWindow(results.Detach()); });
        return g_found.Take();
    }

    std::vector<std::string> OpenDialogList() {
        HWND dialog = ClickToolbar(IDC_BTN_OPEN);
        HWND list = ::GetDlgItem(dialog, IDC_OPENBOOK_LIST);
        std::vector<std::string> lines;
        for (int i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            char line[64] = {};
            ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        ClickControl(dialog, IDCANCEL);
        return lines;
    }
};

class DataFolders : public FileEdge, public ::testing::WithParamInterface<FolderCase> {
protected:
    // Folders of 長 (two bytes in Shift-JIS, three in UTF-8) until the month
    // file's Shift-JIS path is one byte short of MAX_PATH.
    std::string LongFolder() const {
        const std::size_t fixed =
            platform::Utf8ToSjis(host.DataFolder()).size() + std::strlen("/Kuribox/money2026_12.dat");
        std::size_t left = MAX_PATH - 1 - fixed; // bytes of the folders below, slashes included
        std::string below;
        while (left > 0) {
            if (!below.empty()) {
                below += '/';
                --left;
            }
            std::size_t part = std::min<std::size_t>(left, 80); // within a name's 255 UTF-8 bytes
            if (part % 2) {
                below += 'x';
                --part;
                --left;
            }
            for (std::size_t i = 0; i < part; i += 2) below += Utf8(u8"長");
            left -= part;
        }
        return below;
    }
};

TEST_P(DataFolders, NewTypeSaveReopenListAndSearch) {
    const FolderCase& c = GetParam();
    host.MoveDataFolder(*c.below ? Utf8(c.below) : LongFolder());
    host.SetToday(2026, 12, 18);
    OpenTool();
    EXPECT_EQ(FirstDay(), BOOK_MISSING); // an empty folder: no month yet

    HWND dialog = ClickToolbar(IDC_BTN_NEW);
    Retype(dialog, IDC_NEWBOOK_YEAR, u8"2026");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 11, 0);
    Retype(dialog, IDC_NEWBOOK_STARTDAY, u8"1");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_WEEKDAY), CB_SETCURSEL, 2, 0); // a Tuesday
    ClickControl(dialog, IDOK);
    ASSERT_EQ(Label(), "2026年 12月");
    ASSERT_TRUE(std::filesystem::exists(host.BookFile(2026, 12)));

    ClickCell(0, 0);
    if (Read<int>([&] { return tool->m_nEditState; }) != ES_AMOUNT) ClickCell(0, 0);
    hl::TypeText("1200");
    hl::PressKey(VK_RETURN);
    Idle();
    CloseTool(); // saves
    EXPECT_NE(ReadWholeFile(host.BookFile(2026, 12)).find("@1\n1200,\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(host.BookFile(2026, 12).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(host.BookFolder())) {
        if (entry.is_directory()) continue;                     // the month's history, a folder of its own
        EXPECT_EQ(entry.path().filename(), "money2026_12.dat"); // no temporary left behind
    }

    OpenTool();
    EXPECT_EQ(Label(), "2026年 12月");
    EXPECT_EQ(Read<int>([&] { return tool->m_book.m_days[0].nAmount[0]; }), 1200);
    EXPECT_EQ(OpenDialogList(), std::vector<std::string>{"2026年 12月"});
    EXPECT_EQ(Search("1200"), std::vector<std::string>{"2026/12/01 [ お給料 ] : 1200\t"});
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFolders,
                         ::testing::Values(FolderCase{"Ascii", u8"books"}, FolderCase{"Blank", u8"my books"},
                                           FolderCase{"Data", u8"データ"}, FolderCase{"Soft", u8"ソフト"},
                                           FolderCase{"Spreadsheet", u8"表計算"},
                                           FolderCase{"TrailingSeparator", u8"表/"},
                                           FolderCase{"NearTheLengthLimit", u8""}),
                         [](const auto& info) { return std::string(info.param.label); });

// What stands where the month of today should be: each is left exactly as it was.
struct NotAFileCase {
    const char* label;
    void (*make)(const std::string& path);
    int status; // what the tool makes of it: 1 for the month before loaded instead
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
    *os << c.label;
}

class MonthFilesThatAreNotFiles : public FileEdge, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(MonthFilesThatAreNotFiles, NeitherHoldTheToolUpNorGetOverwritten) {
    const NotAFileCase& c = GetParam();
    WriteBook(2010, 1, 1, 5, 31, {{2, 3, 700, "ok"}});
    const std::string path = host.BookFile(2010, 2); // today's month
    c.make(path);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    OpenTool();
    EXPECT_EQ(std::min(FirstDay(), 1), c.status);
    EXPECT_EQ(Search("ok"), std::vector<std::string>{"2010/01/02 [ クレジットカード1 ] : 700\tok"});
    CloseTool();
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MonthFilesThatAreNotFiles,
    ::testing::Values(
        // Neither can be read: the month before is looked for, and is there.
        NotAFileCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 1},
        NotAFileCase{"DeviceLink",
                     [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, 1},
        // Far larger than any month book: refused as invalid, not read into memory.
        NotAFileCase{"Oversized",
                     [](const std::string& p) {
                         std::string book = "#01 1\n\n@1\n";
                         book.resize(BOOK_FILE_MAX_BYTES + 1, '\n');
                         WriteWholeFile(p, book);
                     },
                     BOOK_INVALID}),
    [](const auto& info) { return std::string(info.param.label); });

// A killed save leaves its temporary behind, and a later process may have the
// same id: the names it would once have taken are no obstacle.
TEST_F(FileEdge, TemporariesLeftAtThisProcesssIdNeverBlockASave) {
    for (int n = 0; n < 8; ++n)
        WriteWholeFile(host.BookFolder() + "/~kbx" + std::to_string(::getpid()) + "-" + std::to_string(n) +
                           ".tmp",
                       "torn");
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31);
    OpenTool();
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 4321; });
    EXPECT_EQ(Read<int>([&] { return tool->SaveState(); }), 1);
    CloseTool();
    EXPECT_NE(ReadWholeFile(host.BookFile(2010, 3)).find("@1\n4321,\n"), std::string::npos);
}

// A month held by another open the whole time it is waited for is busy: shown as
// such, never taken for a missing month (which would open the month before).
TEST_F(FileEdge, AMonthHeldElsewhereIsBusyNotMissing) {
    WriteBook(2010, 1, 1, 5, 31);
    WriteBook(2010, 2, 1, 1, 28);
    CStdioFile holder;
    ASSERT_TRUE(holder.Open(host.BookFile(2010, 2).c_str(), CFile::modeRead | CFile::shareExclusive));
    OpenTool();
    EXPECT_EQ(FirstDay(), BOOK_BUSY);
    EXPECT_EQ(Label(), "2010年 2月");
    holder.Close();
    CloseTool(); // nothing is written while the month is not loaded
}

// A second window, a sync tool or a restore put another version in place while
// the month was open: the save keeps that version beside it and says where.
TEST_F(FileEdge, AMonthChangedBehindTheToolIsKeptAndThePersonTold) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 100}});
    OpenTool();
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 555; });
    const std::string path = host.BookFile(2010, 3);
    std::string theirs = ReadWholeFile(path);
    theirs.replace(theirs.find("@1\n100,"), 7, "@1\n777,");
    WriteWholeFile(path + ".sync", theirs);
    std::filesystem::rename(path + ".sync", path);

    ::PostMessage(window, WM_TOOL_SAVESTATE, 0, 0); // as the host's save asks for it
    const HWND box = Active();
    ASSERT_NE(box, window);
    EXPECT_EQ(Modal(), 1);
    const std::string text = BoxText(box);
    const std::size_t at = text.find("money2010_03.dat.conflict-");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string kept = text.substr(at, text.find('\n', at) - at);
    SaveWindowPng(box, "message_conflict.png");
    Answer(IDOK);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(ReadWholeFile(host.BookFolder() + "/" + kept), theirs);
    EXPECT_NE(ReadWholeFile(path).find("@1\n555,"), std::string::npos);
    CloseTool(); // saves again: nothing more to keep
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(host.BookFolder()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 2);
}

// The month's kept versions lie in a folder of the book folder: the open dialog
// lists no month of theirs (not even a month whose file was deleted) and the
// search finds nothing that only a version still holds.
TEST_F(FileEdge, TheHistoryIsSeenByNeitherTheOpenDialogNorTheSearch) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{3, 7, 3000, "満タン"}});
    WriteBook(2010, 3, 1, 1, 31, {{3, 7, 3000, "半分"}}); // the first is now a version
    WriteBook(2010, 1, 1, 5, 31, {{2, 0, 100, "満タン"}});
    WriteBook(2010, 1, 1, 5, 31, {{2, 0, 200}});
    std::filesystem::remove(host.BookFile(2010, 1)); // deleted by hand: only its history is left
    ASSERT_EQ(ListMonthVersions(host, 2010, 3).size(), 1u);
    ASSERT_EQ(ListMonthVersions(host, 2010, 1).size(), 1u);
    ASSERT_NE(ReadWholeFile(host.BookFolder() + "/history/money2010_03.dat/" +
                            ListMonthVersions(host, 2010, 3)[0].time.c_str() + ".dat")
                  .find("満タン"),
              std::string::npos);

    OpenTool();
    EXPECT_EQ(OpenDialogList(), std::vector<std::string>{"2010年 03月"});
    EXPECT_EQ(Search("満タン"), std::vector<std::string>{});
    EXPECT_EQ(Search("半分"), std::vector<std::string>{"2010/03/03 [ ガソリン ] : 3000\t半分"});
    CloseTool();
}

} // namespace
