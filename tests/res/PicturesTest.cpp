// The tool's pictures: they decode at their sizes, the buttons show one picture in
// four states on an opaque button face, the icon keeps to the 16 VGA colours, the
// icon's bitmap and mask agree with it. A contact sheet is written for the eye,
// and read back to see that it holds every picture.
#include "platform/graphics/Png.h"
#include "platform/graphics/Surface.h"
#include "platform/module/Module.h"

#include "res/pictures/bitmap_4001.xpm"
#include "res/pictures/bitmap_4002.xpm"
#include "res/pictures/btn_mny_adjust_d.xpm"
#include "res/pictures/btn_mny_adjust_f.xpm"
#include "res/pictures/btn_mny_adjust_u.xpm"
#include "res/pictures/btn_mny_adjust_x.xpm"
#include "res/pictures/btn_mny_new_d.xpm"
#include "res/pictures/btn_mny_new_f.xpm"
#include "res/pictures/btn_mny_new_u.xpm"
#include "res/pictures/btn_mny_new_x.xpm"
#include "res/pictures/btn_mny_open_d.xpm"
#include "res/pictures/btn_mny_open_f.xpm"
#include "res/pictures/btn_mny_open_u.xpm"
#include "res/pictures/btn_mny_open_x.xpm"
#include "res/pictures/btn_mny_property_d.xpm"
#include "res/pictures/btn_mny_property_f.xpm"
#include "res/pictures/btn_mny_property_u.xpm"
#include "res/pictures/btn_mny_property_x.xpm"
#include "res/pictures/icon_203_16.xpm"
#include "res/pictures/icon_203_32.xpm"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Colours are 0xRRGGBB, as the decoded pixels are. The first four make up a button's face and
// edge; kBlack and kWhite serve the focus dots and the icon's mask.
constexpr std::uint32_t kFace = 0xD4D0C8;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kDarkShadow = 0x404040;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A decoded picture, row by row from the top, with one mask entry for each pixel. The default
// state, 0 x 0 with no pixels, is what Decode returns on failure.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask; // 1 = transparent

    // There is no bounds check, so tests assert the size before they index. With a width of 32,
    // pixel 3,2 is entry 2 * 32 + 3 = 67.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Clear(int x, int y) const { return mask[static_cast<size_t>(y) * width + x] != 0; }
};

Image Decode(platform::XpmImage xpm) {
    Image image;
    // A failed decode may have filled some of the fields, so they are all reset. The size
    // assertions in the tests then report it as a width of 0.
    if (!platform::DecodeXpm(xpm, image.width, image.height, image.pixels, image.mask)) image = Image{};
    return image;
}

struct ButtonPictures {
    // Tests append U, D, F or X to this to name the picture in a failure message.
    const char* stem;
    platform::XpmImage normal, pressed, focused, disabled;
};

// The order within a row follows the fields: normal (u), pressed (d), focused (f), disabled (x).
// The four have the same type, so the compiler would not notice two of them swapped.
const ButtonPictures kButtons[] = {
    {"BTN_MNY_NEW", btn_mny_new_u, btn_mny_new_d, btn_mny_new_f, btn_mny_new_x},
    {"BTN_MNY_OPEN", btn_mny_open_u, btn_mny_open_d, btn_mny_open_f, btn_mny_open_x},
    {"BTN_MNY_PROPERTY", btn_mny_property_u, btn_mny_property_d, btn_mny_property_f, btn_mny_property_x},
    {"BTN_MNY_ADJUST", btn_mny_adjust_u, btn_mny_adjust_d, btn_mny_adjust_f, btn_mny_adjust_x},
};

