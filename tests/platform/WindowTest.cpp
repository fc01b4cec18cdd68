// The window manager as a Windows programmer expects it: message order, sends
// across threads, focus and activation, input, painting and destruction.
#include "platform/window/Window.h"
#include "platform/display/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Png.h"
#include "platform/window/Desktop.h"
#include "platform/window/Input.h"
#include "tests/support/MessageLog.h"
#include "tests/support/UiThread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Windows of the class "Logged" write the messages a test cares about to one log.
MessageLog g_log;
std::atomic<int> g_destroyOn{0}; // a message number on which a window destroys itself

const char* Name(HWND hwnd) {
    auto* name = reinterpret_cast<const char*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    return name ? name : "?";
}

const char* MessageName(UINT m) {
    switch (m) {
    case WM_ACTIVATE:
        return "ACTIVATE";
    case WM_SETFOCUS:
        return "SETFOCUS";
    case WM_KILLFOCUS:
        return "KILLFOCUS";
    case WM_PAINT:
        return "PAINT";
    case WM_TIMER:
        return "TIMER";
    case WM_DESTROY:
        return "DESTROY";
    case WM_NCDESTROY:
        return "NCDESTROY";
    case WM_LBUTTONDOWN:
        return "LDOWN";
    case WM_LBUTTONUP:
        return "LUP";
    case WM_LBUTTONDBLCLK:
        return "LDBL";
    case WM_RBUTTONDOWN:
        return "RDOWN";
    case WM_KEYDOWN:
        return "KEYDOWN";
    case WM_KEYUP:
        return "KEYUP";
    case WM_CHAR:
        return "CHAR";
    case WM_CLOSE:
        return "CLOSE";
    case WM_SYSCOMMAND:
        return "SYSCOMMAND";
    default:
        return nullptr;
    }
}

// Set by a test: a window that loses activation posts itself WM_USER + 1.
std::atomic<bool> g_postOnDeactivate{false};

LRESULT LoggedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && message < WM_USER + 100) {
        g_log.Add(std::string(Name(hwnd)) + " USER+" + std::to_string(message - WM_USER));
        if (static_cast<int>(message) == g_destroyOn) DestroyWindow(hwnd);
        return static_cast<LRESULT>(message - WM_USER) * 10;
    }
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && g_postOnDeactivate)
        PostMessage(hwnd, WM_USER + 1, 0, 0);
    if (const char* m = MessageName(message)) {
        std::string line = std::string(Name(hwnd)) + " " + m;
        if (message == WM_ACTIVATE)
            line += LOWORD(wParam) == WA_INACTIVE      ? " off"
                    : LOWORD(wParam) == WA_CLICKACTIVE ? " click"
                                                       : " on";
        if (message == WM_CHAR || message == WM_KEYDOWN) line += " " + std::to_string(wParam);
        if (message == WM_KEYDOWN && (GetKeyState(VK_SHIFT) & 0x8000)) line += " shift";
        g_log.Add(line);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterLogged() {
    static bool done = [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = LoggedProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        wc.lpszClassName = "Logged";
        RegisterClass(&wc);
        wc.style = 0;
        wc.lpszClassName = "LoggedNoDouble";
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

HWND MakeWindow(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
                const char* cls = "Logged", DWORD exStyle = 0) {
    RegisterLogged();
    HWND hwnd = CreateWindowEx(exStyle, cls, name, style & ~WS_VISIBLE, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(100)), nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(name));
    if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return hwnd;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Start();
        g_log.Take();
    }
    void TearDown() override { g_destroyOn = 0; }
    static void Idle() { platform::headless::WaitForIdle(); }
};

using Log_ = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Messages across threads

// The platform's own classes are there from the start, whether a display was
// started or not (none is here), spelled in any case; their names are taken.
TEST(BuiltInClasses, AreRegisteredBeforeAnyDisplayStarts) {
    const struct {
        const char* name;
        int windowBytes;
    } classes[] = {{"BUTTON", 8},   {"Static", 8},           {"scrollbar", 8},
                   {"Edit", 8},     {"ListBox", 8},          {"ComboLBox", 8},
                   {"ComboBox", 8}, {"tooltips_class32", 8}, {"#32770", DWLP_USER + 8}};
    for (const auto& c : classes) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(nullptr, c.name, &wc)) << c.name;
        EXPECT_NE(wc.lpfnWndProc, nullptr) << c.name;
        EXPECT_EQ(wc.cbWndExtra, c.windowBytes) << c.name;
        WNDCLASS again{};
        again.lpfnWndProc = DefWindowProc;
        again.lpszClassName = c.name;
        EXPECT_FALSE(RegisterClass(&again)) << c.name;
    }
    HWND edit = CreateWindowEx(0, "EDIT", "made", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    char text[16] = {};
    EXPECT_EQ(GetWindowText(edit, text, sizeof text), 4);
    EXPECT_STREQ(text, "made");
    EXPECT_TRUE(DestroyWindow(edit));
}

