// A build step: writes Quillion's application icon as the desktop's icon theme
// wants it, one PNG per size: OUT/hicolor/<n>x<n>/apps/NAME.png.
//   quillion_make_icons OUT NAME SIZE...
#include "host/window/AppIcon.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <vector>

namespace {

bool WritePng(const AppIconImage& icon, const std::string& path) {
    std::vector<unsigned char> rgba;
    rgba.reserve(icon.argb.size() * 4);
    for (const std::uint32_t pixel : icon.argb) {
        rgba.push_back(static_cast<unsigned char>(pixel >> 16));
        rgba.push_back(static_cast<unsigned char>(pixel >> 8));
        rgba.push_back(static_cast<unsigned char>(pixel));
        rgba.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillion_make_icons OUT NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const AppIconImage icon = MakeAppIcon(size);
        if (icon.size != size || size == 0) {
            std::fprintf(stderr, "quillion_make_icons: no icon of size %s\n", argv[i]);
            return 1;
        }
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = out / "hicolor" / square / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (name + ".png")).string();
        if (error || !WritePng(icon, path)) {
            std::fprintf(stderr, "quillion_make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
