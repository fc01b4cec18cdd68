// Activation, focus, capture, showing and enabling, in the Windows message order:
// WM_ACTIVATE (inactive) to the window that loses activation, WM_ACTIVATE to the
// one that gains it (whose default handling moves the focus), then WM_KILLFOCUS
// to the old focus and WM_SETFOCUS to the new.
#include "platform/window/WindowManager.h"

#include <algorithm>

using namespace platform;
using namespace platform::wm;

namespace {

// Reads window fields, so call it under the lock. Being minimised doesn't count against a window
// here; callers that care test it themselves.
bool CanBeActive(const Window& w) {
    return !w.IsChild() && w.Visible() && w.Enabled() && !w.destroying;
}

} // namespace

namespace platform::wm {

// The new state is stored under the lock and the messages go out after it is released, because
// handlers run window code that may call back in here. A null hwnd leaves no window active.
// Whether the window is visible or enabled is for the caller to check.
void Activate(HWND hwnd, int how) {
    HWND old;
    bool oldMinimized = false, newMinimized = false;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        if (hwnd && !Find(hwnd)) return;
        old = s.active;
        // This also ends the recursion when a handler activates the window that is already
        // becoming active.
        if (old == hwnd) return;
        s.active = hwnd;
        // Read before any handler can change it; it becomes the high word of WM_ACTIVATE's wParam.
        if (Window* o = Find(old)) oldMinimized = o->minimized;
        if (Window* n = Find(hwnd)) newMinimized = n->minimized;
        if (hwnd) RaiseTopLevel(hwnd);
        Changed();
    }
    if (old && IsWindow(old)) {
        if (GetWindowThreadProcessId(old, nullptr) == GetCurrentThreadId()) {
            SendInternal(old, WM_NCACTIVATE, FALSE, 0);
            SendInternal(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized),
                         reinterpret_cast<LPARAM>(hwnd));
        } else {
            // A window of another thread gets one message, carrying the two values that Deactivate
            // takes.
            SendInternal(old, WM_PLATFORM_DEACTIVATE, oldMinimized, reinterpret_cast<LPARAM>(hwnd));
        }
    }
    if (hwnd) {
        SendInternal(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendInternal(hwnd, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), newMinimized),
                     reinterpret_cast<LPARAM>(old));
    } else {
        // No window receives an activating WM_ACTIVATE that could move the focus, so it is dropped
        // here.
        SetFocus(nullptr);
    }
}

// Sends the losing window its messages and then clears the focus if it is still inside. The focus
// is read after the messages, since their handlers may have moved it.
LRESULT Deactivate(HWND hwnd, WPARAM minimized, LPARAM gaining) {
    SendInternal(hwnd, WM_NCACTIVATE, FALSE, 0);
    SendInternal(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), gaining);
    bool focusInside;
    {
        std::lock_guard lock(S().lock);
        focusInside = S().focus && (S().focus == hwnd || IsDescendant(hwnd, S().focus));
    }
    if (focusInside) SetFocus(nullptr);
    return 0;
}

// Focus held inside a child goes to its parent, focus inside a top-level window goes to nobody,
// and focus held elsewhere is left alone. SetFocus is called after the lock is released because it
// sends messages.
void MoveFocusAwayFrom(HWND hwnd) {
    HWND target = nullptr;
    bool inside = false;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return;
        inside = S().focus && IsDescendant(hwnd, S().focus);
        if (inside && w->IsChild()) target = w->parent;
    }
    if (inside) SetFocus(target);
}

// wasActive comes from the caller, who read it before sending messages that could have changed the
// active window.
void GiveUpFocusAndActivation(HWND hwnd, bool wasActive) {
    bool child;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return;
        child = w->IsChild();
    }
    if (child) {
        MoveFocusAwayFrom(hwnd); // to the parent, at once
        return;
    }
    // Activation goes first so that the next window can take the focus itself. Clearing the focus
    // beforehand would send an extra change to nobody; it is cleared below if it is still inside.
    if (wasActive) ActivateNextAfter(hwnd);
    bool stillInside;
    {
        std::lock_guard lock(S().lock);
        stillInside = S().focus && IsDescendant(hwnd, S().focus);
    }
    if (stillInside) SetFocus(nullptr);
}

// The owner when it can take it, else the topmost other window that can.
void ActivateNextAfter(HWND hwnd) {
    HWND next = nullptr;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        Window* w = Find(hwnd);
        if (w && w->owner) {
            Window* owner = Find(w->owner);
            if (owner && CanBeActive(*owner) && !owner->minimized) next = owner->handle;
        }
        if (!next) {
            // The list runs from the topmost window down, so the first match is the frontmost
            // candidate.
            for (HWND top : s.topLevels) {
                Window* t = Find(top);
                if (top != hwnd && t && CanBeActive(*t) && !t->minimized && !IsDescendant(hwnd, top)) {
                    next = top;
                    break;
                }
            }
        }
    }
    // With no candidate, next is null, which leaves nothing active and clears the focus.
    Activate(next, WA_ACTIVE);
}

} // namespace platform::wm

