// Lines, fills, pixels and block transfers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiObjects.h"

using namespace platform::gdi;
using platform::Surface;
using platform::ToPixel;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// The pixel a brush paints, or nothing for a hollow brush or a bad handle. Small values
// stand for system colours plus one, as FillRect accepts them on Windows.
std::optional<std::uint32_t> BrushPixel(HBRUSH handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= 31) return SysPixel(static_cast<int>(value) - 1);
    auto brush = LookupAs<Brush>(handle, Kind::Brush);
    if (!brush || brush->style != BS_SOLID) return std::nullopt;
    return ToPixel(brush->color);
}

std::optional<std::uint32_t> SelectedBrushPixel(const DeviceContext& dc) {
    const Brush* brush = dc.state.brush.object.get();
    if (!brush || brush->style != BS_SOLID) return std::nullopt;
    return ToPixel(brush->color);
}

void PutPixel(const Target& t, int x, int y, std::uint32_t pixel) {
    if (x >= t.clip.left && x < t.clip.right && y >= t.clip.top && y < t.clip.bottom)
        t.surface->Row(y)[x] = pixel;
}

// Dash patterns of the styled cosmetic pens, in pixels: on, off, on, off...
struct DashPattern {
    int count;
    int lengths[6];
};
const DashPattern* PatternOf(int style) {
    static const DashPattern kDash{2, {18, 6}};
    static const DashPattern kDot{2, {3, 3}};
    static const DashPattern kDashDot{4, {9, 6, 3, 6}};
    static const DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}};
    switch (style) {
    case PS_DASH:
        return &kDash;
    case PS_DOT:
        return &kDot;
    case PS_DASHDOT:
        return &kDashDot;
    case PS_DASHDOTDOT:
        return &kDashDotDot;
    default:
        return nullptr;
    }
}

// A line from a to b in surface coordinates, b itself not drawn, as Windows draws it.
// A pen w pixels wide covers w pixels across the line, starting w / 2 before it: a 2-pixel
// horizontal line at y covers rows y - 1 and y, a vertical one at x columns x - 1 and x.
void DrawLine(const Target& t, const Pen& pen, const DcState& state, POINT a, POINT b) {
    if (t.Empty() || pen.style == PS_NULL) return;
    const std::uint32_t color = ToPixel(pen.color);
    const int w = pen.width;
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return;
    const DashPattern* pattern = w == 1 ? PatternOf(pen.style) : nullptr;
    if (!pattern && (dx == 0 || dy == 0)) {
        // Straight lines are rectangles.
        if (dy == 0) {
            const int x0 = dx > 0 ? a.x : b.x + 1, x1 = dx > 0 ? b.x : a.x + 1;
            FillPixels(t, RECT{x0, a.y - w / 2, x1, a.y - w / 2 + w}, color);
        } else {
            const int y0 = dy > 0 ? a.y : b.y + 1, y1 = dy > 0 ? b.y : a.y + 1;
            FillPixels(t, RECT{a.x - w / 2, y0, a.x - w / 2 + w, y1}, color);
        }
        return;
    }
    const bool opaqueGaps = state.bkMode == OPAQUE;
    const std::uint32_t gapColor = ToPixel(state.bkColor);
    const bool mostlyHorizontal = std::abs(dx) >= std::abs(dy);
    const long long major = std::max(std::abs(dx), std::abs(dy)),
                    minor = std::min(std::abs(dx), std::abs(dy));
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    // Only the steps whose major coordinate can reach the clip are walked, so a line to
    // a far-away point costs no more than one across the image.
    const int majorStart = mostlyHorizontal ? a.x : a.y, majorStep = mostlyHorizontal ? sx : sy;
    const long long low = (mostlyHorizontal ? t.clip.left : t.clip.top) - w;
    const long long high = (mostlyHorizontal ? t.clip.right : t.clip.bottom) + w;
    long long first = majorStep > 0 ? low - majorStart : majorStart - high + 1;
    long long last = majorStep > 0 ? high - majorStart : majorStart - low + 1;
    first = std::clamp(first, 0LL, major);
    last = std::clamp(last, 0LL, major);
    int patternLength = 0;
    if (pattern) {
        for (int k = 0; k < pattern->count; ++k) patternLength += pattern->lengths[k];
    }
    for (long long i = first; i < last; ++i) {
        // Bresenham's minor-axis position after i steps, from the start (error starts at major / 2).
        const long long over = i * minor - major / 2;
        const long long k = over > 0 ? (over + major - 1) / major : 0;
        const int x = static_cast<int>(a.x + sx * (mostlyHorizontal ? i : k));
        const int y = static_cast<int>(a.y + sy * (mostlyHorizontal ? k : i));
        bool on = true;
        if (pattern) { // dashes and dots counted from the line's start
            int p = static_cast<int>(i % patternLength), segment = 0;
            while (p >= pattern->lengths[segment]) p -= pattern->lengths[segment++];
            on = segment % 2 == 0;
        }
        if (!on && !opaqueGaps) continue;
        const std::uint32_t pixel = on ? color : gapColor;
        if (w == 1) {
            PutPixel(t, x, y, pixel);
        } else if (mostlyHorizontal) {
            for (int n = 0; n < w; ++n) PutPixel(t, x, y - w / 2 + n, pixel);
        } else {
            for (int n = 0; n < w; ++n) PutPixel(t, x - w / 2 + n, y, pixel);
        }
    }
}

