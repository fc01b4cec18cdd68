// The tooltip control as a user meets it: the pointer rests on a tool and,
// after the delay on the platform clock, a yellow tip with the tool's text shows
// below the pointer, wrapped at the maximum width; it goes when the pointer
// leaves or presses, after the auto-pop time, or on TTM_POP; it never takes the
// focus or activation.
#include "platform/controls/ListControls.h"
#include "tests/platform/ControlsFixture.h"

#include <atomic>
#include <string>

namespace {

// The tooltip the windows below relay their mouse messages to, as the tool's
// dialog does from its message filter.
std::atomic<HWND> g_tip{nullptr};

void RelayToTip(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND tip = g_tip.load();
    if (!tip || message < WM_MOUSEFIRST || message > WM_MBUTTONDBLCLK) return;
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
    GetCursorPos(&msg.pt);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

LRESULT RelayingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RelayToTip(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window that relays nothing: a tool that the tooltip watches itself.
LRESULT QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

constexpr std::uint32_t kInfoBack = platform::ToPixel(RGB(255, 255, 225));

class ToolTipTest : public ControlsFixture {
protected:
    ToolTipTest() : ControlsFixture({"TipHost", RelayingProc, "Tips", 100, 80, 420, 320}) {}
    void SetUp() override {
        ControlsFixture::SetUp();
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = QuietProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "QuietTool";
            return RegisterClass(&wc) != FALSE;
        }();
        ASSERT_TRUE(registered);
        ui.Run([&] {
            toolA = CreateWindowEx(0, "TipHost", "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, parent, nullptr,
                                   nullptr, nullptr);
            toolB = CreateWindowEx(0, "TipHost", "", WS_CHILD | WS_VISIBLE, 70, 20, 40, 30, parent, nullptr,
                                   nullptr, nullptr);
            focusTarget = CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE, 200, 150, 100, 60, parent,
                                         nullptr, nullptr, nullptr);
            SetFocus(focusTarget);
            tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                                 0, parent, nullptr, nullptr, nullptr);
        });
        ASSERT_NE(tip, nullptr);
        g_tip = tip;
        AddTool(toolA, "新しいおこづかい帳を作成");
        AddTool(toolB, "他の月のおこづかい帳ファイルを開く");
        Idle();
    }
    void TearDown() override {
        g_tip = nullptr;
        ControlsFixture::TearDown();
    }
    static void Advance(unsigned ms) {
        platform::headless::Advance(ms);
        Idle();
    }
    // A message to the tip, from the thread that owns it.
    LRESULT SendTip(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return Send(tip, message, wParam, lParam);
    }
    TOOLINFO Info(HWND tool, const char* text, UINT flags = TTF_IDISHWND) {
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = flags;
        ti.hwnd = parent;
        ti.uId = reinterpret_cast<UINT_PTR>(tool);
        ti.lpszText = const_cast<char*>(text);
        return ti;
    }
    void AddTool(HWND tool, const char* text, UINT flags = TTF_IDISHWND) {
        TOOLINFO ti = Info(tool, text, flags);
        ASSERT_TRUE(SendTip(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    static void MoveTo(POINT p) {
        platform::headless::MoveMouse(p.x, p.y);
        Idle();
    }
    bool Shown() { return IsWindowVisible(tip) != FALSE; }
    RECT TipRect() {
        RECT r{};
        GetWindowRect(tip, &r);
        return r;
    }
    // Shows the tip of tool A with the pointer at its middle.
    void ShowA() {
        MoveTo(At(toolA, 20, 15));
        Advance(500);
        ASSERT_TRUE(Shown());
    }

    HWND toolA = nullptr, toolB = nullptr, focusTarget = nullptr, tip = nullptr;
};

TEST_F(ToolTipTest, AppearsAfterTheInitialDelayBelowThePointerWithoutTakingTheFocus) {
    EXPECT_EQ(SendTip(TTM_GETDELAYTIME, TTDT_INITIAL), 500);
    EXPECT_EQ(SendTip(TTM_GETDELAYTIME, TTDT_AUTOPOP), 5000);
    EXPECT_EQ(SendTip(TTM_GETDELAYTIME, TTDT_RESHOW), 100);
    const POINT p = At(toolA, 20, 15);
    MoveTo(p);
    Advance(499);
    EXPECT_FALSE(Shown());
    Advance(1);
    ASSERT_TRUE(Shown());
    const RECT r = TipRect();
    EXPECT_EQ(r.left, p.x);
    EXPECT_EQ(r.top, p.y + 20);
    // Yellow inside a black line, topmost, owned by the window it was made for.
    const platform::Surface desktop = platform::headless::Snapshot();
    EXPECT_EQ(desktop.Pixel(r.left + 1, r.top + 1), kInfoBack);
    EXPECT_EQ(desktop.Pixel(r.left, r.top + 3), 0x000000u);
    EXPECT_EQ(GetWindow(tip, GW_OWNER), parent);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(tip, GWL_EXSTYLE));
    EXPECT_TRUE((exStyle & WS_EX_TOPMOST) && (exStyle & WS_EX_TOOLWINDOW));
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetFocus(), focusTarget);
    // Even a click on the tip itself takes nothing.
    platform::headless::Click(r.left + 5, r.top + 5);
    Idle();
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetFocus(), focusTarget);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, MovingOnTheToolRestartsTheDelay) {
    MoveTo(At(toolA, 10, 10));
    Advance(300);
    MoveTo(At(toolA, 12, 10));
    Advance(300);
    EXPECT_FALSE(Shown());
    Advance(200);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, WrapsAtTheMaximumWidth) {
    TEXTMETRIC tm{};
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    // On one line without a maximum width; wrapped between characters at 100 pixels.
    EXPECT_EQ(SendTip(TTM_SETMAXTIPWIDTH, 0, -1), -1);
    ShowA();
    const RECT wide = TipRect();
    EXPECT_GT(wide.right - wide.left, 120);
    EXPECT_LT(wide.bottom - wide.top, 2 * tm.tmHeight);
    SendTip(TTM_POP);
    EXPECT_FALSE(Shown());
    MoveTo(At(parent, 300, 10));

    EXPECT_EQ(SendTip(TTM_SETMAXTIPWIDTH, 0, 100), -1);
    ShowA();
    const RECT narrow = TipRect();
    EXPECT_LE(narrow.right - narrow.left, 100 + 8);
    EXPECT_GT(narrow.right - narrow.left, 60);
    EXPECT_GE(narrow.bottom - narrow.top, 2 * tm.tmHeight);
    EXPECT_LT(narrow.bottom - narrow.top, 3 * tm.tmHeight);
    // Dark text pixels on both lines.
    const platform::Surface desktop = platform::headless::Snapshot();
    auto inkOnRow = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = narrow.left + 2; x < narrow.right - 2; ++x) n += (desktop.Pixel(x, y) & 0xFF) < 0x60;
        return n;
    };
    const int middle = (narrow.top + narrow.bottom) / 2;
    EXPECT_GT(inkOnRow(narrow.top + 2, middle), 20);
    EXPECT_GT(inkOnRow(middle, narrow.bottom - 2), 20);
}

