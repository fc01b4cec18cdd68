#include "platform/display/SdlDisplay.h"

#include "platform/core/Sjis.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Desktop.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr int kNumpad0 = 0x60; // VK_NUMPAD0; VK_NUMPAD1..9 follow
constexpr int kCompositionPadding = 3;

// The platform's clipboard listener is a plain function and may be called on any
// thread: it leaves the text here and wakes the display, which applies it on its own
// thread in PumpEvents.
struct ClipboardInbox {
    std::mutex mutex;
    bool open = false; // a display is open
    Uint32 wakeEvent = static_cast<Uint32>(-1);
    std::optional<std::string> text;
};

ClipboardInbox& Inbox() {
    static ClipboardInbox inbox;
    return inbox;
}

void HearPlatformClipboard(const std::string& sjis) {
    ClipboardInbox& inbox = Inbox();
    std::lock_guard lock(inbox.mutex);
    if (!inbox.open) return;
    inbox.text = sjis;
    if (inbox.wakeEvent != static_cast<Uint32>(-1)) {
        SDL_Event wake{};
        wake.type = inbox.wakeEvent;
        SDL_PushEvent(&wake);
    }
}

// A text owned by SDL, freed with SDL_free; empty when SDL gave none.
std::string TakeSdlText(char* text) {
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

// The Shift-JIS form of typed text, leaving out what has no Shift-JIS form (and
// malformed bytes): the composition must not show '?' for them.
std::string TypedTextToSjis(std::string_view utf8) {
    std::string sjis;
    for (const TypedCharacter& typed : SplitTypedText(utf8)) sjis += typed.sjis;
    return sjis;
}

constexpr const char* kNoScreen = "neither DISPLAY nor WAYLAND_DISPLAY leads to a screen";

// Nothing to connect to, unless a driver is asked for by name: saying so before
// SDL tries its drivers keeps their own complaints off the terminal.
bool NoScreenNamed() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// SDL falls back to windowless drivers when there is no screen; those show nothing, so
// they count as a video device only when asked for by name.
bool ShowsNothing(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

} // namespace

int VirtualKeyForSdlKey(int key, bool numLock) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9 && numLock) return kNumpad0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_LEFT:
    case SDLK_KP_4:
        return VK_LEFT;
    case SDLK_RIGHT:
    case SDLK_KP_6:
        return VK_RIGHT;
    case SDLK_UP:
    case SDLK_KP_8:
        return VK_UP;
    case SDLK_DOWN:
    case SDLK_KP_2:
        return VK_DOWN;
    case SDLK_HOME:
    case SDLK_KP_7:
        return VK_HOME;
    case SDLK_END:
    case SDLK_KP_1:
        return VK_END;
    case SDLK_PAGEUP:
    case SDLK_KP_9:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3:
        return VK_NEXT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_KP_0:
        return numLock ? kNumpad0 : VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_APPLICATION: // the context-menu key
    case SDLK_MENU:
        return VK_APPS;
    case SDLK_KP_PERIOD:
        return numLock ? 0 : VK_DELETE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

int FittingScale(int screenWidth, int screenHeight, int desktopWidth, int desktopHeight, int asked) {
    const int fits = std::max(
        1, std::min(screenWidth / std::max(1, desktopWidth), screenHeight / std::max(1, desktopHeight)));
    return asked > 0 ? std::min(asked, fits) : fits;
}

SdlDisplay::SdlDisplay(std::string title) : m_title(std::move(title)) {}

SdlDisplay::~SdlDisplay() {
    Close();
}