POINT ToSurface(const Target& t, int x, int y) {
    return POINT{x + t.dx, y + t.dy};
}

// A raster operation with a source, on 0x00RRGGBB pixels.
using SourceRop = std::uint32_t (*)(std::uint32_t s, std::uint32_t d);
SourceRop SourceRopOf(DWORD rop) {
    switch (rop) {
    case SRCCOPY:
        return [](std::uint32_t s, std::uint32_t) { return s; };
    case SRCAND:
        return [](std::uint32_t s, std::uint32_t d) { return s & d; };
    case SRCPAINT:
        return [](std::uint32_t s, std::uint32_t d) { return s | d; };
    case SRCINVERT:
        return [](std::uint32_t s, std::uint32_t d) { return s ^ d; };
    case NOTSRCCOPY:
        return [](std::uint32_t s, std::uint32_t) { return ~s & kWhite; };
    case SRCERASE:
        return [](std::uint32_t s, std::uint32_t d) { return s & ~d & kWhite; };
    case NOTSRCERASE:
        return [](std::uint32_t s, std::uint32_t d) { return ~(s | d) & kWhite; };
    default:
        return nullptr;
    }
}

bool IsPatternRop(DWORD rop) {
    return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

// A rectangle in surface coordinates, filled by a pattern-only raster operation.
bool PatternFill(const DeviceContext& dc, const Target& t, const RECT& r, DWORD rop) {
    switch (rop) {
    case BLACKNESS:
        FillPixels(t, r, 0);
        return true;
    case WHITENESS:
        FillPixels(t, r, kWhite);
        return true;
    case DSTINVERT:
        XorPixels(t, r, kWhite);
        return true;
    case PATCOPY:
        if (auto pixel = SelectedBrushPixel(dc)) FillPixels(t, r, *pixel);
        return true;
    case PATINVERT:
        if (auto pixel = SelectedBrushPixel(dc)) XorPixels(t, r, *pixel);
        return true;
    default:
        return false;
    }
}

// The source side of a transfer: pixels and the offset from logical to surface coordinates.
struct Source {
    const Surface* surface = nullptr;
    int dx = 0, dy = 0;
};

bool SourceOf(HDC hdc, Source& source, std::shared_ptr<DeviceContext>& keep) {
    keep = LookupDc(hdc);
    if (!keep) return false;
    source.surface = keep->DrawSurface();
    source.dx = keep->state.viewportOrg.x + keep->origin.x;
    source.dy = keep->state.viewportOrg.y + keep->origin.y;
    return source.surface != nullptr;
}

// Copies width x height pixels from (sx, sy) of the source to (x, y) of the target, both
// in surface coordinates, clipped to the target's clip and the source's bounds.
void Transfer(const Target& t, int x, int y, int width, int height, const Surface& source, int sx, int sy,
              SourceRop rop) {
    // Clip against the destination, then against the source, moving both sides together.
    int left = std::max<int>(x, t.clip.left), top = std::max<int>(y, t.clip.top);
    int right = std::min<int>(x + width, t.clip.right), bottom = std::min<int>(y + height, t.clip.bottom);
    left = std::max(left, x - sx), top = std::max(top, y - sy);
    right = std::min(right, x - sx + source.Width()), bottom = std::min(bottom, y - sy + source.Height());
    if (left >= right || top >= bottom) return;
    const int n = right - left;
    const int fromX = left - x + sx;
    std::vector<std::uint32_t> copy;
    const bool same = &source == t.surface;
    if (same) { // overlapping transfers on one surface read the source before writing
        copy.resize(static_cast<std::size_t>(n) * (bottom - top));
        for (int row = top; row < bottom; ++row) {
            std::memcpy(&copy[static_cast<std::size_t>(row - top) * n], source.Row(row - y + sy) + fromX,
                        n * 4);
        }
    }
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* s =
            same ? &copy[static_cast<std::size_t>(row - top) * n] : source.Row(row - y + sy) + fromX;
        std::uint32_t* d = t.surface->Row(row) + left;
        if (rop == nullptr) {
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) d[i] = rop(s[i], d[i]);
        }
    }
}

} // namespace

