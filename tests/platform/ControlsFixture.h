// A parent window on a UI thread for testing the platform's controls as a user
// meets them: the parent logs the notifications, scroll requests and owner-draw
// requests it gets, and answers colour requests as a test sets them.
#pragma once

#include "platform/controls/ButtonControls.h"
#include "platform/display/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Surface.h"
#include "platform/window/Window.h"
#include "tests/support/MessageLog.h"
#include "tests/support/UiThread.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace controls_test {

struct Colours {
    HBRUSH brush = nullptr; // null: the system's answer
    COLORREF text = CLR_INVALID;
    int bkMode = 0; // 0: left as the control set it
    COLORREF bk = CLR_INVALID;
};

struct HostState {
    MessageLog log;
    std::mutex lock; // guards the answers below
    Colours staticColours, buttonColours;
    bool moveThumb = false; // answer scroll requests by moving the bar, as a real parent does
};

inline HostState& Host() {
    static HostState state;
    return state;
}

inline void Log(const std::string& line) {
    Host().log.Add(line);
}

inline std::vector<std::string> TakeLog() {
    return Host().log.Take();
}

inline LRESULT AnswerColours(const Colours& c, UINT message, WPARAM wParam, LPARAM lParam, HWND hwnd) {
    if (!c.brush) return DefWindowProc(hwnd, message, wParam, lParam);
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (c.text != CLR_INVALID) SetTextColor(hdc, c.text);
    if (c.bk != CLR_INVALID) SetBkColor(hdc, c.bk);
    if (c.bkMode) SetBkMode(hdc, c.bkMode);
    return reinterpret_cast<LRESULT>(c.brush);
}

inline LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // What a handler reads of a check box or radio button when it hears of the click.
        const bool checked = SendMessage(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Log("COMMAND " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
            (checked ? " checked" : ""));
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        Log(std::string(message == WM_HSCROLL ? "H" : "V") + " " + std::to_string(code) + " " +
            std::to_string(HIWORD(wParam)));
        bool move;
        {
            std::lock_guard lock(Host().lock);
            move = Host().moveThumb;
        }
        HWND bar = reinterpret_cast<HWND>(lParam);
        if (move && (code == SB_LINEDOWN || code == SB_PAGEDOWN))
            SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + (code == SB_LINEDOWN ? 1 : 5), TRUE);
        if (move && code == SB_THUMBTRACK) SetScrollPos(bar, SB_CTL, HIWORD(wParam), TRUE);
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const bool whole = dis->CtlType == ODT_BUTTON &&
                           dis->hwndItem == GetDlgItem(hwnd, static_cast<int>(wParam)) &&
                           dis->rcItem.left == 0 && dis->rcItem.top == 0;
        Log("DRAW " + std::to_string(dis->CtlID) + " action " + std::to_string(dis->itemAction) + " state " +
            std::to_string(dis->itemState) + (whole ? "" : " (bad record)"));
        // Something visible: the face, dark while pressed.
        FillRect(dis->hDC, &dis->rcItem,
                 GetSysColorBrush(dis->itemState & ODS_SELECTED ? COLOR_3DDKSHADOW : COLOR_3DFACE));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        std::lock_guard lock(Host().lock);
        return AnswerColours(Host().staticColours, message, wParam, lParam, hwnd);
    }
    case WM_CTLCOLORBTN: {
        std::lock_guard lock(Host().lock);
        return AnswerColours(Host().buttonColours, message, wParam, lParam, hwnd);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

inline std::string BuildDir() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir && *dir ? dir : ".";
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Start();
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = HostProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ControlHost";
            return RegisterClass(&wc) != FALSE;
        }();
        ASSERT_TRUE(registered);
        {
            std::lock_guard lock(Host().lock);
            Host().staticColours = {};
            Host().buttonColours = {};
            Host().moveThumb = false;
        }
        ui.Run([&] {
            parent = CreateWindowEx(0, "ControlHost", "Controls", WS_POPUP | WS_CAPTION | WS_SYSMENU, kLeft,
                                    kTop, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
            ShowWindow(parent, SW_SHOW);
        });
        Idle();
        TakeLog();
    }
    void TearDown() override {
        platform::headless::MouseUp(0, 0);
        ui.Run([&] { DestroyWindow(parent); });
        Idle();
        // Past the double-click time, so the next test's first click is a single one.
        platform::headless::Advance(1000);
    }

    static void Idle() { platform::headless::WaitForIdle(); }

    // A control, child of the parent, created and shown on the UI thread.
    HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
              DWORD exStyle = 0) {
        HWND hwnd = nullptr;
        ui.Run([&] {
            hwnd = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        });
        return hwnd;
    }

    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        LRESULT result = 0;
        ui.Run([&] { result = SendMessage(hwnd, message, wParam, lParam); });
        return result;
    }

    // A point of a control's client area on the screen.
    static POINT At(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    static void ClickAt(HWND hwnd, int x, int y) {
        const POINT p = At(hwnd, x, y);
        platform::headless::Click(p.x, p.y);
        Idle();
    }
    // The control's client area as the desktop shows it, so that tests read client pixels.
    static platform::Surface Pixels(HWND hwnd) {
        Idle();
        platform::Surface desktop = platform::headless::Snapshot();
        RECT rc;
        GetClientRect(hwnd, &rc);
        const POINT origin = At(hwnd, 0, 0);
        platform::Surface out(rc.right, rc.bottom);
        for (int y = 0; y < rc.bottom; ++y) {
            for (int x = 0; x < rc.right; ++x) out.SetPixel(x, y, desktop.Pixel(origin.x + x, origin.y + y));
        }
        return out;
    }
    static int CountPixels(const platform::Surface& s, std::uint32_t pixel, RECT area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) n += s.Pixel(x, y) == pixel;
        }
        return n;
    }
    // Text is smoothed, so its pixels are told by the colour they lean to: nearer the
    // text colour than the background's.
    static int Distance(std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return d;
    }
    static bool Leans(std::uint32_t pixel, std::uint32_t ink, std::uint32_t paper) {
        return Distance(pixel, ink) < Distance(pixel, paper);
    }
    static int CountInk(const platform::Surface& s, std::uint32_t ink, std::uint32_t paper, RECT area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) n += Leans(s.Pixel(x, y), ink, paper);
        }
        return n;
    }
    // The first and last columns (or rows) of area holding ink, -1 when none.
    static std::pair<int, int> InkSpan(const platform::Surface& s, std::uint32_t ink, std::uint32_t paper,
                                       bool rows, RECT area = {0, 0, 0, 0}) {
        if (IsRectEmpty(&area)) area = {0, 0, s.Width(), s.Height()};
        int first = -1, last = -1;
        const int from = rows ? area.top : area.left, to = rows ? area.bottom : area.right;
        const int acrossFrom = rows ? area.left : area.top, acrossTo = rows ? area.right : area.bottom;
        for (int i = from; i < to; ++i) {
            for (int j = acrossFrom; j < acrossTo; ++j) {
                if (!Leans(rows ? s.Pixel(j, i) : s.Pixel(i, j), ink, paper)) continue;
                if (first < 0) first = i;
                last = i;
                break;
            }
        }
        return {first, last};
    }

    static constexpr int kLeft = 100, kTop = 80, kWidth = 560, kHeight = 420;
    static constexpr std::uint32_t kFace = platform::ToPixel(RGB(212, 208, 200));
    static constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kShadow = platform::ToPixel(RGB(128, 128, 128));
    UiThread ui;
    HWND parent = nullptr;
};

} // namespace controls_test