bool SdlDisplay::Open(int width, int height, int scale) {
    if (m_sdlStarted) {
        m_error = "the display is open already";
        return false;
    }
    {
        std::lock_guard lock(Inbox().mutex);
        if (Inbox().open) {
            m_error = "another SDL display is open";
            return false;
        }
        Inbox().open = true; // this display's, until Close
        Inbox().text.reset();
        m_ownsInbox = true;
    }
    m_error.clear();
    m_closed = false;
    m_askedScale = scale >= 1 && scale <= kMaxDisplayScale ? scale : 0;
    if (NoScreenNamed()) return Fail(kNoScreen);
    // A desktop program: the compositor and the screen saver keep working.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest: whole pixels stay sharp
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (!m_applicationId.empty()) {
        // SDL reads the window's class from its environment; one set by the person wins.
        setenv("SDL_VIDEO_X11_WMCLASS", m_applicationId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", m_applicationId.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("SDL cannot start its video: ") + SDL_GetError());
    m_sdlStarted = true;
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) return Fail(kNoScreen);
    if (!CreateWindowAndRenderer(std::clamp(width, 1, Surface::kMaxSide),
                                 std::clamp(height, 1, Surface::kMaxSide)))
        return false;

    m_compositionFont = [] {
        LOGFONT font{};
        GetObject(GetStockObject(DEFAULT_GUI_FONT), static_cast<int>(sizeof font), &font);
        font.lfUnderline = TRUE;
        return CreateFontIndirect(&font);
    }();
    const Uint32 wake = SDL_RegisterEvents(1);
    {
        std::lock_guard lock(Inbox().mutex);
        Inbox().wakeEvent = wake;
    }
    SetClipboardListener(HearPlatformClipboard);
    m_agreedSjis = GetClipboardText();
    m_agreedUtf8 = SjisToUtf8(m_agreedSjis);
    TakeSystemClipboard();
    SDL_StartTextInput();
    m_needsFrame = true;
    return true;
}

bool SdlDisplay::CreateWindowAndRenderer(int width, int height) {
    // Hidden until it has its size; its renderer is made for that size.
    m_window =
        SDL_CreateWindow(SjisToUtf8(m_title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!m_window) return Fail(std::string("SDL cannot make a window: ") + SDL_GetError());

    ReadGeometry();
    const int density = Density();
    const int screenIndex = SDL_GetWindowDisplayIndex(m_window);
    // The scale fits the whole screen, not the part its panels leave: a 2560 x 1600
    // screen keeps scale 2 though its panels take a little of the 1600. Its bounds
    // are in window coordinates, which SDL may count at a density.
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(screenIndex, &screen) == 0 && screen.w > 0 && screen.h > 0) {
        m_scale = FittingScale(screen.w * density, screen.h * density, width, height, m_askedScale);
    } else {
        m_scale = std::max(1, m_askedScale);
    }
    m_chosenScale = m_scale;
    m_chosenDensity = density;
    // The window that holds the wanted desktop at this scale, as far as the screen has room.
    int windowWidth = width * m_scale / density, windowHeight = height * m_scale / density;
    SDL_Rect room;
    const bool knowsRoom = SDL_GetDisplayUsableBounds(screenIndex, &room) == 0 && room.w > 0 && room.h > 0;
    if (knowsRoom) {
        windowWidth = std::min(windowWidth, room.w);
        windowHeight = std::min(windowHeight, room.h);
    }
    const bool resized = windowWidth != m_windowWidth || windowHeight != m_windowHeight;
    if (resized) SDL_SetWindowSize(m_window, windowWidth, windowHeight);
    ReadGeometry();
    if (!CreateRenderer()) return Fail(m_error);
    SDL_ShowWindow(m_window);
    if (resized && knowsRoom) {
        // Centred again by its new size, once shown: an X11 window moved while hidden
        // is mapped where it was made, centred for the size it had then.
        SDL_SetWindowPosition(m_window, room.x + (room.w - windowWidth) / 2,
                              room.y + (room.h - windowHeight) / 2);
    }
    ReadGeometry();
    return true;
}

bool SdlDisplay::SetIcon(int size, const std::vector<std::uint32_t>& argb) {
    if (!m_window || size <= 0 || argb.size() != static_cast<std::size_t>(size) * size) return false;
    // SDL copies the pixels into the window's icon; the surface only lends them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), size,
                                                           size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return false;
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool SdlDisplay::CreateRenderer() {
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer) return true;
    m_error = std::string("SDL cannot draw into its window: ") + SDL_GetError();
    return false;
}

bool SdlDisplay::Fail(const std::string& why) {
    Close();
    m_error = why;
    return false;
}

void SdlDisplay::Close() {
    if (m_ownsInbox) {
        SetClipboardListener(nullptr);
        // A listener call already under way finds the inbox closed and pushes no event.
        std::lock_guard lock(Inbox().mutex);
        Inbox().open = false;
        Inbox().wakeEvent = static_cast<Uint32>(-1);
        Inbox().text.reset();
        m_ownsInbox = false;
    }
    if (m_compositionFont) DeleteObject(m_compositionFont);
    m_compositionFont = nullptr;
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_textureWidth = m_textureHeight = 0;
    m_remadeForWidth = m_remadeForHeight = 0;
    if (m_sdlStarted) SDL_Quit();
    m_sdlStarted = false;
    // A later Open starts afresh.
    m_desktopWidth = m_desktopHeight = 0;
    m_framesToRepeat = 0;
    m_shownGeneration = 0;
    m_composition.clear();
    m_held.clear();
    m_textInputRect = RECT{-1, -1, -1, -1};
}

// The window's size in its coordinates and in pixels; the desktop and the renderer
// follow. Read on every pump, not only on SDL's size events, which a window resized
// while hidden does not always send.
void SdlDisplay::ReadGeometry() {
    const int oldWidth = m_drawableWidth, oldHeight = m_drawableHeight;
    SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
    SDL_GetWindowSizeInPixels(m_window, &m_drawableWidth, &m_drawableHeight);
    m_windowWidth = std::max(1, m_windowWidth);
    m_windowHeight = std::max(1, m_windowHeight);
    m_drawableWidth = std::max(1, m_drawableWidth);
    m_drawableHeight = std::max(1, m_drawableHeight);
    if (m_drawableWidth != oldWidth || m_drawableHeight != oldHeight) m_framesToRepeat = 2;
    m_scale = std::max(1, m_chosenScale * Density() / m_chosenDensity);
    if (m_renderer) FollowDrawable();
    const int width = std::max(1, m_drawableWidth / m_scale),
              height = std::max(1, m_drawableHeight / m_scale);
    if (width == m_desktopWidth && height == m_desktopHeight) return;
    m_desktopWidth = width;
    m_desktopHeight = height;
    SetScreenSize(width, height);
    m_textInputRect = RECT{-1, -1, -1, -1};
    m_needsFrame = true;
}

// SDL tells a renderer of its window's new size through the window's size events: a
// renderer that missed them draws on the size it was made with, in a corner of the
// window. Its viewport is put back on the whole window, and a renderer whose output
// is still of another size is made again, once for each size the window takes.
void SdlDisplay::FollowDrawable() {
    int width = 0, height = 0;
    const bool follows = SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0 &&
                         width == m_drawableWidth && height == m_drawableHeight;
    if (follows) {
        m_remadeForWidth = m_remadeForHeight = 0;
    } else if (m_remadeForWidth != m_drawableWidth || m_remadeForHeight != m_drawableHeight) {
        m_remadeForWidth = m_drawableWidth;
        m_remadeForHeight = m_drawableHeight;
        if (m_texture) SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        m_texture = nullptr;
        m_renderer = nullptr;
        m_textureWidth = m_textureHeight = 0;
        m_needsFrame = true;
        if (!CreateRenderer()) return;
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(m_renderer, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != m_drawableWidth ||
        viewport.h != m_drawableHeight) {
        SDL_RenderSetViewport(m_renderer, nullptr);
        m_needsFrame = true;
    }
}

// Pixels per window coordinate, as a whole number: above 1 where SDL reports high density.
int SdlDisplay::Density() const {
    return std::max(1, (m_drawableWidth + m_windowWidth / 2) / m_windowWidth);
}

// SDL's mouse coordinates are window coordinates: to pixels, then down by the scale.
POINT SdlDisplay::ToDesktop(int x, int y) const {
    const long long px = static_cast<long long>(x) * m_drawableWidth / m_windowWidth;
    const long long py = static_cast<long long>(y) * m_drawableHeight / m_windowHeight;
    return POINT{static_cast<LONG>(px / m_scale), static_cast<LONG>(py / m_scale)};
}

bool SdlDisplay::PumpEvents(unsigned timeoutMilliseconds) {
    if (!m_window) return false;
    TakePlatformClipboard();
    SDL_Event event;
    const int timeout = static_cast<int>(std::min<unsigned>(timeoutMilliseconds, INT_MAX));
    if (timeout == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) {
        Handle(event);
        while (SDL_PollEvent(&event)) Handle(event);
    }
    ReadGeometry();
    TakePlatformClipboard();
    FollowFocus();
    return !m_closed;
}

void SdlDisplay::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_MOUSEMOTION: {
        const POINT p = ToDesktop(event.motion.x, event.motion.y);
        InjectMouseMove(p.x, p.y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                           : event.button.button == SDL_BUTTON_RIGHT  ? 1
                           : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
        if (button < 0) break;
        const POINT p = ToDesktop(event.button.x, event.button.y);
        InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
    case SDL_TEXTEDITING:
        SetComposition(event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        SetComposition(event.editExt.text);
        SDL_free(event.editExt.text);
        break;
    case SDL_CLIPBOARDUPDATE:
        TakeSystemClipboard();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents (or the texture itself) are gone: make it again.
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_needsFrame = true;
        break;
    default:
        break;
    }
}

void SdlDisplay::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: // its density may differ
        ReadGeometry();
        m_needsFrame = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        m_needsFrame = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The keys held now are released where this window no longer hears them.
        ReleaseHeldKeys();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_closed = true;
        break;
    default:
        break;
    }
}

void SdlDisplay::HandleKey(const SDL_Event& event) {
    const int sdlKey = event.key.keysym.sym;
    const auto held =
        std::find_if(m_held.begin(), m_held.end(), [&](const HeldKey& k) { return k.sdlKey == sdlKey; });
    if (event.type == SDL_KEYUP) {
        // Released as the key it was pressed as, even if Num Lock changed meanwhile.
        const int virtualKey = held != m_held.end()
                                   ? held->virtualKey
                                   : VirtualKeyForSdlKey(sdlKey, event.key.keysym.mod & KMOD_NUM);
        if (held != m_held.end()) m_held.erase(held);
        // Both Shift keys are one VK_SHIFT: it is up when the last of them is.
        if (virtualKey && !IsHeld(virtualKey)) InjectKey(virtualKey, false);
        return;
    }
    const int virtualKey = VirtualKeyForSdlKey(sdlKey, event.key.keysym.mod & KMOD_NUM);
    if (!virtualKey) return;
    // A paste reads the clipboard now: it pastes what the user copied elsewhere.
    const Uint16 mod = event.key.keysym.mod;
    if ((virtualKey == 'V' && (mod & KMOD_CTRL)) || (virtualKey == VK_INSERT && (mod & KMOD_SHIFT)))
        TakeSystemClipboard();
    if (held == m_held.end()) m_held.push_back({sdlKey, virtualKey});
    InjectKey(virtualKey, true); // SDL's repeats are further key-downs, as on Windows
}

bool SdlDisplay::IsHeld(int virtualKey) const {
    return std::any_of(m_held.begin(), m_held.end(),
                       [&](const HeldKey& k) { return k.virtualKey == virtualKey; });
}

// Ctrl or the left Alt with a key is a shortcut, which types nothing on Windows; Ctrl
// and Alt together are AltGr, which does.
bool SdlDisplay::HeldAsShortcut() const {
    const bool leftAlt =
        std::any_of(m_held.begin(), m_held.end(), [](const HeldKey& k) { return k.sdlKey == SDLK_LALT; });
    return IsHeld(VK_CONTROL) != leftAlt;
}

void SdlDisplay::ReleaseHeldKeys() {
    std::vector<HeldKey> held;
    held.swap(m_held);
    for (std::size_t i = 0; i < held.size(); ++i) {
        const bool repeated =
            std::any_of(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const HeldKey& k) { return k.virtualKey == held[i].virtualKey; });
        if (!repeated) InjectKey(held[i].virtualKey, false);
    }
}

