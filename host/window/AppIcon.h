// Quillion's application icon: the tool's window icon, the chestnut purse with
// gold coins, at any size, for the SDL window and the desktop's launchers.
#pragma once

#include <cstdint>
#include <vector>

struct AppIconImage {
    int size = 0;                    // width and height
    std::vector<std::uint32_t> argb; // 0xAARRGGBB, alpha straight, rows top to bottom
};

// The icon at size x size pixels (1 to 1024). A size that is a whole multiple of one
// of the drawn pictures (16 or 32) enlarges that picture pixel for pixel, so the pixel
// art stays sharp; any other is averaged from the 32-pixel picture. Empty (size 0)
// for a size out of range.
AppIconImage MakeAppIcon(int size);
