// Device contexts: memory DCs, DCs over a window's surface, and the state calls
// (colours, modes, alignment, saved states, viewport origin, clipping).
#include "platform/graphics/DeviceContext.h"

#include "platform/graphics/GdiObjects.h"

using namespace platform::gdi;

namespace {

std::shared_ptr<DeviceContext> NewDc() {
    auto dc = std::make_shared<DeviceContext>();
    dc->state.pen = {Stock(BLACK_PEN), StockPen(BLACK_PEN)};
    dc->state.brush = {Stock(WHITE_BRUSH), StockBrush(WHITE_BRUSH)};
    return dc; // the font is the system font, taken when first needed
}

int RegionKind(const DeviceContext& dc) {
    return IsEmpty(dc.DeviceClip()) ? NULLREGION : SIMPLEREGION;
}

} // namespace

namespace platform {

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, RECT clip) {
    if (!surface) return nullptr;
    auto dc = NewDc();
    dc->window = std::move(surface);
    dc->origin = origin;
    dc->hasBaseClip = true;
    dc->baseClip = clip;
    return static_cast<HDC>(Register(std::move(dc)));
}

Surface* SurfaceOfDC(HDC hdc) {
    auto dc = LookupDc(hdc);
    return dc ? dc->DrawSurface() : nullptr;
}

} // namespace platform

HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !LookupDc(hdc)) return nullptr;
    auto dc = NewDc();
    dc->memory = true;
    HGDIOBJ bitmap = StockBitmap();
    dc->bitmap = {bitmap, LookupAs<Bitmap>(bitmap, Kind::Bitmap)};
    return static_cast<HDC>(Register(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
    if (!LookupDc(hdc)) return FALSE;
    return Unregister(hdc) ? TRUE : FALSE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.textColor;
    dc->state.textColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC hdc) {
    auto dc = LookupDc(hdc);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.bkColor;
    dc->state.bkColor = color & 0xFFFFFF;
    return old;
}

int SetBkMode(HDC hdc, int mode) {
    auto dc = LookupDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    auto dc = LookupDc(hdc);
    return dc ? dc->state.bkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    auto dc = LookupDc(hdc);
    if (!dc) return GDI_ERROR;
    const UINT old = dc->state.textAlign;
    dc->state.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    return old;
}

int SaveDC(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    const int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth) return FALSE;
    dc->state = dc->saved[level - 1];
    dc->saved.resize(level - 1);
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewportOrg;
    dc->state.viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
    auto dc = LookupDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.viewportOrg;
    return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    // The clip is kept in device coordinates, so a later viewport change does not move it.
    const RECT device =
        Offset(RECT{left, top, right, bottom}, dc->state.viewportOrg.x, dc->state.viewportOrg.y);
    dc->state.clip = dc->state.hasClip ? Intersect(dc->state.clip, device) : device;
    if (IsEmpty(dc->state.clip)) dc->state.clip = RECT{0, 0, 0, 0};
    dc->state.hasClip = true;
    return RegionKind(*dc);
}

int GetClipBox(HDC hdc, RECT* rect) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return 0;
    const RECT clip = dc->DeviceClip();
    *rect =
        IsEmpty(clip) ? RECT{0, 0, 0, 0} : Offset(clip, -dc->state.viewportOrg.x, -dc->state.viewportOrg.y);
    return RegionKind(*dc);
}
