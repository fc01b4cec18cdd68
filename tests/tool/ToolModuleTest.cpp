// The real Kuribox.dll, loaded through the platform by its file name and driven
// by a test host whose window lives on a thread that pumps its messages.
#include "book/MonthBookFile.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"
#include "tests/support/UiThread.h"
#include "tool/MonthBookTool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

std::string BesideTheTests(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

MessageLog g_hostLog;

// The host's window: it records the tool's notifications.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOL_OPENED || message == WM_TOOL_CLOSING || message == WM_TOOL_ACTIVATED) {
        g_hostLog.Add(std::to_string(message) + " " + std::to_string(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ToolModule : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Start();
        g_hostLog.Take();
        module = LoadLibrary(BesideTheTests("Kuribox.dll").c_str());
        ASSERT_NE(module, nullptr);
        factory = reinterpret_cast<NewQuillionToolProc>(GetProcAddress(module, "NewQuillionTool"));
        ASSERT_NE(factory, nullptr);
        ui.Run([&] {
            WNDCLASS wc{};
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = "TestQuillion";
            RegisterClass(&wc);
            hostWindow.Attach(CreateWindowEx(0, "TestQuillion", "Quillion", WS_POPUP, 0, 0, 10, 10, nullptr,
                                             nullptr, nullptr, nullptr));
        });
    }
    void TearDown() override {
        ui.Run([&] { ::DestroyWindow(hostWindow.Detach()); });
    }
    static void Idle() { platform::headless::WaitForIdle(); }

    // Opens the tool and waits until its window is set up.
    void Open(CMonthBookTool& tool) {
        tool.OpenTool();
        while (g_hostLog.Take() != std::vector<std::string>{"1131 23"}) {
            Idle();
        }
    }

    HMODULE module = nullptr;
    NewQuillionToolProc factory = nullptr;
    TestHost host;
    UiThread ui;
    CWnd hostWindow;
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
    std::filesystem::copy_file(BesideTheTests("Kuribox.dll"), copy);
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
    auto tool = std::unique_ptr<CToolBase>(factory(&hostWindow, &host));
    auto* t = static_cast<CMonthBookTool*>(tool.get());
    Open(*t);
    HWND window = ::FindWindow(nullptr, "くりばこ");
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
    EXPECT_EQ(t->m_nFirstDay, BOOK_MISSING);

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
    const auto log = g_hostLog.Take();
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
    auto tool = std::unique_ptr<CToolBase>(factory(&hostWindow, &host));
    auto* t = static_cast<CMonthBookTool*>(tool.get());
    Open(*t);
    // February has no file: January's book runs into February and holds 3 February, book day 10.
    EXPECT_EQ(t->m_book.m_nBookMonth, 1);
    EXPECT_EQ(t->m_nFirstDay, 7);
    PostMessage(::FindWindow(nullptr, "くりばこ"), WM_CLOSE, 0, 0);
    Idle(); // the tool window's thread has ended too
}

TEST_F(ToolModule, ReturnAndEscapeDoNothingWhileNothingIsEdited) {
    host.SetToday(2010, 2, 3);
    auto tool = std::unique_ptr<CToolBase>(factory(&hostWindow, &host));
    auto* t = static_cast<CMonthBookTool*>(tool.get());
    Open(*t);
    HWND window = ::FindWindow(nullptr, "くりばこ");
    ui.Run([&] { ::ShowWindow(window, SW_SHOW); });
    Idle();
    platform::headless::PressKey(VK_RETURN);
    platform::headless::PressKey(VK_ESCAPE);
    Idle();
    EXPECT_TRUE(::IsWindow(window)); // neither ends the dialog
    EXPECT_TRUE(::IsWindowVisible(window));
    // A second OpenTool while the window exists leaves it as it is.
    t->OpenTool();
    Idle();
    EXPECT_EQ(::FindWindow(nullptr, "くりばこ"), window);
    PostMessage(window, WM_CLOSE, 0, 0);
    Idle();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(ToolModule, ThePopupEditorIsMadeHiddenAndGoesWithTheWindow) {
    host.SetToday(2010, 2, 3);
    auto tool = std::unique_ptr<CToolBase>(factory(&hostWindow, &host));
    auto* t = static_cast<CMonthBookTool*>(tool.get());
    Open(*t);
    HWND window = ::FindWindow(nullptr, "くりばこ");
    // The editor was made by the set-up, hidden, with the tool window as its owner.
    CCellEditDlg& editor = t->m_cellEditDlg;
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

} // namespace
