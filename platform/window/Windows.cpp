// Window classes, creation and destruction, properties, relations and geometry.
#include "platform/graphics/Surface.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace platform::wm {

State& S() {
    static State* state = new State; // lives to the very end: threads may still run at exit
    return *state;
}

Window* Find(HWND hwnd) {
    auto& s = S();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

std::shared_ptr<Window> Hold(HWND hwnd) {
    auto& s = S();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end() || it->second->destroyed) return nullptr;
    return it->second;
}

ThreadQueue& QueueOf(DWORD threadId) {
    auto& s = S();
    auto& q = s.queues[threadId];
    if (!q) {
        q = std::make_shared<ThreadQueue>();
        q->threadId = threadId;
        s.activity.try_emplace(threadId);
    }
    return *q;
}

ThreadQueue& CurrentQueue() {
    ThreadQueue& q = QueueOf(GetCurrentThreadId());
    NoteQueueOwner(q.threadId);
    return q;
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->IsChild()) {
        Window* parent = Find(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w ? w->handle : nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

RECT ClientRectInWindow(const Window& w) {
    const RECT insets = FrameInsets(w.style, w.exStyle);
    RECT r{insets.left, insets.top, (w.rect.right - w.rect.left) - insets.right,
           (w.rect.bottom - w.rect.top) - insets.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

POINT ClientOriginOnScreen(HWND hwnd) {
    POINT origin{0, 0};
    for (Window* w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        const RECT client = ClientRectInWindow(*w);
        origin.x += w->rect.left + client.left;
        origin.y += w->rect.top + client.top;
        if (!w->IsChild()) break;
    }
    return origin;
}

void Changed() {
    ++S().generation;
}

void NotifyQueue(ThreadQueue& q) {
    q.wake.notify_all();
}

namespace {

std::string UpperName(LPCSTR name) {
    std::string upper = name ? name : "";
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool IsTopmost(const Window& w) {
    return (w.exStyle & WS_EX_TOPMOST) != 0;
}

// Top-level windows: the topmost band first, then the rest; an owned window
// always stands above its owner.
void InsertTopLevel(HWND hwnd) {
    auto& s = S();
    Window* w = Find(hwnd);
    auto& list = s.topLevels;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    auto pos = list.begin();
    if (!IsTopmost(*w)) {
        while (pos != list.end() && Find(*pos) && IsTopmost(*Find(*pos))) ++pos;
    }
    list.insert(pos, hwnd);
}

void AllocateSurface(Window& w) {
    const int width = std::max<LONG>(0, w.rect.right - w.rect.left);
    const int height = std::max<LONG>(0, w.rect.bottom - w.rect.top);
    w.surface = std::make_shared<Surface>(width, height);
    w.surfaceLock = std::make_shared<std::recursive_mutex>();
}

// A surface lock is never taken under the window manager's lock (a painter holds
// its surface and then asks the window manager), so a resize happens after it.
void ResizeSurface(const std::shared_ptr<Surface>& surface, const std::shared_ptr<std::recursive_mutex>& lock,
                   int width, int height) {
    std::lock_guard surfaceLock(*lock);
    surface->Resize(std::max(0, width), std::max(0, height));
}

void InvalidateAll(Window& w) {
    const RECT client = ClientRectInWindow(w);
    w.update = {0, 0, client.right - client.left, client.bottom - client.top};
    w.erase = true;
}

} // namespace

void RaiseTopLevel(HWND hwnd) {
    auto& s = S();
    Window* w = Find(hwnd);
    if (!w || w->IsChild()) return;
    // The owner chain comes up first, so that the owned windows end above it.
    std::vector<HWND> chain;
    for (Window* o = w; o; o = o->owner ? Find(o->owner) : nullptr) chain.push_back(o->handle);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) InsertTopLevel(*it);
    // Windows owned by hwnd (directly or not) stay above it, in their order.
    std::vector<HWND> owned;
    for (HWND top : s.topLevels) {
        if (top != hwnd) {
            for (Window* o = Find(top); o && o->owner; o = Find(o->owner)) {
                if (o->owner == hwnd) {
                    owned.push_back(top);
                    break;
                }
            }
        }
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) InsertTopLevel(*it);
    Changed();
}

} // namespace platform::wm

using namespace platform;
using namespace platform::wm;

namespace {

thread_local bool t_inCreateHook = false;

LRESULT NoWindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void DestroyTree(HWND hwnd);

} // namespace

void platform::SetThreadCreateHook(CreateHook hook, void* context) {
    std::lock_guard lock(S().lock);
    ThreadQueue& q = CurrentQueue();
    q.createHook = hook;
    q.createHookContext = context;
}

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return FALSE;
    auto& s = S();
    std::lock_guard lock(s.lock);
    const std::string key = UpperName(wc->lpszClassName);
    if (s.classes.count(key)) return FALSE;
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *wc;
    cls->name = wc->lpszClassName;
    cls->wc.lpszClassName = nullptr; // the name lives in cls->name
    cls->wc.lpszMenuName = nullptr;
    if (!cls->wc.lpfnWndProc) cls->wc.lpfnWndProc = NoWindowProc;
    s.classes.emplace(key, std::move(cls));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    auto it = s.classes.find(UpperName(className));
    if (it == s.classes.end()) return FALSE;
    if (wc) {
        *wc = it->second->wc;
        wc->lpszClassName = it->second->name.c_str();
    }
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    const std::string& name = w->cls->name;
    const int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

#define CW_USEDEFAULT_VALUE (static_cast<int>(0x80000000))

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    auto& s = S();
    HWND hwnd;
    CreateHook hook = nullptr;
    void* hookContext = nullptr;
    {
        std::unique_lock lock(s.lock);
        auto it = s.classes.find(UpperName(className));
        if (it == s.classes.end()) return nullptr;
        if ((style & WS_CHILD) && !Find(parent)) return nullptr;
        auto w = std::make_shared<Window>();
        hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(s.nextHandle += 4));
        w->handle = hwnd;
        w->threadId = GetCurrentThreadId();
        w->cls = it->second;
        w->proc = w->cls->wc.lpfnWndProc;
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->instance = instance;
        w->text = windowName ? windowName : "";
        if (style & WS_CHILD) {
            w->parent = parent;
            w->id = reinterpret_cast<LONG_PTR>(menuOrId);
        } else if (parent) {
            w->owner = TopLevelOf(parent);
        }
        if (x == CW_USEDEFAULT_VALUE) x = y = 32;
        if (width == CW_USEDEFAULT_VALUE) width = height = 320;
        w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
        AllocateSurface(*w);
        InvalidateAll(*w);
        s.windows.emplace(hwnd, w);
        if (w->IsChild()) {
            Find(parent)->children.push_back(hwnd); // new children go to the bottom
        } else {
            InsertTopLevel(hwnd);
        }
        ThreadQueue& q = CurrentQueue();
        hook = q.createHook;
        hookContext = q.createHookContext;
    }
    if (hook && !t_inCreateHook) {
        t_inCreateHook = true;
        hook(hwnd, hookContext);
        t_inCreateHook = false;
    }

    CREATESTRUCT cs{param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard lock(S().lock);
    return Find(hwnd) != nullptr;
}

namespace {

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void DestroyTree(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w || w->destroying) return;
        w->destroying = true;
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(S().lock);
        if (Window* w = Find(hwnd)) children = w->children;
    }
    for (HWND child : children) DestroyTree(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    auto& s = S();
    std::lock_guard lock(s.lock);
    auto held = Hold(hwnd);
    if (!held) return;
    held->destroyed = true;
    if (held->IsChild()) {
        if (Window* parent = Find(held->parent)) {
            auto& list = parent->children;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        }
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), hwnd), s.topLevels.end());
    }
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.active == hwnd) s.active = nullptr;
    if (s.dragWindow == hwnd) s.dragWindow = nullptr;
    if (s.pressWindow == hwnd) s.pressWindow = nullptr;
    if (s.lastDownWindow == hwnd) s.lastDownWindow = nullptr;
    ThreadQueue& q = QueueOf(held->threadId);
    std::erase_if(q.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    s.windows.erase(hwnd); // the record lives on while a dispatch still holds it
    Changed();
}

} // namespace

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    bool wasActive = false;
    {
        auto& s = S();
        std::lock_guard lock(s.lock);
        Window* w = Find(hwnd);
        if (!w || w->destroying) return FALSE;
        if (w->threadId != GetCurrentThreadId()) return FALSE; // only its own thread may
        if (!w->IsChild()) {
            for (HWND top : s.topLevels) {
                Window* t = Find(top);
                if (t && t->owner == hwnd) owned.push_back(top);
            }
        }
        wasActive = IsDescendant(hwnd, s.active);
    }
    // Owned windows go first, as Windows destroys them with their owner.
    for (HWND o : owned) DestroyWindow(o);
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return TRUE;
        if (w->Visible()) {
            w->style &= ~WS_VISIBLE;
            Changed();
        }
    }
    GiveUpFocusAndActivation(hwnd, wasActive);
    DestroyTree(hwnd);
    return TRUE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default: {
        auto it = w->extra.find(index);
        return it == w->extra.end() ? 0 : it->second;
    }
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        previous = w->id;
        w->id = value;
        break;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(w->style);
        // Visibility and enabling change through ShowWindow and EnableWindow.
        w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) |
                   (w->style & (WS_VISIBLE | WS_DISABLED));
        Changed();
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        Changed();
        break;
    case GWLP_USERDATA:
        previous = w->userData;
        w->userData = value;
        break;
    case GWLP_HWNDPARENT:
        if (!w->IsChild()) {
            previous = reinterpret_cast<LONG_PTR>(w->owner);
            w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
        }
        break;
    default:
        previous = w->extra[index];
        w->extra[index] = value;
        break;
    }
    return previous;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    return w->IsChild() ? w->parent : w->owner;
}

