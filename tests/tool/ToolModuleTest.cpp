// The real Kuribox.dll, loaded through the platform by its file name and driven
// by a test host whose window lives on a thread that pumps its messages.
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Surface.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Desktop.h"
#include "tests/support/TempDir.h"
#include "tests/tool/ToolFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class ToolModule : public ToolFixture {
protected:
    // For each edit state: the tool window shown and active with the amount editor
    // focused in that state, deactivate() takes the activation away; what the tool
    // window and the editor got then is checked against the focus loss followed,
    // unless the memo editor is opening, by the posted end of the edit.
    void CheckDeactivations(const std::function<void()>& deactivate);
};

TEST_F(ToolModule, AFreshObjectHoldsItsInitialValues) {
    const auto before = platform::GdiCounters().bitmaps.alive;
    CToolBase* base = factory(&hostWindow, &host);
    ASSERT_NE(base, nullptr);
    auto* tool = static_cast<CMonthBookTool*>(base);
    EXPECT_STREQ(base->GetToolName(), "くりばこ");
    EXPECT_EQ(base->GetTemplateId(), 202u);
    ASSERT_EQ(base->m_arrVersion.GetSize(), 2);
    EXPECT_STREQ(base->m_arrVersion[0], "[2008.09.19 くりばこ Ver.0001.000] 初版リリース");
    EXPECT_STREQ(base->m_arrVersion[1], "[2010.02.25 くりばこ Ver.0001.001] Quillion Ver.6.1対応");
    EXPECT_EQ(base->m_nToolId, 23);
    EXPECT_STREQ(base->m_strName, "Kuribox");
    EXPECT_EQ(base->m_nToolFlag1, 1);
    EXPECT_EQ(base->m_nToolFlag2, 0);
    EXPECT_EQ(base->m_bModal, 0);
    EXPECT_EQ(base->m_pHost, &host);
    EXPECT_EQ(base->m_pParent, &hostWindow);
    EXPECT_EQ(tool->m_book.m_nBookYear, 2006);
    EXPECT_EQ(tool->m_book.m_nBookMonth, 1);
    EXPECT_EQ(tool->m_book.m_nStartDay, 1);
    EXPECT_EQ(tool->m_book.m_nToday, 1);
    EXPECT_EQ(tool->m_nFirstDay, 0);
    EXPECT_EQ(tool->m_nEditState, ES_IDLE);
    EXPECT_NE(base->m_hIconBitmap, nullptr);
    EXPECT_NE(base->m_hIconMask, nullptr);
    // The factory touches no host service and makes no window.
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(base->m_hWnd, nullptr);
    EXPECT_EQ(platform::GdiCounters().bitmaps.alive, before + 2);
    delete base;
    EXPECT_EQ(platform::GdiCounters().bitmaps.alive, before);
}

TEST_F(ToolModule, ExportsNothingButTheFactory) {
    const std::string command = "nm -D --defined-only '" + BesideTheTests("Kuribox.dll") + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        const size_t space = text.rfind(' ');
        std::string name = text.substr(space + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (name != "_init" && name != "_fini") symbols.push_back(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, std::vector<std::string>{"NewQuillionTool"});
}

TEST(ToolModuleRenamed, HasNoIconPicturesUnderAnotherName) {
    // The module finds itself by its name: the original must not be loaded in this process.
    if (GetModuleHandle("Kuribox.dll"))
        GTEST_SKIP() << "Kuribox.dll is loaded already; run alone (as CTest does)";
    TempDir dir;
    const std::string copy = dir.File("Other.dll");
    std::filesystem::copy_file(ToolFixture::BesideTheTests("Kuribox.dll"), copy);
    // The module's own library goes with it, as it does wherever the module is put.
    std::filesystem::copy_file(ToolFixture::BesideTheTests("Scanlister.dll"), dir.File("Scanlister.dll"));
    HMODULE module = LoadLibrary(copy.c_str());
    ASSERT_NE(module, nullptr);
    auto factory = reinterpret_cast<NewQuillionToolProc>(GetProcAddress(module, "NewQuillionTool"));
    ASSERT_NE(factory, nullptr);
    TestHost host;
    CToolBase* tool = factory(nullptr, &host);
    EXPECT_EQ(tool->m_hIconBitmap, nullptr);
    EXPECT_EQ(tool->m_hIconMask, nullptr);
    delete tool;
}

TEST_F(ToolModule, OpensHiddenLaidOutAndClosesSavingPositionAndMonth) {
    host.SetToday(2010, 2, 3);
    host.SetSetting(23, "WndPosX", "  -15ab");
    host.SetSetting(23, "WndPosY", "30");
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window)); // the host shows it
    RECT client, outer;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 765);
    EXPECT_EQ(client.bottom, 600);
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, -15);
    EXPECT_EQ(outer.top, 30);
    // The buttons, 44 pixels apart, and the scroll bar below the grid.
    const int ids[4] = {IDC_BTN_NEW, IDC_BTN_OPEN, IDC_BTN_PROPERTY, IDC_BTN_ADJUST};
    for (int i = 0; i < 4; ++i) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(window, ids[i]), &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(window, &p);
        EXPECT_EQ(p.x, 8);
        EXPECT_EQ(p.y, 60 + 44 * i);
        EXPECT_EQ(r.right - r.left, 32);
        EXPECT_EQ(r.bottom - r.top, 32);
    }
    RECT bar;
    ::GetWindowRect(::GetDlgItem(window, IDC_SCROLLBAR), &bar);
    POINT barAt{bar.left, bar.top};
    ::ScreenToClient(window, &barAt);
    EXPECT_EQ(barAt.x, 46);
    EXPECT_EQ(barAt.y, 560);
    EXPECT_EQ(bar.right - bar.left, 712);
    // No file for February or January: no book, and the label names the month tried last.
    char label[64];
    ::GetWindowText(::GetDlgItem(window, IDC_MONTH_LABEL), label, sizeof label);
    EXPECT_STREQ(label, "2010年 1月");
    EXPECT_EQ(tool->m_nFirstDay, BOOK_MISSING);

    // The host shows the window, as on WM_TOOL_OPENED.
    ui.Run([&] { ::ShowWindow(window, SW_SHOW); });
    Idle();
    const char* dir = std::getenv("KB_BUILD_DIR");
    EXPECT_TRUE(
        platform::headless::SaveDesktopPng(std::string(dir && *dir ? dir : ".") + "/tool_window.png"));
    platform::headless::Advance(10);
    PostMessage(window, WM_CLOSE, 0, 0);
    Idle();
    EXPECT_FALSE(::IsWindow(window));
    const auto log = hostLog.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "1132 23");
    EXPECT_EQ(host.Setting(23, "WndPosX"), "-15");
    EXPECT_EQ(host.Setting(23, "WndPosY"), "30");
}

