/*
 * Runs a control test from two sides: windows are made, messaged and destroyed inside ui.Run,
 * while input and screen reading go through the headless display from the calling thread. SetUp
 * must have made the parent before Make can attach a child to it. The input helpers wait for idle
 * after acting, so a test can check the outcome on its next line. The pixel helpers then work on
 * the copy that Pixels returns, not on the live desktop.
 */
#include "tests/platform/ControlsFixture.h"

#include <cstdlib>
#include <mutex>
#include <set>

void ControlsFixture::SetUp() {
    platform::headless::Start();
    static std::mutex lock;
    static std::set<std::string> registered;
    {
        std::lock_guard guard(lock);
        // The set outlives each fixture and compares names by content, so tests sharing a class
        // name register it once per process; a later suite reusing the name would keep the first
        // suite's procedure.
        if (!registered.count(m_parent.className)) {
            WNDCLASS wc{};
            wc.lpfnWndProc = m_parent.proc;
            // Win32 takes a system colour index plus one here, as zero means no background brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = m_parent.className;
            ASSERT_TRUE(RegisterClass(&wc));
            registered.insert(m_parent.className);
        }
    }
    ui.Run([&] {
        parent = CreateWindowEx(0, m_parent.className, m_parent.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                m_parent.x, m_parent.y, m_parent.width, m_parent.height, nullptr, nullptr,
                                nullptr, nullptr);
        ShowWindow(parent, SW_SHOW);
    });
    // Checked out here because a failed ASSERT inside the lambda would leave only the lambda, not
    // SetUp.
    ASSERT_NE(parent, nullptr);
    Idle();
}

void ControlsFixture::TearDown() {
    platform::headless::MouseUp(0, 0);
    ui.Run([&] { DestroyWindow(parent); });
    Idle();
    platform::headless::Advance(1000);
}

std::string ControlsFixture::BuildDir() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir && *dir ? dir : ".";
}

HWND ControlsFixture::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                           DWORD exStyle) {
    HWND hwnd = nullptr;
    ui.Run([&] {
        // For a child window the menu argument carries the control's number.
        hwnd = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    });
    return hwnd;
}

LRESULT ControlsFixture::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    ui.Run([&] { result = SendMessage(hwnd, message, wParam, lParam); });
    return result;
}

std::string ControlsFixture::Text(HWND hwnd) {
    // WM_GETTEXT counts the terminator in its buffer size but not in its result: "abc" needs 4
    // bytes, and the resize cuts back to 3.
    std::string text(static_cast<size_t>(Send(hwnd, WM_GETTEXTLENGTH)) + 1, '\0');
    text.resize(
        static_cast<size_t>(Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

POINT ControlsFixture::At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

RECT ControlsFixture::Client(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

void ControlsFixture::Click(POINT p) {
    platform::headless::Click(p.x, p.y);
    Idle();
}

void ControlsFixture::Key(int vk) {
    platform::headless::PressKey(vk);
    Idle();
}

void ControlsFixture::KeyWith(int modifier, int vk) {
    platform::headless::PressKeyWith(modifier, vk);
    Idle();
}

void ControlsFixture::Type(const char8_t* utf8) {
    platform::headless::TypeText(utf8);
    Idle();
}

platform::Surface ControlsFixture::Pixels(HWND hwnd) {
    // Pending painting has to finish first, or the snapshot would show stale pixels.
    Idle();
    const platform::Surface desktop = platform::headless::Snapshot();
    const RECT rc = Client(hwnd);
    const POINT origin = At(hwnd, 0, 0);
    platform::Surface out(rc.right, rc.bottom);
    for (int y = 0; y < rc.bottom; ++y) {
        for (int x = 0; x < rc.right; ++x) out.SetPixel(x, y, desktop.Pixel(origin.x + x, origin.y + y));
    }
    return out;
}

int ControlsFixture::CountPixels(const platform::Surface& s, std::uint32_t pixel, RECT area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) n += s.Pixel(x, y) == pixel;
    }
    return n;
}

int ControlsFixture::Distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

int ControlsFixture::CountInk(const platform::Surface& s, std::uint32_t ink, std::uint32_t paper, RECT area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        // A tie counts as paper. With black ink on white, 0x7F7F7F is ink (381 against 384) and
        // 0x808080 is not.
        for (int x = area.left; x < area.right; ++x) n += Leans(s.Pixel(x, y), ink, paper);
    }
    return n;
}

std::pair<int, int> ControlsFixture::InkSpan(const platform::Surface& s, std::uint32_t ink,
                                             std::uint32_t paper, bool rows, RECT area) {
    if (IsRectEmpty(&area)) area = {0, 0, s.Width(), s.Height()};
    int first = -1, last = -1;
    const int from = rows ? area.top : area.left, to = rows ? area.bottom : area.right;
    const int acrossFrom = rows ? area.left : area.top, acrossTo = rows ? area.right : area.bottom;
    for (int i = from; i < to; ++i) {
        for (int j = acrossFrom; j < acrossTo; ++j) {
            // i runs along the measured axis and j across it, so the coordinates swap for rows.
            if (!Leans(rows ? s.Pixel(j, i) : s.Pixel(i, j), ink, paper)) continue;
            // One ink pixel settles a line. Ink in columns 3 and 7 gives {3, 7}, both inclusive,
            // with the gap unreported.
            if (first < 0) first = i;
            last = i;
            break;
        }
    }
    return {first, last};
}
