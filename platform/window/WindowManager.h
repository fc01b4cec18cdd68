// Internal: the window manager's state. One lock guards the window tree, the
// queues, activation, focus and capture; no window procedure is ever called
// with it held.
#pragma once

#include "platform/window/Window.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Surface;
}

namespace platform::wm {

struct ThreadQueue;

struct WindowClass {
    WNDCLASS wc{};
    std::string name;
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::map<int, LONG_PTR> extra; // dialog slots (DWLP_*) and other window bytes
    HINSTANCE instance = nullptr;
    std::string text;
    HWND parent = nullptr;      // children only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // z-order, front is the top
    RECT rect{};                // in the parent's client coordinates, or the screen's
    // Where the program or the person last put a top-level window that the platform
    // has since moved onto the desktop (KeepReachable): its placement, so that a
    // position saved from it stays theirs. Empty when the window is where they put it.
    std::optional<POINT> placedAt;
    bool minimized = false;
    bool destroying = false;
    bool destroyed = false;
    HWND lastFocus = nullptr; // the focus a top-level window had when it lost activation
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    // Painting
    RECT update{}; // client coordinates; empty when nothing is invalid
    bool erase = false;
    std::shared_ptr<Surface> surface; // the whole window, frame included
    std::shared_ptr<std::recursive_mutex> surfaceLock;
    // Non-client interaction: which frame button is held down.
    int pressedHit = HTNOWHERE;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    // A child that lets its siblings show through it (a group box, which draws no
    // interior) is composed beneath them.
    bool ComposedBeneath() const { return IsChild() && (exStyle & WS_EX_TRANSPARENT); }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
};

struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

// A mouse or keyboard event waiting for its thread, with the key state of the
// moment it happened.
struct InputEvent {
    MSG msg{};
    int hit = HTCLIENT;           // where a mouse event falls on its window
    std::array<BYTE, 256> keys{}; // key state when it happened
    // A frame gesture decided when the event arrived, carried out by the window's thread.
    UINT_PTR command = 0; // a WM_SYSCOMMAND to post (SC_CLOSE, SC_MINIMIZE, SC_RESTORE)
    bool move = false;    // move the dragged window to moveTo
    POINT moveTo{};
    // The window was found under the pointer (not by the capture or a frame
    // gesture): its thread asks it with WM_NCHITTEST whether it takes the mouse
    // there, and passes the event on beneath the windows that answer HTTRANSPARENT.
    bool hitTest = false;
    std::vector<HWND> passedThrough;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    unsigned long long due;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SentMessage>> inbox;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    int sendDepth = 0;                                  // inside a message sent from another thread
    std::vector<std::shared_ptr<SentMessage>> handling; // those being handled, innermost last
    std::array<BYTE, 256> keys{};                       // the key state this thread has seen
    CreateHook createHook = nullptr;
    void* createHookContext = nullptr;
    bool alive = true;
    bool keepReachable = false; // the desktop changed size: this thread's windows are to be checked
};

// What a thread is doing, for WaitForIdle.
struct Activity {
    bool parked = false;            // waiting, not running
    bool waitingForMessage = false; // in GetMessage
    HWND filterWindow = nullptr;
    UINT filterMin = 0, filterMax = 0;
};

struct State {
    std::mutex lock;
    std::condition_variable idleChanged;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevels;                                 // z-order, front is the top
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by upper-case name
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::unordered_map<DWORD, Activity> activity;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    POINT cursor{0, 0};
    std::array<BYTE, 256> keys{}; // the state of the devices as input arrives
    int screenWidth = 1280;
    int screenHeight = 800;
    unsigned long long nextHandle = 0x10000;
    // Double clicks
    HWND lastDownWindow = nullptr;
    UINT lastDownMessage = 0;
    unsigned long long lastDownTime = 0;
    POINT lastDownPoint{};
    // Dragging a caption, or holding a frame button down
    HWND dragWindow = nullptr;
    POINT dragOffset{};
    HWND pressWindow = nullptr;
    // A change the displays should show.
    unsigned long long generation = 0;
};

State& S();

// Under the lock.
Window* Find(HWND hwnd); // null for unknown or destroyed windows
std::shared_ptr<Window> Hold(HWND hwnd);
ThreadQueue& QueueOf(DWORD threadId); // created when missing
ThreadQueue& CurrentQueue();
void NoteQueueOwner(DWORD threadId); // the calling thread's queue goes when the thread ends
HWND TopLevelOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd); // hwnd itself counts
RECT ClientRectInWindow(const Window& w);    // the client area within the window's own rectangle
POINT ClientOriginOnScreen(HWND hwnd);
void Changed(); // something on screen changed
void NotifyQueue(ThreadQueue& q);
void RaiseTopLevel(HWND hwnd); // to the top of its band, its owned windows above it
// The deepest visible window at a screen point, topmost first, passing through
// (as if they were not there) the windows listed.
HWND WindowAtPoint(POINT screenPoint, const std::vector<HWND>& passThrough = {});
// Where a screen point falls on a window: HTCLIENT, a part of its frame, or
// HTCAPTION on a minimised window's strip; what DefWindowProc answers to WM_NCHITTEST.
int HitTestAt(const Window& w, POINT screenPoint);

// Without the lock.
LRESULT SendInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sent to a top-level window of another thread that loses activation (wParam:
// minimised, lParam: the window that gains it). Its thread handles the whole
// deactivation in one go, as Windows does: WM_NCACTIVATE, WM_ACTIVATE and the
// WM_KILLFOCUS of its focus window, so nothing it posted itself meanwhile is
// taken from its queue before the focus has left.
constexpr UINT WM_PLATFORM_DEACTIVATE = 0x03FE;
LRESULT Deactivate(HWND hwnd, WPARAM minimized, LPARAM gaining);
void Activate(HWND hwnd, int how); // hwnd may be null: nothing active
void MoveFocusAwayFrom(HWND hwnd); // focus inside hwnd goes to its parent
void ActivateNextAfter(HWND hwnd); // when the active window hides or goes
// A child that hides or goes gives the focus to its parent; a top-level window
// that was active hands activation on, and the focus with it.
void GiveUpFocusAndActivation(HWND hwnd, bool wasActive);

// Frame metrics and hit test (Frame.cpp).
RECT FrameInsets(DWORD style, DWORD exStyle);
int FrameHitTest(const Window& w, POINT windowPoint);
void DrawFrame(HDC hdc, const Window& w, bool active); // the non-client area, on the window's surface
constexpr int kMinimizedWidth = 160;
RECT MinimizedStripRect(HWND hwnd); // where a minimised window shows as a caption strip

// Top-level windows kept reachable (Reachable.cpp). A captioned top-level window
// whose caption is not wholly on the desktop is moved onto it, as far as it fits,
// its top-left corner first: when it is shown, and when the desktop changes size.
// The move keeps the window's placement (placedAt).
constexpr UINT SWP_KEEPPLACEMENT = 0x80000000u; // SetWindowPos: a move by the platform
bool CaptionOffScreen(const Window& w);         // under the lock
POINT ReachableOrigin(const RECT& rect, int screenWidth, int screenHeight);
void KeepReachable(HWND hwnd);     // without the lock, on any thread
void RequestKeepReachable();       // under the lock: each thread checks its windows
void KeepThreadWindowsReachable(); // without the lock, on the thread asked

// Input processing on the owning thread (Input.cpp): true when the event is to
// be returned as msg, false when the platform consumed it.
bool ProcessInputEvent(InputEvent& event, MSG* msg);

} // namespace platform::wm
