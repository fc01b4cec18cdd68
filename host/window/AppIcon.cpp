#include "host/window/AppIcon.h"

#include "platform/module/Module.h"

#include <algorithm>
#include <cmath>

// The pictures are the tool's own icon 203, drawn as pixel art; the same files
// are compiled into the module as its resources.
#include "res/pictures/icon_203_16.xpm"
#include "res/pictures/icon_203_32.xpm"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask; // 1: clear
};

Picture Decode(platform::XpmImage xpm) {
    Picture picture;
    if (!platform::DecodeXpm(xpm, picture.width, picture.height, picture.pixels, picture.mask)) return {};
    return picture;
}

// How much of the source cells [i, i+1) the target cell [t*scale, (t+1)*scale) covers.
double Overlap(int i, int t, double scale) {
    const double from = std::max<double>(i, t * scale), to = std::min<double>(i + 1, (t + 1) * scale);
    return std::max(0.0, to - from);
}

// Each target pixel is the average of the source area under it, colours weighted by
// their opacity so that clear pixels lend no black to the purse's edge.
AppIconImage Resample(const Picture& from, int size) {
    AppIconImage icon{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    const double scaleX = static_cast<double>(from.width) / size,
                 scaleY = static_cast<double>(from.height) / size;
    for (int ty = 0; ty < size; ++ty) {
        const int y0 = static_cast<int>(ty * scaleY),
                  y1 = std::min(from.height, static_cast<int>(std::ceil((ty + 1) * scaleY)));
        for (int tx = 0; tx < size; ++tx) {
            const int x0 = static_cast<int>(tx * scaleX),
                      x1 = std::min(from.width, static_cast<int>(std::ceil((tx + 1) * scaleX)));
            double area = 0, alpha = 0, red = 0, green = 0, blue = 0;
            for (int y = y0; y < y1; ++y) {
                const double wy = Overlap(y, ty, scaleY);
                for (int x = x0; x < x1; ++x) {
                    const double w = wy * Overlap(x, tx, scaleX);
                    const std::size_t i = static_cast<std::size_t>(y) * from.width + x;
                    area += w;
                    if (from.mask[i]) continue;
                    alpha += w;
                    red += w * ((from.pixels[i] >> 16) & 0xFF);
                    green += w * ((from.pixels[i] >> 8) & 0xFF);
                    blue += w * (from.pixels[i] & 0xFF);
                }
            }
            if (alpha <= 0) continue; // clear
            auto byte = [](double value) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
            };
            icon.argb[static_cast<std::size_t>(ty) * size + tx] =
                byte(255 * alpha / area) << 24 | byte(red / alpha) << 16 | byte(green / alpha) << 8 |
                byte(blue / alpha);
        }
    }
    return icon;
}

} // namespace

AppIconImage MakeAppIcon(int size) {
    if (size < 1 || size > 1024) return {};
    const Picture small = Decode(icon_203_16), large = Decode(icon_203_32);
    if (large.width && size % large.width == 0) return Resample(large, size);
    if (small.width && size % small.width == 0) return Resample(small, size);
    if (!large.width) return {};
    return Resample(large, size);
}
