// A parent window for testing the platform's controls as a user meets them: a
// UI thread makes it and pumps its messages, the headless display shows it.
// Controls are made and sent messages on that thread; the test clicks, presses
// keys and types through the display and reads back the desktop's pixels.
#pragma once

#include "platform/display/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Surface.h"
#include "platform/window/Window.h"
#include "tests/support/UiThread.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>

class ControlsFixture : public ::testing::Test {
protected:
    // The parent a suite puts its controls on: its window class (registered once,
    // the 3-D face for background) with the suite's procedure, its caption and
    // its place on the screen.
    struct Parent {
        const char* className;
        WNDPROC proc;
        const char* caption;
        int x, y, width, height;
    };
    explicit ControlsFixture(const Parent& parent) : m_parent(parent) {}

    // Makes and shows the parent and waits until every thread is idle.
    void SetUp() override;
    // Lets go of the mouse, destroys the parent and moves the clock past the
    // double-click time, so the next test's first click is a single one.
    void TearDown() override;

    static void Idle() { platform::headless::WaitForIdle(); }
    static std::string BuildDir(); // where pictures go

    // A control, child of the parent, made and shown on the UI thread.
    HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
              DWORD exStyle = 0);
    // A message sent from the UI thread, as the control's owner sends it.
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    std::string Text(HWND hwnd); // the window text, whatever its length

    // A point of a window's client area on the screen; the client area.
    static POINT At(HWND hwnd, int x, int y);
    static RECT Client(HWND hwnd);

    // Input through the display, each waited out.
    static void Click(POINT p);
    static void ClickAt(HWND hwnd, int x, int y) { Click(At(hwnd, x, y)); }
    static void Key(int vk);
    static void KeyWith(int modifier, int vk);
    static void Type(const char8_t* utf8);

    // The window's client area as the desktop shows it, so that tests read client pixels.
    static platform::Surface Pixels(HWND hwnd);
    static int CountPixels(const platform::Surface& s, std::uint32_t pixel, RECT area);
    // Text is smoothed, so its pixels are told by the colour they lean to: nearer the
    // text colour than the background's.
    static int Distance(std::uint32_t a, std::uint32_t b);
    static bool Leans(std::uint32_t pixel, std::uint32_t ink, std::uint32_t paper) {
        return Distance(pixel, ink) < Distance(pixel, paper);
    }
    static int CountInk(const platform::Surface& s, std::uint32_t ink, std::uint32_t paper, RECT area);
    // The first and last columns (or rows) of area holding ink, -1 when none.
    static std::pair<int, int> InkSpan(const platform::Surface& s, std::uint32_t ink, std::uint32_t paper,
                                       bool rows, RECT area = {0, 0, 0, 0});

    // The classic scheme's colours as the desktop stores them.
    static constexpr std::uint32_t kFace = platform::ToPixel(RGB(212, 208, 200));
    static constexpr std::uint32_t kShadow = platform::ToPixel(RGB(128, 128, 128));
    static constexpr std::uint32_t kHighlight = platform::ToPixel(RGB(10, 36, 106));
    static constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

    UiThread ui;
    HWND parent = nullptr;

private:
    Parent m_parent;
};
