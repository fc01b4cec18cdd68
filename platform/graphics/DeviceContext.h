// What the window manager and the displays need of the drawing layer: device
// contexts over a window's surface, bitmaps from and to pixels, and counters that
// let tests see how much painting creates.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Surface.h"

namespace platform {

// A DC that draws onto part of a surface: client (0, 0) lies at origin on the surface and
// clip is the DC's own clip in device (client) coordinates. The DC keeps the surface alive;
// free it with DeleteDC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, RECT clip);
// The surface a DC draws on (a memory DC's selected bitmap), or nullptr.
Surface* SurfaceOfDC(HDC hdc);
std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap);
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels); // 0x00RRGGBB

// An icon from one or more images; mask 1 marks a transparent pixel. DrawIconEx picks the
// image of the asked size, or scales the nearest larger (else the largest) one.
HICON CreateIconFromImages(int width, int height, const std::uint32_t* color, const std::uint8_t* mask);
BOOL AddIconImage(HICON icon, int width, int height, const std::uint32_t* color, const std::uint8_t* mask);
// The same, for an icon the system owns, as a module's loaded icons are: not counted, and
// DestroyIcon leaves it.
HICON CreateSharedIcon(int width, int height, const std::uint32_t* color, const std::uint8_t* mask);

// A left-to-right colour ramp, for window captions.
BOOL FillGradient(HDC hdc, const RECT* rect, COLORREF left, COLORREF right);

struct GdiObjectCount {
    long long created = 0; // since the process started
    long long alive = 0;
};
// Objects made by the program; stock objects and system colour brushes are not counted.
struct GdiCounts {
    GdiObjectCount dcs, bitmaps, fonts, pens, brushes, icons;
};
GdiCounts GdiCounters();
// BitBlt calls that reached a valid destination.
long long BitBltCount();

} // namespace platform
