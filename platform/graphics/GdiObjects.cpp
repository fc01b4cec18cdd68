// The handle table, the counters, stock objects, pens, brushes and bitmaps, and the
// calls that select, inspect and delete objects.
#include "platform/graphics/GdiObjects.h"

#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/FontEngine.h"

namespace platform::gdi {
namespace {

constexpr int kKinds = static_cast<int>(Kind::Count);
std::atomic<long long> g_created[kKinds];
std::atomic<long long> g_alive[kKinds];
std::atomic<long long> g_bitBlts{0};

struct Table {
    std::shared_mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
    // Far above the small integers that stand for system colours in FillRect.
    std::uintptr_t next = 0x10000000;
};

// Never destroyed, so handles stay valid in static destructors of other modules.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

constexpr int kStockCount = 18;
constexpr int kSysColorCount = 31;

// The classic Windows 2000 scheme.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // 3-D face
    RGB(128, 128, 128), // 3-D shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // 3-D highlight
    RGB(64, 64, 64),    // 3-D dark shadow
    RGB(212, 208, 200), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(181, 181, 181), // (unused slot)
    RGB(0, 0, 128),     // hot-tracked item
    RGB(166, 202, 240), // active caption gradient
    RGB(192, 192, 192), // inactive caption gradient
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};

struct StockObjects {
    HGDIOBJ objects[kStockCount] = {};
    HBRUSH sysBrushes[kSysColorCount] = {};
    HGDIOBJ bitmap = nullptr;
};

StockObjects& Stocks() {
    static StockObjects* stocks = [] {
        auto* s = new StockObjects;
        auto brush = [](int style, COLORREF c) { return Register(std::make_shared<Brush>(style, c), true); };
        auto pen = [](int style, COLORREF c) { return Register(std::make_shared<Pen>(style, 1, c), true); };
        s->objects[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        s->objects[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        s->objects[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        s->objects[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        s->objects[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_BRUSH] = brush(BS_NULL, 0);
        s->objects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        s->objects[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_PEN] = pen(PS_NULL, 0);
        s->bitmap = Register(std::make_shared<Bitmap>(std::make_shared<platform::Surface>(1, 1)), true);
        for (int i = 0; i < kSysColorCount; ++i) {
            s->sysBrushes[i] = static_cast<HBRUSH>(brush(BS_SOLID, kSysColors[i]));
        }
        return s;
    }();
    return *stocks;
}

// Stock fonts resolve faces, so each is made only when first asked for.
HGDIOBJ StockFont(int index) {
    static std::mutex mutex;
    static HGDIOBJ fonts[kStockCount] = {};
    std::lock_guard lock(mutex);
    if (fonts[index]) return fonts[index];
    LOGFONT lf{};
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    switch (index) {
    case DEFAULT_GUI_FONT:
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "MS UI Gothic");
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 13;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 16;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(lf.lfFaceName, "MS Gothic");
        break;
    default: // SYSTEM_FONT, DEVICE_DEFAULT_FONT
        lf.lfHeight = 16;
        break;
    }
    std::shared_ptr<Font> font = MakeFont(lf);
    if (font) fonts[index] = Register(font, true);
    return fonts[index];
}

} // namespace

Object::~Object() {
    if (counted) g_alive[static_cast<int>(kind)].fetch_sub(1, std::memory_order_relaxed);
}

DeviceContext::~DeviceContext() {
    if (bitmap.object) bitmap.object->selectedInto.store(nullptr);
}

HGDIOBJ Register(std::shared_ptr<Object> object, bool stock) {
    if (!object) return nullptr;
    object->stock = stock;
    if (!stock) {
        object->counted = true;
        g_created[static_cast<int>(object->kind)].fetch_add(1, std::memory_order_relaxed);
        g_alive[static_cast<int>(object->kind)].fetch_add(1, std::memory_order_relaxed);
    }
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    const std::uintptr_t id = table.next;
    table.next += 0x10;
    table.objects.emplace(id, std::move(object));
    return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<Object> Lookup(const void* handle) {
    if (!handle) return nullptr;
    Table& table = TheTable();
    std::shared_lock lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool Unregister(const void* handle) {
    std::shared_ptr<Object> doomed; // destroyed outside the lock
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end() || it->second->stock) return false;
    doomed = std::move(it->second);
    table.objects.erase(it);
    lock.unlock();
    return true;
}

HGDIOBJ Stock(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT || index == ANSI_VAR_FONT ||
        index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT ||
        index == DEVICE_DEFAULT_FONT) {
        return StockFont(index);
    }
    return Stocks().objects[index];
}

HGDIOBJ StockBitmap() {
    return Stocks().bitmap;
}

std::shared_ptr<Pen> StockPen(int index) {
    return LookupAs<Pen>(Stock(index), Kind::Pen);
}

std::shared_ptr<Brush> StockBrush(int index) {
    return LookupAs<Brush>(Stock(index), Kind::Brush);
}

void CountBitBlt() {
    g_bitBlts.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t SysPixel(int index) {
    return index >= 0 && index < kSysColorCount ? ToPixel(kSysColors[index]) : 0;
}

Surface* DeviceContext::DrawSurface() const {
    if (!memory) return window.get();
    // The stock 1 x 1 bitmap of a fresh memory DC is shared by every such DC: never drawn on.
    if (!bitmap.object || bitmap.object->stock) return nullptr;
    return bitmap.object->surface.get();
}

RECT DeviceContext::DeviceClip() const {
    const Surface* surface = DrawSurface();
    if (!surface) return RECT{0, 0, 0, 0};
    RECT clip = Offset(surface->Bounds(), -origin.x, -origin.y);
    if (hasBaseClip) clip = Intersect(clip, baseClip);
    if (state.hasClip) clip = Intersect(clip, state.clip);
    return clip;
}

Target DeviceContext::MakeTarget() const {
    Target t;
    t.surface = DrawSurface();
    if (!t.surface) return t;
    t.clip = Offset(DeviceClip(), origin.x, origin.y);
    t.dx = state.viewportOrg.x + origin.x;
    t.dy = state.viewportOrg.y + origin.y;
    return t;
}

void FillPixels(const Target& t, RECT r, std::uint32_t pixel) {
    if (t.Empty()) return;
    r = Intersect(r, t.clip);
    if (IsEmpty(r)) return;
    t.surface->Fill(r, pixel);
}

void XorPixels(const Target& t, RECT r, std::uint32_t mask) {
    if (t.Empty()) return;
    r = Intersect(r, t.clip);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = t.surface->Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] ^= mask;
    }
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace platform {

GdiCounts GdiCounters() {
    auto count = [](Kind k) {
        return GdiObjectCount{g_created[static_cast<int>(k)].load(), g_alive[static_cast<int>(k)].load()};
    };
    return GdiCounts{count(Kind::Dc),  count(Kind::Bitmap), count(Kind::Font),
                     count(Kind::Pen), count(Kind::Brush),  count(Kind::Icon)};
}

long long BitBltCount() {
    return g_bitBlts.load();
}

std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap) {
    auto object = LookupAs<Bitmap>(bitmap, Kind::Bitmap);
    return object && !object->stock ? object->surface : nullptr;
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || width > Surface::kMaxSide || height > Surface::kMaxSide) return nullptr;
    // Windows refuses a bitmap it has no memory for; so do we, rather than throw through C calls.
    try {
        auto surface = std::make_shared<Surface>(width, height);
        if (pixels) std::memcpy(surface->Data(), pixels, sizeof(std::uint32_t) * width * height);
        return static_cast<HBITMAP>(Register(std::make_shared<Bitmap>(std::move(surface))));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace platform

DWORD GetSysColor(int index) {
    return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    return index >= 0 && index < kSysColorCount ? Stocks().sysBrushes[index] : nullptr;
}

HGDIOBJ GetStockObject(int index) {
    return Stock(index);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    if (width < 1) width = 1;
    if (width > 1 && style != PS_NULL) style = PS_SOLID; // wide pens are solid, as on Windows
    return static_cast<HPEN>(Register(std::make_shared<Pen>(style, width, color & 0xFFFFFF)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(Register(std::make_shared<Brush>(BS_SOLID, color & 0xFFFFFF)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (hdc && !LookupDc(hdc)) return nullptr;
    if (width < 0 || height < 0 || width > platform::Surface::kMaxSide ||
        height > platform::Surface::kMaxSide)
        return nullptr;
    if (width == 0 || height == 0) width = height = 1;
    return platform::CreateBitmapFromPixels(width, height, nullptr);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    auto dc = LookupDc(hdc);
    std::shared_ptr<Object> object = Lookup(handle);
    if (!dc || !object) return nullptr;
    auto swap = [&](auto& slot, auto typed) -> HGDIOBJ {
        HGDIOBJ previous = slot.handle;
        slot.handle = handle;
        slot.object = std::move(typed);
        return previous;
    };
    switch (object->kind) {
    case Kind::Pen:
        if (!dc->state.pen.object) dc->state.pen = {Stock(BLACK_PEN), StockPen(BLACK_PEN)};
        return swap(dc->state.pen, std::static_pointer_cast<Pen>(object));
    case Kind::Brush:
        if (!dc->state.brush.object) dc->state.brush = {Stock(WHITE_BRUSH), StockBrush(WHITE_BRUSH)};
        return swap(dc->state.brush, std::static_pointer_cast<Brush>(object));
    case Kind::Font:
        if (!dc->state.font.object) {
            HGDIOBJ system = Stock(SYSTEM_FONT);
            dc->state.font = {system, LookupAs<Font>(system, Kind::Font)};
        }
        return swap(dc->state.font, std::static_pointer_cast<Font>(object));
    case Kind::Bitmap: {
        if (!dc->memory) return nullptr;
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        if (bitmap == dc->bitmap.object) return handle;
        // A bitmap can be in one DC at a time; the stock 1 x 1 bitmap in any number.
        const void* expected = nullptr;
        if (!bitmap->stock && !bitmap->selectedInto.compare_exchange_strong(expected, hdc)) return nullptr;
        if (dc->bitmap.object) dc->bitmap.object->selectedInto.store(nullptr);
        return swap(dc->bitmap, std::move(bitmap));
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle) {
    std::shared_ptr<Object> object = Lookup(handle);
    if (!object || object->kind == Kind::Dc || object->kind == Kind::Icon) return FALSE;
    if (object->stock) return TRUE;
    if (object->kind == Kind::Bitmap && static_cast<Bitmap&>(*object).selectedInto.load()) return FALSE;
    return Unregister(handle) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID out) {
    std::shared_ptr<Object> object = Lookup(handle);
    if (!object) return 0;
    auto give = [&](const auto& record) -> int {
        const int needed = static_cast<int>(sizeof record);
        if (!out) return needed;
        if (size < needed) return 0;
        std::memcpy(out, &record, sizeof record);
        return needed;
    };
    switch (object->kind) {
    case Kind::Bitmap: {
        const platform::Surface& s = *static_cast<Bitmap&>(*object).surface;
        BITMAP bm{0, s.Width(), s.Height(), s.Width() * 4, 1, 32, nullptr};
        return give(bm);
    }
    case Kind::Font:
        return give(static_cast<Font&>(*object).logFont);
    case Kind::Pen: {
        const Pen& pen = static_cast<Pen&>(*object);
        LOGPEN lp{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color};
        return give(lp);
    }
    case Kind::Brush: {
        const Brush& brush = static_cast<Brush&>(*object);
        LOGBRUSH lb{static_cast<UINT>(brush.style), brush.color, 0};
        return give(lb);
    }
    default:
        return 0;
    }
}
