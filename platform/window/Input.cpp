// Input from the display: mouse and keyboard events become the messages a
// Windows program receives, queued to the thread of the window they are for.
// What depends on the window's own thread (activation by a click, the frame's
// gestures: dragging the caption, the minimise and close boxes) happens when
// that thread takes the event from its queue. The window under the mouse is
// the deepest one at the point that takes it there, as its answer to
// WM_NCHITTEST says; WindowFromPoint finds it the same way.
#include "platform/window/Input.h"

#include "platform/core/Sjis.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

using namespace platform;
using namespace platform::wm;

namespace {

constexpr int kDoubleClickDistance = 2; // half of SM_CXDOUBLECLK either way

// Of the presses on a frame only the left button appears, because InjectMouseButton drops the
// others there.
bool IsButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
}

// Works from the key state passed in, so callers must record a press first for its own flag to be
// included.
WPARAM MouseKeys(const std::array<BYTE, 256>& keys) {
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

void Enqueue(HWND hwnd, const InputEvent& event, bool coalesceMoves) {
    auto& s = S();
    Window* w = Find(hwnd);
    if (!w) return;
    auto it = s.queues.find(w->threadId);
    // Input for a thread whose queue is missing or no longer alive is dropped. The caller must
    // hold the lock, as for the other helpers here that read the window tree.
    if (it == s.queues.end() || !it->second->alive) return;
    ThreadQueue& q = *it->second;
    // Only the latest position of a run of moves matters, as on Windows.
    if (coalesceMoves && !q.input.empty() && q.input.back().msg.hwnd == hwnd &&
        q.input.back().msg.message == event.msg.message) {
        q.input.back() = event;
    } else {
        q.input.push_back(event);
    }
    NotifyQueue(q);
}

std::vector<HWND> MinimizedWindows() {
    std::vector<HWND> list;
    for (HWND top : S().topLevels) {
        Window* w = Find(top);
        if (w && w->Visible() && w->minimized) list.push_back(top);
    }
    // Sorted by handle and not by z-order, so raising a window doesn't shuffle the strips.
    std::sort(list.begin(), list.end());
    return list;
}

// The top-level window w in screen coordinates as it is seen: its strip when minimised.
RECT ScreenRectOf(const Window& w) {
    return w.minimized ? MinimizedStripRect(w.handle) : w.rect;
}

bool Listed(const std::vector<HWND>& list, HWND hwnd) {
    return std::find(list.begin(), list.end(), hwnd) != list.end();
}

// The deepest visible window at a point of the window w, given in w's own
// coordinates, passing through the windows listed.
HWND DeepestAt(Window& w, POINT windowPoint, const std::vector<HWND>& passThrough) {
    const RECT client = ClientRectInWindow(w);
    POINT p{windowPoint.x - client.left, windowPoint.y - client.top};
    if (windowPoint.x < client.left || windowPoint.y < client.top || windowPoint.x >= client.right ||
        windowPoint.y >= client.bottom) {
        return w.handle;
    }
    for (HWND child : w.children) {
        Window* c = Find(child);
        if (!c || !c->Visible() || Listed(passThrough, child)) continue;
        if (p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom) {
            return DeepestAt(*c, {p.x - c->rect.left, p.y - c->rect.top}, passThrough);
        }
    }
    return w.handle;
}

bool InsideRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The window under a point and where on it the point falls. Whether the window
// takes the mouse there is for its own thread to ask (PassMouseThrough).
HWND Target(POINT p, int* hit) {
    for (HWND m : MinimizedWindows()) {
        if (InsideRect(MinimizedStripRect(m), p)) {
            *hit = HTCAPTION;
            return m;
        }
    }
    HWND hwnd = WindowAtPoint(p);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    *hit = HitTestAt(*w, p);
    return hwnd;
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    const POINT origin = ClientOriginOnScreen(hwnd);
    return MAKEPOINTLPARAM(screen.x - origin.x, screen.y - origin.y);
}

// Where a press or release on the frame leads: a drag, a held frame button, or a
// command for the window. Decided as the event arrives, so that the events after
// it are routed by it.
void FrameGesture(Window& w, bool down, POINT p, InputEvent& e) {
    auto& s = S();
    if (down) {
        if (e.hit == HTCAPTION && w.minimized) {
            // A strip is restored by the press itself and can't be dragged.
            e.command = SC_RESTORE;
        } else if (e.hit == HTCAPTION && !w.IsChild()) {
            s.dragWindow = w.handle;
            // The pointer's distance from the window's corner stays fixed while dragging: a window
            // at 100,50 pressed at 130,60 has offset 30,10, and with the pointer at 230,160 it
            // goes to 200,150.
            s.dragOffset = {p.x - w.rect.left, p.y - w.rect.top};
        } else if (e.hit == HTCLOSE || e.hit == HTMINBUTTON) {
            w.pressedHit = e.hit;
            s.pressWindow = w.handle;
            // The box is now drawn pushed, so the screen has changed.
            Changed();
        }
        return;
    }
    if (s.dragWindow == w.handle) {
        e.move = true;
        e.moveTo = {p.x - s.dragOffset.x, p.y - s.dragOffset.y};
        s.dragWindow = nullptr;
    }
    if (s.pressWindow == w.handle) {
        const RECT screen = ScreenRectOf(w);
        // The command is given only if the release falls on the box that was pressed; sliding off
        // first cancels it. The box pops up again in both cases.
        if (FrameHitTest(w, {p.x - screen.left, p.y - screen.top}) == w.pressedHit) {
            e.command = w.pressedHit == HTCLOSE ? SC_CLOSE : (w.minimized ? SC_RESTORE : SC_MINIMIZE);
        }
        w.pressedHit = HTNOWHERE;
        s.pressWindow = nullptr;
        Changed();
    }
}

bool IsDoubleClick(UINT m) {
    return m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// The mouse event, found for one window, made the event of the window w beneath
// it, whose hit test answered hit: in w's client coordinates, or on its frame.
// Under the lock; false when w takes no such event.
bool Retarget(InputEvent& e, Window& w, int hit) {
    const POINT p = e.msg.pt;
    UINT message = e.msg.message;
    e.msg.hwnd = w.handle;
    e.hit = hit;
    if (hit == HTCLIENT) {
        // A double click counts only for a class that asks for double clicks.
        if (IsDoubleClick(message) && !(w.cls->wc.style & CS_DBLCLKS))
            message = message - WM_LBUTTONDBLCLK + WM_LBUTTONDOWN;
        e.msg.message = message;
        e.msg.lParam = ClientPoint(w.handle, p);
        return true;
    }
    e.msg.wParam = static_cast<WPARAM>(hit);
    e.msg.lParam = MAKEPOINTLPARAM(p.x, p.y);
    if (message == WM_MOUSEMOVE) {
        e.msg.message = WM_NCMOUSEMOVE;
        return true;
    }
    // The frame answers the left button only.
    const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (!down && message != WM_LBUTTONUP) return false;
    e.msg.message = down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP;
    FrameGesture(w, down, p, e);
    return true;
}

// Asks the window under the pointer with WM_NCHITTEST whether it takes the
// mouse there. A window that answers HTTRANSPARENT (a group box over the
// controls it frames) lets the event through to the window beneath it, whose
// own thread asks that one in turn. True when the event is this thread's to
// deliver; false when nothing beneath takes it, the window that does is
// disabled, or another thread's queue now has it.
bool PassMouseThrough(InputEvent& e) {
    const POINT p = e.msg.pt;
    HWND hwnd = e.msg.hwnd;
    for (;;) {
        {
            std::lock_guard lock(S().lock);
            Window* w = Find(hwnd);
            if (!w) return false;
            if (w->threadId != GetCurrentThreadId()) {
                if (Retarget(e, *w, HitTestAt(*w, p)) && w->Enabled()) Enqueue(hwnd, e, false);
                return false;
            }
        }
        const LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKEPOINTLPARAM(p.x, p.y));
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return false;
        if (hit != HTTRANSPARENT) {
            if (hwnd != e.msg.hwnd && !Retarget(e, *w, static_cast<int>(hit))) return false;
            return w->Enabled();
        }
        e.passedThrough.push_back(hwnd);
        hwnd = WindowAtPoint(p, e.passedThrough);
        if (!hwnd) return false;
    }
}

} // namespace

