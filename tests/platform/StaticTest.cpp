// The STATIC class: alignment, wrapping and vertical centring of its text, the
// parent's colours, the sunken edge, icons and bitmaps, and clicks only with
// SS_NOTIFY.
#include "tests/platform/ControlHost.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/module/Module.h"

namespace {

using namespace controls_test;
using Lines = std::vector<std::string>;

class StaticTest : public ControlsTest {};

TEST_F(StaticTest, TextIsAlignedAsItsStyleSays) {
    constexpr int kW = 200, kH = 60;
    HWND left = Make("STATIC", "Money", SS_LEFT, 10, 10, kW, kH, 1);
    HWND centre = Make("STATIC", "Money", SS_CENTER, 10, 80, kW, kH, 2);
    HWND right = Make("STATIC", "Money", SS_RIGHT, 10, 150, kW, kH, 3);
    HWND middle = Make("STATIC", "Money", SS_CENTER | SS_CENTERIMAGE, 10, 220, kW, kH, 4);
    const auto [l0, l1] = InkSpan(Pixels(left), kBlack, kFace, false);
    const auto [c0, c1] = InkSpan(Pixels(centre), kBlack, kFace, false);
    const auto [r0, r1] = InkSpan(Pixels(right), kBlack, kFace, false);
    ASSERT_GE(l0, 0);
    const int width = l1 - l0;
    EXPECT_LE(l0, 2);
    EXPECT_NEAR(c0 + c1, kW, 4);
    EXPECT_GE(r1, kW - 3);
    EXPECT_EQ(c1 - c0, width);
    EXPECT_EQ(r1 - r0, width);
    // Text sits at the top, unless SS_CENTERIMAGE centres its line.
    const auto [t0, t1] = InkSpan(Pixels(left), kBlack, kFace, true);
    const auto [m0, m1] = InkSpan(Pixels(middle), kBlack, kFace, true);
    EXPECT_LE(t0, 4);
    EXPECT_NEAR(m0 + m1, kH, 4);
    EXPECT_EQ(m1 - m0, t1 - t0);
}

TEST_F(StaticTest, LeftTextWrapsAtWordsUnlessToldNotTo) {
    const char* text = "one two three four five six";
    HWND wraps = Make("STATIC", text, SS_LEFT, 10, 10, 70, 80, 1);
    HWND clips = Make("STATIC", text, SS_LEFTNOWORDWRAP, 100, 10, 70, 80, 2);
    HWND single = Make("STATIC", text, SS_SIMPLE, 190, 10, 70, 80, 3);
    const auto [w0, w1] = InkSpan(Pixels(wraps), kBlack, kFace, true);
    const auto [n0, n1] = InkSpan(Pixels(clips), kBlack, kFace, true);
    const auto [s0, s1] = InkSpan(Pixels(single), kBlack, kFace, true);
    EXPECT_GT(w1 - w0, 2 * (n1 - n0));
    EXPECT_EQ(s1 - s0, n1 - n0);
    // "&" marks a mnemonic unless SS_NOPREFIX: the prefix is not drawn, so the texts differ in width.
    HWND prefix = Make("STATIC", "&&&&&&", SS_LEFT, 10, 200, 200, 20, 4);
    HWND plain = Make("STATIC", "&&&&&&", SS_LEFT | SS_NOPREFIX, 10, 230, 200, 20, 5);
    const auto [p0, p1] = InkSpan(Pixels(prefix), kBlack, kFace, false);
    const auto [q0, q1] = InkSpan(Pixels(plain), kBlack, kFace, false);
    EXPECT_GT(q1 - q0, (p1 - p0) * 3 / 2);
}

TEST_F(StaticTest, ParentsColoursFillTheControlAndDrawTheText) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
    const std::uint32_t kBlue = platform::ToPixel(RGB(0, 0, 160)), kRed = 0xFF0000,
                        kYellow = platform::ToPixel(RGB(255, 255, 0));
    {
        std::lock_guard lock(Host().lock);
        Host().staticColours = {blue, RGB(255, 0, 0), 0, RGB(255, 255, 0)};
    }
    HWND label = Make("STATIC", "2003年 6月", SS_CENTER | SS_CENTERIMAGE, 10, 10, 160, 30, 1);
    platform::Surface s = Pixels(label);
    EXPECT_EQ(s.Pixel(1, 1), kBlue);
    EXPECT_EQ(s.Pixel(158, 28), kBlue);
    EXPECT_GT(CountInk(s, kRed, kBlue, RECT{0, 0, 160, 30}), 20);
    // Transparent by default: the background colour set by the parent does not show.
    EXPECT_EQ(CountPixels(s, kYellow, RECT{0, 0, 160, 30}), 0);
    {
        std::lock_guard lock(Host().lock);
        Host().staticColours.bkMode = OPAQUE;
    }
    ui.Run([&] { InvalidateRect(label, nullptr, FALSE); });
    s = Pixels(label);
    EXPECT_GT(CountPixels(s, kYellow, RECT{0, 0, 160, 30}), 50);
    EXPECT_EQ(s.Pixel(1, 1), kBlue);
    ui.Run([&] { DestroyWindow(label); });
    DeleteObject(blue);
}

