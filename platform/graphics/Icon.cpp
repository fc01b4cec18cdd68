// Icons: colour images with transparency masks, several sizes per icon.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiObjects.h"

using namespace platform::gdi;

namespace {

// Guards the image lists of all icons: an icon may gain images while another thread draws it.
std::mutex g_iconMutex;

bool MakeImage(int width, int height, const std::uint32_t* color, const std::uint8_t* mask,
               IconImage& image) {
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || !color) return false;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    image.width = width;
    image.height = height;
    image.color.assign(color, color + n);
    image.mask.assign(n, 0);
    if (mask) {
        for (std::size_t i = 0; i < n; ++i) image.mask[i] = mask[i] ? 1 : 0;
    }
    return true;
}

// The image of the asked size, else the smallest larger one, else the largest.
const IconImage* PickImage(const Icon& icon, int width, int height) {
    const IconImage* best = nullptr;
    for (const IconImage& image : icon.images) {
        if (image.width == width && image.height == height) return &image;
    }
    for (const IconImage& image : icon.images) {
        if (image.width >= width && image.height >= height &&
            (!best || image.width * image.height < best->width * best->height)) {
            best = &image;
        }
    }
    if (best) return best;
    for (const IconImage& image : icon.images) {
        if (!best || image.width * image.height > best->width * best->height) best = &image;
    }
    return best;
}

} // namespace

namespace platform {

namespace {

HICON MakeIcon(int width, int height, const std::uint32_t* color, const std::uint8_t* mask, bool shared) {
    auto icon = std::make_shared<Icon>();
    IconImage image;
    if (!MakeImage(width, height, color, mask, image)) return nullptr;
    icon->images.push_back(std::move(image));
    return static_cast<HICON>(Register(std::move(icon), shared));
}

} // namespace

HICON CreateIconFromImages(int width, int height, const std::uint32_t* color, const std::uint8_t* mask) {
    return MakeIcon(width, height, color, mask, false);
}

HICON CreateSharedIcon(int width, int height, const std::uint32_t* color, const std::uint8_t* mask) {
    return MakeIcon(width, height, color, mask, true);
}

BOOL AddIconImage(HICON handle, int width, int height, const std::uint32_t* color, const std::uint8_t* mask) {
    auto icon = LookupAs<Icon>(handle, Kind::Icon);
    IconImage image;
    if (!icon || !MakeImage(width, height, color, mask, image)) return FALSE;
    std::lock_guard lock(g_iconMutex);
    icon->images.push_back(std::move(image));
    return TRUE;
}

} // namespace platform

// Transparent pixels leave the destination as it is; the others replace it. The image is
// scaled (nearest neighbour) when no image has the asked size.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH, UINT flags) {
    auto dc = LookupDc(hdc);
    auto icon = LookupAs<Icon>(handle, Kind::Icon);
    if (!dc || !icon) return FALSE;
    std::lock_guard lock(g_iconMutex);
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) || icon->images.empty() ? 32 : icon->images.front().width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) || icon->images.empty() ? 32 : icon->images.front().height;
    const IconImage* image = PickImage(*icon, width, height);
    if (!image || width < 0 || height < 0) return FALSE;
    const Target t = dc->MakeTarget();
    if (t.Empty()) return TRUE;
    const bool useMask = flags & DI_MASK, useImage = flags & DI_IMAGE;
    const RECT dest = Intersect(Offset(RECT{x, y, x + width, y + height}, t.dx, t.dy), t.clip);
    for (int row = dest.top; row < dest.bottom; ++row) {
        const int sy =
            static_cast<int>((row - (y + t.dy)) * 2LL * image->height + image->height) / (2 * height);
        std::uint32_t* out = t.surface->Row(row);
        for (int col = dest.left; col < dest.right; ++col) {
            const int sx =
                static_cast<int>((col - (x + t.dx)) * 2LL * image->width + image->width) / (2 * width);
            const std::size_t i = static_cast<std::size_t>(sy) * image->width + sx;
            const bool transparent = useMask && image->mask[i];
            if (transparent) continue;
            out[col] = useImage ? image->color[i] & 0xFFFFFF : 0;
        }
    }
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    if (!LookupAs<Icon>(icon, Kind::Icon)) return FALSE;
    return Unregister(icon) ? TRUE : FALSE;
}