TEST_F(ToolModule, OpensTheCurrentMonthOnTodaysWeek) {
    host.SetToday(2010, 2, 3);
    MonthBook book;
    book.m_layout = {16, 7};
    book.m_nStartDay = 25;
    book.m_nWeekday = 1;
    ASSERT_EQ(WriteMonthBook(book, host, 2010, 1), BookSaveResult::Written); // 25 Jan to 24 Feb
    MakeTool();
    OpenHidden();
    // February has no file: January's book runs into February and holds 3 February, book day 10.
    EXPECT_EQ(tool->m_book.m_nBookMonth, 1);
    EXPECT_EQ(tool->m_nFirstDay, 7);
    PostMessage(::FindWindow(nullptr, "くりばこ"), WM_CLOSE, 0, 0);
    Idle(); // the tool window's thread has ended too
}

TEST_F(ToolModule, ReturnAndEscapeDoNothingWhileNothingIsEdited) {
    host.SetToday(2010, 2, 3);
    MakeTool();
    OpenHidden();
    ui.Run([&] { ::ShowWindow(window, SW_SHOW); });
    Idle();
    platform::headless::PressKey(VK_RETURN);
    platform::headless::PressKey(VK_ESCAPE);
    Idle();
    EXPECT_TRUE(::IsWindow(window)); // neither ends the dialog
    EXPECT_TRUE(::IsWindowVisible(window));
    // A second OpenTool while the window exists leaves it as it is.
    tool->OpenTool();
    Idle();
    EXPECT_EQ(::FindWindow(nullptr, "くりばこ"), window);
    PostMessage(window, WM_CLOSE, 0, 0);
    Idle();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(ToolModule, ThePopupEditorIsMadeHiddenAndGoesWithTheWindow) {
    host.SetToday(2010, 2, 3);
    MakeTool();
    OpenHidden();
    // The editor was made by the set-up, hidden, with the tool window as its owner.
    CCellEditDlg& editor = tool->m_cellEditDlg;
    HWND popup = editor.m_hWnd;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(::GetParent(popup), window);
    EXPECT_FALSE(::IsWindowVisible(popup));
    EXPECT_EQ(editor.m_cx, 150); // OnInitDialog's size
    EXPECT_EQ(editor.m_cy, 80);
    PostMessage(window, WM_CLOSE, 0, 0);
    Idle();
    EXPECT_FALSE(::IsWindow(popup)); // destroyed with the tool window
}

// Writes a valid month book of the test host that starts on startDay.
void WriteFormattedBook(TestHost& host, int year, int month, int startDay) {
    MonthBook book;
    book.m_layout = {16, 7};
    book.m_nStartDay = startDay;
    book.m_nWeekday = TestHost::Weekday(year, month, startDay);
    // Written as the writer writes it, also where the writer would not (a month that does not exist).
    WriteWholeFile(host.BookFile(year, month), FormatMonthBook(book, host, year, month));
}

std::string LabelText(HWND window) {
    char label[64] = {};
    ::GetWindowText(::GetDlgItem(window, IDC_MONTH_LABEL), label, sizeof label);
    return label;
}

std::string MonthLabel(int year, int month) {
    char text[64];
    std::snprintf(text, sizeof text, "%d年 %d月", year, month);
    return text;
}

struct MonthFile {
    int year, month;
    int startDay; // 0: a header out of range, which the reader refuses
};

struct FirstMonthCase {
    const char* name;
    int year, month, day; // the host's today
    std::vector<MonthFile> files;
    int shownYear, shownMonth; // the month the label names
    int firstDay;              // m_nFirstDay: the first visible book day, or the load status
};

void PrintTo(const FirstMonthCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolModuleFirstMonth : public ToolModule, public ::testing::WithParamInterface<FirstMonthCase> {};

TEST_P(ToolModuleFirstMonth, ChoosesTheMonthShownFirstAndItsFirstVisibleDay) {
    const FirstMonthCase& c = GetParam();
    host.SetToday(c.year, c.month, c.day);
    int shownStartDay = 0; // of the book that should be loaded
    for (const MonthFile& f : c.files) {
        if (f.startDay == 0) {
            WriteWholeFile(host.BookFile(f.year, f.month), "#032 1\n");
            continue;
        }
        WriteFormattedBook(host, f.year, f.month, f.startDay);
        if (f.year == c.shownYear && f.month == c.shownMonth) shownStartDay = f.startDay;
    }
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);

    int firstDay = 0, year = 0, month = 0, today = 0, startDay = 0;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    OnToolThread([&] {
        firstDay = tool->m_nFirstDay;
        year = tool->m_book.m_nBookYear;
        month = tool->m_book.m_nBookMonth;
        today = tool->m_book.m_nToday;
        startDay = tool->m_book.m_nStartDay;
        ::SendMessage(::GetDlgItem(window, IDC_SCROLLBAR), SBM_GETSCROLLINFO, 0,
                      reinterpret_cast<LPARAM>(&bar));
    });
    EXPECT_EQ(firstDay, c.firstDay);
    EXPECT_EQ(year, c.shownYear);
    EXPECT_EQ(month, c.shownMonth);
    EXPECT_EQ(today, c.day);
    EXPECT_EQ(LabelText(window), MonthLabel(c.shownYear, c.shownMonth));
    if (c.firstDay > 0) {
        EXPECT_EQ(startDay, shownStartDay); // that month's own book
        EXPECT_EQ(bar.nMax, BOOK_MAX_DAYS);
        EXPECT_EQ(bar.nPage, 7u);
        EXPECT_EQ(bar.nPos, c.firstDay);
    } else {
        EXPECT_EQ(bar.nMax, 1); // one position, no book
        EXPECT_EQ(bar.nPage, 1u);
    }
    Close(window);
    // A refused file is left as it was.
    for (const MonthFile& f : c.files) {
        if (f.startDay == 0) {
            EXPECT_EQ(ReadWholeFile(host.BookFile(f.year, f.month)), "#032 1\n");
        }
    }
}

// Books written with their length left to the writer end the day before the
// start day's date in the next month (no holidays; all those dates are working days).
INSTANTIATE_TEST_SUITE_P(
    Files, ToolModuleFirstMonth,
    ::testing::Values(
        // 17 February is book day 17 of February's book: the week from day 14. The
        // previous month's file is not looked at.
        FirstMonthCase{"CurrentMonthOnTodaysWeek", 2010, 2, 17, {{2010, 2, 1}, {2010, 1, 25}}, 2010, 2, 14},
        FirstMonthCase{"CurrentMonthFirstWeekFromDayOne", 2010, 2, 3, {{2010, 2, 1}}, 2010, 2, 1},
        // 25 January to 24 February: 3 February is book day 10.
        FirstMonthCase{"PreviousMonthReachingToday", 2010, 2, 3, {{2010, 1, 25}}, 2010, 1, 7},
        // 1 to 31 January: today is past it, so its last week, from day 28.
        FirstMonthCase{"PreviousMonthEndingBeforeToday", 2010, 2, 3, {{2010, 1, 1}}, 2010, 1, 28},
        // 20 December 2009 to 19 January 2010: 10 January is book day 22.
        FirstMonthCase{"DecemberOfTheYearBeforeJanuary", 2010, 1, 10, {{2009, 12, 20}}, 2009, 12, 21},
        FirstMonthCase{"InvalidCurrentMonthIsNotPassedOver",
                       2010,
                       2,
                       3,
                       {{2010, 2, 0}, {2010, 1, 25}},
                       2010,
                       2,
                       BOOK_INVALID},
        FirstMonthCase{"InvalidPreviousMonth", 2010, 2, 3, {{2010, 1, 0}}, 2010, 1, BOOK_INVALID},
        FirstMonthCase{"NoFileForEitherMonth", 2010, 2, 3, {}, 2010, 1, BOOK_MISSING},
        // The month before January of year 1 does not exist: a file under its name is no book.
        FirstMonthCase{"TheMonthBeforeYearOneIsNoBook", 1, 1, 5, {{0, 12, 1}}, 0, 12, BOOK_MISSING}),
    [](const ::testing::TestParamInfo<FirstMonthCase>& info) { return std::string(info.param.name); });

TEST_F(ToolModule, AnEmptyStoreOpensAtTheCornerAndTheCloseStoresThePlaceXThenY) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    RECT r;
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    std::vector<std::string> reads;
    for (const TestHost::Call& call : host.CallsOf("GetToolSetting")) reads.push_back(call.text);
    EXPECT_EQ(reads, (std::vector<std::string>{"WndPosX", "WndPosY"}));

    OnToolThread([&] { ::MoveWindow(window, -8, 30, r.right - r.left, r.bottom - r.top, TRUE); });
    host.ClearCalls();
    Close(window);
    ASSERT_FALSE(::IsWindow(window));
    std::vector<std::string> writes;
    for (const TestHost::Call& call : host.CallsOf("SetToolSetting")) {
        EXPECT_EQ(call.code, 23); // the tool id
        writes.push_back(call.text);
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"WndPosX", "WndPosY"}));
    EXPECT_EQ(host.Setting(23, "WndPosX"), "-8");
    EXPECT_EQ(host.Setting(23, "WndPosY"), "30");
}

