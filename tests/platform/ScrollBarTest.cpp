// The SCROLLBAR control and the scroll-bar calls: clamping of range, page and
// position, the requests each gesture sends to the parent, auto-repeat on the
// platform clock, the keyboard, and the classic track and thumb as pixels.
#include "tests/platform/ControlHost.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using namespace controls_test;
using Lines = std::vector<std::string>;
namespace hl = platform::headless;

constexpr std::uint32_t kDarkShadow = platform::ToPixel(RGB(64, 64, 64));
constexpr int kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();

class ScrollBarTest : public ControlsTest {
protected:
    HWND MakeBar(DWORD style, int w, int h, int min, int max, UINT page, int pos) {
        HWND bar = Make("SCROLLBAR", "", style, 20, 20, w, h, 64);
        ui.Run([&] {
            SCROLLINFO si{sizeof si, SIF_ALL, min, max, page, pos, 0};
            SetScrollInfo(bar, SB_CTL, &si, TRUE);
        });
        Idle();
        TakeLog();
        return bar;
    }
    SCROLLINFO Info(HWND bar) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ui.Run([&] { GetScrollInfo(bar, SB_CTL, &si); });
        return si;
    }
    void Down(HWND bar, int x, int y) {
        const POINT p = At(bar, x, y);
        hl::MouseDown(p.x, p.y);
        Idle();
    }
    void Move(HWND bar, int x, int y) {
        const POINT p = At(bar, x, y);
        hl::MoveMouse(p.x, p.y);
        Idle();
    }
    void Up(HWND bar, int x, int y) {
        const POINT p = At(bar, x, y);
        hl::MouseUp(p.x, p.y);
        Idle();
    }
    void Tick(unsigned ms) {
        hl::Advance(ms);
        Idle();
    }
    // The thumb's last column on the middle row: its dark bottom-right edge (the
    // arrows' own edges lie outside the track, which is searched alone).
    static int ThumbEnd(const platform::Surface& s, int arrow) {
        for (int x = arrow; x < s.Width() - arrow; ++x) {
            if (s.Pixel(x, s.Height() / 2) == kDarkShadow) return x;
        }
        return -1;
    }
};

TEST_F(ScrollBarTest, SetScrollInfoKeepsPageAndPositionWithinTheRange) {
    HWND bar = Make("SCROLLBAR", "", SBS_HORZ, 20, 20, 300, 16, 64);
    const struct {
        int min, max;
        UINT page;
        int pos;
        int wantMax;
        UINT wantPage;
        int wantPos;
    } cases[] = {
        {1, 34, 7, 1, 34, 7, 1},       // the day bar of the ledger
        {1, 34, 7, 30, 34, 7, 28},     // the last page starts at max - page + 1
        {1, 34, 7, -5, 34, 7, 1},      // below the minimum
        {1, 1, 1, 1, 1, 1, 1},         // one position only
        {0, 100, 0, 150, 100, 0, 100}, // without a page the position reaches max
        {0, 10, 1, 10, 10, 1, 10},
        {0, 10, 2, 10, 10, 2, 9},
        {0, 9, 20, 5, 9, 10, 0}, // a page larger than the range shrinks to it
        {5, 2, 0, 3, 5, 0, 5},   // an inverted range is empty
        {-50, 50, 10, -60, 50, 10, -50},
        {kIntMin, kIntMax, 0, 0, kIntMax, 0, 0}, // the widest range, drawn without overflow
        {kIntMin, kIntMax, 0x80000000u, kIntMax, kIntMax, 0x80000000u, 0},
    };
    for (const auto& c : cases) {
        SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        int returned = 0;
        ui.Run([&] { returned = SetScrollInfo(bar, SB_CTL, &si, TRUE); });
        const SCROLLINFO got = Info(bar);
        const std::string label = "case " + std::to_string(c.min) + ".." + std::to_string(c.max) + " page " +
                                  std::to_string(c.page) + " pos " + std::to_string(c.pos);
        EXPECT_EQ(returned, c.wantPos) << label;
        EXPECT_EQ(got.nMin, c.min) << label;
        EXPECT_EQ(got.nMax, c.wantMax) << label;
        EXPECT_EQ(got.nPage, c.wantPage) << label;
        EXPECT_EQ(got.nPos, c.wantPos) << label;
        EXPECT_EQ(got.nTrackPos, c.wantPos) << label; // not dragging: the position itself
    }
}