// The two-pixel edge of a 32 x 32 button, corners left out: raised lights the top and
// left and darkens the bottom and right; sunken is the same edge turned inside out.
void ExpectEdge(const Image& image, bool sunken, const std::string& what) {
    struct Line {
        bool vertical;
        // The column of a vertical line or the row of a horizontal one.
        int at;
        std::uint32_t raised, sunken;
    };
    const Line lines[] = {
        {false, 0, kFace, kShadow},           {true, 0, kFace, kShadow},           // outer top, left
        {false, 1, kHighlight, kDarkShadow},  {true, 1, kHighlight, kDarkShadow},  // inner top, left
        {false, 31, kDarkShadow, kHighlight}, {true, 31, kDarkShadow, kHighlight}, // outer bottom, right
        {false, 30, kShadow, kFace},          {true, 30, kShadow, kFace},          // inner bottom, right
    };
    for (const Line& line : lines) {
        // Positions 2 to 29 leave out the two pixels at each end, where a row and a column of the
        // edge meet and could ask for different colours.
        for (int i = 2; i < 30; ++i) {
            const int x = line.vertical ? line.at : i, y = line.vertical ? i : line.at;
            // An ASSERT leaves only this function, so the calling test goes on to its next check
            // and its next picture.
            ASSERT_EQ(image.At(x, y), sunken ? line.sunken : line.raised) << what << " at " << x << "," << y;
        }
    }
}

int CountNot(const Image& image, std::uint32_t colour) {
    return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(),
                                          [colour](std::uint32_t p) { return p != colour; }));
}

TEST(ButtonPictures, AreOpaque32By32OnARaisedOrPressedFace) {
    for (const ButtonPictures& b : kButtons) {
        const std::pair<char, platform::XpmImage> states[] = {
            {'U', b.normal}, {'D', b.pressed}, {'F', b.focused}, {'X', b.disabled}};
        for (const auto& [letter, xpm] : states) {
            const std::string what = std::string(b.stem) + letter;
            const Image image = Decode(xpm);
            ASSERT_EQ(image.width, 32) << what;
            ASSERT_EQ(image.height, 32) << what;
            // ExpectEdge looks at colours alone, so a clear pixel could pass there; the mask is
            // counted separately.
            EXPECT_EQ(std::count(image.mask.begin(), image.mask.end(), 1), 0) << what << " has clear pixels";
            ExpectEdge(image, letter == 'D', what);
            // Something is drawn on the face.
            EXPECT_GT(CountNot(image, kFace), 4 * 32 + 60) << what;
        }
    }
}

TEST(ButtonPictures, PressedShowsTheNormalPictureOneDownAndRight) {
    for (const ButtonPictures& b : kButtons) {
        const Image normal = Decode(b.normal), pressed = Decode(b.pressed);
        ASSERT_EQ(pressed.width, 32) << b.stem;
        // Stops at 27 so that the shifted pixel, at most 28, stays on the face. Rows and columns
        // 28 and 29 of the normal picture are checked in the loop below.
        for (int y = 2; y < 28; ++y) {
            for (int x = 2; x < 28; ++x) {
                ASSERT_EQ(pressed.At(x + 1, y + 1), normal.At(x, y)) << b.stem << " at " << x << "," << y;
            }
        }
        // The normal picture keeps clear of where the pressed one would leave the face.
        for (int i = 2; i < 30; ++i) {
            // A pixel drawn at 29 would move to 30 when pressed, onto the sunken edge. Keeping 28
            // empty as well leaves a free line beside that edge.
            EXPECT_EQ(normal.At(i, 28), kFace) << b.stem;
            EXPECT_EQ(normal.At(28, i), kFace) << b.stem;
            EXPECT_EQ(normal.At(i, 29), kFace) << b.stem;
            EXPECT_EQ(normal.At(29, i), kFace) << b.stem;
        }
    }
}