TEST_F(WindowTest, SendsAcrossThreadsInBothDirectionsWithoutDeadlock) {
    UiThread a, b;
    HWND wa = nullptr, wb = nullptr;
    a.Run([&] { wa = MakeWindow("A", WS_POPUP, 0, 0, 10, 10); });
    b.Run([&] { wb = MakeWindow("B", WS_POPUP, 0, 0, 10, 10); });

    // A sends to B while B sends to A: each answers the other while it waits.
    LRESULT fromA = 0, fromB = 0;
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE doneA = CreateEvent(nullptr, TRUE, FALSE, nullptr),
           doneB = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    PostThreadMessage(a.Id(), WM_NULL, 0, 0);
    std::thread([&] {
        a.Run([&] {
            WaitForSingleObject(go, INFINITE);
            fromA = SendMessage(wb, WM_USER + 1, 0, 0);
        });
        SetEvent(doneA);
    }).detach();
    std::thread([&] {
        b.Run([&] {
            WaitForSingleObject(go, INFINITE);
            fromB = SendMessage(wa, WM_USER + 2, 0, 0);
        });
        SetEvent(doneB);
    }).detach();
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(doneA, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(doneB, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(fromA, 10);
    EXPECT_EQ(fromB, 20);
    // A reply that comes back while the first thread waits.
    a.Run([&] { fromA = SendMessage(wb, WM_USER + 3, 0, 0); });
    EXPECT_EQ(fromA, 30);
    Idle();
    a.Run([&] { DestroyWindow(wa); });
    b.Run([&] { DestroyWindow(wb); });
    CloseHandle(go);
    CloseHandle(doneA);
    CloseHandle(doneB);
}

TEST_F(WindowTest, SentMessagesComeBeforePostedOnesAndPaintComesLast) {
    UiThread ui;
    HWND w = nullptr;
    ui.Run([&] { w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20); });
    Idle();
    g_log.Take();
    // The window's thread is kept busy while the messages arrive.
    HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hold = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread busy([&] {
        ui.Run([&] {
            SetEvent(entered);
            WaitForSingleObject(hold, INFINITE);
        });
    });
    WaitForSingleObject(entered, INFINITE);
    Idle(); // the window's thread now waits for `hold`
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    std::thread sender([&] { SendMessage(w, WM_USER + 3, 0, 0); });
    platform::WaitUntilSendArrives(w);
    SetEvent(hold);
    sender.join();
    busy.join();
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"W USER+3", "W USER+1", "W USER+2", "W PAINT"}));
    ui.Run([&] { DestroyWindow(w); });
    CloseHandle(entered);
    CloseHandle(hold);
}

