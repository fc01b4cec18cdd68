// The list box's own scroll bar, drawn inside its client area when the lines do
// not fit: laid out and hit-tested by the scroll-bar engine, worked by the mouse
// (arrows and page areas repeat while held, the thumb drags the lines along).
#include "platform/controls/ListBoxState.h"

#include "platform/graphics/Gdi.h"

namespace platform::controls::list {

namespace {

// The part of the bar under a point. A track too short for a thumb pages down,
// as a press below the thumb would.
ScrollPart BarPartAt(const BarLayout& b, POINT p) {
    if (!b.shown || !Inside(b.bar, p)) return ScrollPart::None;
    const ScrollPart part = b.along.HitTest(p.y - b.bar.top);
    return part == ScrollPart::None ? ScrollPart::PageDown : part;
}

// The part of the bar the held button works on, if it is one.
ScrollPart HeldPart(const ListBox& lb) {
    return lb.press == Press::Bar ? lb.barPart : ScrollPart::None;
}

void FillDither(HDC hdc, const RECT& r, COLORREF even, COLORREF odd) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) SetPixel(hdc, x, y, ((x + y) & 1) ? odd : even);
    }
}

} // namespace

BarLayout LayOutBar(const ListBox& lb) {
    BarLayout b;
    const RECT client = lb.Client();
    const int rows = lb.Rows();
    b.enabled = lb.Count() > rows;
    b.shown = (lb.Style() & WS_VSCROLL) && (b.enabled || (lb.Style() & LBS_DISABLENOSCROLL));
    if (!b.shown) return b;
    const int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right);
    b.range = {0, std::max(0, lb.Count() - 1), static_cast<UINT>(rows), lb.top};
    b.along = LayOutScrollBar(client.bottom - client.top, width, b.range, b.enabled, ThumbRounding::Down);
    b.bar = {client.right - width, client.top, client.right, client.bottom};
    auto span = [&b](int from, int to) {
        return RECT{b.bar.left, b.bar.top + from, b.bar.right, b.bar.top + to};
    };
    const ScrollLayout& l = b.along;
    b.up = span(0, l.arrow);
    b.down = span(l.length - l.arrow, l.length);
    b.track = span(l.trackStart, l.trackEnd);
    if (l.thumbSize) b.thumb = span(l.thumbStart, l.thumbStart + l.thumbSize);
    return b;
}

void PaintBar(const ListBox& lb, HDC hdc, const BarLayout& b) {
    const UINT inactive = (b.enabled && IsWindowEnabled(lb.hwnd)) ? 0 : DFCS_INACTIVE;
    const ScrollPart held = HeldPart(lb);
    auto arrow = [&](RECT r, UINT kind, ScrollPart part) {
        const UINT pushed = (held == part && lb.pressShown) ? DFCS_PUSHED | DFCS_FLAT : 0;
        DrawFrameControl(hdc, &r, DFC_SCROLL, kind | inactive | pushed);
    };
    arrow(b.up, DFCS_SCROLLUP, ScrollPart::LineUp);
    arrow(b.down, DFCS_SCROLLDOWN, ScrollPart::LineDown);
    // The classic track: white and face dots, darker where a held page press works.
    FillDither(hdc, b.track, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_SCROLLBAR));
    if (lb.pressShown && (held == ScrollPart::PageUp || held == ScrollPart::PageDown) &&
        !IsRectEmpty(&b.thumb)) {
        RECT paging = b.track;
        if (held == ScrollPart::PageUp) {
            paging.bottom = b.thumb.top;
        } else {
            paging.top = b.thumb.bottom;
        }
        FillDither(hdc, paging, GetSysColor(COLOR_3DDKSHADOW), RGB(0, 0, 0));
    }
    if (!inactive && !IsRectEmpty(&b.thumb)) {
        RECT thumb = b.thumb;
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// The page areas repeat until the thumb reaches the pointer.
bool StepHeldPart(ListBox& lb) {
    const ScrollPart held = HeldPart(lb);
    if (held == ScrollPart::None || held == ScrollPart::Thumb) return false;
    if (BarPartAt(LayOutBar(lb), lb.pointer) != held) return false;
    const int page = std::max(1, lb.Rows() - 1);
    switch (held) {
    case ScrollPart::LineUp:
        SetTop(lb, lb.top - 1);
        break;
    case ScrollPart::LineDown:
        SetTop(lb, lb.top + 1);
        break;
    case ScrollPart::PageUp:
        SetTop(lb, lb.top - page);
        break;
    default:
        SetTop(lb, lb.top + page);
        break;
    }
    return true;
}

void UpdatePressShown(ListBox& lb) {
    const ScrollPart held = HeldPart(lb);
    const bool shown =
        held != ScrollPart::None && held != ScrollPart::Thumb && BarPartAt(LayOutBar(lb), lb.pointer) == held;
    if (shown != lb.pressShown) {
        lb.pressShown = shown;
        lb.Invalidate();
    }
}

void DragThumb(ListBox& lb) {
    const BarLayout b = LayOutBar(lb);
    const ScrollLayout& l = b.along;
    const int travel = l.trackEnd - l.trackStart - l.thumbSize;
    if (travel <= 0) return;
    const int offset = std::clamp(static_cast<int>(lb.pointer.y - b.track.top) - lb.thumbGrab, 0, travel);
    SetTop(lb, l.PositionAt(b.range, l.trackStart + offset));
}

bool PressBar(ListBox& lb, POINT p) {
    const BarLayout b = LayOutBar(lb);
    if (!b.shown || !Inside(b.bar, p)) return false;
    if (!b.enabled) return true;
    lb.pointer = p;
    lb.press = Press::Bar;
    lb.barPart = BarPartAt(b, p);
    if (lb.barPart == ScrollPart::Thumb) lb.thumbGrab = p.y - b.thumb.top;
    if (GetCapture() != lb.hwnd) SetCapture(lb.hwnd);
    if (lb.barPart != ScrollPart::Thumb) {
        lb.pressShown = true;
        StepHeldPart(lb);
        UpdatePressShown(lb);
        SetTimer(lb.hwnd, kRepeatTimer, kRepeatDelay, nullptr);
    }
    lb.Invalidate();
    return true;
}

void EndPress(ListBox& lb) {
    const bool bar = lb.press == Press::Bar;
    lb.press = Press::None;
    lb.pressShown = false;
    KillTimer(lb.hwnd, kRepeatTimer);
    // The open drop-down list keeps the capture until it closes.
    if (!lb.combo && GetCapture() == lb.hwnd) ReleaseCapture();
    if (bar) lb.Invalidate();
}

} // namespace platform::controls::list