TEST(ButtonPictures, FocusedIsNormalWithADottedRectangleInsideTheEdge) {
    for (const ButtonPictures& b : kButtons) {
        const Image normal = Decode(b.normal), focused = Decode(b.focused);
        ASSERT_EQ(focused.width, 32) << b.stem;
        int dots = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const bool onRect =
                    (x == 3 || x == 28 || y == 3 || y == 28) && x >= 3 && x <= 28 && y >= 3 && y <= 28;
                // The corner 3,3 has an even sum and gets a dot, 4,3 is a gap, and so on round the
                // rectangle. Its sides run from 3 to 28, a way round of 4 * 25 = 100 pixels, half
                // of them dots: the 50 expected below.
                if (onRect && (x + y) % 2 == 0) {
                    ASSERT_EQ(focused.At(x, y), kBlack) << b.stem << " at " << x << "," << y;
                    ++dots;
                } else {
                    ASSERT_EQ(focused.At(x, y), normal.At(x, y)) << b.stem << " at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(dots, 50) << b.stem;
        // The rectangle's gaps show the face: the picture stays inside it.
        for (int i = 3; i <= 28; ++i) {
            // Only the top and left sides are checked here. The bottom and right sides lie on row
            // and column 28, which the test of the pressed picture requires to be face.
            EXPECT_EQ(normal.At(i, 3), kFace) << b.stem;
            EXPECT_EQ(normal.At(3, i), kFace) << b.stem;
        }
    }
}

TEST(ButtonPictures, DisabledIsEtchedInWhiteAndShadowOnly) {
    for (const ButtonPictures& b : kButtons) {
        const Image disabled = Decode(b.disabled);
        ASSERT_EQ(disabled.width, 32) << b.stem;
        int shadow = 0, white = 0;
        // The two-pixel edge is left out. It has a dark shadow that the etched picture may not
        // use, and its own highlight and shadow would swell the counts.
        for (int y = 2; y < 30; ++y) {
            for (int x = 2; x < 30; ++x) {
                const std::uint32_t p = disabled.At(x, y);
                ASSERT_TRUE(p == kFace || p == kHighlight || p == kShadow)
                    << b.stem << " at " << x << "," << y << ": " << std::hex << p;
                // A comparison adds 1 or 0. Both counts must pass a minimum, so a face left empty,
                // or one drawn in a single tone, fails.
                shadow += p == kShadow;
                white += p == kHighlight;
            }
        }
        EXPECT_GT(shadow, 40) << b.stem;
        EXPECT_GT(white, 10) << b.stem;
    }
}

// The button face 0xD4D0C8 is not among these, so an icon with the face painted in as its
// background would fail.
const std::set<std::uint32_t> kVgaColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST(WindowIcon, HasBothSizesIn16ColoursOnAClearGround) {
    const std::pair<platform::XpmImage, int> sizes[] = {{icon_203_32, 32}, {icon_203_16, 16}};
    for (const auto& [xpm, size] : sizes) {
        const Image icon = Decode(xpm);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        int clear = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The colour stored under a clear pixel does not show, so it is counted but not
                // held to the palette.
                if (icon.Clear(x, y)) {
                    ++clear;
                } else {
                    EXPECT_TRUE(kVgaColours.count(icon.At(x, y)))
                        << size << " px at " << x << "," << y << ": " << std::hex << icon.At(x, y);
                }
            }
        }
        // The corners are clear, the middle is the purse.
        EXPECT_TRUE(icon.Clear(0, 0) && icon.Clear(size - 1, 0) && icon.Clear(0, size - 1) &&
                    icon.Clear(size - 1, size - 1))
            << size;
        // A point in the middle of the lower half: 16,24 in the large icon and 8,12 in the small
        // one.
        EXPECT_FALSE(icon.Clear(size / 2, size * 3 / 4)) << size;
        // The clear part must be more than a tenth and less than half of the picture: 103 to 511
        // pixels of 1024 for the large icon, 26 to 127 of 256 for the small one.
        EXPECT_GT(clear, size * size / 10) << size;
        EXPECT_LT(clear, size * size / 2) << size;
    }
}

