// Text wider than the host window's controls, as a person sees it: a result line
// and the status line end in "..." where they are cut, never in half a glyph, and
// a cut line shows whole in a tip where the pointer rests on it or where the
// keyboard selects it; a line that fits has no tip.
#include "platform/display/Headless.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace headless = platform::headless;

constexpr const char* kLongMemo =
    "ガソリン満タン、セルフのスタンドで給油したあと洗車もしてもらった（高速の手前）";

class CutTextTest : public HostWindowFixture {
protected:
    // The columns of text in area of the desktop, from the right: each run of
    // columns holding ink, with the rows its ink spans.
    struct Run {
        int width, height;
    };
    static std::vector<Run> InkRunsFromRight(const RECT& area) {
        const platform::Surface desktop = headless::Snapshot();
        const std::uint32_t paper = desktop.Pixel(area.right - 1, area.top);
        const auto ink = [&](int x, int y) {
            const std::uint32_t p = desktop.Pixel(x, y);
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                     static_cast<int>((paper >> shift) & 0xFF));
            return distance > 200;
        };
        std::vector<Run> runs;
        int width = 0, top = area.bottom, bottom = area.top;
        for (int x = area.right - 1; x >= area.left; --x) {
            bool any = false;
            for (int y = area.top; y < area.bottom; ++y) {
                if (!ink(x, y)) continue;
                any = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
            if (any) {
                ++width;
            } else if (width > 0) {
                runs.push_back({width, bottom - top});
                width = 0, top = area.bottom, bottom = area.top;
            }
        }
        return runs;
    }
    // Whether the text in area ends in three dots, as DT_END_ELLIPSIS draws them, after a glyph.
    static bool EndsInDots(const RECT& area) {
        const std::vector<Run> runs = InkRunsFromRight(area);
        if (runs.size() < 4) return false;
        for (int i = 0; i < 3; ++i)
            if (runs[static_cast<std::size_t>(i)].width > 3 || runs[static_cast<std::size_t>(i)].height > 3)
                return false;
        return runs[3].height > 3;
    }
    static RECT OnScreen(HWND control, RECT r) {
        ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    RECT LineOnScreen(int index) const {
        RECT r{};
        ::SendMessage(Control(IDC_HOST_RESULTS), LB_GETITEMRECT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&r));
        return OnScreen(Control(IDC_HOST_RESULTS), r);
    }
    // The host window's tip while it is shown, else null.
    HWND ShownTip() const {
        for (HWND top = ::GetWindow(session->Window(), GW_HWNDFIRST); top;
             top = ::GetWindow(top, GW_HWNDNEXT)) {
            char cls[32] = {};
            ::GetClassName(top, cls, sizeof cls);
            if (std::string(cls) == TOOLTIPS_CLASS && ::IsWindowVisible(top) &&
                ::GetWindow(top, GW_OWNER) == session->Window())
                return top;
        }
        return nullptr;
    }
    static int Width(HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r.right - r.left;
    }
    // The pointer comes to rest at p, longer than a tip's delay.
    void RestAt(POINT p) {
        headless::MoveMouse(p.x, p.y);
        PassTime(20);
        headless::MoveMouse(p.x + 1, p.y);
        PassTime(700);
    }
    static POINT Inside(const RECT& r) { return {r.left + 40, (r.top + r.bottom) / 2}; }

    // Two hits, the first with a memo far wider than the list, the second short.
    void SearchTwoHits() {
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        ASSERT_EQ(BookBuilder::WholeMonth(2010, 3)
                      .Cell(3, 7, 4378, kLongMemo)
                      .Cell(5, 7, 3000, "ガソリン")
                      .Write(bookServices, 2010, 3),
                  BookSaveResult::Written);
        ::SetDlgItemText(session->Window(), IDC_HOST_SEARCH_TEXT, "ガソリン");
        Click(IDC_HOST_SEARCH);
        ASSERT_EQ(::SendMessage(Control(IDC_HOST_RESULTS), LB_GETCOUNT, 0, 0), 2);
    }
};

TEST_F(CutTextTest, AResultLineWiderThanTheListEndsInDotsAndShowsWholeInATip) {
    SearchTwoHits();
    EXPECT_TRUE(EndsInDots(LineOnScreen(0)));
    EXPECT_FALSE(EndsInDots(LineOnScreen(1)));
    EXPECT_EQ(ShownTip(), nullptr);

    // The pointer on the cut line: the whole line, wider than the list.
    RestAt(Inside(LineOnScreen(0)));
    HWND tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_GT(Width(tip), Width(Control(IDC_HOST_RESULTS)));
    char shown[80] = {};
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = Control(IDC_HOST_RESULTS);
    ti.uId = 1;
    ti.lpszText = shown;
    ::SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(std::string(shown).rfind("2010/03/03 [ ガソリン ] : 4378    ガソリン満タン、", 0), 0u) << shown;
    // On the line that fits, none.
    RestAt(Inside(LineOnScreen(1)));
    EXPECT_EQ(ShownTip(), nullptr);

    // From the keyboard: the selected line's tip, just below it, while it is selected.
    const RECT list = OnScreen(Control(IDC_HOST_RESULTS), RECT{0, 0, 0, 0});
    headless::Click(list.left + 40, list.top + 150); // the focus, below the lines
    PassTime(20);
    headless::PressKey(VK_HOME);
    PassTime(20);
    tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    RECT at{};
    ::GetWindowRect(tip, &at);
    EXPECT_EQ(at.top, LineOnScreen(0).bottom);
    session->RequestRaise(); // another start asks for the window: the tip is not where one acts
    PassTime(20);
    EXPECT_EQ(::GetActiveWindow(), session->Window());
    EXPECT_EQ(ShownTip(), tip);
    headless::PressKey(VK_DOWN);
    PassTime(20);
    EXPECT_EQ(ShownTip(), nullptr);
    headless::PressKey(VK_UP);
    PassTime(20);
    EXPECT_NE(ShownTip(), nullptr);
    Click(IDC_HOST_SEARCH_TEXT); // the focus moves on: the tip goes
    EXPECT_EQ(ShownTip(), nullptr);
}

TEST_F(CutTextTest, AStatusWiderThanTheWindowEndsInDotsAndShowsWholeInATip) {
    SearchTwoHits();
    const HWND status = Control(IDC_HOST_STATUS);
    RECT client{};
    ::GetClientRect(status, &client);
    EXPECT_FALSE(EndsInDots(OnScreen(status, client)));
    RestAt(Inside(OnScreen(status, client)));
    EXPECT_EQ(ShownTip(), nullptr);

    // A save whose history is refused says so at length.
    WriteWholeFile(folder.File("data/Kuribox/history"), "a stray file");
    Click(IDC_HOST_OPEN_TOOL);
    Type555OnMarch14();
    Click(IDC_HOST_SAVE);
    ASSERT_EQ(Status().rfind("2010年3月を保存しました（", 0), 0u);
    EXPECT_TRUE(EndsInDots(OnScreen(status, client)));
    RestAt(Inside(OnScreen(status, client)));
    HWND tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_GT(Width(tip), Width(status));
}

} // namespace
