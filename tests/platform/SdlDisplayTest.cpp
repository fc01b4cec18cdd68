// The SDL display on SDL's dummy video driver: events pushed into SDL's queue reach a
// window on another thread as the messages Windows would send, the composition box
// shows in the presented frame, the clipboard travels both ways, and the desktop follows
// the window's size and scale.
#include "platform/display/SdlDisplay.h"
#include "platform/core/Sjis.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Desktop.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"
#include "tests/support/MessageLog.h"
#include "tests/support/UiThread.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

MessageLog g_log;

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    char line[96];
    const char* name = nullptr;
    switch (message) {
    case WM_MOUSEMOVE:
        name = "MOVE";
        break;
    case WM_LBUTTONDOWN:
        name = "LDOWN";
        break;
    case WM_LBUTTONUP:
        name = "LUP";
        break;
    case WM_RBUTTONDOWN:
        name = "RDOWN";
        break;
    case WM_MBUTTONDOWN:
        name = "MDOWN";
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        std::snprintf(line, sizeof line, "%s %02X%s", message == WM_KEYDOWN ? "KEYDOWN" : "KEYUP",
                      static_cast<unsigned>(wParam),
                      message == WM_KEYDOWN && (lParam & (1 << 30)) ? " repeat" : "");
        // What a paste would read, at the moment the paste key arrives.
        g_log.Add(line + (message == WM_KEYDOWN && wParam == 'V' ? " " + platform::GetClipboardText() : ""));
        break;
    case WM_CHAR:
        std::snprintf(line, sizeof line, "CHAR %02X", static_cast<unsigned>(wParam));
        g_log.Add(line);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    if (name) {
        std::snprintf(line, sizeof line, "%s %d,%d", name, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        g_log.Add(line);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterLoggingClass() {
    static bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "SdlLogged";
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

SDL_Event Simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e = Simple(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e = Simple(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e = Simple(type);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e = Simple(type);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// Text committed (SDL_TEXTINPUT) or being composed (SDL_TEXTEDITING).
SDL_Event Text(Uint32 type, const char8_t* utf8) {
    SDL_Event e = Simple(type);
    char* into = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
    std::strncpy(into, reinterpret_cast<const char*>(utf8), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    return e;
}

std::string SystemClipboard() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The one window SDL has made.
SDL_Window* TheSdlWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// What the renderer shows now, 0x00RRGGBB.
platform::Surface Shown() {
    SDL_Renderer* renderer = SDL_GetRenderer(TheSdlWindow());
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    platform::Surface shown(width, height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.Data(), width * 4);
    return shown;
}

int CountPixels(const platform::Surface& frame, RECT area, std::uint32_t pixel) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += frame.Pixel(x, y) == pixel;
    return count;
}

constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 100;

// At scale 1 unless a test asks for another: the dummy driver's screen would take three.
class SdlDisplayTest : public ::testing::Test {
protected:
    virtual int AskedScale() const { return 1; }
    void SetUp() override {
        RegisterLoggingClass();
        ASSERT_TRUE(display.Open(320, 240, AskedScale())) << display.Error();
        ui.Run([&] {
            window = CreateWindowEx(0, "SdlLogged", "", WS_POPUP, kLeft, kTop, kWidth, kHeight, nullptr,
                                    nullptr, nullptr, nullptr);
            ShowWindow(window, SW_SHOW);
            SetFocus(window);
        });
        Deliver({});
    }
    void TearDown() override {
        ui.Run([&] { DestroyWindow(window); });
        platform::SetClipboardText("");
    }

    // Hands the events to the display and waits until the window has handled them.
    Log Deliver(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        EXPECT_TRUE(display.PumpEvents(0));
        platform::WaitUntilIdle();
        return g_log.Take();
    }
    const platform::Surface& Presented() {
        platform::WaitUntilIdle();
        display.Present();
        return display.LastFrame();
    }

    UiThread ui;
    platform::SdlDisplay display{"おこづかい帳"};
    HWND window = nullptr;
};

TEST(SdlKeys, MapsKeysToVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        bool numLock;
        int virtualKey;
    };
    const Case cases[] = {
        {SDLK_a, true, 'A'},
        {SDLK_z, true, 'Z'},
        {SDLK_0, true, '0'},
        {SDLK_9, true, '9'},
        {SDLK_F1, true, VK_F1},
        {SDLK_F12, true, VK_F1 + 11},
        {SDLK_F13, true, 0},
        {SDLK_LEFT, true, VK_LEFT},
        {SDLK_RIGHT, true, VK_RIGHT},
        {SDLK_UP, true, VK_UP},
        {SDLK_DOWN, true, VK_DOWN},
        {SDLK_HOME, true, VK_HOME},
        {SDLK_END, true, VK_END},
        {SDLK_PAGEUP, true, VK_PRIOR},
        {SDLK_PAGEDOWN, true, VK_NEXT},
        {SDLK_INSERT, true, VK_INSERT},
        {SDLK_DELETE, true, VK_DELETE},
        {SDLK_BACKSPACE, true, VK_BACK},
        {SDLK_TAB, true, VK_TAB},
        {SDLK_RETURN, true, VK_RETURN},
        {SDLK_KP_ENTER, false, VK_RETURN},
        {SDLK_ESCAPE, true, VK_ESCAPE},
        {SDLK_SPACE, true, VK_SPACE},
        {SDLK_LSHIFT, true, VK_SHIFT},
        {SDLK_RSHIFT, true, VK_SHIFT},
        {SDLK_LCTRL, true, VK_CONTROL},
        {SDLK_RCTRL, true, VK_CONTROL},
        {SDLK_LALT, true, VK_MENU},
        {SDLK_RALT, true, VK_MENU},
        // The keypad's digits, and what they are with Num Lock off.
        {SDLK_KP_0, true, 0x60},
        {SDLK_KP_1, true, 0x61},
        {SDLK_KP_9, true, 0x69},
        {SDLK_KP_0, false, VK_INSERT},
        {SDLK_KP_1, false, VK_END},
        {SDLK_KP_7, false, VK_HOME},
        {SDLK_KP_8, false, VK_UP},
        {SDLK_KP_PERIOD, false, VK_DELETE},
        {SDLK_KP_PERIOD, true, 0},
        // Punctuation types as text only.
        {SDLK_SEMICOLON, true, 0},
        {SDLK_MINUS, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VirtualKeyForSdlKey(c.key, c.numLock), c.virtualKey)
            << SDL_GetKeyName(c.key) << (c.numLock ? " with" : " without") << " Num Lock";
    }
}

TEST_F(SdlDisplayTest, MouseEventsArriveInClientCoordinates) {
    const int x = kLeft + 30, y = kTop + 20;
    EXPECT_EQ(Deliver({Motion(x, y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y),
                       Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y),
                       Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x + 1, y),
                       Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, x + 2, y),
                       Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, x, y)}),
              (Log{"MOVE 30,20", "LDOWN 30,20", "LUP 30,20", "RDOWN 31,20", "MDOWN 32,20"}));
}

TEST_F(SdlDisplayTest, KeysArriveAsKeyMessagesWithRepeats) {
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYDOWN, SDLK_a, 0, 1), Key(SDL_KEYUP, SDLK_a),
                       Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN)}),
              (Log{"KEYDOWN 41", "KEYDOWN 41 repeat", "KEYUP 41", "KEYDOWN 0D", "CHAR 0D", "KEYUP 0D"}));
    // Both Shift keys are one VK_SHIFT, up when the last of them is.
    EXPECT_EQ(
        Deliver({Key(SDL_KEYDOWN, SDLK_LSHIFT), Key(SDL_KEYDOWN, SDLK_RSHIFT), Key(SDL_KEYUP, SDLK_LSHIFT)}),
        (Log{"KEYDOWN 10", "KEYDOWN 10 repeat"}));
    EXPECT_EQ(Deliver({Key(SDL_KEYUP, SDLK_RSHIFT)}), (Log{"KEYUP 10"}));
    // Keys held when the window loses the keyboard do not stay down.
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_LCTRL), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              (Log{"KEYDOWN 11", "KEYUP 11"}));
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(SdlDisplayTest, TextArrivesAsShiftJisCharacters) {
    EXPECT_EQ(Deliver({Text(SDL_TEXTINPUT, u8"あ")}), (Log{"CHAR 82", "CHAR A0"}));
    // The Space key types its space itself; the text SDL also sends for it does not double it.
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_SPACE), Text(SDL_TEXTINPUT, u8" "), Key(SDL_KEYUP, SDLK_SPACE)}),
              (Log{"KEYDOWN 20", "CHAR 20", "KEYUP 20"}));
    // A space inside a longer text is the text's own; characters without a Shift-JIS form are left out.
    const SDL_Event mixed = Text(SDL_TEXTINPUT, u8"a 😀é1"); // outside the macros: not Shift-JIS
    EXPECT_EQ(Deliver({mixed}), (Log{"CHAR 61", "CHAR 20", "CHAR 31"}));
    // Ctrl with a digit is a shortcut, not typing.
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_LCTRL), Key(SDL_KEYDOWN, SDLK_1, KMOD_LCTRL),
                       Text(SDL_TEXTINPUT, u8"1"), Key(SDL_KEYUP, SDLK_1), Key(SDL_KEYUP, SDLK_LCTRL)}),
              (Log{"KEYDOWN 11", "KEYDOWN 31", "KEYUP 31", "KEYUP 11"}));
}

