// The SCROLLBAR class and the scroll-bar calls for it. The bar keeps range,
// page and position and draws them in the classic look; the user's gestures
// (arrows, track, thumb, keys) go to the parent as WM_HSCROLL or WM_VSCROLL
// requests. The bar never moves itself: the parent answers with SetScrollPos or
// SetScrollInfo, as on Windows.
#include "platform/controls/ButtonControls.h"
#include "platform/controls/Classes.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/ScrollBarEngine.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

using namespace platform::controls;

constexpr UINT_PTR kRepeatTimer = 0x5342; // auto-repeat while an arrow or the track is held
constexpr UINT kFirstRepeat = 400;        // ms before the first repeat
constexpr UINT kNextRepeat = 100;         // ms between the following ones

// The range and the gesture in progress.
struct ScrollState : ScrollRange {
    // Bit mask of ESB_DISABLE_LTUP and ESB_DISABLE_RTDN. One bit greys and blocks one arrow; both
    // together disable the whole bar, so LayOut asks for a disabled layout and BeginGesture
    // refuses any press.
    UINT disabledArrows = ESB_ENABLE_BOTH;
    // A gesture in progress: the part the button went down on, where the cursor is.
    ScrollPart pressed = ScrollPart::None;
    bool over = false; // the cursor is over the pressed part (it is drawn pushed in)
    // Kept between mouse messages because Repeat tests it again on each tick: the parent may have
    // moved the thumb under a mouse that is standing still.
    POINT cursor{};
    // Dragging the thumb.
    int grab = 0;     // where on the thumb it was taken
    int thumbAt = 0;  // where it is drawn now, along the bar
    // Compared in Track so that the parent hears only of changes, and handed out as nTrackPos
    // while the thumb is held.
    int trackPos = 0; // the position it stands for
};

bool IsVertical(HWND hwnd) {
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// Worked out afresh from the client area on each call, so a new size, range or style needs no
// cached layout updated. A vertical bar 16 wide and 200 high gives length 200 and thickness 16; a
// horizontal one swaps the two.
ScrollLayout LayOut(HWND hwnd, const ScrollState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool vertical = IsVertical(hwnd);
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    const int thickness = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    const bool disabled = !IsWindowEnabled(hwnd) || st.disabledArrows == ESB_DISABLE_BOTH;
    ScrollLayout l = LayOutScrollBar(length, thickness, st, !disabled, ThumbRounding::Nearest);
    // While dragged the thumb follows the mouse, within the track even if the range changed meanwhile.
    if (st.pressed == ScrollPart::Thumb && l.thumbSize)
        l.thumbStart = std::clamp(st.thumbAt, l.trackStart, l.trackEnd - l.thumbSize);
    return l;
}

int Along(HWND hwnd, POINT p) {
    return IsVertical(hwnd) ? p.y : p.x;
}

// The layout knows only distances along the bar, so the rectangle test must come first: while the
// mouse is captured, points beside the bar arrive too and would otherwise hit a part at the same
// height.
ScrollPart HitTest(HWND hwnd, const ScrollState& st, POINT p) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!PtInRect(&rc, p)) return ScrollPart::None;
    return LayOut(hwnd, st).HitTest(Along(hwnd, p));
}

// The message carries only the low 16 bits of the position: 70000 arrives as 4464. During
// SB_THUMBTRACK a parent with a larger range can read the full value from nTrackPos. The send is
// synchronous and the parent may destroy the bar while handling it, so callers must fetch the
// state again or test IsWindow before going on.
void SendScroll(HWND hwnd, WORD code, int pos = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(hwnd));
}

// A RECT from positions along and across the bar.
RECT Span(bool vertical, int from, int to, int thickness) {
    return vertical ? RECT{0, from, thickness, to} : RECT{from, 0, to, thickness};
}