TEST_F(ScrollBarTest, PositionRangeAndArrowCallsWorkTogether) {
    HWND bar = MakeBar(SBS_HORZ, 300, 16, 0, 100, 10, 50);
    ui.Run([&] {
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 95, TRUE), 50);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
        EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 40, TRUE)); // the position follows the range in
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 31);
        int low = -1, high = -1;
        EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &low, &high));
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 40);
        // Only a page: the range and position stay.
        SCROLLINFO si{sizeof si, SIF_PAGE, 0, 0, 41, 0, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 0);
        // A record of the wrong size is refused and changes nothing.
        SCROLLINFO bad{4, SIF_ALL, 0, 5, 1, 3, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &bad, TRUE), 0);
        EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &bad));
        SCROLLINFO kept{sizeof kept, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &kept));
        EXPECT_EQ(kept.nMax, 40);
        EXPECT_EQ(kept.nPage, 41u);
        // The window's own bars are not provided.
        EXPECT_EQ(SetScrollPos(bar, SB_HORZ, 3, TRUE), 0);
        EXPECT_FALSE(GetScrollRange(bar, SB_VERT, &low, &high));

        EXPECT_TRUE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
        EXPECT_FALSE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0)); // already so
        EXPECT_TRUE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0));
        // With SIF_DISABLENOSCROLL a bar that cannot scroll disables its arrows.
        SCROLLINFO none{sizeof none, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 1, 1, 1, 0, 0};
        SetScrollInfo(bar, SB_CTL, &none, TRUE);
        EXPECT_FALSE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0));
    });
}

TEST_F(ScrollBarTest, ArrowsAndTrackSendLineAndPageRequestsEachEndingTheGesture) {
    HWND bar = MakeBar(SBS_HORZ, 300, 16, 0, 100, 10, 50);
    ClickAt(bar, 8, 8);
    EXPECT_EQ(TakeLog(), (Lines{"H 0 0", "H 8 0"}));
    hl::Advance(1000);
    ClickAt(bar, 292, 8);
    EXPECT_EQ(TakeLog(), (Lines{"H 1 0", "H 8 0"}));
    hl::Advance(1000);
    ClickAt(bar, 270, 8); // the thumb stands in the middle
    EXPECT_EQ(TakeLog(), (Lines{"H 3 0", "H 8 0"}));
    hl::Advance(1000);
    ClickAt(bar, 30, 8);
    EXPECT_EQ(TakeLog(), (Lines{"H 2 0", "H 8 0"}));
    EXPECT_EQ(Info(bar).nPos, 50); // the bar does not move itself
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(GetFocus(), bar); // no tab stop, no focus

    // A vertical bar sends WM_VSCROLL.
    HWND vertical = Make("SCROLLBAR", "", SBS_VERT, 400, 20, 16, 200, 65);
    ui.Run([&] { SetScrollRange(vertical, SB_CTL, 0, 10, TRUE); });
    hl::Advance(1000);
    ClickAt(vertical, 8, 195);
    EXPECT_EQ(TakeLog(), (Lines{"V 1 0", "V 8 0"}));

    // A disabled arrow does nothing; the other still works.
    ui.Run([&] { SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0); });
    hl::Advance(1000);
    ClickAt(bar, 8, 8);
    EXPECT_TRUE(TakeLog().empty());
    hl::Advance(1000);
    ClickAt(bar, 292, 8);
    EXPECT_EQ(TakeLog(), (Lines{"H 1 0", "H 8 0"}));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
    // Track 16..284 (268 px); the thumb is 268 * 10 / 101 = 26 px at position 0.
    HWND bar = MakeBar(SBS_HORZ, 300, 16, 0, 100, 10, 0);
    Down(bar, 20, 8);
    EXPECT_TRUE(TakeLog().empty()); // taking the thumb says nothing yet
    for (int x : {60, 61, 120, 200, 290}) Move(bar, x, 8);
    const Lines log = TakeLog();
    ASSERT_EQ(log.size(), 4u) << "a move that changes no position sends nothing";
    int last = -1;
    for (const std::string& line : log) {
        int code = -1, pos = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "H %d %d", &code, &pos), 2) << line;
        EXPECT_EQ(code, SB_THUMBTRACK);
        EXPECT_GT(pos, last);
        last = pos;
    }
    EXPECT_EQ(last, 91); // dragged to the end: the last position a page allows
    const SCROLLINFO during = Info(bar);
    EXPECT_EQ(during.nTrackPos, 91);
    EXPECT_EQ(during.nPos, 0);
    EXPECT_EQ(ThumbEnd(Pixels(bar), 16), 283); // drawn where it is dragged
    Up(bar, 290, 8);
    EXPECT_EQ(TakeLog(), (Lines{"H 4 91", "H 8 0"}));
    // The parent did not take the position: the thumb goes back.
    EXPECT_EQ(ThumbEnd(Pixels(bar), 16), 16 + 26 - 1);
    EXPECT_EQ(Info(bar).nTrackPos, 0);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfter400MsThenEvery100WhileTheCursorIsOnIt) {
    HWND bar = MakeBar(SBS_HORZ, 300, 16, 0, 100, 10, 50);
    Down(bar, 292, 8);
    EXPECT_EQ(TakeLog(), Lines{"H 1 0"});
    Tick(399);
    EXPECT_TRUE(TakeLog().empty());
    Tick(1);
    EXPECT_EQ(TakeLog(), Lines{"H 1 0"});
    Tick(99);
    EXPECT_TRUE(TakeLog().empty());
    Tick(1);
    EXPECT_EQ(TakeLog(), Lines{"H 1 0"});
    Move(bar, 150, 8); // off the arrow: held, but quiet, and drawn raised again
    Tick(100);
    Tick(100);
    EXPECT_TRUE(TakeLog().empty());
    Move(bar, 292, 8);
    Tick(100);
    EXPECT_EQ(TakeLog(), Lines{"H 1 0"});
    Up(bar, 292, 8);
    EXPECT_EQ(TakeLog(), Lines{"H 8 0"});
    Tick(500);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ScrollBarTest, HeldTrackPagesUntilTheThumbReachesTheCursor) {
    {
        std::lock_guard lock(Host().lock);
        Host().moveThumb = true; // each page moves the position by 5
    }
    HWND bar = MakeBar(SBS_HORZ, 300, 16, 0, 100, 10, 0);
    Down(bar, 150, 8);
    for (int i = 0; i < 30; ++i) Tick(i == 0 ? 400 : 100);
    Up(bar, 150, 8);
    const Lines log = TakeLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.back(), "H 8 0");
    const long pages = std::count(log.begin(), log.end(), "H 3 0");
    EXPECT_EQ(pages + 1, static_cast<long>(log.size()));
    // The thumb stopped under the cursor: it covers x = 150 and went no further.
    const int pos = Info(bar).nPos;
    EXPECT_EQ(pos, pages * 5);
    const int thumbStart = 16 + (242 * pos * 2 + 91) / 182;
    EXPECT_LE(thumbStart, 150);
    EXPECT_GT(thumbStart + 26, 150);
    EXPECT_LT(pos, 91);
}