// A place stored on a larger screen or at another scale: the window is set up there,
// shown on the desktop, and the store keeps the place until the person moves the window.
TEST_F(ToolModule, AStoredPlaceOffTheScreenOpensOnItAndStaysStoredUntilThePersonMovesTheWindow) {
    host.SetSetting(23, "WndPosX", "3000");
    host.SetSetting(23, "WndPosY", "-2000");
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    RECT r;
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 3000); // the set-up uses the stored place as it is
    EXPECT_EQ(r.top, -2000);
    ShowFromHost();
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.top, 0);
    EXPECT_NE(platform::headless::Pixel(r.left + 100, r.top + 8),
              platform::kDesktopColor); // its caption shows
    Close(window);
    ASSERT_FALSE(::IsWindow(window));
    EXPECT_EQ(host.Setting(23, "WndPosX"), "3000");
    EXPECT_EQ(host.Setting(23, "WndPosY"), "-2000");

    // Opened again, the person drags it by its caption: that place is stored.
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    ::GetWindowRect(window, &r);
    platform::headless::MouseDown(r.left + 100, r.top + 8);
    platform::headless::MoveMouse(r.left - 100, r.top + 48);
    platform::headless::MouseUp(r.left - 100, r.top + 48);
    Idle();
    Close(window);
    ASSERT_FALSE(::IsWindow(window));
    EXPECT_EQ(host.Setting(23, "WndPosX"), std::to_string(r.left - 200));
    EXPECT_EQ(host.Setting(23, "WndPosY"), "40");
}