namespace platform::wm {

RECT MinimizedStripRect(HWND hwnd) {
    auto& s = S();
    const std::vector<HWND> list = MinimizedWindows();
    // A window that isn't among the minimised ones gets the slot after the last.
    const int index = static_cast<int>(std::find(list.begin(), list.end(), hwnd) - list.begin());
    const int height = GetSystemMetrics(SM_CYMINIMIZED);
    // Slots run from the left with two pixels between them: the third strip, index 2, starts at
    // twice kMinimizedWidth plus 4.
    const int x = index * (kMinimizedWidth + 2);
    return {x, s.screenHeight - height, x + kMinimizedWidth, s.screenHeight};
}

// The window under a screen point, topmost first; minimised windows are their caption strip.
HWND WindowAtPoint(POINT point, const std::vector<HWND>& passThrough) {
    auto& s = S();
    for (HWND top : s.topLevels) {
        Window* w = Find(top);
        if (!w || !w->Visible() || Listed(passThrough, top)) continue;
        if (w->minimized) continue;
        if (point.x >= w->rect.left && point.x < w->rect.right && point.y >= w->rect.top &&
            point.y < w->rect.bottom) {
            return DeepestAt(*w, {point.x - w->rect.left, point.y - w->rect.top}, passThrough);
        }
    }
    return nullptr;
}

int HitTestAt(const Window& w, POINT p) {
    if (w.minimized) return InsideRect(MinimizedStripRect(w.handle), p) ? HTCAPTION : HTNOWHERE;
    RECT screen = w.rect;
    if (w.IsChild()) {
        const POINT origin = ClientOriginOnScreen(w.parent);
        OffsetRect(&screen, origin.x, origin.y);
    }
    return FrameHitTest(w, {p.x - screen.left, p.y - screen.top});
}

bool ProcessInputEvent(InputEvent& event, MSG* msg) {
    if (event.hitTest && !PassMouseThrough(event)) return false;
    const HWND hwnd = event.msg.hwnd;
    const UINT message = event.msg.message;
    HWND top;
    bool active;
    {
        std::lock_guard lock(S().lock);
        if (!Find(hwnd)) return false;
        top = TopLevelOf(hwnd);
        active = S().active == top;
        S().cursor = event.msg.pt;
    }
    if (IsButtonDown(message)) {
        if (!active) {
            const LRESULT how =
                SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                            MAKELPARAM(static_cast<WORD>(event.hit), static_cast<WORD>(message)));
            if ((how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) && IsWindowEnabled(top)) {
                bool minimized;
                {
                    std::lock_guard lock(S().lock);
                    minimized = Find(top) && Find(top)->minimized;
                }
                if (!minimized) Activate(top, WA_CLICKACTIVE);
            }
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return false;
        } else {
            std::lock_guard lock(S().lock);
            RaiseTopLevel(top);
        }
    }
    if (event.hit == HTCLIENT) {
        *msg = event.msg;
        return true;
    }