TEST_F(WindowTest, TimersFollowThePlatformClock) {
    UiThread ui;
    HWND w = nullptr;
    ui.Run([&] {
        w = MakeWindow("T", WS_POPUP, 0, 0, 10, 10);
        SetTimer(w, 7, 100, nullptr);
    });
    Idle();
    g_log.Take();
    platform::headless::Advance(99);
    Idle();
    EXPECT_TRUE(g_log.Take().empty());
    platform::headless::Advance(1);
    Idle();
    EXPECT_EQ(g_log.Take(), Log_{"T TIMER"});
    ui.Run([&] { KillTimer(w, 7); });
    platform::headless::Advance(500);
    Idle();
    EXPECT_TRUE(g_log.Take().empty());
    ui.Run([&] { DestroyWindow(w); });
}

TEST_F(WindowTest, AWindowMayDestroyItselfInItsOwnHandler) {
    UiThread ui;
    HWND parent = nullptr, child = nullptr;
    ui.Run([&] {
        parent = MakeWindow("P", WS_POPUP, 0, 0, 50, 50);
        child = MakeWindow("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    });
    g_log.Take();
    g_destroyOn = WM_USER + 5;
    PostMessage(parent, WM_USER + 5, 0, 0);
    PostMessage(parent, WM_USER + 6, 0, 0); // arrives after the window is gone: dropped
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"P USER+5", "P DESTROY", "C DESTROY", "C NCDESTROY", "P NCDESTROY"}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessage(parent, WM_USER + 1, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// Focus and activation

struct ShowCase {
    const char* name;
    int command;
    Log_ expected;
    bool secondActive;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowingASecondWindow : public WindowTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowingASecondWindow, MovesActivationAndFocusInOrder) {
    const ShowCase& c = GetParam();
    UiThread ui;
    HWND a = nullptr, child = nullptr, b = nullptr;
    ui.Run([&] {
        a = MakeWindow("A", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100);
        child = MakeWindow("Achild", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 20, a);
        SetFocus(child);
        b = MakeWindow("B", WS_POPUP | WS_CAPTION, 300, 10, 200, 100);
    });
    Idle();
    ASSERT_EQ(GetActiveWindow(), a);
    ASSERT_EQ(GetFocus(), child);
    g_log.Take();
    ui.Run([&] { ShowWindow(b, c.command); });
    Idle();
    EXPECT_EQ(g_log.Take(), c.expected);
    EXPECT_EQ(GetActiveWindow(), c.secondActive ? b : a);
    EXPECT_EQ(GetFocus(), c.secondActive ? b : child);
    ui.Run([&] {
        DestroyWindow(b);
        DestroyWindow(a);
    });
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowingASecondWindow,
                         ::testing::Values(ShowCase{"Show",
                                                    SW_SHOW,
                                                    {"A ACTIVATE off", "B ACTIVATE on", "Achild KILLFOCUS",
                                                     "B SETFOCUS", "B PAINT"},
                                                    true},
                                           ShowCase{"ShowNoActivate", SW_SHOWNOACTIVATE, {"B PAINT"}, false},
                                           ShowCase{"ShowNA", SW_SHOWNA, {"B PAINT"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window of another thread taking the activation: the losing thread sees its
// deactivation and its focus loss before anything it posted meanwhile.
TEST_F(WindowTest, ADeactivatedThreadLosesItsFocusBeforeItsPostedMessages) {
    UiThread first, second;
    HWND a = nullptr, child = nullptr, b = nullptr;
    first.Run([&] {
        a = MakeWindow("A", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100);
        child = MakeWindow("Achild", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 20, a);
        SetFocus(child);
    });
    second.Run([&] { b = MakeWindow("B", WS_POPUP | WS_CAPTION, 300, 10, 200, 100); });
    Idle();
    g_log.Take();
    g_postOnDeactivate = true;
    second.Run([&] { ShowWindow(b, SW_SHOW); });
    Idle();
    g_postOnDeactivate = false;
    Log_ firstThread;
    for (const std::string& line : g_log.Take())
        if (line.rfind("A", 0) == 0) firstThread.push_back(line);
    EXPECT_EQ(firstThread, (Log_{"A ACTIVATE off", "Achild KILLFOCUS", "A USER+1"}));
    EXPECT_EQ(GetFocus(), b);
    second.Run([&] { DestroyWindow(b); });
    first.Run([&] { DestroyWindow(a); });
}

TEST_F(WindowTest, HidingOrDisablingTheFocusedChildGivesItsParentTheFocus) {
    UiThread ui;
    HWND a = nullptr, c1 = nullptr, c2 = nullptr;
    ui.Run([&] {
        a = MakeWindow("A", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
        c1 = MakeWindow("C1", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, a);
        c2 = MakeWindow("C2", WS_CHILD | WS_VISIBLE, 5, 30, 50, 20, a);
        SetFocus(c1);
    });
    Idle();
    g_log.Take();
    HWND focusAfter = nullptr;
    ui.Run([&] {
        ShowWindow(c1, SW_HIDE);
        focusAfter = GetFocus(); // already moved when ShowWindow returns
        g_log.Add("returned");
    });
    EXPECT_EQ(focusAfter, a);
    EXPECT_EQ(g_log.Take(), (Log_{"C1 KILLFOCUS", "A SETFOCUS", "returned"}));

    ui.Run([&] {
        SetFocus(c2);
        EnableWindow(c2, FALSE);
        focusAfter = GetFocus();
    });
    EXPECT_EQ(focusAfter, a);
    ui.Run([&] { DestroyWindow(a); });
}

TEST_F(WindowTest, ClosingTheActiveWindowActivatesItsOwner) {
    UiThread ui;
    HWND owner = nullptr, popup = nullptr, other = nullptr;
    ui.Run([&] {
        other = MakeWindow("Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        owner = MakeWindow("Owner", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
        popup = MakeWindow("Popup", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, owner);
    });
    Idle();
    ASSERT_EQ(GetActiveWindow(), popup);
    ui.Run([&] { SetActiveWindow(other); });
    ui.Run([&] { SetActiveWindow(popup); });
    ui.Run([&] { DestroyWindow(popup); });
    EXPECT_EQ(GetActiveWindow(), owner);
    ui.Run([&] {
        DestroyWindow(owner);
        DestroyWindow(other);
    });
}

// ---------------------------------------------------------------------------
// Input

TEST_F(WindowTest, DoubleClicksFollowTheClockAndTheClassStyle) {
    UiThread ui;
    HWND dbl = nullptr, plain = nullptr;
    ui.Run([&] {
        dbl = MakeWindow("D", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        plain = MakeWindow("N", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, "LoggedNoDouble");
    });
    Idle();
    g_log.Take();
    using namespace platform::headless;
    Click(50, 50);
    Click(51, 51);
    Idle();
    // N was active: the click activates D in the Windows order, then the clicks arrive.
    EXPECT_EQ(g_log.Take(), (Log_{"N ACTIVATE off", "D ACTIVATE click", "N KILLFOCUS", "D SETFOCUS",
                                  "D LDOWN", "D LUP", "D LDBL", "D LUP"}));
    Click(50, 50);
    Advance(GetDoubleClickTime() + 1);
    Click(50, 50);
    Click(60, 50); // too far from the last press
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"D LDOWN", "D LUP", "D LDOWN", "D LUP", "D LDOWN", "D LUP"}));
    Click(250, 50);
    Click(250, 50);
    Idle();
    const Log_ log = g_log.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "N LDOWN"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "N LDBL"), 0);
    ui.Run([&] {
        DestroyWindow(dbl);
        DestroyWindow(plain);
    });
}

TEST_F(WindowTest, DisabledWindowsTakeNoInput) {
    UiThread ui;
    HWND w = nullptr;
    ui.Run([&] {
        w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        SetFocus(w);
    });
    Idle();
    ui.Run([&] { EnableWindow(w, FALSE); });
    Idle(); // the change of state repaints
    g_log.Take();
    platform::headless::Click(10, 10);
    platform::headless::PressKey('A');
    platform::headless::TypeText(u8"x");
    Idle();
    EXPECT_TRUE(g_log.Take().empty());
    ui.Run([&] {
        EnableWindow(w, TRUE);
        SetFocus(w);
    });
    Idle();
    g_log.Take();
    platform::headless::TypeText(u8"ソ");
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"W CHAR 131", "W CHAR 92"})); // lead byte, then trail byte
    ui.Run([&] { DestroyWindow(w); });
}

TEST_F(WindowTest, KeysGoToTheFocusWithTheirStateAndTranslate) {
    UiThread ui;
    HWND w = nullptr;
    SHORT shiftSeen = 0;
    ui.Run([&] {
        w = MakeWindow("K", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        SetFocus(w);
    });
    Idle();
    g_log.Take();
    platform::headless::PressKeyWith(VK_SHIFT, VK_RETURN);
    Idle();
    EXPECT_EQ(g_log.Take(),
              (Log_{"K KEYDOWN 16 shift", "K KEYDOWN 13 shift", "K CHAR 13", "K KEYUP", "K KEYUP"}));
    // Each key is handled with the state the keys had when it was pressed, however
    // late its thread takes it: all of Shift+Tab arrives while the thread is busy.
    HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr),
           hold = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread busy([&] {
        ui.Run([&] {
            SetEvent(entered);
            WaitForSingleObject(hold, INFINITE);
        });
    });
    WaitForSingleObject(entered, INFINITE);
    platform::headless::PressKeyWith(VK_SHIFT, VK_TAB);
    SetEvent(hold);
    busy.join();
    Idle();
    EXPECT_EQ(g_log.Take(),
              (Log_{"K KEYDOWN 16 shift", "K KEYDOWN 9 shift", "K CHAR 9", "K KEYUP", "K KEYUP"}));
    CloseHandle(entered);
    CloseHandle(hold);
    ui.Run([&] { shiftSeen = GetKeyState(VK_SHIFT); });
    EXPECT_EQ(shiftSeen & 0x8000, 0);
    ui.Run([&] { DestroyWindow(w); });
}

TEST_F(WindowTest, TheCloseBoxAndTheCaptionWork) {
    UiThread ui;
    HWND w = nullptr;
    ui.Run([&] {
        w = MakeWindow("F", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 100, 100, 300,
                       200);
    });
    Idle();
    RECT r;
    GetWindowRect(w, &r);
    using namespace platform::headless;
    // Dragging the caption moves the window.
    MouseDown(r.left + 60, r.top + 10);
    MoveMouse(r.left + 90, r.top + 40);
    MouseUp(r.left + 90, r.top + 40);
    Idle();
    RECT moved;
    GetWindowRect(w, &moved);
    EXPECT_EQ(moved.left, r.left + 30);
    EXPECT_EQ(moved.top, r.top + 30);
    // The minimise box, then a click on the strip restores.
    g_log.Take();
    const int boxY = moved.top + 3 + 9;
    Click(moved.right - 3 - 2 - 16 - 2 - 8, boxY);
    Idle();
    EXPECT_TRUE(IsIconic(w));
    const int stripY = GetSystemMetrics(SM_CYSCREEN) - 10;
    Click(40, stripY);
    Idle();
    EXPECT_FALSE(IsIconic(w));
    // The close box: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE.
    g_log.Take();
    Click(moved.right - 3 - 2 - 8, boxY);
    Idle();
    const Log_ log = g_log.Take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "F SYSCOMMAND");
    EXPECT_EQ(log[1], "F CLOSE");
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, AGroupBoxNeitherCoversNorCatchesTheControlsInsideIt) {
    UiThread ui;
    HWND w = nullptr, inner = nullptr;
    ui.Run([&] {
        w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
        // Created first, as in a dialog template: above its contents in the z-order.
        CreateWindowEx(0, "BUTTON", "group", WS_CHILD | WS_VISIBLE | 0x07 /* BS_GROUPBOX */, 10, 10, 180, 180,
                       w, nullptr, nullptr, nullptr);
        inner = MakeWindow("Inner", WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, w);
    });
    Idle();
    g_log.Take();
    platform::headless::Click(60, 60);
    Idle();
    const Log_ log = g_log.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "Inner LDOWN"), log.end());
    // The inner window's own background shows, not the group box's.
    HDC hdc = GetDC(inner);
    RECT r{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &r, red);
    ReleaseDC(inner, hdc);
    DeleteObject(red);
    EXPECT_EQ(platform::headless::Pixel(70, 70), 0xFF0000u);
    ui.Run([&] { DestroyWindow(w); });
}

