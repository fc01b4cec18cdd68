// The tooltip control ("tooltips_class32"): a small yellow popup with a tool's
// text that appears when the pointer rests on the tool. The owner relays its
// mouse messages (TTM_RELAYEVENT), or the control watches the tool's window
// itself (TTF_SUBCLASS). Delays run on platform timers, so tests move them with
// the platform clock. A tool with TTF_TRACK is shown only when its owner asks
// (TTM_TRACKACTIVATE), where it says (TTM_TRACKPOSITION), until it is told to go.
// The tip never takes the focus or activation.
#include "platform/controls/Classes.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/ListControls.h"
#include "platform/core/Sjis.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Timer ids on the tooltip's own window. Setting a timer again under the same id restarts it,
// which the code relies on to extend the delays.
constexpr UINT_PTR kShowTimer = 1; // the initial or reshow delay
constexpr UINT_PTR kPopTimer = 2;  // the automatic pop
constexpr UINT_PTR kPollTimer = 3; // whether the pointer is still on the tool
constexpr UINT kPollInterval = 100;
constexpr UINT kDefaultInitial = 500;
constexpr UINT kDefaultAutoPop = 5000;
constexpr UINT kDefaultReshow = 100;
constexpr int kCursorDrop = 20; // how far below the pointer the tip appears
constexpr int kPadX = 3;        // text margins inside the border
constexpr int kPadY = 2;
constexpr size_t kTextBuffer = 80; // what TTM_GETTEXT may write, as on Windows

// A tool is identified by the pair hwnd and id. With TTF_IDISHWND the id is itself a window handle
// and the tool is that whole window; otherwise the tool is rect, in client coordinates of hwnd.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::string text;
    LPARAM lParam = 0;

    HWND ToolWindow() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : nullptr; }
    // The window whose mouse messages concern the tool.
    HWND Watched() const { return (flags & TTF_IDISHWND) ? ToolWindow() : hwnd; }
};

// Relay takes Idle to Waiting, and the show timer takes Waiting to Showing, or to Popped when
// there is nothing to show. Leave returns from any phase to Idle. The poll timer keeps running in
// Popped, so the pointer's departure is noticed even if no further mouse message arrives.
enum class Phase {
    Idle,    // not on a tool
    Waiting, // on a tool, the delay running
    Showing,
    Popped, // the tip went (a click, the auto-pop time); none again until the pointer leaves
};

struct ToolTip {
    HWND hwnd = nullptr;
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    UINT initial = kDefaultInitial, autoPop = kDefaultAutoPop, reshow = kDefaultReshow;
    HFONT font = nullptr;
    Phase phase = Phase::Idle;
    HWND currentHwnd = nullptr; // the current tool, by its key
    UINT_PTR currentId = 0;
    POINT lastPoint{-1, -1};
    bool tracking = false;  // a TTF_TRACK tool's tip is up; the pointer does not move it
    POINT trackPoint{0, 0}; // where it stands, in screen coordinates

    const Tool* Current() const {
        // The check matters because the cleared key, null and 0, could match a tool added with
        // just those values.
        if (phase == Phase::Idle) return nullptr;
        for (const Tool& t : tools)
            if (t.hwnd == currentHwnd && t.id == currentId) return &t;
        return nullptr;
    }
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
};

using Handle = std::shared_ptr<ToolTip>;

Handle Get(HWND hwnd) {
    return platform::controls::StateOf<ToolTip>(hwnd);
}

HFONT FontOf(const ToolTip& tt) {
    return platform::controls::FontOrDefault(tt.font);
}

// The text a TOOLINFO carries; a callback or a string resource number leaves it empty.
std::string TextOf(const TOOLINFO& ti) {
    if (!ti.lpszText || ti.lpszText == LPSTR_TEXTCALLBACK) return {};
    // A value that fits in the low 16 bits is a resource number, not an address, and must not be
    // read as a string.
    if ((reinterpret_cast<UINT_PTR>(ti.lpszText) >> 16) == 0) return {};
    return ti.lpszText;
}

const TOOLINFO* InfoArg(LPARAM lParam) {
    const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
    // The size tells which version of the structure the caller has. One smaller than the oldest
    // version is refused, as the fields read later might not be there.
    return (ti && ti->cbSize >= TTTOOLINFO_V1_SIZE) ? ti : nullptr;
}