TEST_F(ToolModule, ClosingTellsTheHostFirstThenSavesEndsTheThreadAndAReopeningChoosesAgain) {
    host.SetToday(2010, 2, 17);
    WriteFormattedBook(host, 2010, 2, 1);
    WriteFormattedBook(host, 2010, 6, 1);
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LabelText(window), "2010年 2月");
    const DWORD thread = tool->m_pThread->m_nThreadID;
    EXPECT_TRUE(::PostThreadMessage(thread, WM_NULL, 0, 0));

    // What the host's window looks at when the notice arrives: whether the tool
    // window is still there and its position stored yet. It removes the month
    // file, so a file found afterwards was written after the notice.
    const std::string february = host.BookFile(2010, 2);
    onClosing = [this, closing = window, february] {
        const bool removed = std::remove(february.c_str()) == 0;
        hostLog.Add(std::string("closing: window ") + (::IsWindow(closing) ? "there" : "gone") +
                    ", position " + (host.HasSetting(23, "WndPosX") ? "stored" : "not stored") +
                    ", month file " + (removed ? "removed" : "missing"));
    };
    Close(window);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(hostLog.Take(),
              (std::vector<std::string>{"1132 23",
                                        "closing: window there, position not stored, month file removed"}));
    // Saved after the notice: the position, and February again.
    EXPECT_EQ(host.Setting(23, "WndPosX"), "0");
    EXPECT_EQ(host.Setting(23, "WndPosY"), "0");
    MonthBook saved;
    EXPECT_EQ(ReadMonthBook(saved, host, 2010, 2), BOOK_LOADED);
    // The thread has ended: its queue went with it.
    EXPECT_FALSE(::PostThreadMessage(thread, WM_NULL, 0, 0));
    onClosing = nullptr;

    // A fresh window on the host's date of now, not on the month shown before.
    host.SetToday(2010, 6, 12);
    HWND reopened = OpenHidden();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(::IsWindowVisible(reopened));
    EXPECT_EQ(LabelText(reopened), "2010年 6月");
    int firstDay = 0;
    HWND popup = nullptr;
    OnToolThread([&] {
        firstDay = tool->m_nFirstDay;
        popup = tool->m_cellEditDlg.m_hWnd;
    });
    EXPECT_EQ(firstDay, 7); // 12 June, book day 12
    EXPECT_TRUE(::IsWindow(popup));
    Close(reopened);
    EXPECT_FALSE(::IsWindow(reopened));
}

// Each opening makes the window's fonts, bitmap and device contexts; each closing
// must release all of them, painted or not. The button pictures alone stay, with
// the tool object, and go when it goes.
TEST_F(ToolModule, OpenAndCloseRoundsLeaveTheLiveGdiObjectsAsTheyWere) {
    host.SetToday(2010, 2, 17);
    WriteFormattedBook(host, 2010, 2, 1);
    MakeTool();
    auto alive = [](int bitmapsKept) {
        const platform::GdiCounts c = platform::GdiCounters();
        return std::vector<long long>{c.dcs.alive,     c.bitmaps.alive - bitmapsKept,
                                      c.fonts.alive,   c.pens.alive,
                                      c.brushes.alive, c.icons.alive};
    };
    constexpr int kButtonPictures = 16;
    const std::vector<long long> before = alive(0); // dcs, bitmaps, fonts, pens, brushes, icons
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OpenHidden();
        ASSERT_NE(window, nullptr);
        if (round > 0) ShowFromHost(); // painted, with its tooltips and bitmap buttons
        Close(window);
        ASSERT_FALSE(::IsWindow(window));
        EXPECT_EQ(alive(kButtonPictures), before);
    }
    toolObject.reset();
    EXPECT_EQ(alive(-2), before); // the two icon pictures went with the object
}

// The host opens the tool again while its window is up: nothing of the open window
// changes, not its controls' fonts, not its thread, and no host service is asked.
TEST_F(ToolModule, ASecondOpeningLeavesTheOpenWindowUntouched) {
    host.SetToday(2010, 2, 17);
    WriteFormattedBook(host, 2010, 2, 1);
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HGDIOBJ fonts[TOOL_FONT_COUNT];
    for (int i = 0; i < TOOL_FONT_COUNT; ++i) fonts[i] = tool->m_fonts[i].GetSafeHandle();
    auto controlFont = [&](int id) {
        return reinterpret_cast<HGDIOBJ>(::SendMessage(::GetDlgItem(window, id), WM_GETFONT, 0, 0));
    };
    ASSERT_EQ(controlFont(IDC_AMOUNT_EDIT), fonts[0]);
    ASSERT_EQ(controlFont(IDC_MONTH_LABEL), fonts[8]);
    CWinThread* const thread = tool->m_pThread;
    const DWORD threadId = thread->m_nThreadID;
    const long long fontsMade = platform::GdiCounters().fonts.created;
    host.ClearCalls();
    hostLog.Take();

    tool->OpenTool();
    Idle();
    EXPECT_EQ(::FindWindow(nullptr, "くりばこ"), window);
    EXPECT_TRUE(hostLog.Take().empty()); // no second WM_TOOL_OPENED
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(tool->m_pThread, thread);
    EXPECT_TRUE(::PostThreadMessage(threadId, WM_NULL, 0, 0)); // still the window's thread
    for (int i = 0; i < TOOL_FONT_COUNT; ++i) EXPECT_EQ(tool->m_fonts[i].GetSafeHandle(), fonts[i]) << i;
    EXPECT_EQ(platform::GdiCounters().fonts.created, fontsMade);
    for (int id : {IDC_AMOUNT_EDIT, IDC_MONTH_LABEL}) {
        LOGFONT lf{};
        EXPECT_EQ(::GetObject(controlFont(id), sizeof lf, &lf), static_cast<int>(sizeof lf)) << id;
    }
    EXPECT_EQ(LabelText(window), "2010年 2月");

    // The window still works, and closes and opens again as before.
    Close(window);
    EXPECT_FALSE(::IsWindow(window));
    HWND reopened = OpenHidden();
    ASSERT_NE(reopened, nullptr);
    Close(reopened);
}

