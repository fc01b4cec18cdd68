// Top-level windows kept reachable. A window put where the desktop does not reach
// (a position saved on a larger screen or at another scale, a desktop made smaller)
// could be neither seen nor dragged back, since only its caption moves it. So a
// captioned window whose caption is not wholly on the desktop is moved onto it when
// it is shown and when the desktop changes size. Its placement stays where it was
// put: a position saved from it is the one the program or the person chose.
#include "platform/window/WindowManager.h"

#include <algorithm>

namespace platform::wm {

bool CaptionOffScreen(const Window& w) {
    if (w.IsChild() || (w.style & WS_CAPTION) != WS_CAPTION) return false;
    const auto& s = S();
    const LONG captionBottom = w.rect.top + FrameInsets(w.style, w.exStyle).top;
    return w.rect.left < 0 || w.rect.top < 0 || w.rect.right > s.screenWidth ||
           captionBottom > s.screenHeight;
}

// On the desktop as far as it fits; a window larger than the desktop keeps its
// top-left corner, where its caption, icon and title are, on it.
POINT ReachableOrigin(const RECT& rect, int screenWidth, int screenHeight) {
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    return POINT{std::max<LONG>(0, std::min<LONG>(rect.left, screenWidth - width)),
                 std::max<LONG>(0, std::min<LONG>(rect.top, screenHeight - height))};
}

void KeepReachable(HWND hwnd) {
    POINT to;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        Window* w = Find(hwnd);
        if (!w || !CaptionOffScreen(*w)) return;
        to = ReachableOrigin(w->rect, s.screenWidth, s.screenHeight);
        if (to.x == w->rect.left && to.y == w->rect.top) return;
    }
    SetWindowPos(hwnd, nullptr, to.x, to.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_KEEPPLACEMENT);
}

// Each window moves on its own thread, as a move by the person does: the display
// that changed the desktop's size never waits for a window's thread.
void RequestKeepReachable() {
    auto& s = S();
    for (HWND top : s.topLevels) {
        Window* w = Find(top);
        if (!w || !w->Visible() || w->minimized || !CaptionOffScreen(*w)) continue;
        auto it = s.queues.find(w->threadId);
        if (it == s.queues.end() || !it->second->alive) continue;
        it->second->keepReachable = true;
        NotifyQueue(*it->second);
    }
}

// A minimised window is left alone: its strip is on the desktop, and it is checked
// again when it is restored.
void KeepThreadWindowsReachable() {
    std::vector<HWND> windows;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        const DWORD self = GetCurrentThreadId();
        for (HWND top : s.topLevels) {
            const Window* w = Find(top);
            if (w && w->threadId == self && w->Visible() && !w->minimized) windows.push_back(top);
        }
    }
    for (HWND hwnd : windows) KeepReachable(hwnd);
}

} // namespace platform::wm