void SdlDisplay::HandleText(const char* utf8) {
    SetComposition("");
    // The Space key's own WM_CHAR has typed a lone space already.
    if (std::strcmp(utf8, " ") == 0 || HeldAsShortcut()) return;
    InjectTypedText(utf8);
}

void SdlDisplay::SetComposition(const char* utf8) {
    std::string sjis = TypedTextToSjis(utf8 ? utf8 : "");
    if (sjis == m_composition) return;
    m_composition = std::move(sjis);
    m_needsFrame = true;
}

// The platform's clipboard changed: the system clipboard gets it as UTF-8.
void SdlDisplay::TakePlatformClipboard() {
    std::optional<std::string> sjis;
    {
        std::lock_guard lock(Inbox().mutex);
        sjis.swap(Inbox().text);
    }
    if (!sjis || *sjis == m_agreedSjis) return;
    m_agreedSjis = *sjis;
    m_agreedUtf8 = SjisToUtf8(*sjis);
    SDL_SetClipboardText(m_agreedUtf8.c_str());
}

// The system clipboard may have changed: the platform's gets it as Shift-JIS. An empty
// or unreadable system clipboard leaves the platform's text alone.
void SdlDisplay::TakeSystemClipboard() {
    if (!SDL_HasClipboardText()) return;
    const std::string utf8 = TakeSdlText(SDL_GetClipboardText());
    if (utf8.empty() || utf8 == m_agreedUtf8) return;
    m_agreedUtf8 = utf8;
    m_agreedSjis = Utf8ToSjis(utf8);
    // The listener hears this change at once and leaves it in the inbox, where it is
    // recognised as agreed and not sent back.
    if (m_agreedSjis != GetClipboardText()) SetClipboardText(m_agreedSjis);
}