RECT ScreenRectOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}

// The screen point of a grid cell's upper-left corner, where the editor is placed beside.
POINT CellCorner(HWND window) {
    POINT corner{45 + 74, 18 + 60};
    ::ClientToScreen(window, &corner);
    return corner;
}

// On the tool window's thread: the amount editor shown and focused, as while an
// amount is edited, or the memo editor open for editing.
void FocusAmountEditor(CMonthBookTool& tool, int state) {
    HWND edit = ::GetDlgItem(tool.m_hWnd, IDC_AMOUNT_EDIT);
    ::ShowWindow(edit, SW_SHOW);
    ::SetFocus(edit);
    tool.m_nEditState = state;
}
void OpenMemoEditor(CMonthBookTool& tool) {
    const POINT corner = CellCorner(tool.m_hWnd);
    tool.m_nEditState = ES_MEMO_OPENING;
    tool.m_cellEditDlg.ShowAt(&tool, SW_SHOW, ES_MEMO, corner.x, corner.y, 150, 50);
    tool.m_nEditState = ES_MEMO;
}

struct KeyCase {
    const char* name;
    int state; // ES_AMOUNT: the amount editor has the focus; ES_MEMO: the memo editor has it
    int key;
    int stateAfter;
    std::vector<std::string> toolLog; // what the tool window and its amount editor get
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolModuleKeys : public ToolModule, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ToolModuleKeys, ReturnAndEscapeEndTheAmountEditLikeTabAndEscapeCancelsTheMemo) {
    const KeyCase& c = GetParam();
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND edit = ::GetDlgItem(window, IDC_AMOUNT_EDIT);
    HWND focused = nullptr;
    OnToolThread([&] {
        if (c.state == ES_AMOUNT) {
            FocusAmountEditor(*tool, c.state);
        } else {
            OpenMemoEditor(*tool);
        }
    });
    Idle();
    focused = ::GetFocus();
    ASSERT_EQ(focused, c.state == ES_AMOUNT ? edit : ::GetDlgItem(tool->m_cellEditDlg.m_hWnd, IDC_CELL_EDIT));
    // As Tab would: the next control in the tab order (wrapping round).
    const HWND next = ::GetNextDlgTabItem(window, edit, FALSE);
    ASSERT_NE(next, edit);
    toolLog.Take();

    // The key-down acts; the edit it ends leaves nothing for the key-up.
    platform::headless::KeyDown(c.key);
    Idle();
    EXPECT_EQ(toolLog.Take(), c.toolLog);
    if (c.state == ES_AMOUNT) {
        // Tab moved the focus on (the editor's focus loss ended the edit); the
        // control it reached is no choice of the person's: the window keeps it.
        EXPECT_EQ(::GetFocus(), window);
        EXPECT_NE(::GetFocus(), next);
    } else if (c.stateAfter == ES_MEMO) {
        EXPECT_EQ(::GetFocus(), focused);
    }
    int state = 0;
    OnToolThread([&] { state = tool->m_nEditState; });
    EXPECT_EQ(state, c.stateAfter);
    platform::headless::KeyUp(c.key);
    Idle();
    EXPECT_TRUE(::IsWindowVisible(window)); // the dialog is not ended
    Close(window);
}

INSTANTIATE_TEST_SUITE_P(
    States, ToolModuleKeys,
    ::testing::Values(
        // The focus loss is where the amount is committed or, marked cancelled, discarded.
        KeyCase{"ReturnWhileAnAmountIsEdited",
                ES_AMOUNT,
                VK_RETURN,
                ES_IDLE,
                {"1066 WM_KILLFOCUS", "1066 EN_KILLFOCUS"}},
        KeyCase{"EscapeWhileAnAmountIsEdited",
                ES_AMOUNT,
                VK_ESCAPE,
                ES_IDLE,
                {"1066 WM_KILLFOCUS", "1066 EN_KILLFOCUS"}},
        // Ended, the editor hides and the tool window is active again.
        KeyCase{"EscapeWhileAMemoIsEdited", ES_MEMO, VK_ESCAPE, ES_IDLE, {"end 0 0", "activate 1"}},
        // Handed to the memo editor, which swallows it: it neither confirms nor cancels.
        KeyCase{"ReturnWhileAMemoIsEdited", ES_MEMO, VK_RETURN, ES_MEMO, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ToolModule, ArrowKeysGoToTheFocusedControlNotToTheDialogNavigation) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND edit = ::GetDlgItem(window, IDC_AMOUNT_EDIT);
    OnToolThread([&] {
        FocusAmountEditor(*tool, ES_AMOUNT);
        ::SetWindowText(edit, "123");
        ::SendMessage(edit, EM_SETSEL, 3, 3);
    });
    Idle();
    auto caret = [&] {
        DWORD start = 0, end = 0;
        ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::make_pair(start, end);
    };
    platform::headless::PressKey(VK_LEFT);
    Idle();
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(caret(), std::make_pair(DWORD{2}, DWORD{2}));
    platform::headless::PressKey(VK_RIGHT);
    Idle();
    EXPECT_EQ(caret(), std::make_pair(DWORD{3}, DWORD{3}));

    // On a button the dialog's navigation would move on to the next button of
    // its group; the filter leaves the key to the button, which keeps the focus.
    HWND button = ::GetDlgItem(window, IDC_BTN_NEW);
    OnToolThread([&] {
        ::ShowWindow(edit, SW_HIDE);
        tool->m_nEditState = ES_IDLE;
        ::SetFocus(button);
    });
    for (int key : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP}) {
        platform::headless::PressKey(key);
        Idle();
        EXPECT_EQ(::GetFocus(), button) << "key " << key;
    }
    Close(window);
}