    // The frame's own gestures, decided when the event arrived.
    if (event.move)
        SetWindowPos(hwnd, nullptr, event.moveTo.x, event.moveTo.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (event.command)
        PostMessage(hwnd, WM_SYSCOMMAND, event.command, MAKEPOINTLPARAM(event.msg.pt.x, event.msg.pt.y));
    return false;
}

} // namespace platform::wm

namespace platform {

void SetScreenSize(int width, int height) {
    std::lock_guard lock(S().lock);
    auto& s = S();
    // Compared after the lower limit of 1 is applied, so asking for 0 twice counts as one resize
    // at most.
    const bool resized = s.screenWidth != std::max(1, width) || s.screenHeight != std::max(1, height);
    s.screenWidth = std::max(1, width);
    s.screenHeight = std::max(1, height);
    if (resized) RequestKeepReachable();
    Changed();
}

void InjectMouseMove(int x, int y) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    s.cursor = {x, y};
    InputEvent e;
    e.keys = s.keys;
    int hit = HTCLIENT;
    HWND hwnd;
    if (s.dragWindow) {
        hwnd = s.dragWindow;
        hit = HTCAPTION;
    } else if (s.capture) {
        hwnd = s.capture;
    } else {
        hwnd = Target({x, y}, &hit);
    }
    Window* w = Find(hwnd);
    if (!w) return;
    // A disabled child under the pointer may still let it through to the window
    // beneath; its thread decides.
    e.hitTest = !s.dragWindow && !s.capture && hit == HTCLIENT;
    if (!w->Enabled() && !(e.hitTest && w->IsChild())) return;
    e.hit = hit;
    if (s.dragWindow == hwnd) {
        e.move = true;
        e.moveTo = {x - s.dragOffset.x, y - s.dragOffset.y};
    }
    if (hit == HTCLIENT) {
        e.msg = MSG{hwnd, WM_MOUSEMOVE, MouseKeys(s.keys), ClientPoint(hwnd, {x, y}), GetTickCount(), {x, y}};
    } else {
        e.msg = MSG{hwnd,           WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKEPOINTLPARAM(x, y),
                    GetTickCount(), {x, y}};
    }
    Enqueue(hwnd, e, true);
}

