// Inside the drawing layer: the objects behind GDI handles, the process-wide handle
// table that validates every handle, and the state of a device context.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Surface.h"

namespace platform::gdi {

class FontInstance;

enum class Kind { Dc, Bitmap, Font, Pen, Brush, Icon, Count };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Kind kind;
    bool stock = false;   // never deleted, not counted
    bool counted = false; // counted as alive until destroyed
};

struct Pen : Object {
    Pen(int s, int w, COLORREF c) : Object(Kind::Pen), style(s), width(w), color(c) {}
    int style;
    int width; // 1 for a cosmetic pen
    COLORREF color;
};

struct Brush : Object {
    Brush(int s, COLORREF c) : Object(Kind::Brush), style(s), color(c) {}
    int style; // BS_SOLID or BS_NULL
    COLORREF color;
};

struct Bitmap : Object {
    explicit Bitmap(std::shared_ptr<Surface> s) : Object(Kind::Bitmap), surface(std::move(s)) {}
    std::shared_ptr<Surface> surface;
    std::atomic<const void*> selectedInto{nullptr}; // the memory DC holding it, if any
};

struct Font : Object {
    Font(const LOGFONT& lf, std::shared_ptr<FontInstance> i) : Object(Kind::Font), logFont(lf), instance(i) {}
    LOGFONT logFont;
    std::shared_ptr<FontInstance> instance;
};

struct IconImage {
    int width, height;
    std::vector<std::uint32_t> color;
    std::vector<std::uint8_t> mask; // 1 = transparent
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    std::vector<IconImage> images; // guarded by the table lock once registered
};

// A selected object keeps its handle (returned by the next SelectObject) and itself alive.
template <class T> struct Selected {
    HGDIOBJ handle = nullptr;
    std::shared_ptr<T> object;
};

struct DcState {
    POINT viewportOrg{0, 0};
    bool hasClip = false;
    RECT clip{0, 0, 0, 0}; // device coordinates
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT current{0, 0};
    Selected<Pen> pen;
    Selected<Brush> brush;
    Selected<Font> font;
};

// Where a drawing call lands: the pixels, the clip in surface coordinates (already inside
// the surface), and what to add to a logical point to reach the surface.
struct Target {
    Surface* surface = nullptr;
    RECT clip{0, 0, 0, 0};
    int dx = 0, dy = 0;
    bool Empty() const { return surface == nullptr || clip.left >= clip.right || clip.top >= clip.bottom; }
};

struct DeviceContext : Object {
    DeviceContext() : Object(Kind::Dc) {}
    ~DeviceContext() override;

    bool memory = false;             // from CreateCompatibleDC: draws on its selected bitmap
    std::shared_ptr<Surface> window; // a surface DC's surface
    Selected<Bitmap> bitmap;         // a memory DC's bitmap
    POINT origin{0, 0};              // client (0, 0) on the surface
    bool hasBaseClip = false;
    RECT baseClip{0, 0, 0, 0}; // device coordinates, set by the window manager
    DcState state;
    std::vector<DcState> saved;

    Surface* DrawSurface() const;
    // The clip in device coordinates: the base clip, the program's clip and the surface.
    RECT DeviceClip() const;
    Target MakeTarget() const;
};

// The handle table. Handles are never reused, so a stale one is simply unknown.
HGDIOBJ Register(std::shared_ptr<Object> object, bool stock = false);
std::shared_ptr<Object> Lookup(const void* handle);
template <class T> std::shared_ptr<T> LookupAs(const void* handle, Kind kind) {
    std::shared_ptr<Object> object = Lookup(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(std::move(object));
}
inline std::shared_ptr<DeviceContext> LookupDc(HDC hdc) {
    return LookupAs<DeviceContext>(hdc, Kind::Dc);
}
// Removes a handle; false if it is unknown or stock.
bool Unregister(const void* handle);

// Stock objects, made on first use.
HGDIOBJ Stock(int index);
HGDIOBJ StockBitmap(); // the 1 x 1 bitmap of a fresh memory DC
std::shared_ptr<Pen> StockPen(int index);
std::shared_ptr<Brush> StockBrush(int index);
void CountBitBlt();

// The classic system colours as pixels.
std::uint32_t SysPixel(int index);

// Rectangle helpers (right and bottom exclusive).
inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
    return r;
}
inline RECT Offset(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
inline RECT Normalized(int left, int top, int right, int bottom) {
    return RECT{left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                top < bottom ? bottom : top};
}

// Pixel primitives on a target; rectangles in surface coordinates, clipped here.
void FillPixels(const Target& t, RECT r, std::uint32_t pixel);
void XorPixels(const Target& t, RECT r, std::uint32_t mask);
// Logical-coordinate fill with the DC's offset applied.
inline void FillLogical(const Target& t, const RECT& r, std::uint32_t pixel) {
    FillPixels(t, Offset(r, t.dx, t.dy), pixel);
}

} // namespace platform::gdi