TEST_F(ToolModule, ActivationIsReportedToTheHostBeforeTheActivatingCallReturns) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    EXPECT_EQ(hostLog.Take(), std::vector<std::string>{"1130 23"});
    ui.Run([&] { ::ShowWindow(hostWindow, SW_SHOW); }); // the host's window takes the activation
    Idle();
    EXPECT_TRUE(hostLog.Take().empty());

    std::vector<std::string> seenOnReturn;
    OnToolThread([&] {
        ::SetActiveWindow(window);
        seenOnReturn = hostLog.Take(); // sent, so handled by now
    });
    EXPECT_EQ(seenOnReturn, std::vector<std::string>{"1130 23"});

    // Activated by a click on the window.
    ui.Run([&] { ::SetActiveWindow(hostWindow); });
    Idle();
    hostLog.Take();
    toolLog.Take();
    POINT blank{20, 400}; // left of the grid, below the buttons
    ::ClientToScreen(window, &blank);
    platform::headless::Click(blank.x, blank.y);
    Idle();
    EXPECT_EQ(::GetActiveWindow(), window);
    EXPECT_EQ(hostLog.Take(), std::vector<std::string>{"1130 23"});
    EXPECT_EQ(toolLog.Take(), std::vector<std::string>{"activate " + std::to_string(WA_CLICKACTIVE)});
    Close(window);
}

void ToolModule::CheckDeactivations(const std::function<void()>& deactivate) {
    const std::vector<std::string> focusLoss{"activate 0", "1066 WM_KILLFOCUS", "1066 EN_KILLFOCUS"};
    struct Case {
        int state;
        bool ended;
    };
    for (const Case& c : {Case{ES_AMOUNT, true}, Case{ES_IDLE, true}, Case{ES_MEMO_OPENING, false}}) {
        SCOPED_TRACE("m_nEditState " + std::to_string(c.state));
        OnToolThread([&] {
            ::SetActiveWindow(window);
            FocusAmountEditor(*tool, c.state);
        });
        platform::headless::WaitForIdle();
        toolLog.Take();
        deactivate();
        platform::headless::WaitForIdle();
        std::vector<std::string> expected = focusLoss;
        if (c.ended) expected.push_back("end 0 0"); // posted, so after the focus loss
        EXPECT_EQ(toolLog.Take(), expected);
    }
    OnToolThread([&] { tool->m_nEditState = ES_IDLE; });
}

TEST_F(ToolModule, DeactivationEndsTheEditAfterItsFocusLossUnlessTheMemoEditorIsOpening) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    ui.Run([&] { ::ShowWindow(hostWindow, SW_SHOW); });
    Idle();
    // Another window activated from the tool window's own thread, as a dialog of
    // the tool's commands takes the activation.
    CheckDeactivations([&] { OnToolThread([&] { ::SetActiveWindow(hostWindow); }); });
    Close(window);
}

TEST_F(ToolModule, DeactivationByAClickOnTheHostsWindowEndsTheEditAfterItsFocusLoss) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    ui.Run([&] {
        ::MoveWindow(hostWindow, 900, 600, 100, 100, TRUE); // clear of the tool window
        ::ShowWindow(hostWindow, SW_SHOW);
    });
    Idle();
    // The user clicks the host's window: its thread does the activation.
    CheckDeactivations([] { platform::headless::Click(950, 650); });
    Close(window);
}

// Pixels of a desktop rectangle for which the test holds.
int CountPixels(const platform::Surface& desktop, const RECT& r,
                const std::function<bool(int red, int green, int blue)>& test) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = desktop.Pixel(x, y);
            n += test(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                      static_cast<int>(p & 0xFF));
        }
    }
    return n;
}
// Pixels of a desktop rectangle that are exactly this colour.
int CountPixels(const platform::Surface& desktop, const RECT& r, COLORREF color) {
    return CountPixels(desktop, r,
                       [color](int red, int green, int blue) { return RGB(red, green, blue) == color; });
}

// A child's place in its parent's client area, as (left, top, width, height).
std::vector<int> PlaceInParent(HWND child) {
    RECT r = ScreenRectOf(child);
    POINT at{r.left, r.top};
    ::ScreenToClient(::GetParent(child), &at);
    return {at.x, at.y, r.right - r.left, r.bottom - r.top};
}

std::string BuildFolder() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir && *dir ? dir : ".";
}

// The popup editor's endings in a tool window's log.
std::vector<std::string> Ends(const std::vector<std::string>& log) {
    std::vector<std::string> ends;
    for (const std::string& line : log) {
        if (line.rfind("end ", 0) == 0) ends.push_back(line);
    }
    return ends;
}