void InjectMouseButton(int button, bool down, int x, int y) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    s.cursor = {x, y};
    static const int keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT doubles[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    if (button < 0 || button > 2) return;
    s.keys[keys[button]] = down ? 0x80 : 0;

    int hit = HTCLIENT;
    HWND hwnd = nullptr;
    bool underPointer = false;
    if (s.dragWindow) {
        hwnd = s.dragWindow;
        hit = HTCAPTION;
    } else if (s.capture) {
        hwnd = s.capture;
    } else {
        hwnd = Target({x, y}, &hit);
        underPointer = true;
        // A press on a frame button is finished where it started.
        if (!down && s.pressWindow && Find(s.pressWindow)) {
            hwnd = s.pressWindow;
            hit = Find(hwnd)->pressedHit;
            underPointer = false;
        }
    }
    Window* w = Find(hwnd);
    if (!w) return;
    InputEvent e;
    e.keys = s.keys;
    e.hit = hit;
    e.hitTest = underPointer && hit == HTCLIENT;
    // Disabled windows take no input; a disabled child under the pointer may
    // still let it through to the window beneath, which its thread decides.
    const bool enabled = w->Enabled();
    if (!enabled && !(e.hitTest && w->IsChild())) return;
    const unsigned long long now = ClockNow();
    UINT message = down ? downs[button] : ups[button];
    if (hit == HTCLIENT && down && enabled) {
        const bool wantsDouble = (w->cls->wc.style & CS_DBLCLKS) != 0;
        if (wantsDouble && s.lastDownWindow == hwnd && s.lastDownMessage == message &&
            now - s.lastDownTime <= GetDoubleClickTime() &&
            std::abs(x - s.lastDownPoint.x) <= kDoubleClickDistance &&
            std::abs(y - s.lastDownPoint.y) <= kDoubleClickDistance) {
            s.lastDownWindow = nullptr; // a third press starts again
            message = doubles[button];
        } else {
            s.lastDownWindow = hwnd;
            s.lastDownMessage = message;
            s.lastDownTime = now;
            s.lastDownPoint = {x, y};
        }
    }
    if (hit == HTCLIENT) {
        e.msg =
            MSG{hwnd, message, MouseKeys(s.keys), ClientPoint(hwnd, {x, y}), static_cast<DWORD>(now), {x, y}};
    } else {
        if (button != 0) return; // the frame answers the left button only
        e.msg = MSG{hwnd,
                    static_cast<UINT>(down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP),
                    static_cast<WPARAM>(hit),
                    MAKEPOINTLPARAM(x, y),
                    static_cast<DWORD>(now),
                    {x, y}};
        FrameGesture(*w, down, {x, y}, e);
    }
    Enqueue(hwnd, e, false);
}

