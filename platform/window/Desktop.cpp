/*
 * Builds the screen picture in two phases. Under the window manager's lock, ComposeDesktop walks
 * the visible top-level windows from the bottom of the z-order up, and CollectChildren adds each
 * one's child tree, giving a flat list of layers. With that lock released, frames are drawn where
 * needed and each surface is copied into the output in list order, so later layers cover earlier
 * ones. Layers hold shared pointers and copied fields instead of Window pointers, so they stay
 * usable if the tree changes between the phases.
 */
#include "platform/window/Desktop.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cstring>

using namespace platform;
using namespace platform::wm;

namespace {

// One window to copy, taken from the tree under the lock and drawn without it.
struct Layer {
    std::shared_ptr<Surface> surface;
    // Held while the surface is drawn on and copied. Null for a strip, whose surface is made for
    // this one composition and shared with nothing else.
    std::shared_ptr<std::recursive_mutex> surfaceLock;
    POINT at;     // where the surface's top-left corner lands on the screen
    // For a child this is already cut by the client area of each ancestor as well as by the
    // screen.
    RECT clip;    // the part of the screen it may cover
    Window frame; // what the frame drawing needs
    bool active;
    bool strip; // a minimised window: its caption alone
};

// Rectangles that don't meet give an empty result, not a negative one: spans 0-10 and 20-30 give
// left 20 and right 10, and right is then raised to 20 for a width of 0.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The frame is drawn from this copy after the lock is gone, so a field that DrawFrame needs has to
// be copied here or it will see the default.
Window FrameCopy(const Window& w) {
    Window copy;
    copy.handle = w.handle;
    copy.style = w.style;
    copy.exStyle = w.exStyle;
    copy.text = w.text;
    copy.rect = w.rect;
    copy.minimized = w.minimized;
    copy.iconBig = w.iconBig;
    copy.iconSmall = w.iconSmall;
    copy.pressedHit = w.pressedHit;
    return copy;
}

// Runs under the lock. parentAt is the screen position of the parent's window corner, while child
// rectangles count from its client corner: a parent at x 100 with a client left of 4 puts a child
// with left 10 at 114.
void CollectChildren(const Window& parent, POINT parentAt, RECT clip, bool active,
                     std::vector<Layer>& layers) {
    const RECT client = ClientRectInWindow(parent);
    const POINT origin{parentAt.x + client.left, parentAt.y + client.top};
    const RECT clientOnScreen{origin.x, origin.y, origin.x + client.right - client.left,
                              origin.y + client.bottom - client.top};
    // Narrowed again at each level of the recursion, so a grandchild can't show outside its parent
    // or its grandparent.
    clip = Intersect(clip, clientOnScreen);
    // Bottom of the z-order first, so the top ends up over it; the children that
    // let their siblings show through (group boxes) go beneath them all.
    std::vector<HWND> order;
    for (HWND child : parent.children) {
        Window* c = Find(child);
        if (c && c->ComposedBeneath()) order.push_back(child);
    }
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        Window* c = Find(*it);
        if (c && !c->ComposedBeneath()) order.push_back(*it);
    }
    for (HWND child : order) {
        Window* c = Find(child);
        // Skipping a hidden child also skips its whole subtree, whatever the descendants' own
        // visible flags say.
        if (!c || !c->Visible()) continue;
        const POINT at{origin.x + c->rect.left, origin.y + c->rect.top};
        const RECT own{at.x, at.y, at.x + c->rect.right - c->rect.left, at.y + c->rect.bottom - c->rect.top};
        layers.push_back(
            {c->surface, c->surfaceLock, at, Intersect(clip, own), FrameCopy(*c), active, false});
        // Recursing right after the child's own layer puts its descendants above it but below the
        // next sibling.
        CollectChildren(*c, at, clip, active, layers);
    }
}

void Blit(Surface& out, const Surface& from, POINT at, RECT clip) {
    clip = Intersect(clip, out.Bounds());
    const RECT own{at.x, at.y, at.x + from.Width(), at.y + from.Height()};
    // Cutting to both surfaces keeps the row pointers below in range. A 100 pixel wide surface at
    // x -20 is read from pixel 20 and gives 80 pixels at x 0.
    clip = Intersect(clip, own);
    const int width = clip.right - clip.left;
    if (width <= 0) return;
    for (int y = clip.top; y < clip.bottom; ++y) {
        std::memcpy(out.Row(y) + clip.left, from.Row(y - at.y) + (clip.left - at.x),
                    static_cast<size_t>(width) * 4);
    }
}

} // namespace

unsigned long long platform::DesktopGeneration() {
    std::lock_guard lock(S().lock);
    return S().generation;
}

void platform::ComposeDesktop(Surface& out) {
    std::vector<Layer> layers;
    int width, height;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        width = s.screenWidth;
        height = s.screenHeight;
        const RECT screen{0, 0, width, height};
        for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
            Window* w = Find(*it);
            if (!w || !w->Visible()) continue;
            const bool active = s.active == w->handle;
            // A minimised window gets a fresh surface of strip size, so its real one is left
            // alone, and its children are not collected.
            if (w->minimized) {
                Window strip = FrameCopy(*w);
                strip.rect = MinimizedStripRect(w->handle);
                const RECT r = strip.rect;
                layers.push_back({std::make_shared<Surface>(r.right - r.left, r.bottom - r.top),
                                  nullptr,
                                  {r.left, r.top},
                                  Intersect(screen, r),
                                  strip,
                                  active,
                                  true});
                continue;
            }
            const POINT at{w->rect.left, w->rect.top};
            layers.push_back(
                {w->surface, w->surfaceLock, at, Intersect(screen, w->rect), FrameCopy(*w), active, false});
            CollectChildren(*w, at, screen, active, layers);
        }
    }
    // A new screenful is made in the desktop's colour; filling it again would be a
    // second pass over memory just faulted in.
    if (out.Width() != width || out.Height() != height) {
        out = Surface(width, height, kDesktopColor);
    } else {
        out.Fill(out.Bounds(), kDesktopColor);
    }
    for (Layer& layer : layers) {
        std::unique_lock<std::recursive_mutex> surfaceLock;
        // Taken for one layer at a time, after the window manager's lock has been released.
        if (layer.surfaceLock) surfaceLock = std::unique_lock(*layer.surfaceLock);
        const RECT insets = FrameInsets(layer.frame.style, layer.frame.exStyle);
        if (layer.strip || insets.left || insets.top || insets.right || insets.bottom) {
            Window frame = layer.frame;
            // The device context starts at the surface's corner, so the frame is drawn from 0,0
            // and not from the window's place on the screen.
            frame.rect = {0, 0, layer.surface->Width(), layer.surface->Height()};
            // A strip shows a caption even if the window's own style has none.
            if (layer.strip) frame.style = (frame.style | WS_CAPTION) & ~WS_MAXIMIZEBOX;
            HDC hdc = CreateSurfaceDC(layer.surface, {0, 0}, frame.rect);
            if (hdc) {
                if (layer.strip) {
                    RECT all = frame.rect;
                    FillRect(hdc, &all, GetSysColorBrush(COLOR_3DFACE));
                }
                DrawFrame(hdc, frame, layer.active);
                DeleteDC(hdc);
            }
        }
        Blit(out, *layer.surface, layer.at, layer.clip);
    }
}
