// Update regions and device contexts of windows. Every window paints into its
// own surface; the region is kept as one rectangle, the union of what was
// invalidated. A window's surface is locked from BeginPaint or GetDC until
// EndPaint or ReleaseDC, so the desktop never copies half a paint.
#include "platform/graphics/DeviceContext.h"
#include "platform/window/WindowManager.h"

#include <algorithm>

using namespace platform;
using namespace platform::wm;

namespace {

std::mutex g_dcsMutex;
std::map<HDC, std::shared_ptr<std::recursive_mutex>> g_windowDCs; // DC -> its window's surface lock

RECT Union(const RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) r = {};
    return r;
}

void InvalidateOne(Window& w, const RECT* rect, bool erase) {
    const RECT client = ClientRectInWindow(w);
    const RECT all{0, 0, client.right - client.left, client.bottom - client.top};
    const RECT area = rect ? Intersect(*rect, all) : all;
    if (area.right <= area.left || area.bottom <= area.top) return;
    w.update = Union(w.update, area);
    if (erase) w.erase = true;
    NotifyQueue(QueueOf(w.threadId));
}

// A DC over the client area of the window's surface, registered so that ReleaseDC or
// EndPaint frees its lock.
HDC OpenWindowDC(HWND hwnd, const RECT* clientClip) {
    std::shared_ptr<Surface> surface;
    std::shared_ptr<std::recursive_mutex> surfaceLock;
    RECT client{};
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return nullptr;
        surface = w->surface;
        surfaceLock = w->surfaceLock;
        client = ClientRectInWindow(*w);
    }
    surfaceLock->lock();
    RECT clip{0, 0, client.right - client.left, client.bottom - client.top};
    if (clientClip) clip = Intersect(clip, *clientClip);
    HDC hdc = CreateSurfaceDC(surface, {client.left, client.top}, clip);
    if (!hdc) {
        surfaceLock->unlock();
        return nullptr;
    }
    std::lock_guard lock(g_dcsMutex);
    g_windowDCs[hdc] = surfaceLock;
    return hdc;
}

bool CloseWindowDC(HDC hdc) {
    std::shared_ptr<std::recursive_mutex> surfaceLock;
    {
        std::lock_guard lock(g_dcsMutex);
        auto it = g_windowDCs.find(hdc);
        if (it == g_windowDCs.end()) return false;
        surfaceLock = it->second;
        g_windowDCs.erase(it);
    }
    DeleteDC(hdc);
    surfaceLock->unlock();
    std::lock_guard lock(S().lock);
    Changed();
    return true;
}

} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    if (!hwnd) {
        for (auto& [h, w] : s.windows) {
            if (!w->destroyed) InvalidateOne(*w, nullptr, erase);
        }
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    InvalidateOne(*w, rect, erase);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    RECT update{};
    bool erase = false;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return nullptr;
        update = w->update;
        erase = w->erase;
        w->update = {};
        w->erase = false;
    }
    HDC hdc = OpenWindowDC(hwnd, &update);
    if (!hdc) return nullptr;
    paint->hdc = hdc;
    paint->rcPaint = update;
    paint->fErase = erase ? !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) : FALSE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    return paint && CloseWindowDC(paint->hdc);
}

HDC GetDC(HWND hwnd) {
    return OpenWindowDC(hwnd, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
    return CloseWindowDC(hdc) ? 1 : 0;
}