TEST_F(StaticTest, SunkenAndBorderedStaticsGetTheirFrameFromThePlatform) {
    HWND sunken = Make("STATIC", "", SS_SUNKEN, 10, 10, 100, 20, 1);
    HWND bordered = Make("STATIC", "", WS_BORDER, 10, 40, 100, 20, 2);
    EXPECT_TRUE(GetWindowLongPtr(sunken, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT client;
    GetClientRect(sunken, &client);
    EXPECT_EQ(client.right, 98);
    Idle();
    const platform::Surface desktop = platform::headless::Snapshot();
    RECT r;
    GetWindowRect(sunken, &r);
    EXPECT_EQ(desktop.Pixel(r.left, r.top), kShadow);
    EXPECT_EQ(desktop.Pixel(r.right - 1, r.bottom - 1), kWhite);
    GetWindowRect(bordered, &r);
    EXPECT_EQ(desktop.Pixel(r.left + 50, r.top), kBlack);
}

TEST_F(StaticTest, DisabledTextIsEmbossed) {
    HWND off = Make("STATIC", "Disabled", SS_LEFT | WS_DISABLED, 10, 10, 120, 20, 1);
    const platform::Surface s = Pixels(off);
    const RECT all{0, 0, 120, 20};
    EXPECT_EQ(CountInk(s, kBlack, kShadow, all), 0);
    EXPECT_GT(CountInk(s, kWhite, kFace, all), 20);
    EXPECT_GT(CountInk(s, kShadow, kFace, all), 20);
}

TEST_F(StaticTest, IconsAndBitmapsAreDrawnAndOnlyTheirOwnKindIsTaken) {
    std::vector<std::uint32_t> red(32 * 32, 0xFF0000), green(10 * 10, 0x00FF00);
    HICON icon = platform::CreateIconFromImages(32, 32, red.data(), nullptr);
    HBITMAP bitmap = platform::CreateBitmapFromPixels(10, 10, green.data());
    HWND iconStatic = Make("STATIC", "", SS_ICON, 10, 10, 32, 32, 1);
    HWND bitmapStatic = Make("STATIC", "", SS_BITMAP | SS_CENTERIMAGE, 60, 10, 30, 30, 2);
    EXPECT_EQ(Send(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon)), 0);
    EXPECT_EQ(Send(iconStatic, STM_GETICON), reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(Send(bitmapStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    EXPECT_EQ(Send(bitmapStatic, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0); // refused
    EXPECT_EQ(Send(bitmapStatic, STM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LRESULT>(bitmap));
    EXPECT_EQ(Send(bitmapStatic, STM_GETIMAGE, IMAGE_ICON), 0);
    EXPECT_EQ(Pixels(iconStatic).Pixel(16, 16), 0xFF0000u);
    const platform::Surface b = Pixels(bitmapStatic);
    EXPECT_EQ(b.Pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(b.Pixel(9, 9), kFace); // centred: the corner stays the background
    EXPECT_EQ(b.Pixel(10, 10), 0x00FF00u);
    ui.Run([&] {
        DestroyWindow(iconStatic);
        DestroyWindow(bitmapStatic);
    });
    DestroyIcon(icon);
    DeleteObject(bitmap);
}

TEST_F(StaticTest, ClicksAreToldOnlyWithNotify) {
    HWND quiet = Make("STATIC", "Quiet", SS_LEFT, 10, 10, 100, 20, 1);
    HWND notify = Make("STATIC", "Notify", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 2);
    ClickAt(quiet, 5, 5);
    EXPECT_TRUE(TakeLog().empty());
    ClickAt(notify, 5, 5);
    ClickAt(notify, 5, 5);
    EXPECT_EQ(TakeLog(), (Lines{"COMMAND 2 0", "COMMAND 2 1"})); // a click, then a double click
    EXPECT_EQ(Send(notify, WM_GETDLGCODE), DLGC_STATIC);
}

} // namespace