TEST_F(SdlDisplayTest, CompositionShowsBelowTheFocusWindowUntilCommitted) {
    const RECT below{kLeft, kTop + kHeight, kLeft + kWidth, kTop + kHeight + 30};
    const std::uint32_t white = 0xFFFFFF, black = 0;
    ASSERT_EQ(CountPixels(Presented(), below, platform::kDesktopColor), kWidth * 30);

    EXPECT_EQ(Deliver({Text(SDL_TEXTEDITING, u8"かけい")}), Log{}); // nothing typed yet
    const platform::Surface& frame = Presented();
    EXPECT_EQ(frame.Pixel(kLeft, kTop + kHeight), black); // the box's frame
    EXPECT_EQ(frame.Pixel(kLeft + 1, kTop + kHeight + 1), white);
    EXPECT_GT(CountPixels(frame, below, white), 300);
    // The text is underlined: a row of the box black for most of the text's width.
    int longestRun = 0;
    for (int y = below.top + 2; y < below.bottom - 2; ++y) {
        int run = 0;
        for (int x = kLeft + 2; x < kLeft + kWidth; ++x) {
            run = frame.Pixel(x, y) == black ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(longestRun, 25);
    // What the renderer shows is that frame.
    const platform::Surface shown = Shown();
    ASSERT_EQ(shown.Width(), frame.Width());
    EXPECT_EQ(CountPixels(shown, below, white), CountPixels(frame, below, white));

    EXPECT_EQ(Deliver({Text(SDL_TEXTINPUT, u8"家計")}), (Log{"CHAR 89", "CHAR C6", "CHAR 8C", "CHAR 76"}));
    EXPECT_EQ(CountPixels(Presented(), below, platform::kDesktopColor), kWidth * 30);

    // An emptied composition goes away too.
    Deliver({Text(SDL_TEXTEDITING, u8"か")});
    EXPECT_GT(CountPixels(Presented(), below, white), 100);
    Deliver({Text(SDL_TEXTEDITING, u8"")});
    EXPECT_EQ(CountPixels(Presented(), below, platform::kDesktopColor), kWidth * 30);

    // With no room below the focus window, the box goes above it, on the screen.
    ui.Run([&] { MoveWindow(window, kLeft, 240 - kHeight, kWidth, kHeight, TRUE); });
    Deliver({Text(SDL_TEXTEDITING, u8"か")});
    const RECT above{kLeft, 0, kLeft + kWidth, 240 - kHeight};
    EXPECT_GT(CountPixels(Presented(), above, white), 100);
}

TEST_F(SdlDisplayTest, ClipboardTravelsBothWaysWithoutEchoes) {
    // The dummy driver keeps a clipboard of its own, so both directions can be seen.
    ui.Run([] { platform::SetClipboardText("家計簿"); });
    Deliver({});
    EXPECT_EQ(SystemClipboard(), Utf8(u8"家計簿"));

    // Text without a Shift-JIS form reaches the platform as '?', and the system's own
    // text stays as the user copied it.
    const std::string cafe = Utf8(u8"café"); // outside the macros: not Shift-JIS
    ASSERT_EQ(SDL_SetClipboardText(cafe.c_str()), 0);
    Deliver({Simple(SDL_CLIPBOARDUPDATE)});
    EXPECT_EQ(platform::GetClipboardText(), "caf?");
    Deliver({});
    EXPECT_EQ(SystemClipboard(), cafe);

    // A paste key reads the system clipboard before it arrives, even without an update event.
    ASSERT_EQ(SDL_SetClipboardText(reinterpret_cast<const char*>(u8"お小遣い")), 0);
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_LCTRL), Key(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL),
                       Key(SDL_KEYUP, SDLK_v), Key(SDL_KEYUP, SDLK_LCTRL)}),
              (Log{"KEYDOWN 11", "KEYDOWN 56 お小遣い", "CHAR 16", "KEYUP 56", "KEYUP 11"}));
}

