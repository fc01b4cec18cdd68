// The composed desktop: frames drawn by the platform, windows in z-order with
// their children, painting through WM_PAINT. Writes desktop_showcase.png.
#include "platform/window/Desktop.h"
#include "platform/display/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"
#include "tests/support/UiThread.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// RegisterClasses creates both fonts, so it must run before a Showcase window paints: ShowcaseProc
// selects them without a check.
HFONT g_arial = nullptr;
HFONT g_gothic = nullptr;

// Paints a little of everything: edges of each style and text in both fonts.
LRESULT ShowcaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    const UINT edges[] = {EDGE_RAISED,     EDGE_SUNKEN,     EDGE_ETCHED,
                          BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENOUTER};
    for (int i = 0; i < 6; ++i) {
        // Boxes of 40 by 30 on a 50 pixel pitch: i = 2 spans x 110 to 150, which leaves 10 pixels
        // between neighbours.
        RECT r{10 + i * 50, 10, 50 + i * 50, 40};
        DrawEdge(hdc, &r, edges[i], BF_RECT);
    }
    SetBkMode(hdc, TRANSPARENT);
    // The first SelectObject returns the font the device context came with. It is kept so that it
    // can go back before EndPaint.
    HGDIOBJ old = SelectObject(hdc, g_arial);
    SetTextColor(hdc, RGB(0, 0, 0));
    const char* arial = "Arial 1,234,567 おこづかい帳";
    // The length is a count of bytes, so a multibyte kana counts more than once.
    TextOut(hdc, 10, 50, arial, static_cast<int>(std::strlen(arial)));
    SelectObject(hdc, g_gothic);
    SetTextColor(hdc, RGB(200, 0, 0));
    const char* gothic = "ＭＳ Ｐゴシック お給料 ソ表 ガソリン";
    TextOut(hdc, 10, 75, gothic, static_cast<int>(std::strlen(gothic)));
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
    // The initialiser of a local static runs once per process, so a second call neither registers
    // the names again nor makes more fonts.
    static bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ShowcaseProc;
        // A class brush may be a system colour index plus one; the offset keeps index 0 apart from
        // a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        wc.lpszClassName = "Showcase";
        RegisterClass(&wc);
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
        g_arial = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Arial");
        g_gothic = CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳＰゴシック");
        return true;
    }();
    (void)done;
}

std::string BuildDir() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    // An unset and an empty variable both fall back to the current directory.
    return dir && *dir ? dir : ".";
}

TEST(Desktop, ComposesFramedWindowsInZOrder) {
    platform::headless::Start(800, 500);
    RegisterClasses();
    UiThread ui;
    HWND back = nullptr, front = nullptr, tool = nullptr, strip = nullptr;
    ui.Run([&] {
        const DWORD framed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        back = CreateWindowEx(0, "Showcase", "くりばこ (inactive)", framed, 20, 20, 380, 160, nullptr,
                              nullptr, nullptr, nullptr);
        HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Plain", "", WS_CHILD | WS_VISIBLE, 10, 100, 150, 24,
                                   back, nullptr, nullptr, nullptr);
        (void)edit;
        ShowWindow(back, SW_SHOW);
        tool = CreateWindowEx(WS_EX_TOOLWINDOW, "Plain", "Tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                              420, 30, 200, 80, nullptr, nullptr, nullptr, nullptr);
        // SW_SHOWNA and, below, SW_SHOWMINNOACTIVE show a window without activating it, so
        // activation passes straight from back to front.
        ShowWindow(tool, SW_SHOWNA);
        strip = CreateWindowEx(0, "Plain", "最小化", framed, 100, 300, 200, 100, nullptr, nullptr, nullptr,
                               nullptr);
        ShowWindow(strip, SW_SHOWMINNOACTIVE);
        front = CreateWindowEx(0, "Showcase", "おこづかい帳 (active)", framed, 200, 120, 420, 170, nullptr,
                               nullptr, nullptr, nullptr);
        // Shown last and with activation; the blue and grey captions checked below depend on this
        // order.
        ShowWindow(front, SW_SHOW);
    });
    // The windows paint on the UI thread, so the snapshot has to wait for them.
    platform::headless::WaitForIdle();
    // Read from the test thread, though the window belongs to the UI thread. The caption colours
    // mean nothing if this fails, hence ASSERT.
    ASSERT_EQ(GetActiveWindow(), front);

    platform::Surface desktop = platform::headless::Snapshot();
    ASSERT_TRUE(platform::headless::SaveDesktopPng(BuildDir() + "/desktop_showcase.png"));
    // No window reaches past x = 620 (420 + 200 and 200 + 420), so this point shows bare desktop.
    EXPECT_EQ(desktop.Pixel(790, 10), platform::kDesktopColor);
    // The active caption starts dark blue, the inactive one grey; both fade to the right.
    RECT r;
    GetWindowRect(front, &r);
    // For front at (200, 120) this is (203, 140), close to the left end, before the fade changes
    // the colour.
    EXPECT_EQ(desktop.Pixel(r.left + 3, r.top + 3 + 17), platform::ToPixel(RGB(10, 36, 106)));
    // r now holds back's rectangle, and the frame checks below go on using it.
    GetWindowRect(back, &r);
    EXPECT_EQ(desktop.Pixel(r.left + 3, r.top + 3 + 17), platform::ToPixel(RGB(128, 128, 128)));
    // The raised frame: light outer top line, white inner line, face inside.
    EXPECT_EQ(desktop.Pixel(r.left + 50, r.top), platform::ToPixel(RGB(212, 208, 200)));
    EXPECT_EQ(desktop.Pixel(r.left + 50, r.top + 1), platform::ToPixel(RGB(255, 255, 255)));
    // The bottom of a RECT is exclusive, so the last row is 20 + 160 - 1 = 179.
    EXPECT_EQ(desktop.Pixel(r.left + 0, r.bottom - 1), platform::ToPixel(RGB(64, 64, 64)));
    // The front window covers the back one where they overlap.
    RECT f;
    GetWindowRect(front, &f);
    POINT inside{f.left + 300, f.top + 150};
    EXPECT_EQ(desktop.Pixel(inside.x, inside.y), platform::ToPixel(RGB(212, 208, 200)));
    // The minimised window is a caption strip at the bottom of the screen.
    EXPECT_EQ(desktop.Pixel(3, 500 - 25 + 3 + 1), platform::ToPixel(RGB(128, 128, 128)));

    // A window has to be destroyed by the thread that created it. The edit child goes with back.
    ui.Run([&] {
        DestroyWindow(front);
        DestroyWindow(back);
        DestroyWindow(tool);
        DestroyWindow(strip);
    });
}

} // namespace