// The two bitmaps split the icon in two: 4001 holds its colours with black wherever the icon is
// clear, 4002 is white where the icon is drawn and black elsewhere. Neither has clear pixels of
// its own.
TEST(WindowIcon, BitmapAndMaskMatchTheLargeIcon) {
    const Image icon = Decode(icon_203_32), picture = Decode(bitmap_4001), mask = Decode(bitmap_4002);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 32);
    ASSERT_EQ(mask.width, 32);
    ASSERT_EQ(mask.height, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_FALSE(picture.Clear(x, y) || mask.Clear(x, y)) << x << "," << y;
            const bool purse = !icon.Clear(x, y);
            ASSERT_EQ(picture.At(x, y), purse ? icon.At(x, y) : kBlack) << x << "," << y;
            // The mask is needed because black in the picture is ambiguous: it can be a black
            // pixel of the purse or the ground around it.
            ASSERT_EQ(mask.At(x, y), purse ? kWhite : kBlack) << x << "," << y;
            if (picture.At(x, y) != kBlack) {
                ASSERT_EQ(mask.At(x, y), kWhite) << x << "," << y;
            }
        }
    }
}

// A picture's place on the contact sheet, its scale and what shows through its
// clear pixels.
struct Placement {
    std::string what;
    Image image;
    // Left and top are sheet pixels; scale is the side of the square that one picture pixel
    // becomes.
    int left, top, scale;
    std::uint32_t ground;

    // Right and bottom are exclusive. A 32-pixel picture at left 8 and scale 4 covers 8 up to but
    // not including 136.
    RECT Area() const { return RECT{left, top, left + image.width * scale, top + image.height * scale}; }
};

// Draws the picture on its ground, each pixel a square of scale.
void Blit(platform::Surface& sheet, const Placement& p) {
    // The ground has to come first: clear pixels are skipped below and show what was filled here.
    sheet.Fill(p.Area(), p.ground);
    for (int y = 0; y < p.image.height; ++y) {
        for (int x = 0; x < p.image.width; ++x) {
            if (p.image.Clear(x, y)) continue;
            sheet.Fill(RECT{p.left + x * p.scale, p.top + y * p.scale, p.left + (x + 1) * p.scale,
                            p.top + (y + 1) * p.scale},
                       p.image.At(x, y));
        }
    }
}

// The first pixel of the sheet's picture that is not the placed picture's (or its
// ground where the picture is clear), described; empty when all are.
std::string FirstDifference(const platform::Surface& sheet, const Placement& p) {
    // Walks sheet pixels, not picture pixels, so the whole of each scaled square is compared.
    // Integer division leads back to the picture: at scale 4, sheet offsets 4 to 7 all belong to
    // picture pixel 1.
    for (int y = 0; y < p.image.height * p.scale; ++y) {
        for (int x = 0; x < p.image.width * p.scale; ++x) {
            const int px = x / p.scale, py = y / p.scale;
            const std::uint32_t expected = p.image.Clear(px, py) ? p.ground : p.image.At(px, py);
            const std::uint32_t found = sheet.Pixel(p.left + x, p.top + y);
            if (found != expected) {
                char text[96];
                std::snprintf(text, sizeof text, "picture pixel %d,%d: %06X, expected %06X", px, py, found,
                              expected);
                return text;
            }
        }
    }
    // The caller compares the result with "", so a failure prints the description of the pixel.
    return {};
}

