// The tool's note search over month files in a temporary folder; a result
// window on a thread of its own collects the lines, as the host's does.
#include "book/MonthBookFile.h"
#include "platform/core/Files.h"
#include "tests/support/TempDir.h"
#include "tests/tool/ToolFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

MessageLog g_results;
std::vector<LPARAM> g_kinds;            // of the lines, in order
SearchRequest* g_stopOnFirst = nullptr; // a request whose search the window stops at its first line

LRESULT ResultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOL_SEARCHRESULT) {
        g_results.Add(static_cast<const char*>(*reinterpret_cast<const CString*>(wParam)));
        g_kinds.push_back(lParam);
        if (g_stopOnFirst) g_stopOnFirst->bStop = 1;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class NoteSearch : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        g_results.Take();
        g_kinds.clear();
        g_stopOnFirst = nullptr;
        ui.Run([&] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ResultProc;
            wc.lpszClassName = "TestSearchResults";
            RegisterClass(&wc);
            results.Attach(CreateWindowEx(0, "TestSearchResults", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr, nullptr, nullptr));
        });
        MakeTool();
        request.pResultWnd = &results;
    }
    void TearDown() override {
        ui.Run([&] {
            if (results.m_hWnd) ::DestroyWindow(results.Detach());
        });
        ToolFixture::TearDown();
    }
    // Searches from the host's thread, as the host does.
    std::vector<std::string> Find(const char* text) {
        EXPECT_EQ(tool->Search(&request, text), 0);
        return g_results.Take();
    }
    void WriteFile(const std::string& name, const std::string& text) {
        WriteWholeFile(host.BookFolder() + "/" + name, text);
    }

    CWnd results;
    SearchRequest request;
};

using Lines = std::vector<std::string>;

TEST_F(NoteSearch, FindsEachCellOnceByAnyOfTheWords) {
    WriteBook(2010, 3, 1, 1, 31,
              {{1, 7, 3000, "ガソリン代"},
               {2, 7, 2000, "ガソリン ガソリン"},
               {3, 0, 1500},
               {4, 14, 0, "カラオケ"},
               {5, 3, 0, "ア"},
               {6, 4, 0, "abc"}});
    EXPECT_EQ(Find("ガソリン"), (Lines{"2010/03/01 [ ガソリン ] : 3000\tガソリン代",
                                       "2010/03/02 [ ガソリン ] : 2000\tガソリン ガソリン"}));
    EXPECT_EQ(Find("500 カラオケ"),
              (Lines{"2010/03/03 [ お給料 ] : 1500\t", "2010/03/04 [ カラオケ ] : 0\tカラオケ"}));
    // Case counts, and a word never matches the second byte of a character (ア is 83 41).
    EXPECT_EQ(Find("ABC"), Lines{});
    EXPECT_EQ(Find("abc"), Lines{"2010/03/06 [ クレジットカード2 ] : 0\tabc"});
    EXPECT_EQ(Find("A"), Lines{});
    // Nothing to look for finds nothing; a trailing space leaves its word an alternative.
    EXPECT_EQ(Find(""), Lines{});
    EXPECT_EQ(Find("カラオケ "), Lines{"2010/03/04 [ カラオケ ] : 0\tカラオケ"});
    // The names come from the settings over the defaults.
    host.SetSetting(23, "Item15", "歌");
    EXPECT_EQ(Find("カラオケ"), Lines{"2010/03/04 [ 歌 ] : 0\tカラオケ"});
}

TEST_F(NoteSearch, DatesRollIntoTheFollowingMonth) {
    WriteBook(2010, 1, 25, 1, 31, {{10, 0, 0, "x"}, {12, 0, 0, "x"}});
    WriteBook(2010, 12, 25, 6, 31, {{8, 0, 0, "x"}});
    WriteFile("money2009_12.dat", "$a\n\n#01 2\n#1 0\n@31\n0,x\n");
    EXPECT_EQ(Find("x"), (Lines{"2009/12/31 [ お給料 ] : 0\tx", "2010/02/03 [ お給料 ] : 0\tx",
                                "2010/02/05 [ お給料 ] : 0\tx", "2011/01/01 [ お給料 ] : 0\tx"}));
}

TEST_F(NoteSearch, OnlyModeZeroIsSearched) {
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}});
    request.wMode = 1;
    EXPECT_EQ(Find("x"), Lines{"非対応の検索モードです。"});
    EXPECT_EQ(tool->Search(nullptr, "x"), 0);
    EXPECT_EQ(g_results.Take(), Lines{});
}

TEST_F(NoteSearch, TheStopFlagEndsTheSearchBeforeTheNextLine) {
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}, {1, 1, 0, "x"}, {2, 0, 0, "x"}});
    WriteBook(2010, 4, 1, 4, 30, {{1, 0, 0, "x"}});
    g_stopOnFirst = &request;
    EXPECT_EQ(Find("x"), Lines{"2010/03/01 [ お給料 ] : 0\tx"});
}

