// Modules are found by their file's name, and their resources follow them.
#include "platform/module/Module.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string BesideTheTests(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

using FindsItself = int (*)();

TEST(Module, ALoadedModuleIsFoundByItsFileNameWithItsResources) {
    HMODULE module = LoadLibrary(BesideTheTests("TestModule.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandle("TestModule.dll"), module);
    EXPECT_EQ(GetModuleHandle("testmodule.DLL"), module); // names compare without case
    EXPECT_EQ(GetModuleHandle("Other.dll"), nullptr);
    auto findsItself = reinterpret_cast<FindsItself>(GetProcAddress(module, "TestModuleFindsItself"));
    ASSERT_NE(findsItself, nullptr);
    EXPECT_TRUE(findsItself());
    HBITMAP byName = LoadBitmap(module, "picture");
    ASSERT_NE(byName, nullptr);
    BITMAP bm{};
    GetObject(byName, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_NE(platform::FindDialogTemplate(module, 7), nullptr);
    EXPECT_EQ(platform::FindDialogTemplate(module, 8), nullptr);
    EXPECT_EQ(LoadBitmap(module, "missing"), nullptr);

    // Icons keep every size; drawing picks the one asked for.
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(3));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(4)), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(dc, target);
    DrawIconEx(dc, 0, 0, icon, 1, 1, 0, nullptr, DI_NORMAL);
    DrawIconEx(dc, 2, 2, icon, 2, 2, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    EXPECT_TRUE(FreeLibrary(module));
}

// As on Windows, a loaded icon is the module's shared one: the same handle each time,
// made once and never destroyed by a program, so loading it at each opening of a
// window leaves nothing behind.
TEST(Module, AnIconIsLoadedOnceAndShared) {
    HMODULE module = LoadLibrary(BesideTheTests("TestModule.dll").c_str());
    ASSERT_NE(module, nullptr);
    const platform::GdiObjectCount before = platform::GdiCounters().icons;
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(3));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(3)), icon);
    EXPECT_FALSE(DestroyIcon(icon));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 2, 2);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 2, 2, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    const platform::GdiObjectCount after = platform::GdiCounters().icons;
    EXPECT_EQ(after.alive, before.alive);
    EXPECT_EQ(after.created, before.created);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Module, ARenamedCopyIsNotFoundUnderTheOldName) {
    TempDir dir;
    const std::string copy = dir.File("Renamed.dll");
    std::filesystem::copy_file(BesideTheTests("TestModule.dll"), copy);
    HMODULE module = LoadLibrary(copy.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandle("TestModule.dll"), nullptr);
    EXPECT_EQ(GetModuleHandle("Renamed.dll"), module);
    auto findsItself = reinterpret_cast<FindsItself>(GetProcAddress(module, "TestModuleFindsItself"));
    ASSERT_NE(findsItself, nullptr);
    EXPECT_FALSE(findsItself());
    FreeLibrary(module);
}

TEST(Module, XpmDecodingRefusesBrokenPictures) {
    const char* const good[] = {"2 1 2 1", "a c #FF0000", "b c None", "ab"};
    const char* const shortRow[] = {"2 1 1 1", "a c #FF0000", "a"};
    const char* const badColour[] = {"1 1 1 1", "a c chartreuse", "a"};
    const char* const unknownCode[] = {"1 1 1 1", "a c #000000", "z"};
    const char* const badHeader[] = {"x y", "a"};
    int w, h;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    ASSERT_TRUE(platform::DecodeXpm(good, w, h, pixels, mask));
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF0000, 0}));
    EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 1}));
    for (platform::XpmImage bad : {shortRow, badColour, unknownCode, badHeader}) {
        EXPECT_FALSE(platform::DecodeXpm(bad, w, h, pixels, mask));
    }
    EXPECT_FALSE(platform::DecodeXpm(nullptr, w, h, pixels, mask));
}

} // namespace