TEST_F(ToolModule, ThePopupEditorPreviewsReadOnlyOnLightYellowAndEditsOnWhiteWithOk) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    const POINT corner = CellCorner(window);
    HWND popup = nullptr;
    OnToolThread([&] {
        popup = tool->m_cellEditDlg.m_hWnd;
        tool->m_cellEditDlg.SetText("昼ごはん 450円");
        tool->m_nEditState = ES_PREVIEW;
        tool->m_cellEditDlg.ShowAt(tool, SW_SHOWNOACTIVATE, ES_PREVIEW, corner.x, corner.y, 150, 50);
    });
    Idle();
    HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    HWND ok = ::GetDlgItem(popup, IDOK);
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(::GetActiveWindow(), window); // the tool window keeps the keyboard
    RECT r = ScreenRectOf(popup);
    EXPECT_EQ(r.left, corner.x + 76);
    EXPECT_EQ(r.top, corner.y);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 50);
    EXPECT_EQ(PlaceInParent(edit), (std::vector<int>{5, 5, 140, 40}));
    EXPECT_TRUE(::GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(::IsWindowVisible(ok));
    platform::Surface desktop = platform::headless::Snapshot();
    const RECT text = ScreenRectOf(edit);
    // Dark red letters, smoothed into the background at their edges.
    EXPECT_GT(CountPixels(desktop, text, RGB(160, 0, 0)), 0);
    EXPECT_GT(CountPixels(desktop, text, [](int red, int green, int) { return red - green > 60; }), 20);
    EXPECT_EQ(desktop.Pixel(text.right - 2, text.bottom - 2), platform::ToPixel(RGB(255, 255, 200)));
    EXPECT_EQ(desktop.Pixel(r.left + 2, r.top + 2), platform::ToPixel(RGB(255, 255, 200))); // round the edit
    EXPECT_EQ(CountPixels(desktop, r, RGB(255, 255, 255)), 0);
    EXPECT_TRUE(platform::headless::SaveDesktopPng(BuildFolder() + "/tool_popup_preview.png"));

    // The same cell's memo opened for editing.
    OnToolThread([&] { OpenMemoEditor(*tool); });
    Idle();
    EXPECT_EQ(::GetActiveWindow(), popup);
    EXPECT_EQ(::GetFocus(), edit);
    r = ScreenRectOf(popup);
    EXPECT_EQ(r.left, corner.x + 76);
    EXPECT_EQ(r.top, corner.y);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 75);
    EXPECT_EQ(PlaceInParent(edit), (std::vector<int>{5, 30, 140, 40}));
    EXPECT_FALSE(::GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(::IsWindowVisible(ok));
    desktop = platform::headless::Snapshot();
    EXPECT_GT(CountPixels(desktop, text, RGB(0, 0, 200)), 0); // blue letters
    EXPECT_GT(CountPixels(
                  desktop, text,
                  [](int red, int green, int blue) { return blue - red > 40 && std::abs(red - green) < 8; }),
              20);
    const RECT below = ScreenRectOf(edit);
    EXPECT_EQ(desktop.Pixel(below.right - 2, below.bottom - 2), platform::ToPixel(RGB(255, 255, 255)));
    EXPECT_EQ(desktop.Pixel(r.right - 4, r.top + 4), platform::ToPixel(RGB(255, 255, 255))); // beside OK
    EXPECT_EQ(CountPixels(desktop, r, RGB(255, 255, 200)), 0);
    EXPECT_TRUE(platform::headless::SaveDesktopPng(BuildFolder() + "/tool_popup_editing.png"));

    OnToolThread([&] {
        tool->m_cellEditDlg.ShowAt(tool, 0, ES_IDLE, 0, 0, 0, 0);
        tool->m_nEditState = ES_IDLE;
    });
    Idle();
    EXPECT_FALSE(::IsWindowVisible(popup));
    Close(window);
}

TEST_F(ToolModule, ThePopupEditorEndsAnEditWithOkOrCancelAndHidesItself) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND popup = nullptr;
    OnToolThread([&] { popup = tool->m_cellEditDlg.m_hWnd; });
    HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    struct Way {
        const char* name;
        std::function<void()> act;
        const char* posted;
    };
    const Way ways[] = {
        {"a click on OK",
         [&] {
             const RECT ok = ScreenRectOf(::GetDlgItem(popup, IDOK));
             platform::headless::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
         },
         "end 0 1"},
        {"a close request", [&] { ::PostMessage(popup, WM_CLOSE, 0, 0); }, "end 0 0"},
        {"Escape through the editor's own filter",
         [&] {
             OnToolThread([&] {
                 MSG escape{edit, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
                 EXPECT_TRUE(tool->m_cellEditDlg.PreTranslateMessage(&escape));
             });
         },
         "end 0 0"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        OnToolThread([&] {
            OpenMemoEditor(*tool);
            tool->m_cellEditDlg.SetText("memo");
        });
        Idle();
        ASSERT_TRUE(::IsWindowVisible(popup));
        toolLog.Take();
        way.act();
        Idle();
        EXPECT_EQ(Ends(toolLog.Take()), std::vector<std::string>{way.posted});
        EXPECT_FALSE(::IsWindowVisible(popup));
        char memo[64] = {};
        ::GetWindowText(edit, memo, sizeof memo);
        // The tool window takes the text on OK, and leaves it when the edit is abandoned.
        EXPECT_STREQ(memo, std::string(way.posted) == "end 0 1" ? "" : "memo");
        OnToolThread([&] { tool->m_nEditState = ES_IDLE; });
    }
    Close(window);
}

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}
std::u8string Repeat(const std::u8string& text, int times) {
    std::u8string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST_F(ToolModule, AMemoTakesNoLineBreakTypedOrPasted) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND popup = nullptr;
    OnToolThread([&] {
        OpenMemoEditor(*tool);
        popup = tool->m_cellEditDlg.m_hWnd;
    });
    Idle();
    HWND edit = ::GetDlgItem(popup, IDC_CELL_EDIT);
    ASSERT_EQ(::GetFocus(), edit);
    toolLog.Take();
    auto take = [&] {
        std::string taken;
        OnToolThread([&] { taken = tool->m_cellEditDlg.TakeText(); });
        return taken;
    };

    platform::headless::TypeText(u8"ab");
    platform::headless::PressKey(VK_RETURN);
    platform::headless::TypeText(u8"c");
    Idle();
    EXPECT_TRUE(Ends(toolLog.Take()).empty()); // Return does not press OK
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(take(), "abc");
    EXPECT_EQ(::GetWindowTextLength(edit), 0); // taken out

    platform::SetClipboardText("ab\r\ncd\ne");
    platform::headless::PressKeyWith(VK_CONTROL, 'V');
    Idle();
    char pasted[64] = {};
    ::GetWindowText(edit, pasted, sizeof pasted);
    EXPECT_STREQ(pasted, "ab\r\ncd\r\ne"); // the edit control keeps the lines
    EXPECT_EQ(take(), "ab  cd  e");        // the memo, one line of the month file
    platform::SetClipboardText("");
    OnToolThread([&] {
        tool->m_cellEditDlg.ShowAt(tool, 0, ES_IDLE, 0, 0, 0, 0);
        tool->m_nEditState = ES_IDLE;
    });
    Close(window);
}