TEST_F(ScrollBarTest, KeysSendTheirRequestsToAFocusedBar) {
    HWND bar = Make("SCROLLBAR", "", SBS_HORZ | WS_TABSTOP, 20, 20, 300, 16, 64);
    EXPECT_EQ(Send(bar, WM_GETDLGCODE), DLGC_WANTARROWS);
    ClickAt(bar, 8, 8); // a tab stop takes the focus when clicked
    EXPECT_EQ(GetFocus(), bar);
    TakeLog();
    const struct {
        int key;
        int code;
    } keys[] = {{VK_LEFT, SB_LINELEFT}, {VK_RIGHT, SB_LINERIGHT}, {VK_UP, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN},
                {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN},   {VK_HOME, SB_TOP},  {VK_END, SB_BOTTOM}};
    for (const auto& k : keys) {
        hl::PressKey(k.key);
        Idle();
        EXPECT_EQ(TakeLog(), (Lines{"H " + std::to_string(k.code) + " 0", "H 8 0"})) << "key " << k.key;
    }
    hl::PressKey(VK_RETURN);
    Idle();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ScrollBarTest, ClassicTrackArrowsAndAThumbSizedByThePage) {
    // The ledger's day bar: 712 x 16, days 1..34, a week to a page.
    ui.Run([&] { SetWindowPos(parent, nullptr, 20, 20, 760, 200, SWP_NOZORDER); });
    HWND bar = MakeBar(SBS_HORZ, 712, 16, 1, 34, 7, 1);
    platform::Surface s = Pixels(bar);
    // Track 680 px; the thumb 680 * 7 / 34 = 140 px.
    EXPECT_EQ(ThumbEnd(s, 16), 16 + 140 - 1);
    // The track's dither of highlight and face, alternating by pixel.
    EXPECT_EQ(s.Pixel(300, 5), ((300 + 5) & 1) ? kFace : kWhite);
    EXPECT_EQ(s.Pixel(301, 5), ((301 + 5) & 1) ? kFace : kWhite);
    EXPECT_EQ(s.Pixel(0, 0), kFace);         // a raised arrow: light outer edge
    EXPECT_EQ(s.Pixel(15, 15), kDarkShadow); // and its dark corner
    ui.Run([&] { SetScrollPos(bar, SB_CTL, 28, TRUE); });
    EXPECT_EQ(ThumbEnd(Pixels(bar), 16), 712 - 16 - 1);

    // Held down, the arrow is flat and the paged part of the track inverted.
    Down(bar, 8, 8);
    s = Pixels(bar);
    EXPECT_EQ(s.Pixel(0, 0), kShadow);
    Up(bar, 8, 8);
    Down(bar, 300, 8);
    s = Pixels(bar);
    EXPECT_EQ(s.Pixel(300, 5), ((300 + 5) & 1) ? kFace ^ 0xFFFFFF : kBlack);
    Up(bar, 300, 8);
    EXPECT_EQ(Pixels(bar).Pixel(300, 5), ((300 + 5) & 1) ? kFace : kWhite);

    // Disabled: no thumb, greyed arrows.
    ui.Run([&] { EnableWindow(bar, FALSE); });
    s = Pixels(bar);
    EXPECT_EQ(ThumbEnd(s, 16), -1);
}

} // namespace
