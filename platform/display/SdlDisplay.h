// The interactive display: the desktop in one resizable SDL2 window, enlarged by a
// whole number on high-density screens, fed with the mouse, the keyboard, the input
// method's text and the system clipboard. It runs on the process's main thread, as
// SDL's video calls must stay on one thread; the windows live on other threads.
#pragma once

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Surface.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// The virtual-key code of an SDL key code, 0 for a key the platform has no code for
// (its character, if any, arrives as text). With Num Lock off the keypad's digits are
// its navigation keys, as on Windows.
int VirtualKeyForSdlKey(int sdlKeycode, bool numLock);

// The largest scale a caller may ask the display for.
inline constexpr int kMaxDisplayScale = 4;

// The scale for a screen of screenWidth x screenHeight pixels: the largest whole
// number that still leaves a desktop of at least desktopWidth x desktopHeight on it,
// and not above asked when a scale is asked for (0: none). Never below 1.
int FittingScale(int screenWidth, int screenHeight, int desktopWidth, int desktopHeight, int asked);

class SdlDisplay {
public:
    explicit SdlDisplay(std::string title); // Shift-JIS, as every text of the platform
    ~SdlDisplay();                          // closes the window, SDL_Quit
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // width and height: the desktop size wanted at scale 1; scale: the whole number it
    // is enlarged by, 1 to kMaxDisplayScale, lowered where the screen has too little
    // room; 0 (or anything else) chooses the largest that fits. False, with Error()
    // saying why, when there is no video device; nothing stays open then. One display
    // at a time.
    bool Open(int width, int height, int scale);
    bool Open(int width, int height) { return Open(width, height, 0); }
    // Waits up to the timeout for the first event, then handles all queued ones; false
    // once the window was closed.
    bool PumpEvents(unsigned timeoutMilliseconds);
    // Shows the desktop; cheap when nothing changed since the last frame.
    void Present();
    // Brings the window to the front, restored first when it is minimised.
    void Raise();
    // The name the desktop matches the window to its launcher entry by (the X11 class,
    // the Wayland application id); before Open, as the window takes it when made.
    // Left as the environment says when SDL_VIDEO_X11_WMCLASS or
    // SDL_VIDEO_WAYLAND_WMCLASS is set there.
    void SetApplicationId(std::string id) { m_applicationId = std::move(id); }
    // The window's icon, size x size pixels of 0xAARRGGBB (straight alpha), rows top to
    // bottom; the window must be open. False when SDL cannot take it.
    bool SetIcon(int size, const std::vector<std::uint32_t>& argb);

    const std::string& Error() const { return m_error; }
    int Scale() const { return m_scale; }
    // The scale Open was asked for, 0 when none was; Scale() is lower when the
    // asked one would leave less than the wanted desktop on the screen.
    int AskedScale() const { return m_askedScale; }
    // The frame last presented, at desktop size, the composition box included.
    const Surface& LastFrame() const { return *m_frame; }

private:
    struct HeldKey {
        int sdlKey;
        int virtualKey;
    };

    void Close();
    bool Fail(const std::string& why);
    bool CreateWindowAndRenderer(int width, int height);
    bool CreateRenderer();
    void ReadGeometry();
    void FollowDrawable();
    int Density() const;
    POINT ToDesktop(int x, int y) const;
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandleText(const char* utf8);
    void SetComposition(const char* utf8);
    void ReleaseHeldKeys();
    bool IsHeld(int virtualKey) const;
    bool HeldAsShortcut() const;
    void TakePlatformClipboard();
    void TakeSystemClipboard();
    void FollowFocus();
    void DrawComposition();

    std::string m_title;
    std::string m_applicationId;
    std::string m_error;
    bool m_ownsInbox = false; // the clipboard listener is this display's
    bool m_sdlStarted = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0, m_textureHeight = 0;
    HFONT m_compositionFont = nullptr;

    int m_scale = 1;
    int m_askedScale = 0;
    // The scale chosen at the density of the screen the window opened on: on a screen
    // of another density the scale changes with it, so the desktop keeps its size.
    int m_chosenScale = 1, m_chosenDensity = 1;
    int m_windowWidth = 1, m_windowHeight = 1;       // in SDL's window coordinates
    int m_drawableWidth = 1, m_drawableHeight = 1;   // in pixels
    int m_remadeForWidth = 0, m_remadeForHeight = 0; // the pixel size the renderer was last made again for
    int m_desktopWidth = 0, m_desktopHeight = 0;

    std::shared_ptr<Surface> m_frame = std::make_shared<Surface>();
    unsigned long long m_shownGeneration = 0;
    bool m_needsFrame = true;
    // A GL driver may learn of the window's new size only as it presents, showing the
    // first frame after a change at the old size: the next one is drawn again.
    int m_framesToRepeat = 0;
    bool m_closed = false;

    std::string m_composition; // Shift-JIS
    RECT m_textInputRect{-1, -1, -1, -1};
    std::vector<HeldKey> m_held;
    // What the system clipboard and the platform's agree on, in both encodings, so that
    // neither side's change comes back to it.
    std::string m_agreedSjis, m_agreedUtf8;
};

} // namespace platform