// The input method's candidate window opens below the focus window.
void SdlDisplay::FollowFocus() {
    RECT rect;
    HWND focus = GetFocus();
    if (!focus || !GetWindowRect(focus, &rect)) return;
    if (EqualRect(&rect, &m_textInputRect)) return;
    m_textInputRect = rect;
    if (!m_composition.empty()) m_needsFrame = true;
    // Desktop to pixels (up by the scale), then to SDL's window coordinates.
    const auto toWindowX = [&](long long x) {
        return static_cast<int>(x * m_scale * m_windowWidth / m_drawableWidth);
    };
    const auto toWindowY = [&](long long y) {
        return static_cast<int>(y * m_scale * m_windowHeight / m_drawableHeight);
    };
    SDL_Rect area{toWindowX(rect.left), toWindowY(rect.top), toWindowX(rect.right - rect.left),
                  toWindowY(rect.bottom - rect.top)};
    SDL_SetTextInputRect(&area);
}

void SdlDisplay::Raise() {
    if (!m_window) return;
    // Only a minimised window is restored: restoring a maximised one would shrink it.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
    m_needsFrame = true;
}

void SdlDisplay::Present() {
    if (!m_renderer) return;
    const unsigned long long generation = DesktopGeneration();
    if (generation == m_shownGeneration && !m_needsFrame && m_framesToRepeat == 0) return;
    if (m_framesToRepeat > 0) --m_framesToRepeat;
    m_shownGeneration = generation;
    m_needsFrame = false;
    ComposeDesktop(*m_frame);
    DrawComposition();

    const int width = m_frame->Width(), height = m_frame->Height();
    if (!m_texture || width != m_textureWidth || height != m_textureHeight) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        m_textureWidth = m_texture ? width : 0;
        m_textureHeight = m_texture ? height : 0;
        if (!m_texture) {
            m_error = std::string("SDL cannot make the desktop's texture: ") + SDL_GetError();
            return;
        }
    }
    SDL_UpdateTexture(m_texture, nullptr, m_frame->Data(), width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect target{0, 0, width * m_scale, height * m_scale};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}