TEST_F(ToolTipTest, GoesWhenThePointerLeavesOrPresses) {
    ShowA();
    // Onto the parent, which relays the move.
    MoveTo(At(parent, 300, 10));
    EXPECT_FALSE(Shown());

    // A press hides it, and it stays away while the pointer stays on the tool.
    ShowA();
    const POINT p = At(toolA, 20, 15);
    platform::headless::MouseDown(p.x, p.y);
    Idle();
    EXPECT_FALSE(Shown());
    platform::headless::MouseUp(p.x, p.y);
    Advance(1000);
    EXPECT_FALSE(Shown());
    // Leaving and coming back shows it again.
    MoveTo(At(parent, 300, 10));
    ShowA();

    // Off the window altogether, where nobody relays: gone at the next look.
    MoveTo({5, 700});
    Advance(100);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, PopsAfterTheAutoPopTimeAndReshowsQuicklyOnAnotherTool) {
    ShowA();
    Advance(4999);
    EXPECT_TRUE(Shown());
    Advance(1);
    EXPECT_FALSE(Shown());
    Advance(3000); // not again on the same tool
    EXPECT_FALSE(Shown());

    MoveTo(At(toolB, 5, 5));
    Advance(500);
    ASSERT_TRUE(Shown());
    const LONG widthB = TipRect().right - TipRect().left;
    // From B's tip straight onto A: A's tip after the short reshow delay.
    MoveTo(At(toolA, 20, 15));
    EXPECT_FALSE(Shown());
    Advance(100);
    ASSERT_TRUE(Shown());
    EXPECT_LT(TipRect().right - TipRect().left, widthB); // A's text is shorter
}