HWND GetAncestorTopLevel(HWND hwnd) {
    std::lock_guard lock(S().lock);
    return TopLevelOf(hwnd);
}

HWND GetWindow(HWND hwnd, UINT relation) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    const std::vector<HWND>& siblings = w->IsChild() ? Find(w->parent)->children : s.topLevels;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() || it == siblings.end() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard lock(S().lock);
    return hwnd != parent && IsDescendant(parent, hwnd) && Find(hwnd)->IsChild();
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard lock(S().lock);
    Window* w = Find(dialog);
    if (!w) return nullptr;
    for (HWND child : w->children) {
        Window* c = Find(child);
        if (c && c->id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    for (HWND top : s.topLevels) {
        Window* w = Find(top);
        if (!w) continue;
        if (className && UpperName(className) != UpperName(w->cls->name.c_str())) continue;
        if (windowName && w->text != windowName) continue;
        return top;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (processId) *processId = 1;
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    return w ? w->threadId : 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------------------
// Geometry

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    bool sized = false, moved = false;
    bool show = false, hide = false;
    std::shared_ptr<Surface> surface;
    std::shared_ptr<std::recursive_mutex> surfaceLock;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        RECT r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            moved = r.left != x || r.top != y;
            r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
        }
        if (moved) {
            // A move by the program or the person places the window; the platform's
            // own moves keep it placed where it was.
            const POINT placed = w->placedAt.value_or(POINT{w->rect.left, w->rect.top});
            w->placedAt.reset();
            if ((flags & SWP_KEEPPLACEMENT) && (placed.x != x || placed.y != y)) w->placedAt = placed;
        }
        if (!(flags & SWP_NOSIZE)) {
            cx = std::max(0, cx);
            cy = std::max(0, cy);
            sized = (r.right - r.left) != cx || (r.bottom - r.top) != cy;
            r.right = r.left + cx;
            r.bottom = r.top + cy;
        }
        w->rect = r;
        if (sized) {
            surface = w->surface;
            surfaceLock = w->surfaceLock;
            InvalidateAll(*w);
            NotifyQueue(QueueOf(w->threadId));
        }
        if (!(flags & SWP_NOZORDER)) {
            if (!w->IsChild()) {
                if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
                if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
                if (insertAfter != HWND_BOTTOM) RaiseTopLevel(hwnd);
            } else if (Window* parent = Find(w->parent)) {
                auto& list = parent->children;
                list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
                if (insertAfter == HWND_BOTTOM) {
                    list.push_back(hwnd);
                } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
                    list.insert(list.begin(), hwnd);
                } else {
                    auto it = std::find(list.begin(), list.end(), insertAfter);
                    list.insert(it == list.end() ? list.end() : it + 1, hwnd);
                }
            }
        }
        show = (flags & SWP_SHOWWINDOW) && !w->Visible();
        hide = (flags & SWP_HIDEWINDOW) && w->Visible();
        Changed();
    }
    if (surface) ResizeSurface(surface, surfaceLock, cx, cy);
    if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    if (sized) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (show) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (hide) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    if (w->IsChild()) {
        const POINT origin = ClientOriginOnScreen(w->parent);
        OffsetRect(rect, origin.x, origin.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    const RECT client = ClientRectInWindow(*w);
    *rect = {0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    std::lock_guard lock(S().lock);
    if (!Find(hwnd) || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    std::lock_guard lock(S().lock);
    if (!Find(hwnd) || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    std::lock_guard lock(S().lock);
    const POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
    const POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    const RECT insets = FrameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : (w->Visible() ? SW_SHOWNORMAL : SW_HIDE);
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = w->rect; // a minimised window keeps its normal rectangle
    if (w->placedAt)
        OffsetRect(&placement->rcNormalPosition, w->placedAt->x - w->rect.left, w->placedAt->y - w->rect.top);
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: {
        std::lock_guard lock(S().lock);
        return S().screenWidth;
    }
    case SM_CYSCREEN: {
        std::lock_guard lock(S().lock);
        return S().screenHeight;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CYSMCAPTION:
        return 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSIZE:
        return 18;
    case SM_CYSIZE:
        return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXMINIMIZED:
        return kMinimizedWidth;
    case SM_CYMINIMIZED:
        return 19 + 6;
    default:
        return 0;
    }
}