// Rows of the sheet, each at four times and then at actual size: the four buttons
// (normal, pressed, focused, disabled); then the icon at 32 and 16 on the face, both
// again on a desktop blue, then bitmaps 4001 and 4002. The file written holds every
// picture whole at its place, none drawn over another.
TEST(Pictures, ContactSheet) {
    // A cell is 32 * 4 + 8 = 136 pixels. The sheet comes to 8 + 6 * 136 + 4 * 40 = 984 wide and 8
    // + 5 * 136 = 688 high, and the pictures at actual size start at x = 824.
    constexpr int kScale = 4, kGap = 8, kCell = 32 * kScale + kGap;
    constexpr std::uint32_t kDesktop = 0x3A6EA5;
    const int width = kGap + 6 * kCell + 4 * (32 + kGap);
    const int height = kGap + 5 * kCell;
    const int actual = kGap + 6 * kCell; // the column of pictures at actual size
    std::vector<Placement> sheetPictures;
    int top = kGap;
    for (const ButtonPictures& b : kButtons) {
        const std::pair<char, platform::XpmImage> states[] = {
            {'U', b.normal}, {'D', b.pressed}, {'F', b.focused}, {'X', b.disabled}};
        // The large pictures start at x = 8, 144, 280 and 416, the small ones at 824, 864, 904 and
        // 944. The last small one ends at 976, within the 984.
        for (int i = 0; i < 4; ++i) {
            const std::string what = std::string(b.stem) + states[i].first;
            const Image image = Decode(states[i].second);
            sheetPictures.push_back({what, image, kGap + i * kCell, top, kScale, kFace});
            sheetPictures.push_back({what + " actual size", image, actual + i * (32 + kGap), top, 1, kFace});
        }
        top += kCell;
    }
    const Image big = Decode(icon_203_32), small = Decode(icon_203_16);
    const Image picture = Decode(bitmap_4001), mask = Decode(bitmap_4002);
    // By now top is 8 + 4 * 136 = 552. The small icons on the desktop blue start at 552 + 44 =
    // 596, below the large icon at actual size, which ends at 584.
    const Placement lastRow[] = {
        {"icon 32", big, kGap, top, kScale, kFace},
        {"icon 16", small, kGap + kCell, top, kScale, kFace},
        {"icon 32 on the desktop", big, kGap + 2 * kCell, top, kScale, kDesktop},
        {"icon 16 on the desktop", small, kGap + 3 * kCell, top, kScale, kDesktop},
        {"bitmap 4001", picture, kGap + 4 * kCell, top, kScale, kFace},
        {"bitmap 4002", mask, kGap + 5 * kCell, top, kScale, kFace},
        {"icon 32 actual size", big, actual, top, 1, kFace},
        {"icon 16 actual size", small, actual + 32 + kGap, top, 1, kFace},
        {"icon 32 actual size on the desktop", big, actual + 4, top + 44, 1, kDesktop},
        {"icon 16 actual size on the desktop", small, actual + 32 + kGap + 4, top + 44, 1, kDesktop},
        {"bitmap 4001 actual size", picture, actual + 2 * (32 + kGap), top, 1, kFace},
        {"bitmap 4002 actual size", mask, actual + 3 * (32 + kGap), top, 1, kFace},
    };
    sheetPictures.insert(sheetPictures.end(), std::begin(lastRow), std::end(lastRow));

    platform::Surface sheet(width, height, kFace);
    for (const Placement& p : sheetPictures) {
        // An empty picture has no area, so FirstDifference would find nothing wrong with it and a
        // failed decode would pass unnoticed.
        ASSERT_GT(p.image.width, 0) << p.what << " does not decode";
        const RECT area = p.Area();
        ASSERT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= width && area.bottom <= height)
            << p.what << " lies outside the sheet";
        Blit(sheet, p);
    }
    // An unset or an empty variable both lead to the current directory. The pointer is tested
    // before it is read, because getenv returns null for an unset name.
    const char* dir = std::getenv("KB_BUILD_DIR");
    const std::string path = std::string(dir && *dir ? dir : ".") + "/tool_pictures.png";
    ASSERT_TRUE(platform::SavePng(sheet, path.c_str())) << path;
    platform::Surface written;
    ASSERT_TRUE(platform::LoadPng(path.c_str(), written)) << path;
    ASSERT_EQ(written.Width(), width);
    ASSERT_EQ(written.Height(), height);
    // Compared once all the pictures are drawn, and from the file read back. A picture partly
    // covered by a later one, or changed by saving and loading, therefore shows up as a
    // difference.
    for (const Placement& p : sheetPictures) EXPECT_EQ(FirstDifference(written, p), "") << p.what;
}

} // namespace