TEST_F(ToolTipTest, DelaysTextAndToolsChangeByMessage) {
    SendTip(TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(200, 0));
    MoveTo(At(toolA, 20, 15));
    Advance(200);
    ASSERT_TRUE(Shown());
    const LONG before = TipRect().right - TipRect().left;
    TOOLINFO ti = Info(toolA, "短い");
    SendTip(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_LT(TipRect().right - TipRect().left, before);
    char text[80] = {};
    ti.lpszText = text;
    SendTip(TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, "短い");

    // Inactive: no tips at all, until activated again.
    SendTip(TTM_ACTIVATE, FALSE);
    EXPECT_FALSE(Shown());
    MoveTo(At(parent, 300, 10));
    MoveTo(At(toolA, 20, 15));
    Advance(1000);
    EXPECT_FALSE(Shown());
    SendTip(TTM_ACTIVATE, TRUE);
    MoveTo(At(toolA, 21, 15));
    Advance(200);
    EXPECT_TRUE(Shown());

    // A deleted tool has no tip; the default delay comes back with -1.
    EXPECT_EQ(SendTip(TTM_GETTOOLCOUNT), 2);
    TOOLINFO gone = Info(toolA, nullptr);
    SendTip(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&gone));
    EXPECT_EQ(SendTip(TTM_GETTOOLCOUNT), 1);
    EXPECT_FALSE(Shown());
    MoveTo(At(toolA, 22, 15));
    Advance(1000);
    EXPECT_FALSE(Shown());
    SendTip(TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(static_cast<WORD>(-1), 0));
    EXPECT_EQ(SendTip(TTM_GETDELAYTIME, TTDT_INITIAL), 500);
}

TEST_F(ToolTipTest, ARectangleToolAndASubclassedToolNeedNoRelay) {
    // A rectangle of the parent's client area.
    TOOLINFO rect{};
    rect.cbSize = TTTOOLINFO_V1_SIZE; // the older, shorter record is accepted too
    rect.hwnd = parent;
    rect.uId = 7;
    rect.rect = {200, 20, 260, 60};
    rect.lpszText = const_cast<char*>("矩形");
    ASSERT_TRUE(SendTip(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&rect)));
    MoveTo(At(parent, 230, 40));
    Advance(500);
    EXPECT_TRUE(Shown());
    MoveTo(At(parent, 230, 80)); // out of the rectangle
    EXPECT_FALSE(Shown());

    // A window that relays nothing, watched by the tooltip.
    HWND quiet = nullptr;
    ui.Run([&] {
        quiet = CreateWindowEx(0, "QuietTool", "", WS_CHILD | WS_VISIBLE, 20, 200, 50, 30, parent, nullptr,
                               nullptr, nullptr);
    });
    AddTool(quiet, "見張り", TTF_IDISHWND | TTF_SUBCLASS);
    MoveTo(At(quiet, 10, 10));
    Advance(500);
    EXPECT_TRUE(Shown());
    // Removing the tool gives the window its own procedure back.
    TOOLINFO gone = Info(quiet, nullptr);
    SendTip(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&gone));
    EXPECT_EQ(GetWindowLongPtr(quiet, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(QuietProc));
}

TEST_F(ToolTipTest, WithoutAlwaysTipOnlyTheActiveWindowsToolsShowTips) {
    HWND lazy = nullptr, other = nullptr;
    ui.Run([&] {
        lazy = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr, nullptr,
                              nullptr);
        other = CreateWindowEx(0, "TipHost", "Other", WS_POPUP | WS_CAPTION, 600, 80, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
        ShowWindow(other, SW_SHOW); // the parent is no longer active
    });
    g_tip = lazy;
    TOOLINFO ti = Info(toolA, "非アクティブ");
    ui.Run([&] { SendMessage(lazy, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)); });
    MoveTo(At(toolA, 20, 15));
    Advance(500);
    EXPECT_FALSE(IsWindowVisible(lazy));
    ui.Run([&] { SetActiveWindow(parent); });
    MoveTo(At(parent, 300, 10));
    MoveTo(At(toolA, 20, 15));
    Advance(500);
    EXPECT_TRUE(IsWindowVisible(lazy));
    ui.Run([&] {
        DestroyWindow(lazy);
        DestroyWindow(other);
    });
}

} // namespace