TEST_F(ToolModule, AMemoKeepsAtMost63BytesAndNeverHalfACharacter) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND popup = nullptr;
    OnToolThread([&] {
        OpenMemoEditor(*tool);
        popup = tool->m_cellEditDlg.m_hWnd;
    });
    Idle();
    ASSERT_EQ(::GetFocus(), ::GetDlgItem(popup, IDC_CELL_EDIT));
    auto take = [&] {
        std::string taken;
        OnToolThread([&] { taken = tool->m_cellEditDlg.TakeText(); });
        return taken;
    };

    // 亜 is 88 9F: its trail byte is also a lead-byte value, so a cut that looks
    // at byte 62 alone would take the trail of the 31st character for a lead.
    const std::string full = "x" + Repeat("亜", 31);
    ASSERT_EQ(full.size(), 63u);
    OnToolThread([&] { tool->m_cellEditDlg.SetText(full.c_str()); });
    EXPECT_EQ(take(), full);

    struct Typed {
        std::u8string text;
        std::string memo;
    };
    const Typed cases[] = {
        {Repeat(u8"x", 70), Repeat("x", 63)},
        {Repeat(u8"あ", 40), Repeat("あ", 31)}, // the 32nd would need bytes 63 and 64
        {u8"x" + Repeat(u8"亜", 40), full},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.memo);
        platform::headless::TypeText(c.text.c_str());
        Idle();
        EXPECT_EQ(take(), c.memo);
    }
    OnToolThread([&] {
        tool->m_cellEditDlg.ShowAt(tool, 0, ES_IDLE, 0, 0, 0, 0);
        tool->m_nEditState = ES_IDLE;
    });
    Close(window);
}

TEST_F(ToolModule, AMemoPutInLongerThan63BytesIsCutBeforeACharacterThatDoesNotFit) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    const std::string put = Repeat("あ", 32); // 64 bytes
    std::string buffer, shown, taken;
    OnToolThread([&] {
        OpenMemoEditor(*tool);
        tool->m_cellEditDlg.SetText(put.c_str());
        buffer = tool->m_cellEditDlg.m_szText;
        char text[80] = {};
        ::GetWindowText(tool->m_cellEditDlg.m_edit.m_hWnd, text, sizeof text);
        shown = text;
        taken = tool->m_cellEditDlg.TakeText();
        tool->m_cellEditDlg.ShowAt(tool, 0, ES_IDLE, 0, 0, 0, 0);
        tool->m_nEditState = ES_IDLE;
    });
    EXPECT_EQ(buffer, Repeat("あ", 31));
    EXPECT_EQ(shown, Repeat("あ", 31));
    EXPECT_EQ(taken, Repeat("あ", 31));
    Close(window);
}

// A text's dark pixels on a background, cut to their bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Ink&) const = default;
};

Ink InkOf(const platform::Surface& surface, const RECT& r, std::uint32_t background) {
    RECT box{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (surface.Pixel(x, y) == background) continue;
            box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
        }
    }
    Ink ink;
    if (box.left >= box.right) return ink;
    ink.width = box.right - box.left;
    ink.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) ink.pixels.push_back(surface.Pixel(x, y));
    }
    return ink;
}

// The text as a tip shows it: the tip's font and colours, wrapped at 100 pixels.
Ink TipInk(HFONT font, const char* text) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 240, 120);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, 240, 120};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_INFOBK));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    RECT lines{10, 10, 110, 120};
    ::DrawText(dc, text, -1, &lines, DT_LEFT | DT_TOP | DT_WORDBREAK);
    const Ink ink = InkOf(*platform::SurfaceOfDC(dc), all, platform::ToPixel(::GetSysColor(COLOR_INFOBK)));
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return ink;
}

TEST_F(ToolModule, EachToolbarButtonShowsItsTooltipWhenThePointerRestsOnIt) {
    MakeTool();
    OpenHidden();
    ASSERT_NE(window, nullptr);
    ShowFromHost();
    HWND tip = nullptr;
    OnToolThread([&] { tip = tool->m_toolTip.m_hWnd; });
    ASSERT_NE(tip, nullptr);
    auto font = reinterpret_cast<HFONT>(::SendMessage(tip, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    struct Button {
        int id;
        const char* tip;
    };
    const Button buttons[] = {
        {IDC_BTN_NEW, "新しいおこづかい帳を作成"},
        {IDC_BTN_OPEN, "他の月のおこづかい帳ファイルを開く"},
        {IDC_BTN_PROPERTY, "このおこづかい帳の情報確認と編集"},
        {IDC_BTN_ADJUST, "このおこづかい帳の末日の調整"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.id);
        platform::headless::MoveMouse(1270, 790); // off every window: the tip goes
        platform::headless::Advance(300);
        Idle();
        ASSERT_FALSE(::IsWindowVisible(tip));
        const RECT r = ScreenRectOf(::GetDlgItem(window, b.id));
        platform::headless::MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Idle();
        EXPECT_FALSE(::IsWindowVisible(tip)); // not before the delay
        platform::headless::Advance(600);
        Idle();
        ASSERT_TRUE(::IsWindowVisible(tip));

        char text[80] = {};
        TOOLINFO info{};
        info.cbSize = sizeof info;
        info.hwnd = window;
        info.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(window, b.id));
        info.lpszText = text;
        ::SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(text, b.tip);
        // What the tip shows is that text.
        RECT inside = ScreenRectOf(tip);
        ::InflateRect(&inside, -1, -1); // the border
        const Ink shown =
            InkOf(platform::headless::Snapshot(), inside, platform::ToPixel(::GetSysColor(COLOR_INFOBK)));
        EXPECT_GT(shown.width, 0);
        EXPECT_TRUE(shown == TipInk(font, b.tip));
    }
    Close(window);
}

} // namespace
