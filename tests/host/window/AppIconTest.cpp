// Quillion's application icon, drawn from the tool's pixel art at the sizes the
// desktop asks for.
#include "host/window/AppIcon.h"
#include "platform/module/Module.h"

#include <gtest/gtest.h>

#include "res/pictures/icon_203_16.xpm"
#include "res/pictures/icon_203_32.xpm"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
};

Picture Decoded(platform::XpmImage xpm) {
    Picture p;
    EXPECT_TRUE(platform::DecodeXpm(xpm, p.width, p.height, p.pixels, p.mask));
    return p;
}

double OpaqueShare(const AppIconImage& icon) {
    double alpha = 0;
    for (const std::uint32_t pixel : icon.argb) alpha += (pixel >> 24) / 255.0;
    return alpha / icon.argb.size();
}

// Whole multiples of a picture enlarge it pixel for pixel, opaque where it is drawn
// and clear where it is not; other sizes are the same purse, as much of the square
// covered, its corners clear.
TEST(AppIcon, EverySizeIsThePurse) {
    const Picture small = Decoded(icon_203_16), large = Decoded(icon_203_32);
    double drawn = 0;
    for (const std::uint8_t clear : large.mask) drawn += !clear;
    drawn /= large.mask.size();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const AppIconImage icon = MakeAppIcon(size);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.argb.size(), static_cast<std::size_t>(size * size));
        EXPECT_NEAR(OpaqueShare(icon), drawn, 0.05);
        for (const int at : {0, size - 1}) {
            EXPECT_EQ(icon.argb[at], 0u);
            EXPECT_EQ(icon.argb[static_cast<std::size_t>(size - 1) * size + at], 0u);
        }
        const Picture* source = size % 32 == 0 ? &large : size % 16 == 0 ? &small : nullptr;
        if (!source) continue;
        const int scale = size / source->width;
        int different = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::size_t i = static_cast<std::size_t>(y / scale) * source->width + x / scale;
                const std::uint32_t want = source->mask[i] ? 0 : 0xFF000000u | source->pixels[i];
                different += icon.argb[static_cast<std::size_t>(y) * size + x] != want;
            }
        EXPECT_EQ(different, 0);
    }
}

TEST(AppIcon, SizesOutOfRangeGiveNothing) {
    for (const int size : {0, -1, 1025}) {
        const AppIconImage icon = MakeAppIcon(size);
        EXPECT_EQ(icon.size, 0) << size;
        EXPECT_TRUE(icon.argb.empty()) << size;
    }
    const AppIconImage dot = MakeAppIcon(1); // the whole purse averaged into one pixel
    ASSERT_EQ(dot.argb.size(), 1u);
    EXPECT_NE(dot.argb[0] >> 24, 0u);
    EXPECT_NE(dot.argb[0] >> 24, 0xFFu);
}

} // namespace