// A window that the mouse passes through wherever it is.
LRESULT SeeThroughProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return LoggedProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, AWindowAnsweringTransparentToTheHitTestLetsTheMouseThrough) {
    UiThread ui;
    HWND w = nullptr, inner = nullptr, group = nullptr;
    ui.Run([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = SeeThroughProc;
        wc.lpszClassName = "SeeThrough";
        RegisterClass(&wc);
        w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
        MakeWindow("Glass", WS_CHILD | WS_VISIBLE, 0, 0, 100, 200, w, "SeeThrough");
        // A disabled group box is still only a frame around its controls.
        group =
            CreateWindowEx(0, "BUTTON", "group", WS_CHILD | WS_VISIBLE | WS_DISABLED | 0x07 /* BS_GROUPBOX */,
                           100, 0, 100, 200, w, nullptr, nullptr, nullptr);
        inner = MakeWindow("Inner", WS_CHILD | WS_VISIBLE, 20, 20, 160, 160, w);
    });
    Idle();
    g_log.Take();
    for (const POINT p : {POINT{50, 50}, POINT{150, 150}}) {
        platform::headless::Click(p.x, p.y);
        Idle();
        const Log_ log = g_log.Take();
        EXPECT_NE(std::find(log.begin(), log.end(), "Inner LDOWN"), log.end()) << p.x;
        EXPECT_EQ(std::find(log.begin(), log.end(), "Glass LDOWN"), log.end()) << p.x;
        EXPECT_EQ(WindowFromPoint(p), inner) << p.x;
    }
    // Where nothing is beneath but the parent, the parent takes the click.
    platform::headless::Click(5, 5);
    Idle();
    const Log_ log = g_log.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "W LDOWN"), log.end());
    EXPECT_EQ(WindowFromPoint({195, 195}), w);
    EXPECT_EQ(GetWindowLongPtr(group, GWL_EXSTYLE) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
    ui.Run([&] { DestroyWindow(w); });
}