TEST_F(NoteSearch, SkipsWhatIsNoMonthBookAndClosesEveryFile) {
    WriteFile("money2010_02.dat", "$a\n\nno header here\n@1\n0,x\n");
    WriteFile("money2010_04.dat", "$a\n\n#nospace\n@1\n0,x\n");
    WriteFile("moneyABCD_01.dat", "$a\n\n#01 0\n@1\n0,x\n");
    WriteFile("money2010_05.dat", "$a\n\n#01 0\n0,x\n@1\n0,x\n"); // a cell before any day
    std::string seventeen = "$a\n\n#01 0\n@1\n";
    for (int i = 0; i < 17; ++i) seventeen += i == 16 ? "0,x\n" : "0,\n";
    WriteFile("money2010_06.dat", seventeen); // the seventeenth cell has no item name
    // Months that do not exist.
    for (const char* name : {"money2010_13.dat", "money2010_00.dat", "money0000_05.dat", "money2010_99.dat"})
        WriteFile(name, "$a\n\n#01 0\n@1\n0,x\n");
    // Other files the folder lists: a version kept aside, another spelling, and a
    // name whose trimmed form is a month book's (that month must not be read twice).
    for (const char* name :
         {"money2010_07.dat.conflict-20100301-120000", "MONEY2010_07.DAT", " money2010_05.dat"})
        WriteFile(name, "$a\n\n#01 0\n@1\n0,x\n");
    EXPECT_EQ(Find("x"), Lines{"2010/05/01 [ お給料 ] : 0\tx"});
    // Every file was closed: each opens exclusively again.
    for (const char* name :
         {"money2010_02.dat", "money2010_04.dat", "money2010_05.dat", "money2010_06.dat"}) {
        FILE* f = _fsopen((host.BookFolder() + "/" + name).c_str(), "r", _SH_DENYRW);
        EXPECT_NE(f, nullptr) << name;
        if (f) std::fclose(f);
    }
}

// Month files as people keep them: one whose lines end in CR LF (edited on
// Windows) reads as any other, its hits without a CR; a name that cannot be
// opened as a file (a FIFO) or one that opens but cannot be read (every read
// fails) gives no hits and no line, and the months after it are still searched.
TEST_F(NoteSearch, ACrLfFileReadsAsAnyAndAnUnreadableOneIsPassedOver) {
    WriteBook(2010, 2, 1, 1, 28, {{3, 0, 0, "x"}});
    WriteBook(2010, 4, 25, 0, 31, {{1, 7, 3000, "x ガソリン"}, {31, 15, 5, "x"}});
    std::string crlf;
    for (const char ch : ReadWholeFile(host.BookFile(2010, 4))) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    WriteFile("money2010_04.dat", crlf);
    WriteBook(2010, 6, 1, 2, 30, {{30, 1, 0, "x"}});
    ASSERT_EQ(::mkfifo(host.BookFile(2010, 3).c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/proc/self/mem", host.BookFile(2010, 5).c_str()), 0);
    {
        FILE* unreadable = std::fopen(host.BookFile(2010, 5).c_str(), "r");
        ASSERT_NE(unreadable, nullptr);
        char byte;
        ASSERT_EQ(std::fread(&byte, 1, 1, unreadable), 0u); // it opens, but nothing can be read
        std::fclose(unreadable);
    }
    EXPECT_EQ(Find("x"), (Lines{"2010/02/03 [ お給料 ] : 0\tx", "2010/04/25 [ ガソリン ] : 3000\tx ガソリン",
                                "2010/05/25 [ その他 ] : 5\tx", "2010/06/30 [ おこづかい ] : 0\tx"}));
    EXPECT_EQ(g_kinds, std::vector<LPARAM>(4, SEARCH_LINE_HIT));
}

TEST_F(NoteSearch, AResultWindowThatIsGoneDropsTheLines) {
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}, {2, 0, 0, "x"}});
    ui.Run([&] { ::DestroyWindow(results.Detach()); });
    CWnd gone;
    request.pResultWnd = &gone;
    EXPECT_EQ(Find("x"), Lines{});
}