// The text being composed, in a white box just below the focus window (above it when
// there is no room below), kept on the screen.
void SdlDisplay::DrawComposition() {
    if (m_composition.empty() || !m_compositionFont) return;
    const RECT screen = m_frame->Bounds();
    RECT anchor{0, screen.bottom, 0, screen.bottom};
    HWND focus = GetFocus();
    if (focus) GetWindowRect(focus, &anchor);

    HDC dc = CreateSurfaceDC(m_frame, POINT{0, 0}, screen);
    HGDIOBJ oldFont = SelectObject(dc, m_compositionFont);
    const int length = static_cast<int>(m_composition.size());
    SIZE text{};
    GetTextExtentPoint32(dc, m_composition.c_str(), length, &text);
    const int width = text.cx + 2 * kCompositionPadding, height = text.cy + 2 * kCompositionPadding;
    int top = anchor.bottom;
    if (top + height > screen.bottom && anchor.top - height >= 0) top = anchor.top - height;
    top = std::max(0, std::min<int>(top, screen.bottom - height));
    const int left = std::max(0, std::min<int>(anchor.left, screen.right - width));

    const RECT box{left, top, left + width, top + height};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, left + kCompositionPadding, top + kCompositionPadding, m_composition.c_str(), length);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
}

} // namespace platform