// Stored where the window's default activation handling looks for the focus to restore.
void platform::SetFocusOnActivation(HWND topLevel, HWND control) {
    std::lock_guard lock(S().lock);
    Window* w = Find(topLevel);
    // Unless both windows exist and the control lies inside the top-level window, the stored value
    // stays as it was. The focus itself doesn't move now.
    if (w && !w->IsChild() && Find(control) && IsDescendant(topLevel, control)) w->lastFocus = control;
}

// Null can mean a refusal or that nothing was active before, which is why SetForegroundWindow also
// checks GetActiveWindow.
HWND SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w || w->IsChild() || !w->Enabled()) return nullptr;
    }
    Activate(hwnd, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    std::lock_guard lock(S().lock);
    return S().active;
}

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
    if (!info) return FALSE;
    auto& s = S();
    std::lock_guard lock(s.lock);
    // Gives null for a window that is gone or belongs to another thread, so the fields below
    // report what the asked thread owns.
    auto ofThread = [&](HWND hwnd) {
        Window* w = Find(hwnd);
        return w && w->threadId == threadId ? w : nullptr;
    };
    info->flags = 0;
    info->hwndActive = ofThread(s.active) ? s.active : nullptr;
    // There is one active window for all threads, so a thread that doesn't own it gets an answer
    // worked out from the z-order. Focus and capture have no such fallback and come back null.
    if (!info->hwndActive) {
        // Activation raises a window, so the frontmost is the one last active; the
        // always-on-top ones (tooltips) are never active.
        for (HWND top : s.topLevels) {
            Window* w = ofThread(top);
            if (w && CanBeActive(*w) && !w->minimized && !(w->exStyle & WS_EX_TOPMOST)) {
                info->hwndActive = top;
                break;
            }
        }
    }
    info->hwndFocus = ofThread(s.focus) ? s.focus : nullptr;
    info->hwndCapture = ofThread(s.capture) ? s.capture : nullptr;
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    HWND top = GetAncestorTopLevel(hwnd);
    if (!top) return FALSE;
    bool restore = false;
    {
        std::lock_guard lock(S().lock);
        restore = Find(top)->minimized;
    }
    if (restore) ShowWindow(top, SW_RESTORE);
    // Restoring may already have activated the window. Activate returns early for the active
    // window without raising it, so it is raised here.
    if (GetActiveWindow() == top) {
        std::lock_guard lock(S().lock);
        RaiseTopLevel(top);
        return TRUE;
    }
    return SetActiveWindow(top) || GetActiveWindow() == top;
}

// Takes the lock anew for each step, because activation and WM_KILLFOCUS run handlers that can
// move the focus or destroy windows in between.
HWND SetFocus(HWND hwnd) {
    HWND old;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        old = s.focus;
        if (hwnd) {
            Window* w = Find(hwnd);
            // Refused before the activation below, so a failed call on a disabled window doesn't
            // bring its top-level window forward.
            if (!w || !w->Enabled()) return nullptr;
        }
    }
    if (hwnd) {
        // Focusing a window of an inactive top-level window activates that first.
        HWND top = GetAncestorTopLevel(hwnd);
        if (top && GetActiveWindow() != top) Activate(top, WA_ACTIVE);
    }
    {
        std::lock_guard lock(S().lock);
        if (hwnd && !Find(hwnd)) return nullptr;
        // Read again because activation may have moved the focus. If it already went to hwnd, the
        // messages have been sent and must not be repeated.
        old = S().focus;
        if (old == hwnd) return old;
        S().focus = hwnd;
        Changed();
    }
    // The focus is stored first, so a handler that calls GetFocus here sees the new window.
    if (old && IsWindow(old)) SendInternal(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    bool stillThere;
    {
        std::lock_guard lock(S().lock);
        // If the WM_KILLFOCUS handler gave the focus to another window, sending WM_SETFOCUS here
        // would tell hwnd it has a focus it no longer holds.
        stillThere = hwnd && S().focus == hwnd && Find(hwnd);
    }
    if (stillThere) SendInternal(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard lock(S().lock);
    return S().focus;
}

// An unknown window leaves the capture as it was. Capturing again for the same window sends no
// message.
HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        std::lock_guard lock(S().lock);
        if (!Find(hwnd)) return nullptr;
        old = S().capture;
        S().capture = hwnd;
    }
    if (old && old != hwnd) SendInternal(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Succeeds even when nothing was captured. The zero lParam tells the old holder that no window
// gains the capture.
BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard lock(S().lock);
        old = S().capture;
        S().capture = nullptr;
    }
    if (old) SendInternal(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard lock(S().lock);
    return S().capture;
}

