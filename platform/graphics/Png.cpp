#include "platform/graphics/Png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// One row of the surface as libpng's RGB bytes.
void PackRow(const std::uint32_t* in, int width, png_bytep out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = static_cast<png_byte>(in[x] >> 16);
        out[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
        out[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
}

// libpng reports errors by longjmp; nothing with a destructor lives in the frame it
// jumps to (row, one row's bytes, belongs to the caller).
bool WriteRows(FILE* file, const Surface& surface, png_bytep row) {
    const int width = surface.Width(), height = surface.Height();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screens are mostly flat colour, and rows often repeat the row above: the
    // "up" filter alone turns those into zeros, and zlib's fastest level packs
    // them. Trying every filter on every row at the default level took most of a
    // snapshot's run to make a file a third the size; the pixels are the same.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // A row at a time: the whole picture as bytes would be another screenful of
    // memory to fault in and fill.
    for (int y = 0; y < height; ++y) {
        PackRow(surface.Row(y), width, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Opens path for writing from its start, as fopen's "wb" does, except that a
// file made new gets newFileMode exactly (-1: 0666 less the umask).
FILE* OpenForWriting(const char* path, int newFileMode) {
    const mode_t mode = newFileMode < 0 ? 0666 : static_cast<mode_t>(newFileMode & 07777);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 && newFileMode >= 0 && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(path);
        return nullptr;
    }
    if (fd < 0 && errno == EEXIST) fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

} // namespace

bool SavePng(const Surface& surface, const char* path, int newFileMode) {
    if (!path || surface.Width() <= 0 || surface.Height() <= 0) return false;
    std::vector<png_byte> row(static_cast<std::size_t>(surface.Width()) * 3);
    FILE* file = OpenForWriting(path, newFileMode);
    if (!file) return false;
    const bool written = WriteRows(file, surface, row.data());
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) std::remove(path);
    return written && closed;
}

bool LoadPng(const char* path, Surface& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!path || !png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width == 0 || image.height == 0 || image.width > Surface::kMaxSide ||
        image.height > Surface::kMaxSide) {
        png_image_free(&image);
        return false;
    }
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    Surface read(width, height);
    for (int y = 0; y < height; ++y) {
        const png_byte* in = &bytes[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x)
            read.SetPixel(
                x, y, (std::uint32_t{in[3 * x]} << 16) | (std::uint32_t{in[3 * x + 1]} << 8) | in[3 * x + 2]);
    }
    out = std::move(read);
    return true;
}

} // namespace platform