namespace platform {

BOOL FillGradient(HDC hdc, const RECT* rect, COLORREF leftColor, COLORREF rightColor) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return FALSE;
    const Target t = dc->MakeTarget();
    const RECT r = Offset(*rect, t.dx, t.dy);
    const int width = r.right - r.left;
    if (t.Empty() || width <= 0) return TRUE;
    for (int x = std::max<int>(r.left, t.clip.left); x < std::min<int>(r.right, t.clip.right); ++x) {
        const int i = x - r.left, span = std::max(1, width - 1);
        auto mix = [&](int a, int b) { return static_cast<BYTE>(a + (b - a) * i / span); };
        const COLORREF c = RGB(mix(GetRValue(leftColor), GetRValue(rightColor)),
                               mix(GetGValue(leftColor), GetGValue(rightColor)),
                               mix(GetBValue(leftColor), GetBValue(rightColor)));
        FillPixels(t, RECT{x, r.top, x + 1, r.bottom}, ToPixel(c));
    }
    return TRUE;
}

} // namespace platform

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.current;
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    const Target t = dc->MakeTarget();
    if (dc->state.pen.object) {
        DrawLine(t, *dc->state.pen.object, dc->state, ToSurface(t, dc->state.current.x, dc->state.current.y),
                 ToSurface(t, x, y));
    }
    dc->state.current = POINT{x, y};
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return 0;
    const auto pixel = BrushPixel(brush);
    if (!pixel) return LookupAs<Brush>(brush, Kind::Brush) ? 1 : 0;
    FillLogical(dc->MakeTarget(), *rect, *pixel);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return 0;
    const auto pixel = BrushPixel(brush);
    if (!pixel) return LookupAs<Brush>(brush, Kind::Brush) ? 1 : 0;
    const RECT& r = *rect;
    if (IsEmpty(r)) return 1;
    const Target t = dc->MakeTarget();
    FillLogical(t, RECT{r.left, r.top, r.right, r.top + 1}, *pixel);
    FillLogical(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *pixel);
    FillLogical(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *pixel);
    FillLogical(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *pixel);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return FALSE;
    const Target t = dc->MakeTarget();
    XorPixels(t, Offset(*rect, t.dx, t.dy), kWhite);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const Target t = dc->MakeTarget();
    const POINT p = ToSurface(t, x, y);
    if (t.Empty() || p.x < t.clip.left || p.x >= t.clip.right || p.y < t.clip.top || p.y >= t.clip.bottom) {
        return CLR_INVALID;
    }
    t.surface->Row(p.y)[p.x] = ToPixel(color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const Target t = dc->MakeTarget();
    const POINT p = ToSurface(t, x, y);
    if (t.Empty() || p.x < t.clip.left || p.x >= t.clip.right || p.y < t.clip.top || p.y >= t.clip.bottom) {
        return CLR_INVALID;
    }
    return platform::ToColorRef(t.surface->Pixel(p.x, p.y));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    auto dc = LookupDc(dest);
    if (!dc) return FALSE;
    CountBitBlt();
    const Target t = dc->MakeTarget();
    if (IsPatternRop(rop)) {
        return PatternFill(*dc, t, Offset(Normalized(x, y, x + width, y + height), t.dx, t.dy), rop) ? TRUE
                                                                                                     : FALSE;
    }
    const SourceRop op = SourceRopOf(rop);
    if (!op) return FALSE;
    Source src;
    std::shared_ptr<DeviceContext> keep;
    if (!SourceOf(source, src, keep)) return FALSE;
    if (width <= 0 || height <= 0 || t.Empty()) return TRUE;
    Transfer(t, x + t.dx, y + t.dy, width, height, *src.surface, sourceX + src.dx, sourceY + src.dy,
             rop == SRCCOPY ? nullptr : op);
    return TRUE;
}