// The key state as the calling thread has seen it with its input, or as the
// devices are for a thread without a queue.
SHORT GetKeyState(int virtualKey) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    const BYTE state = s.queues.count(GetCurrentThreadId()) ? CurrentQueue().keys[virtualKey & 0xFF]
                                                            : s.keys[virtualKey & 0xFF];
    // Bit 7 of the stored state is down and bit 0 is the toggle: 0x81 becomes 0x8001, which is
    // negative as a SHORT, and 0x01 becomes 1.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    std::lock_guard lock(S().lock);
    *point = S().cursor;
    return TRUE;
}

UINT GetDoubleClickTime() {
    // In milliseconds; InjectMouseButton compares the time between two presses with it.
    return 500;
}

// The result says whether the window was visible before, not whether the command worked, so
// showing a hidden window gives FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
    bool wasVisible, child, wasMinimized;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        wasVisible = w->Visible();
        child = w->IsChild();
        wasMinimized = w->minimized;
    }
    switch (command) {
    case SW_HIDE: {
        if (!wasVisible) return FALSE;
        bool wasActive;
        {
            std::lock_guard lock(S().lock);
            Window* w = Find(hwnd);
            w->style &= ~WS_VISIBLE;
            // Noted before WM_SHOWWINDOW goes out, as its handler may change the active window.
            wasActive = !child && S().active == hwnd;
            Changed();
        }
        SendInternal(hwnd, WM_SHOWWINDOW, FALSE, 0);
        GiveUpFocusAndActivation(hwnd, wasActive); // a hidden child gives the focus to its parent at once
        return TRUE;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        if (child) return wasVisible;
        bool wasActive;
        {
            std::lock_guard lock(S().lock);
            Window* w = Find(hwnd);
            w->minimized = true;
            // A minimised window keeps WS_VISIBLE, since the desktop draws its strip only for
            // visible windows. The minimized flag and WS_MINIMIZE are set together here and
            // cleared together on restoring.
            w->style |= WS_VISIBLE | WS_MINIMIZE;
            wasActive = S().active == hwnd;
            Changed();
        }
        if (!wasVisible) SendInternal(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // SW_SHOWMINNOACTIVE leaves activation and focus where they are.
        if (wasActive && command != SW_SHOWMINNOACTIVE) GiveUpFocusAndActivation(hwnd, true);
        return wasVisible;
    }
    default:
        break;
    }

    // The showing commands. A window that appears, or comes back from its strip, is
    // brought onto the desktop first when its caption lies off it.
    const bool restoring = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOW;
    if (!child && (!wasVisible || (wasMinimized && restoring))) KeepReachable(hwnd);
    bool restored = false;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        if (restoring && w->minimized) {
            w->minimized = false;
            w->style &= ~WS_MINIMIZE;
            restored = true;
        }
        if (!wasVisible || restored) {
            w->style |= WS_VISIBLE;
            const RECT client = ClientRectInWindow(*w);
            // Marks the whole client area for painting, in coordinates that start at its own
            // corner: a client from 4 to 204 in the window gives 0 to 200. The owning thread's
            // queue is then notified.
            w->update = {0, 0, client.right - client.left, client.bottom - client.top};
            w->erase = true;
            NotifyQueue(QueueOf(w->threadId));
            Changed();
        }
    }
    if (!wasVisible) SendInternal(hwnd, WM_SHOWWINDOW, TRUE, 0);
    // Commands outside this list that get this far, such as SW_SHOWNA, show the window without
    // activating it.
    const bool activates = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                           command == SW_SHOWMAXIMIZED;
    if (!child && activates) {
        bool enabled;
        {
            std::lock_guard lock(S().lock);
            Window* w = Find(hwnd);
            // Looked up afresh, because the WM_SHOWWINDOW handler may have disabled or destroyed
            // the window.
            enabled = w && w->Enabled();
        }
        if (enabled) Activate(hwnd, WA_ACTIVE);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard lock(S().lock);
    // One hidden ancestor is enough to make the window invisible. The climb stops at the top-level
    // window and doesn't go on to its owner.
    for (Window* w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        if (!w->Visible()) return FALSE;
    }
    return Find(hwnd) != nullptr;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    return w && w->minimized;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        wasDisabled = !w->Enabled();
        // Already in the wanted state, so no message is sent: enabling an enabled window compares
        // false with false and returns FALSE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
        // As on Windows nothing is repainted here: each control repaints itself on
        // the WM_ENABLE below, and a top-level window looks the same either way.
        Changed();
    }
    if (!enable) {
        // Done after WS_DISABLED is set, when SetFocus already refuses this window, and before
        // WM_ENABLE tells it of the change.
        MoveFocusAwayFrom(hwnd);
        bool capture;
        {
            std::lock_guard lock(S().lock);
            // Mouse capture overrides the window under the pointer, so one held inside the
            // disabled window would keep mouse input from reaching others.
            capture = S().capture && IsDescendant(hwnd, S().capture);
        }
        if (capture) ReleaseCapture();
    }
    SendInternal(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    return w && w->Enabled();
}