TEST_F(WindowTest, DefWindowProcAnswersTheHitTestWithTheClientAreaOrThePartOfTheFrame) {
    UiThread ui;
    HWND w = nullptr, child = nullptr;
    ui.Run([&] {
        w = MakeWindow("W", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300, 200);
        child = MakeWindow("C", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w);
    });
    Idle();
    RECT frame{};
    GetWindowRect(w, &frame);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    auto hit = [](HWND hwnd, POINT p) {
        return SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    };
    EXPECT_EQ(hit(w, {client.x + 100, client.y + 100}), HTCLIENT);
    EXPECT_EQ(hit(w, {client.x + 100, client.y - 4}), HTCAPTION);
    EXPECT_EQ(hit(w, {frame.right - 1, client.y + 100}), HTBORDER);
    EXPECT_EQ(hit(w, {frame.right + 10, client.y + 100}), HTNOWHERE);
    EXPECT_EQ(hit(child, {client.x + 20, client.y + 20}), HTCLIENT);
    EXPECT_EQ(hit(child, {client.x + 100, client.y + 100}), HTNOWHERE);
    ui.Run([&] { DestroyWindow(w); });
}

// ---------------------------------------------------------------------------
// Geometry

TEST_F(WindowTest, AdjustWindowRectAgreesWithTheDrawnFrame) {
    UiThread ui;
    struct Case {
        DWORD style, exStyle;
    } cases[] = {{WS_POPUP | WS_CAPTION | WS_SYSMENU, 0},
                 {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
                 {WS_POPUP | WS_BORDER, 0},
                 {WS_POPUP, WS_EX_CLIENTEDGE},
                 {WS_OVERLAPPEDWINDOW, 0}};
    for (const Case& c : cases) {
        RECT want{0, 0, 765, 600};
        AdjustWindowRectEx(&want, c.style, FALSE, c.exStyle);
        HWND w = nullptr;
        ui.Run([&] {
            w = MakeWindow("G", c.style, 40, 50, want.right - want.left, want.bottom - want.top, nullptr,
                           "Logged", c.exStyle);
        });
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 765);
        EXPECT_EQ(client.bottom, 600);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, 40 - want.left);
        EXPECT_EQ(origin.y, 50 - want.top);
        ui.Run([&] { DestroyWindow(w); });
    }
}