// The track's classic pattern, alternate pixels of highlight and face; the part
// held down for paging shows inverted.
void PaintTrack(HDC hdc, bool vertical, const ScrollLayout& l, int pressedFrom, int pressedTo) {
    // The range pressedFrom to pressedTo is half open and counted along the bar from its start,
    // not from the track; equal ends invert nothing.
    const RECT track = Span(vertical, l.trackStart, l.trackEnd, l.thickness);
    const int width = track.right - track.left, height = track.bottom - track.top;
    if (width <= 0 || height <= 0) return;
    const std::uint32_t light = platform::ToPixel(GetSysColor(COLOR_3DHILIGHT));
    const std::uint32_t face = platform::ToPixel(GetSysColor(COLOR_3DFACE));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The checkerboard is anchored to the client area rather than to the track, so the
            // parity of a pixel does not depend on where the track starts.
            const int cx = track.left + x, cy = track.top + y;
            std::uint32_t pixel = ((cx + cy) & 1) ? face : light;
            const int along = vertical ? cy : cx;
            // Flips the three colour bytes and leaves the top byte of the pixel as it was.
            if (along >= pressedFrom && along < pressedTo) pixel ^= 0xFFFFFF;
            pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    HBITMAP bitmap = platform::CreateBitmapFromPixels(width, height, pixels.data());
    HDC memory = CreateCompatibleDC(hdc);
    if (bitmap && memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(hdc, track.left, track.top, width, height, memory, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back before the clean-up below.
        SelectObject(memory, old);
    }
    // Either creation may have failed on its own, so each handle is released separately.
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
}

void Paint(HWND hwnd, HDC hdc) {
    auto st = StateOf<ScrollState>(hwnd);
    if (!st) return;
    const bool vertical = IsVertical(hwnd);
    const ScrollLayout l = LayOut(hwnd, *st);
    const bool enabled = IsWindowEnabled(hwnd);

    // An arrow looks pushed only while it is held with the cursor on it, and greyed when the
    // window is disabled or its own bit is set.
    auto arrowState = [&](ScrollPart part, UINT direction, UINT disableBit) {
        UINT state = direction;
        if (st->pressed == part && st->over) state |= DFCS_PUSHED | DFCS_FLAT;
        if (!enabled || (st->disabledArrows & disableBit)) state |= DFCS_INACTIVE;
        return state;
    };
    RECT up = Span(vertical, 0, l.arrow, l.thickness);
    RECT down = Span(vertical, l.length - l.arrow, l.length, l.thickness);
    if (l.arrow > 0) {
        DrawFrameControl(
            hdc, &up, DFC_SCROLL,
            arrowState(ScrollPart::LineUp, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, ESB_DISABLE_LTUP));
        DrawFrameControl(hdc, &down, DFC_SCROLL,
                         arrowState(ScrollPart::LineDown, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT,
                                    ESB_DISABLE_RTDN));
    }

    // The stretch of track that a held page press works on, up to the near edge of the thumb. With
    // a thumb at 60 of size 20 and a track ending at 184, paging down inverts 80 to 183.
    int pressedFrom = 0, pressedTo = 0;
    if (st->over && st->pressed == ScrollPart::PageUp) {
        pressedFrom = l.trackStart;
        pressedTo = l.thumbStart;
    } else if (st->over && st->pressed == ScrollPart::PageDown) {
        pressedFrom = l.thumbStart + l.thumbSize;
        pressedTo = l.trackEnd;
    }
    PaintTrack(hdc, vertical, l, pressedFrom, pressedTo);
    if (l.thumbSize) {
        RECT thumb = Span(vertical, l.thumbStart, l.thumbStart + l.thumbSize, l.thickness);
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// Paints at once instead of invalidating, so the pushed or moved look is on screen before the
// parent gets its scroll message, however long it takes to handle it.
void Redraw(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return;
    HDC hdc = GetDC(hwnd);
    if (!hdc) return;
    Paint(hwnd, hdc);
    ReleaseDC(hwnd, hdc);
}

bool ArrowDisabled(const ScrollState& st, ScrollPart part) {
    if (part == ScrollPart::LineUp) return st.disabledArrows & ESB_DISABLE_LTUP;
    if (part == ScrollPart::LineDown) return st.disabledArrows & ESB_DISABLE_RTDN;
    return false;
}

void BeginGesture(HWND hwnd, POINT p) {
    auto st = StateOf<ScrollState>(hwnd);
    // A second press during a gesture is ignored; the first one keeps its part until EndGesture.
    if (!st || st->pressed != ScrollPart::None) return;
    const ScrollPart part = HitTest(hwnd, *st, p);
    if (part == ScrollPart::None || ArrowDisabled(*st, part) || st->disabledArrows == ESB_DISABLE_BOTH)
        return;
    if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) {
        SetFocus(hwnd);
        st = StateOf<ScrollState>(hwnd); // the focus change may have ended the window
        if (!st) return;
    }
    // With the capture, moves and the release still arrive when the mouse leaves the bar; losing
    // it ends the gesture through WM_CAPTURECHANGED.
    SetCapture(hwnd);
    st->pressed = part;
    st->over = true;
    st->cursor = p;
    if (part == ScrollPart::Thumb) {
        const ScrollLayout l = LayOut(hwnd, *st);
        st->grab = Along(hwnd, p) - l.thumbStart;
        st->thumbAt = l.thumbStart;
        st->trackPos = st->pos;
        Redraw(hwnd);
        return;
    }
    Redraw(hwnd);
    // The first step goes out on the press itself; the timer only adds the later ones.
    SendScroll(hwnd, ScrollCode(part));
    // The parent may have destroyed the bar or ended the gesture while handling the message. The
    // timer starts only if the same part is still held, otherwise it would run with nothing to
    // repeat.
    st = StateOf<ScrollState>(hwnd);
    if (st && st->pressed == part) SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
}

void Track(HWND hwnd, POINT p) {
    auto st = StateOf<ScrollState>(hwnd);
    if (!st || st->pressed == ScrollPart::None) return;
    st->cursor = p;
    if (st->pressed != ScrollPart::Thumb) {
        // Leaving the part does not end the gesture: it only stops the pushed look and the repeats
        // until the cursor comes back.
        const bool over = HitTest(hwnd, *st, p) == st->pressed;
        if (over != st->over) {
            st->over = over;
            Redraw(hwnd);
        }
        return;
    }
    const ScrollLayout l = LayOut(hwnd, *st);
    if (!l.thumbSize) return; // the thumb went away under the mouse (disabled, or no room left)
    // Keeps the whole thumb inside the track: with a track from 16 to 184 and a thumb of 20, its
    // start stays within 16 to 164.
    const int thumbAt = std::clamp(Along(hwnd, p) - st->grab, l.trackStart, l.trackEnd - l.thumbSize);
    if (thumbAt == st->thumbAt) return;
    st->thumbAt = thumbAt;
    const int trackPos = l.PositionAt(*st, thumbAt);
    Redraw(hwnd);
    // Several pixels of travel can stand for one position when the range is short; the thumb is
    // redrawn for each, but the parent is told only when the position changes.
    if (trackPos != st->trackPos) {
        st->trackPos = trackPos;
        SendScroll(hwnd, SB_THUMBTRACK, trackPos);
    }
}

// The button came up (released) or the capture went elsewhere: a thumb drag
// ends at its place only on a release; every gesture ends with SB_ENDSCROLL.
void EndGesture(HWND hwnd, bool released) {
    auto st = StateOf<ScrollState>(hwnd);
    if (!st || st->pressed == ScrollPart::None) return;
    // Copied out first, since the messages sent below may destroy the window or change its state.
    const ScrollPart part = st->pressed;
    const int trackPos = st->trackPos;
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls this
    // function again. That inner call finds no gesture and returns, which keeps SB_ENDSCROLL to
    // one per gesture.
    st->pressed = ScrollPart::None;
    st->over = false;
    KillTimer(hwnd, kRepeatTimer);
    Redraw(hwnd);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (part == ScrollPart::Thumb && released) SendScroll(hwnd, SB_THUMBPOSITION, trackPos);
    // The parent may have destroyed the bar in answer to SB_THUMBPOSITION.
    if (IsWindow(hwnd)) SendScroll(hwnd, SB_ENDSCROLL);
}

void Repeat(HWND hwnd) {
    auto st = StateOf<ScrollState>(hwnd);
    if (!st || st->pressed == ScrollPart::None || st->pressed == ScrollPart::Thumb) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    // Setting a timer with the same id replaces it, so the long first delay gives way to the
    // shorter interval. It keeps running while the cursor is off the part, and stepping resumes
    // when the cursor returns.
    SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
    // The track repeats until the thumb reaches the cursor; an arrow while the cursor is on it.
    const bool over = HitTest(hwnd, *st, st->cursor) == st->pressed;
    if (over != st->over) {
        st->over = over;
        Redraw(hwnd);
    }
    if (over) SendScroll(hwnd, ScrollCode(st->pressed));
}

// Both pairs of arrow keys work whatever the bar's direction, as the left and up codes share one
// value, and so do right and down. 0xFFFF marks a key that does not scroll.
WORD KeyCode(WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return 0xFFFF;
    }
}

LRESULT SetInfo(HWND hwnd, ScrollState& st, const SCROLLINFO* info, bool redraw) {
    // nTrackPos is the last field of the record, so a caller's shorter record without it is
    // accepted; anything smaller changes nothing and returns 0.
    if (!info || info->cbSize < offsetof(SCROLLINFO, nTrackPos)) return 0;
    if (info->fMask & SIF_PAGE) st.page = info->nPage;
    if (info->fMask & SIF_RANGE) {
        st.min = info->nMin;
        st.max = std::max(info->nMin, info->nMax); // an inverted range is empty
    }
    if (info->fMask & SIF_POS) st.pos = info->nPos;
    // Runs after page, range and position are all stored, so the position is checked against the
    // new limits and not the old ones.
    st.Clamp();
    // Replaces whatever SBM_ENABLE_ARROWS set before: both arrows come on when there is something
    // to scroll, and the whole bar goes off when there is not.
    if (info->fMask & SIF_DISABLENOSCROLL)
        st.disabledArrows = st.Scrollable() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    if (redraw) Redraw(hwnd);
    return st.pos;
}

LRESULT GetInfo(const ScrollState& st, SCROLLINFO* info) {
    if (!info || info->cbSize < offsetof(SCROLLINFO, nTrackPos)) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = st.min;
        info->nMax = st.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = st.page;
    if (info->fMask & SIF_POS) info->nPos = st.pos;
    // The size test keeps the write inside a record that ends before nTrackPos. Outside a thumb
    // drag the field reports the plain position.
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize >= sizeof(SCROLLINFO))
        info->nTrackPos = st.pressed == ScrollPart::Thumb ? st.trackPos : st.pos;
    return TRUE;
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = StateOf<ScrollState>(hwnd);
    // State exists only between WM_NCCREATE and WM_NCDESTROY; messages outside that span get the
    // default handling, so the cases below can use st freely.
    if (!st && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    // The signed macros matter: with the mouse captured, coordinates left of or above the bar are
    // negative. The point has meaning only in the mouse cases.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_NCCREATE:
        if (!st) AttachState(hwnd, std::make_shared<ScrollState>());
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        KillTimer(hwnd, kRepeatTimer);
        DetachState<ScrollState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // everything is painted in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            Paint(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SIZE:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Makes a dialog leave the arrow keys to the bar instead of moving the focus with them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as this message;
    // without the case, fast clicking on an arrow would lose every other step.
    case WM_LBUTTONDBLCLK:
        BeginGesture(hwnd, point);
        return 0;
    case WM_MOUSEMOVE:
        Track(hwnd, point);
        return 0;
    case WM_LBUTTONUP:
        // Takes the release point into account first, so a drag ends where the button came up even
        // if no move was reported there.
        Track(hwnd, point);
        EndGesture(hwnd, true);
        return 0;
    case WM_CAPTURECHANGED:
        // Without a release, a thumb drag ends with SB_ENDSCROLL alone and no SB_THUMBPOSITION.
        EndGesture(hwnd, false);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) Repeat(hwnd);
        return 0;
    case WM_KEYDOWN: {
        const WORD code = KeyCode(wParam);
        // Keys are ignored while the mouse holds a part, so the two kinds of request do not mix.
        if (code == 0xFFFF || st->pressed != ScrollPart::None) return 0;
        SendScroll(hwnd, code);
        if (IsWindow(hwnd)) SendScroll(hwnd, SB_ENDSCROLL);
        return 0;
    }
    case SBM_SETPOS: {
        const int previous = st->pos;
        st->pos = static_cast<int>(wParam);
        st->Clamp();
        if (lParam) Redraw(hwnd);
        return previous;
    }
    case SBM_GETPOS:
        return st->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int previous = st->pos;
        const int low = static_cast<int>(wParam), high = static_cast<int>(lParam);
        st->min = low;
        // An inverted range collapses onto its low end: 10 to 5 is stored as 10 to 10.
        st->max = std::max(low, high);
        st->Clamp();
        if (message == SBM_SETRANGEREDRAW) Redraw(hwnd);
        return previous;
    }
    case SBM_GETRANGE:
        // Either pointer may be null when the caller wants only one end.
        if (auto* low = reinterpret_cast<int*>(wParam)) *low = st->min;
        if (auto* high = reinterpret_cast<int*>(lParam)) *high = st->max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        const UINT arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        // The result says whether anything changed, so setting the same arrows again returns FALSE
        // and draws nothing.
        if (arrows == st->disabledArrows) return FALSE;
        st->disabledArrows = arrows;
        Redraw(hwnd);
        return TRUE;
    }
    case SBM_SETSCROLLINFO:
        return SetInfo(hwnd, *st, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO:
        return GetInfo(*st, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

// constinit makes the compiler insist on constant initialisation, so the record is complete before
// any start-up code that might register it.
constinit const WNDCLASS platform::controls::kScrollBarClass =
    ControlClass("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);

// The calls work on a scroll-bar control, through its messages, so that they
// run on the control's own thread and a subclass sees them.

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    // Only SB_CTL is served; a request for a window's own SB_HORZ or SB_VERT bar returns 0 and
    // sends nothing.
    if (bar != SB_CTL || !info) return 0;
    return static_cast<int>(
        SendMessage(hwnd, SBM_SETSCROLLINFO, redraw ? TRUE : FALSE, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (bar != SB_CTL || !info) return FALSE;
    return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar != SB_CTL) return 0;
    return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw ? TRUE : FALSE));
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar != SB_CTL) return 0;
    return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    // The message answers with the previous position, which cannot tell failure from a position of
    // 0, so the handle is tested beforehand.
    if (bar != SB_CTL || !IsWindow(hwnd)) return FALSE;
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos),
                static_cast<LPARAM>(maxPos));
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    if (bar != SB_CTL || !minPos || !maxPos || !IsWindow(hwnd)) return FALSE;
    *minPos = *maxPos = 0;
    // Both results were zeroed above, so a window that does not handle the message leaves the
    // caller with 0 and 0 rather than unset values.
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
}
