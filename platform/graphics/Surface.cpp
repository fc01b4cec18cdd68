#include "platform/graphics/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

void Surface::Fill(const RECT& rect, std::uint32_t pixel) {
    const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, m_width);
    const int top = std::max<int>(rect.top, 0), bottom = std::min<int>(rect.bottom, m_height);
    if (left >= right || top >= bottom) return;
    const std::size_t n = static_cast<std::size_t>(right - left);
    if (n <= 8) {
        // A line's few pixels a row: a call to copy each would cost more than the stores.
        for (int y = top; y < bottom; ++y) std::fill_n(Row(y) + left, n, pixel);
        return;
    }
    // One row by hand, the others copied from it: the copies run at memory speed.
    std::uint32_t* first = Row(top) + left;
    for (std::size_t i = 0; i < n; ++i) first[i] = pixel;
    for (int y = top + 1; y < bottom; ++y) std::memcpy(Row(y) + left, first, n * sizeof pixel);
}

void Surface::Resize(int width, int height, std::uint32_t fill) {
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (width == m_width && height == m_height) return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, fill);
    const int keepWidth = std::min(width, m_width), keepHeight = std::min(height, m_height);
    for (int y = 0; y < keepHeight; ++y) {
        std::copy_n(Row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * width);
    }
    m_pixels.swap(pixels);
    m_width = width;
    m_height = height;
}

} // namespace platform