TEST_F(WindowTest, PlacementKeepsTheNormalRectangleWhileMinimised) {
    UiThread ui;
    HWND w = nullptr;
    ui.Run([&] {
        w = MakeWindow("M", WS_POPUP | WS_CAPTION | WS_VISIBLE, -8, 30, 200, 100);
        ShowWindow(w, SW_MINIMIZE);
    });
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(w, &wp));
    EXPECT_EQ(wp.rcNormalPosition.left, -8);
    EXPECT_EQ(wp.rcNormalPosition.top, 30);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    ui.Run([&] { DestroyWindow(w); });
}

RECT RectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

POINT PlacedAt(HWND hwnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    return {wp.rcNormalPosition.left, wp.rcNormalPosition.top};
}

// On the 1280 x 800 desktop, a window shown with its caption not wholly on it comes
// onto it as far as it fits, top-left first; its placement stays where it was put.
TEST_F(WindowTest, AWindowShownWithItsCaptionOffTheDesktopComesOntoIt) {
    constexpr DWORD kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    struct Case {
        const char* what;
        DWORD style;
        RECT put;
        POINT shownAt;
    } cases[] = {
        {"on the desktop", kCaptioned, {100, 100, 400, 300}, {100, 100}},
        {"a little off the left", kCaptioned, {-8, 30, 292, 230}, {0, 30}},
        {"caption on, bottom off", kCaptioned, {100, 700, 400, 900}, {100, 700}},
        {"caption below the bottom", kCaptioned, {100, 790, 400, 990}, {100, 600}},
        {"off the right", kCaptioned, {1200, 100, 1500, 300}, {980, 100}},
        {"far off", kCaptioned, {5000, -3000, 5300, -2800}, {980, 0}},
        {"larger than the desktop", kCaptioned, {-50, -60, 1450, 940}, {0, 0}},
        {"without a caption", WS_POPUP, {5000, 5000, 5300, 5200}, {5000, 5000}},
    };
    UiThread ui;
    for (const Case& c : cases) {
        HWND w = nullptr;
        ui.Run([&] {
            w = MakeWindow("R", c.style, c.put.left, c.put.top, c.put.right - c.put.left,
                           c.put.bottom - c.put.top);
            ShowWindow(w, SW_SHOW);
        });
        const RECT shown = RectOf(w);
        EXPECT_EQ(shown.left, c.shownAt.x) << c.what;
        EXPECT_EQ(shown.top, c.shownAt.y) << c.what;
        EXPECT_EQ(shown.right - shown.left, c.put.right - c.put.left) << c.what; // moved, never sized
        EXPECT_EQ(PlacedAt(w).x, c.put.left) << c.what;
        EXPECT_EQ(PlacedAt(w).y, c.put.top) << c.what;
        ui.Run([&] { DestroyWindow(w); });
    }
}