// A file over the size cap is read in pieces of the cap: the hits in its first
// day, in the line that runs across the first piece's end and on its last line
// are found, dated and named as in any file. Its lines end in CR LF.
TEST_F(NoteSearch, AFileOverTheCapIsSearchedInPieces) {
    const std::size_t pieceEnd = BOOK_FILE_MAX_BYTES; // in the text as read, CR LF as LF
    const std::string padding(35000, 'p');
    std::string text;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) text += "$a\n";
    text += "\n#01 1\n#1 0\n#2 0\n#3 0\n\n";
    Lines expected;
    for (int day = 1; day <= 31; ++day) {
        text += "@" + std::to_string(day) + "\n";
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) {
            std::string memo = padding;
            const bool first = day == 1 && item == 0, last = day == 31 && item == BOOK_ITEM_COUNT - 1;
            // The padding holds the first piece's end, the word lies beyond it.
            const bool across = text.size() < pieceEnd && text.size() + 2 + padding.size() > pieceEnd;
            if (first || last) memo = "カラオケ";
            if (across) memo += "カラオケ";
            text += "0," + memo + "\n";
            if (first || last || across) {
                char date[32];
                std::snprintf(date, sizeof date, "2010/03/%02d", day);
                expected.push_back(std::string(date) + " [ " + DEFAULT_ITEM_NAMES[item] + " ] : 0\t" + memo);
            }
        }
    }
    ASSERT_GT(text.size(), pieceEnd);
    ASSERT_EQ(expected.size(), 3u);
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 1000);
    for (const char ch : text) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    WriteFile("money2010_03.dat", crlf);
    EXPECT_EQ(Find("カラオケ"), expected);
}

// The search lets go of each month file before it reports that file's hits:
// however long the host takes over a line (a terminal that is not read), a save
// of that month meanwhile goes through, with no message.
TEST_F(NoteSearch, AMonthIsNotHeldWhileItsHitsAreReported) {
    host.SetToday(2010, 3, 3);
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}});
    const std::string path = host.BookFile(2010, 3);
    OpenTool();
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 99; });
    // The result window, on its first line, has the tool save.
    int modalDuringSave = -1;
    static std::function<void()> duringResult;
    duringResult = [&] {
        ::PostMessage(window, WM_TOOL_SAVESTATE, 0, 0);
        platform::headless::WaitForIdle();
        modalDuringSave = tool->m_bModal;
    };
    ui.Run([&] {
        ::SetWindowLongPtr(results.m_hWnd, GWLP_WNDPROC,
                           reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                               if (m == WM_TOOL_SEARCHRESULT && duringResult) {
                                   auto run = std::move(duringResult);
                                   duringResult = nullptr;
                                   run();
                               }
                               return ResultProc(hwnd, m, w, l);
                           }));
    });
    EXPECT_EQ(Find("x").size(), 1u);
    EXPECT_EQ(modalDuringSave, 0); // no message box came up
    EXPECT_NE(ReadWholeFile(path).find("@1\n99,x\n"), std::string::npos);
}

// A month held by another open all the while it is waited for is said to be
// busy, in a line of its own kind; it is never taken for a month without hits.
TEST_F(NoteSearch, AMonthThatStaysBusyIsReportedAsBusy) {
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}});
    WriteBook(2010, 4, 1, 4, 30, {{1, 0, 0, "x"}});
    CStdioFile holder; // another search, in another window
    ASSERT_TRUE(holder.Open(host.BookFile(2010, 3).c_str(), CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(Find("x"),
              (Lines{"2010/03 : 使用中のため検索できませんでした", "2010/04/01 [ お給料 ] : 0\tx"}));
    EXPECT_EQ(g_kinds, (std::vector<LPARAM>{SEARCH_LINE_BUSY, SEARCH_LINE_HIT}));
}

// A stop while a held month is waited for ends the wait: the month is tried at
// most once more, and nothing is sent after the stop, neither its busy line nor
// the hits of the months after it. The search's tries to open the month are
// counted through inotify, which sees every open of the file, refused ones too.
TEST_F(NoteSearch, AStopWhileAHeldMonthIsWaitedForEndsTheWaitAndSendsNothing) {
    WriteBook(2010, 3, 1, 1, 31, {{1, 0, 0, "x"}});
    WriteBook(2010, 4, 1, 4, 30, {{1, 0, 0, "x"}});
    CStdioFile holder;
    ASSERT_TRUE(holder.Open(host.BookFile(2010, 3).c_str(), CFile::modeRead | CFile::shareExclusive));
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0) GTEST_SKIP() << "no inotify here: the search's opens cannot be counted";
    ASSERT_GE(::inotify_add_watch(watch, host.BookFile(2010, 3).c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    ASSERT_EQ(::fcntl(watch, F_SETFL, O_NONBLOCK), 0);
    std::thread search([&] { EXPECT_EQ(tool->Search(&request, "x"), 0); });
    pollfd firstTry{watch, POLLIN, 0};
    const bool tried = ::poll(&firstTry, 1, 10000) == 1; // only a guard against a hang
    request.bStop = 1;
    search.join();
    ASSERT_TRUE(tried);
    // Each try opens the file and closes it again; watching both keeps the
    // queue from folding the tries' events into one.
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            opens += (event->mask & IN_OPEN) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_LE(opens, 3); // without a look at the stop, all 25 tries of half a second
    EXPECT_EQ(g_results.Take(), Lines{});
}

} // namespace
