// An RGB image in memory: what windows, compatible bitmaps and icons draw into.
// One uint32_t per pixel, 0x00RRGGBB, rows top to bottom without padding.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"

namespace platform {

// COLORREF keeps red in the low byte (0x00BBGGRR); pixels keep it in the third.
constexpr std::uint32_t ToPixel(COLORREF color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
constexpr COLORREF ToColorRef(std::uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

class Surface {
public:
    // The largest side we allocate; larger requests are cut to it, so a bad size never
    // asks for gigabytes.
    static constexpr int kMaxSide = 16384;

    Surface() = default;
    Surface(int width, int height, std::uint32_t fill = 0) { Resize(width, height, fill); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    RECT Bounds() const { return RECT{0, 0, m_width, m_height}; }

    // Out-of-bounds reads give 0 and writes are ignored.
    std::uint32_t Pixel(int x, int y) const {
        return Contains(x, y) ? m_pixels[static_cast<std::size_t>(y) * m_width + x] : 0;
    }
    void SetPixel(int x, int y, std::uint32_t pixel) {
        if (Contains(x, y)) m_pixels[static_cast<std::size_t>(y) * m_width + x] = pixel;
    }
    // The first pixel of row y, or nullptr outside the image.
    std::uint32_t* Row(int y) {
        return y >= 0 && y < m_height ? m_pixels.data() + static_cast<std::size_t>(y) * m_width : nullptr;
    }
    const std::uint32_t* Row(int y) const {
        return y >= 0 && y < m_height ? m_pixels.data() + static_cast<std::size_t>(y) * m_width : nullptr;
    }
    std::uint32_t* Data() { return m_pixels.data(); }
    const std::uint32_t* Data() const { return m_pixels.data(); }

    // Fills the part of rect (right and bottom exclusive) that lies inside the image.
    void Fill(const RECT& rect, std::uint32_t pixel);
    // Changes the size, keeping the pixels of the area both sizes share; new pixels get fill.
    void Resize(int width, int height, std::uint32_t fill = 0);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace platform