// Returns the first match in order of adding. The pointer holds only until the tools vector next
// changes.
Tool* FindTool(ToolTip& tt, HWND hwnd, UINT_PTR id) {
    for (Tool& t : tt.tools)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Watching tool windows (TTF_SUBCLASS)

struct Watch {
    WNDPROC original = nullptr;
    std::vector<HWND> tips;
};

// Guards g_watches. It is not recursive, so it must not be held while messages are sent or a
// window procedure is called.
std::mutex g_watchLock;
std::map<HWND, Watch> g_watches;

// Stands in front of the tool window's own procedure: it relays mouse messages to each watching
// tip and then passes every message on unchanged.
LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = nullptr;
    std::vector<HWND> tips;
    {
        // The procedure and the tip list are copied under the lock, which is released before any
        // call out, because the code called may add or remove tools and take the same lock.
        std::lock_guard lock(g_watchLock);
        auto it = g_watches.find(hwnd);
        if (it != g_watches.end()) {
            original = it->second.original;
            tips = it->second.tips;
            // The window is going away, so its entry goes too; a later window with the same handle
            // then starts afresh. The copy of original still serves this last message.
            if (message == WM_NCDESTROY) g_watches.erase(it);
        }
    }
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
        GetCursorPos(&msg.pt);
        for (HWND tip : tips) SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return original ? CallWindowProc(original, hwnd, message, wParam, lParam)
                    : DefWindowProc(hwnd, message, wParam, lParam);
}

void StartWatching(HWND tip, HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    std::lock_guard lock(g_watchLock);
    Watch& w = g_watches[hwnd];
    // Only the first tip subclasses the window. Doing it again would store WatchProc as its own
    // original and make it call itself without end.
    if (!w.original) {
        w.original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc));
    }
    // Several tools of one tip can share a window; listing the tip once keeps it from getting each
    // mouse message several times.
    if (std::find(w.tips.begin(), w.tips.end(), tip) == w.tips.end()) w.tips.push_back(tip);
}

// When no tool of this tooltip uses the window any more it is let go; its old
// procedure comes back unless someone subclassed it after us.
void StopWatching(const ToolTip& tt, HWND hwnd) {
    // Looks at the tools that remain, so the caller must take the tool out of the list before
    // calling.
    for (const Tool& t : tt.tools)
        if ((t.flags & TTF_SUBCLASS) && t.Watched() == hwnd) return;
    std::lock_guard lock(g_watchLock);
    auto it = g_watches.find(hwnd);
    if (it == g_watches.end()) return;
    std::erase(it->second.tips, tt.hwnd);
    // If another subclass was put on top later, the entry stays with no tips. That procedure still
    // calls WatchProc, which needs original to pass messages on.
    if (it->second.tips.empty() &&
        GetWindowLongPtr(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(WatchProc)) {
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
        g_watches.erase(it);
    }
}

// ---------------------------------------------------------------------------
// Where the pointer is

bool ContainsScreenPoint(HWND hwnd, POINT p) {
    RECT r;
    return IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r) && PtInRect(&r, p);
}

// Whether a point of a window (where a mouse message happened) is on the tool. A
// window tool also counts from its parent's side, so that a disabled control,
// whose mouse messages its parent gets, still has its tip.
bool IsOnTool(const Tool& t, HWND under, POINT client) {
    if (t.flags & TTF_IDISHWND) {
        HWND tool = t.ToolWindow();
        if (under == tool) return true;
        // The message point belongs to the window that got it, while the tool's rectangle is
        // compared on the screen, so it is converted first.
        POINT screen = client;
        ClientToScreen(under, &screen);
        return under == t.hwnd && ContainsScreenPoint(tool, screen);
    }
    // PtInRect leaves out the right and bottom edges: with a rect from 0 to 10, a point at 9 is on
    // the tool and one at 10 is not.
    return under == t.hwnd && PtInRect(&t.rect, client);
}

const Tool* ToolAt(const ToolTip& tt, HWND under, POINT client) {
    for (const Tool& t : tt.tools)
        if (!(t.flags & TTF_TRACK) && IsOnTool(t, under, client)) return &t;
    return nullptr;
}

// Asks where the pointer is now instead of relying on messages, since a tool's window gets none
// once the pointer has left it.
bool PointerStillOn(const ToolTip& tt, const Tool& t) {
    POINT p;
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (!under) return false;
    // Without this a tip lying under the pointer would be taken for leaving the tool, and the next
    // poll would close it.
    if (under == tt.hwnd) return true; // the tip itself
    POINT client = p;
    ScreenToClient(under, &client);
    return IsOnTool(t, under, client);
}

// ---------------------------------------------------------------------------
// Showing and hiding