void InjectKey(int virtualKey, bool down) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    BYTE& state = s.keys[virtualKey & 0xFF];
    const bool wasDown = (state & 0x80) != 0;
    if (down) {
        // Only a real press flips the toggle, not a repeat while held. Starting from 0, a press
        // gives 0x81, the release 0x01, and the next press 0x80.
        if (!wasDown) state ^= 1; // the toggle flips with each press
        state |= 0x80;
    } else {
        state &= ~0x80;
    }
    // Without a focus, keys go to the active window.
    HWND hwnd = s.focus ? s.focus : s.active;
    Window* w = Find(hwnd);
    if (!w || !w->Enabled()) return;
    InputEvent e;
    e.keys = s.keys;
    LPARAM lParam = 1 | (wasDown ? (1 << 30) : 0);
    // Bit 30 says the key was down before, bit 31 that it is being released, and the low bits hold
    // a repeat count of 1. A first press gives 1, a repeat 0x40000001, and a release has
    // 0xC0000001 in its low 32 bits.
    if (!down) lParam |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    e.msg = MSG{hwnd,
                static_cast<UINT>(down ? WM_KEYDOWN : WM_KEYUP),
                static_cast<WPARAM>(virtualKey & 0xFF),
                lParam,
                GetTickCount(),
                s.cursor};
    Enqueue(hwnd, e, false);
}

namespace {

// Typed characters as messages to the focus window, in order.
void EnqueueCharacters(const std::vector<std::pair<UINT, WPARAM>>& messages) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    HWND hwnd = s.focus ? s.focus : s.active;
    if (!Find(hwnd) || !Find(hwnd)->Enabled()) return;
    for (const auto& [message, wParam] : messages) {
        InputEvent e;
        e.keys = s.keys;
        e.msg = MSG{hwnd, message, wParam, 1, GetTickCount(), s.cursor};
        Enqueue(hwnd, e, false);
    }
}

void AddBytes(std::vector<std::pair<UINT, WPARAM>>& messages, std::string_view sjis) {
    // One byte a message: a two-byte character as its lead byte, then its trail byte.
    for (char c : sjis) messages.emplace_back(WM_CHAR, static_cast<WPARAM>(static_cast<BYTE>(c)));
}

std::atomic<BeepListener> g_beepListener{nullptr};

} // namespace

void InjectText(const char* sjis) {
    if (!sjis) return;
    std::vector<std::pair<UINT, WPARAM>> messages;
    AddBytes(messages, sjis);
    EnqueueCharacters(messages);
}

void InjectTypedText(const char* utf8) {
    if (!utf8) return;
    std::vector<std::pair<UINT, WPARAM>> messages;
    for (const TypedCharacter& typed : SplitTypedText(utf8)) {
        if (typed.sjis.empty()) {
            messages.emplace_back(WM_UNICHAR, static_cast<WPARAM>(typed.codePoint));
        } else {
            AddBytes(messages, typed.sjis);
        }
    }
    EnqueueCharacters(messages);
}

void SetBeepListener(BeepListener listener) {
    g_beepListener = listener;
}

} // namespace platform

BOOL MessageBeep(UINT type) {
    if (platform::BeepListener listener = platform::g_beepListener) listener(type);
    return TRUE;
}

// Each window found is asked, as the mouse's own hit testing asks it: one that
// answers WM_NCHITTEST with HTTRANSPARENT lets the point through to the window
// beneath it.
HWND WindowFromPoint(POINT point) {
    std::vector<HWND> passedThrough;
    for (;;) {
        HWND hwnd;
        {
            std::lock_guard lock(S().lock);
            hwnd = WindowAtPoint(point, passedThrough);
        }
        if (!hwnd) return nullptr;
        if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKEPOINTLPARAM(point.x, point.y)) != HTTRANSPARENT)
            return hwnd;
        passedThrough.push_back(hwnd);
    }
}