TEST_F(SdlDisplayTest, ResizingTheWindowResizesTheDesktop) {
    EXPECT_EQ(display.Scale(), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    SDL_SetWindowSize(TheSdlWindow(), 500, 300);
    Deliver({});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 500);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 300);
    const platform::Surface& frame = Presented();
    EXPECT_EQ(frame.Width(), 500);
    EXPECT_EQ(frame.Height(), 300);
    EXPECT_EQ(frame.Pixel(499, 299), platform::kDesktopColor);
}

TEST_F(SdlDisplayTest, ClosingTheWindowEndsThePump) {
    SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    EXPECT_FALSE(display.PumpEvents(0));
    EXPECT_FALSE(display.PumpEvents(0)); // and stays ended
}

TEST_F(SdlDisplayTest, QuitEndsThePump) {
    SDL_Event quit = Simple(SDL_QUIT);
    SDL_PushEvent(&quit);
    EXPECT_FALSE(display.PumpEvents(0));
}

// At scale 2 every desktop pixel is two by two on the window, and the mouse's window
// coordinates are halved.
class SdlDisplayScaledTest : public SdlDisplayTest {
protected:
    int AskedScale() const override { return 2; }
};

TEST_F(SdlDisplayScaledTest, DoublesPixelsAndHalvesMouseCoordinates) {
    EXPECT_EQ(display.Scale(), 2);
    int width = 0, height = 0;
    SDL_GetWindowSize(TheSdlWindow(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);

    const int x = 2 * (kLeft + 30) + 1, y = 2 * (kTop + 20);
    EXPECT_EQ(Deliver({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y)}), (Log{"LDOWN 30,20"}));

    const platform::Surface& frame = Presented();
    const platform::Surface shown = Shown();
    ASSERT_EQ(shown.Width(), 640);
    ASSERT_EQ(shown.Height(), 480);
    int wrong = 0;
    for (int sy = 0; sy < 480; ++sy)
        for (int sx = 0; sx < 640; ++sx) wrong += shown.Pixel(sx, sy) != frame.Pixel(sx / 2, sy / 2);
    EXPECT_EQ(wrong, 0);
}