UINT TextFormat(const ToolTip& tt) {
    UINT format = DT_LEFT | DT_TOP;
    if (tt.Style() & TTS_NOPREFIX) format |= DT_NOPREFIX;
    format |= tt.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

// Uses the same font and format as Paint, so the measured size fits what is drawn later.
// DT_CALCRECT only computes the rectangle. The height is at least one text line and the width at
// least one pixel.
SIZE MeasureText(const ToolTip& tt, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(tt));
    RECT r{0, 0, tt.maxWidth > 0 ? tt.maxWidth : 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(tt) | DT_CALCRECT);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return {std::max<LONG>(1, r.right - r.left), std::max<LONG>(tm.tmHeight, r.bottom - r.top)};
}

// Leaves the phase alone; each caller sets the phase that should follow.
void Hide(ToolTip& tt) {
    KillTimer(tt.hwnd, kPopTimer);
    if (IsWindowVisible(tt.hwnd)) ShowWindow(tt.hwnd, SW_HIDE);
}

// Back to no tool at all.
void Leave(ToolTip& tt) {
    Hide(tt);
    KillTimer(tt.hwnd, kShowTimer);
    KillTimer(tt.hwnd, kPollTimer);
    tt.phase = Phase::Idle;
    tt.tracking = false;
    tt.currentHwnd = nullptr;
    tt.currentId = 0;
}

// Unless the style is TTS_ALWAYSTIP, a tip appears only while the top-level window of its tool is
// the active one.
bool OwnerIsActive(const ToolTip& tt, const Tool& t) {
    if (tt.Style() & TTS_ALWAYSTIP) return true;
    HWND top = GetAncestorTopLevel(t.hwnd);
    return top && GetActiveWindow() == top;
}