// Made smaller, the desktop pulls in the windows whose caption it leaves behind,
// each on its own thread; a minimised one comes in when it is restored. A move by
// the person places the window anew.
TEST_F(WindowTest, AShrunkDesktopPullsInWindowsWhoseCaptionItLeaves) {
    constexpr DWORD kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    UiThread ui, other;
    HWND cut = nullptr, kept = nullptr, strip = nullptr;
    ui.Run([&] {
        cut = MakeWindow("Cut", kCaptioned, 900, 500, 300, 200);
        kept = MakeWindow("Kept", kCaptioned, 100, 450, 300, 200);
    });
    other.Run([&] {
        strip = MakeWindow("Strip", kCaptioned, 800, 100, 300, 200);
        ShowWindow(strip, SW_MINIMIZE);
    });
    Idle();
    platform::SetScreenSize(1000, 600);
    Idle();
    EXPECT_EQ(RectOf(cut).left, 700);
    EXPECT_EQ(RectOf(cut).top, 400);
    EXPECT_EQ(PlacedAt(cut).x, 900);
    EXPECT_EQ(PlacedAt(cut).y, 500);
    EXPECT_EQ(RectOf(kept).left, 100); // its caption is still on the desktop
    EXPECT_EQ(RectOf(kept).top, 450);
    EXPECT_TRUE(IsIconic(strip));
    EXPECT_EQ(RectOf(strip).left, 800);
    other.Run([&] { ShowWindow(strip, SW_RESTORE); });
    EXPECT_EQ(RectOf(strip).left, 700);
    EXPECT_EQ(RectOf(strip).top, 100);

    // The person drags the pulled-in window: that is where it is placed now.
    using namespace platform::headless;
    MouseDown(760, 410);
    MoveMouse(710, 390);
    MouseUp(710, 390);
    Idle();
    EXPECT_EQ(RectOf(cut).left, 650);
    EXPECT_EQ(PlacedAt(cut).x, 650);
    EXPECT_EQ(PlacedAt(cut).y, 380);
    // A larger desktop leaves every window where it is.
    platform::SetScreenSize(1280, 800);
    Idle();
    EXPECT_EQ(RectOf(cut).left, 650);
    EXPECT_EQ(RectOf(strip).left, 700);
    ui.Run([&] {
        DestroyWindow(cut);
        DestroyWindow(kept);
    });
    other.Run([&] { DestroyWindow(strip); });
}

// ---------------------------------------------------------------------------
// Kernel

TEST(Kernel, MutexesAreRecursiveAndOwned) {
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    DWORD other = 0;
    HANDLE t = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(*static_cast<HANDLE*>(p), 0); }, &m, 0,
        nullptr);
    WaitForSingleObject(t, INFINITE);
    GetExitCodeThread(t, &other);
    EXPECT_EQ(other, WAIT_TIMEOUT); // held by this thread
    EXPECT_FALSE(ReleaseMutex(nullptr));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m)); // no longer owned
    EXPECT_TRUE(CloseHandle(m));
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
}

// A host keeps a thread's handle after the thread's owner closed its own.
TEST(Kernel, ADuplicatedHandleOutlivesTheOriginal) {
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE); },
        release, 0, nullptr);
    HANDLE kept = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), t, GetCurrentProcess(), &kept, 0, FALSE, 0));
    EXPECT_NE(kept, t);
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_EQ(WaitForSingleObject(kept, 0), WAIT_TIMEOUT); // still running, still known
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(kept, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(kept));
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), t, GetCurrentProcess(), &kept, 0, FALSE, 0));
    CloseHandle(release);
}

} // namespace