TEST(SdlScale, IsTheLargestThatLeavesTheWantedDesktopOnTheScreen) {
    struct Case {
        int screenWidth, screenHeight, asked, scale;
    } cases[] = {
        {1280, 800, 0, 1},  {1600, 1000, 0, 1}, {2560, 1600, 0, 2}, {2560, 1440, 0, 1}, {3840, 2160, 0, 2},
        {3840, 2400, 0, 3}, {7680, 4320, 0, 5}, {1024, 600, 0, 1}, // smaller than wanted
        {0, 0, 0, 1},                                              // unknown
        {2560, 1600, 2, 2}, {2560, 1600, 3, 2}, {1600, 1000, 2, 1}, {3840, 2400, 1, 1}, {3840, 2400, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FittingScale(c.screenWidth, c.screenHeight, 1280, 800, c.asked), c.scale)
            << c.screenWidth << "x" << c.screenHeight << " asked " << c.asked;
    }
}

// The dummy driver's screen is 1024 x 768: a 320 x 240 desktop fits three times.
TEST(SdlDisplayOpen, TakesTheLargestScaleThatLeavesTheWantedDesktop) {
    struct Case {
        int asked, scale, askedScale;
    } cases[] = {{0, 3, 0}, {-1, 3, 0}, {1, 1, 1}, {2, 2, 2}, {4, 3, 4}, {5, 3, 0}};
    for (const Case& c : cases) {
        platform::SdlDisplay display("x");
        ASSERT_TRUE(display.Open(320, 240, c.asked)) << display.Error();
        SDL_Rect screen;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
        ASSERT_EQ(screen.w, 1024);
        ASSERT_EQ(screen.h, 768);
        const std::string what = "asked " + std::to_string(c.asked);
        EXPECT_EQ(display.Scale(), c.scale) << what;
        EXPECT_EQ(display.AskedScale(), c.askedScale) << what;
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320) << what;
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240) << what;
    }
}