void Show(ToolTip& tt, const Tool& t) {
    if (t.text.empty() || !OwnerIsActive(tt, t)) {
        tt.phase = Phase::Popped;
        return;
    }
    const SIZE text = MeasureText(tt, t.text);
    const int border = 1;
    const int width = text.cx + 2 * (kPadX + border);
    const int height = text.cy + 2 * (kPadY + border);
    POINT cursor;
    GetCursorPos(&cursor);
    int x = cursor.x, y = cursor.y + kCursorDrop;
    if (tt.tracking) {
        x = tt.trackPoint.x;
        y = tt.trackPoint.y;
    } else if (t.flags & TTF_CENTERTIP) {
        RECT r;
        if (t.flags & TTF_IDISHWND) {
            GetWindowRect(t.ToolWindow(), &r);
        } else {
            r = t.rect;
            MapWindowPoints(t.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        x = (r.left + r.right - width) / 2;
        y = r.bottom + 2;
    }
    // On the screen: pushed in from the right, above the pointer when there is no room below.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    x = std::max(0, std::min(x, screenWidth - width));
    if (y + height > screenHeight) y = cursor.y - height - 2;
    y = std::max(0, y);
    SetWindowPos(tt.hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    InvalidateRect(tt.hwnd, nullptr, TRUE);
    ShowWindow(tt.hwnd, SW_SHOWNA);
    tt.phase = Phase::Showing;
    if (!tt.tracking) SetTimer(tt.hwnd, kPopTimer, tt.autoPop, nullptr);
}

// A tracked tip, shown and hidden by its owner alone.
void Track(ToolTip& tt, const Tool* t, bool show) {
    if (!show) {
        if (tt.tracking) Leave(tt);
        return;
    }
    if (!t || !(t->flags & TTF_TRACK)) return;
    Leave(tt);
    tt.tracking = true;
    tt.currentHwnd = t->hwnd;
    tt.currentId = t->id;
    Show(tt, *t);
    if (tt.phase != Phase::Showing) Leave(tt);
}

void Paint(const ToolTip& tt, HDC hdc) {
    RECT client;
    GetClientRect(tt.hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_INFOBK));
    const Tool* t = tt.Current();
    if (!t) return;
    HGDIOBJ old = SelectObject(hdc, FontOf(tt));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    RECT r = client;
    InflateRect(&r, -kPadX, -kPadY);
    DrawText(hdc, t->text.c_str(), static_cast<int>(t->text.size()), &r, TextFormat(tt));
    SelectObject(hdc, old);
}

// ---------------------------------------------------------------------------
// Mouse messages of the tools

void Relay(ToolTip& tt, const MSG& msg) {
    if (!tt.active || tt.tracking || msg.message < WM_MOUSEMOVE || msg.message > WM_MBUTTONDBLCLK) return;
    const POINT client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    const Tool* tool = ToolAt(tt, msg.hwnd, client);
    const bool sameTool =
        tool && tt.phase != Phase::Idle && tool->hwnd == tt.currentHwnd && tool->id == tt.currentId;
    if (msg.message != WM_MOUSEMOVE) {
        // A press puts the tip away until the pointer leaves the tool.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP) return;
        if (tt.phase == Phase::Idle) return;
        Hide(tt);
        KillTimer(tt.hwnd, kShowTimer);
        tt.phase = Phase::Popped;
        return;
    }
    if (!tool) {
        if (tt.phase != Phase::Idle) Leave(tt);
        return;
    }
    if (sameTool) {
        // The delay counts from where the pointer last came to rest.
        const bool moved = client.x != tt.lastPoint.x || client.y != tt.lastPoint.y;
        if (tt.phase == Phase::Waiting && moved) SetTimer(tt.hwnd, kShowTimer, tt.initial, nullptr);
        tt.lastPoint = client;
        return;
    }
    // Onto another tool: quickly if a tip is up already.
    const bool quick = tt.phase == Phase::Showing;
    Hide(tt);
    tt.currentHwnd = tool->hwnd;
    tt.currentId = tool->id;
    tt.lastPoint = client;
    tt.phase = Phase::Waiting;
    SetTimer(tt.hwnd, kShowTimer, quick ? tt.reshow : tt.initial, nullptr);
    SetTimer(tt.hwnd, kPollTimer, kPollInterval, nullptr);
}

void OnTimer(ToolTip& tt, UINT_PTR id) {
    const Tool* t = tt.Current();
    // The current tool may have been removed, or a timer may fire after the phase went back to
    // Idle; Leave then stops what is still running.
    if (!t) {
        Leave(tt);
        return;
    }
    switch (id) {
    case kShowTimer:
        // Window timers repeat until killed, and this one is meant to fire once.
        KillTimer(tt.hwnd, kShowTimer);
        if (tt.phase != Phase::Waiting) return;
        if (PointerStillOn(tt, *t)) {
            Show(tt, *t);
        } else {
            Leave(tt);
        }
        return;
    case kPopTimer:
        Hide(tt);
        tt.phase = Phase::Popped;
        return;
    case kPollTimer:
        if (!PointerStillOn(tt, *t)) Leave(tt);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// Messages

void Remove(ToolTip& tt, HWND hwnd, UINT_PTR id) {
    // Everything needed later is read before the erase, which leaves t pointing at another tool or
    // past the end.
    const Tool* t = FindTool(tt, hwnd, id);
    if (!t) return;
    const bool current = tt.Current() == t;
    const bool watched = (t->flags & TTF_SUBCLASS) != 0;
    const HWND window = t->Watched();
    tt.tools.erase(tt.tools.begin() + (t - tt.tools.data()));
    if (current) Leave(tt);
    // Comes after the erase, as StopWatching keeps the window while any listed tool still uses it.
    if (watched) StopWatching(tt, window);
}

// Only a tip that is on the screen needs this; a waiting one reads the new text when its delay
// ends.
void Refresh(ToolTip& tt, const Tool* changed) {
    if (tt.phase == Phase::Showing && tt.Current() == changed) Show(tt, *changed);
}

LRESULT ToolTipMessage(const Handle& self, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolTip& tt = *self;
    switch (message) {
    case TTM_ADDTOOL: {
        const TOOLINFO* ti = InfoArg(lParam);
        if (!ti) return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.hinst = ti->hinst;
        t.text = TextOf(*ti);
        if (ti->cbSize >= sizeof(TOOLINFO)) t.lParam = ti->lParam;
        tt.tools.push_back(std::move(t));
        if (ti->uFlags & TTF_SUBCLASS) StartWatching(tt.hwnd, tt.tools.back().Watched());
        return TRUE;
    }
    case TTM_DELTOOL:
        if (const TOOLINFO* ti = InfoArg(lParam)) Remove(tt, ti->hwnd, ti->uId);
        return 0;
    case TTM_NEWTOOLRECT:
        if (const TOOLINFO* ti = InfoArg(lParam)) {
            if (Tool* t = FindTool(tt, ti->hwnd, ti->uId)) t->rect = ti->rect;
        }
        return 0;
    case TTM_UPDATETIPTEXT:
        if (const TOOLINFO* ti = InfoArg(lParam)) {
            if (Tool* t = FindTool(tt, ti->hwnd, ti->uId)) {
                t->text = TextOf(*ti);
                Refresh(tt, t);
            }
        }
        return 0;
    case TTM_GETTEXT: {
        auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
        if (!InfoArg(lParam) || !ti->lpszText) return 0;
        const Tool* t = FindTool(tt, ti->hwnd, ti->uId);
        const std::string text = t ? t->text : std::string();
        // At most the buffer Windows promises, cut before a character that does not fit.
        size_t n = 0;
        while (n < text.size()) {
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < text.size() ? 2 : 1;
            if (n + step > kTextBuffer - 1) break;
            n += step;
        }
        std::memcpy(ti->lpszText, text.data(), n);
        ti->lpszText[n] = '\0';
        return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_SETTOOLINFO: {
        auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
        if (!InfoArg(lParam)) return FALSE;
        Tool* t = FindTool(tt, ti->hwnd, ti->uId);
        if (!t) return FALSE;
        if (message == TTM_SETTOOLINFO) {
            t->flags = ti->uFlags;
            t->rect = ti->rect;
            t->hinst = ti->hinst;
            t->text = TextOf(*ti);
            if (ti->cbSize >= sizeof(TOOLINFO)) t->lParam = ti->lParam;
            Refresh(tt, t);
            return TRUE;
        }
        ti->uFlags = t->flags;
        ti->rect = t->rect;
        ti->hinst = t->hinst;
        if (ti->cbSize >= sizeof(TOOLINFO)) ti->lParam = t->lParam;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tt.tools.size());
    case TTM_TRACKACTIVATE: {
        const TOOLINFO* ti = InfoArg(lParam);
        Track(tt, ti ? FindTool(tt, ti->hwnd, ti->uId) : nullptr, wParam != 0);
        return 0;
    }
    case TTM_TRACKPOSITION:
        tt.trackPoint = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (tt.tracking && tt.phase == Phase::Showing) {
            if (const Tool* t = tt.Current()) Show(tt, *t);
        }
        return 0;
    case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(tt, *msg);
        return 0;
    case TTM_ACTIVATE:
        tt.active = wParam != 0;
        if (!tt.active) Leave(tt);
        return 0;
    case TTM_POP:
        if (tt.phase == Phase::Showing || tt.phase == Phase::Waiting) {
            Hide(tt);
            KillTimer(tt.hwnd, kShowTimer);
            tt.phase = Phase::Popped;
        }
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int previous = tt.maxWidth;
        tt.maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return tt.maxWidth;
    case TTM_SETDELAYTIME: {
        const int value = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        const bool reset = value < 0;
        const UINT ms = static_cast<UINT>(std::max(0, value));
        switch (wParam) {
        case TTDT_AUTOMATIC:
            tt.initial = reset ? kDefaultInitial : ms;
            tt.autoPop = reset ? kDefaultAutoPop : ms * 10;
            tt.reshow = reset ? kDefaultReshow : ms / 5;
            break;
        case TTDT_INITIAL:
            tt.initial = reset ? kDefaultInitial : ms;
            break;
        case TTDT_AUTOPOP:
            tt.autoPop = reset ? kDefaultAutoPop : ms;
            break;
        case TTDT_RESHOW:
            tt.reshow = reset ? kDefaultReshow : ms;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_INITIAL:
            return tt.initial;
        case TTDT_AUTOPOP:
            return tt.autoPop;
        case TTDT_RESHOW:
            return tt.reshow;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto tt = std::make_shared<ToolTip>();
        tt->hwnd = hwnd;
        platform::controls::AttachState(hwnd, std::move(tt));
        // Always a bordered popup above the others, whatever the creator asked for.
        const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        SetWindowLongPtr(hwnd, GWL_STYLE, (style & ~(WS_CHILD | WS_CAPTION)) | WS_POPUP | WS_BORDER);
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
        SetWindowLongPtr(hwnd, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        platform::controls::DetachState<ToolTip>(hwnd);
        return 0;
    }
    const Handle self = Get(hwnd);
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    ToolTip& tt = *self;
    if (message > WM_USER && message <= TTM_POP) return ToolTipMessage(self, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY: {
        std::vector<HWND> watched;
        for (const Tool& t : tt.tools)
            if (t.flags & TTF_SUBCLASS) watched.push_back(t.Watched());
        tt.tools.clear();
        for (HWND w : watched) StopWatching(tt, w);
        Leave(tt);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) Paint(tt, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        OnTimer(tt, wParam);
        return 0;
    case WM_SETFONT:
        tt.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(tt.font);
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The pointer on the tip itself: it steps out of the way (a tracked tip stays).
        if (tt.phase == Phase::Showing && !tt.tracking) {
            Hide(tt);
            tt.phase = Phase::Popped;
        }
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

constinit const WNDCLASS platform::controls::kToolTipClass =
    ControlClass(TOOLTIPS_CLASS, ToolTipProc, CS_SAVEBITS);