// SDL tells a renderer of its window's size through the window's size events. Some
// window managers resize a window that is still hidden without them, so here the
// events are kept from SDL's own listeners: the frames still fill the window, from
// the first one on and after the person resizes it.
int HideSizeEvents(void*, SDL_Event* e) {
    return e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e->window.event == SDL_WINDOWEVENT_RESIZED)
               ? 0
               : 1;
}

TEST(SdlDisplayOpen, AtScaleTwoEveryFrameShowsTheWholeDesktop) {
    RegisterLoggingClass();
    SDL_SetEventFilter(HideSizeEvents, nullptr);
    {
        platform::SdlDisplay display("x");
        ASSERT_TRUE(display.Open(320, 240, 2)) << display.Error();
        UiThread ui;
        HWND corner = nullptr;
        ui.Run([&] {
            // White, in the desktop's bottom-right corner, where a stale renderer draws nothing.
            corner = CreateWindowEx(0, "SdlLogged", "", WS_POPUP | WS_VISIBLE, 300, 220, 20, 20, nullptr,
                                    nullptr, nullptr, nullptr);
        });
        const auto expectWhole = [&](int width, int height) {
            platform::WaitUntilIdle();
            display.Present();
            const platform::Surface& frame = display.LastFrame();
            ASSERT_EQ(frame.Width(), width / 2);
            ASSERT_EQ(frame.Height(), height / 2);
            EXPECT_EQ(frame.Pixel(310, 230), 0xFFFFFFu);
            const platform::Surface shown = Shown();
            ASSERT_EQ(shown.Width(), width);
            ASSERT_EQ(shown.Height(), height);
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) wrong += shown.Pixel(x, y) != frame.Pixel(x / 2, y / 2);
            EXPECT_EQ(wrong, 0) << width << "x" << height;
        };
        expectWhole(640, 480); // the first frame, before any event was pumped
        SDL_SetWindowSize(TheSdlWindow(), 800, 600);
        EXPECT_TRUE(display.PumpEvents(0));
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
        expectWhole(800, 600);
        ui.Run([&] { DestroyWindow(corner); });
    }
    SDL_SetEventFilter(nullptr, nullptr);
}

TEST(SdlDisplayOpen, FailsCleanlyWithoutAVideoDevice) {
    const std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    {
        platform::SdlDisplay display("x");
        EXPECT_FALSE(display.Open(320, 240));
        EXPECT_NE(display.Error().find("no-such-driver"), std::string::npos) << display.Error();
        EXPECT_EQ(SDL_WasInit(0), 0u); // nothing left open
    }
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);

    // Failing left nothing behind: a display opens, and only one at a time.
    platform::SdlDisplay first("first");
    ASSERT_TRUE(first.Open(320, 240)) << first.Error();
    platform::SdlDisplay second("second");
    EXPECT_FALSE(second.Open(320, 240));
    EXPECT_FALSE(second.Error().empty());
    EXPECT_TRUE(first.PumpEvents(0));
}

} // namespace
