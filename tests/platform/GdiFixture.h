// A memory DC over a bitmap of its own, with pixel read-back, for the drawing tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"

class GdiFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(bitmap, nullptr);
        oldBitmap = SelectObject(dc, bitmap);
        surface = platform::SurfaceOfDC(dc);
        ASSERT_NE(surface, nullptr);
        Clear(RGB(255, 255, 255));
    }
    void TearDown() override {
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    void Clear(COLORREF color) { surface->Fill(surface->Bounds(), platform::ToPixel(color)); }
    // The pixel at (x, y) as a COLORREF, to compare with RGB(...).
    COLORREF At(int x, int y) const { return platform::ToColorRef(surface->Pixel(x, y)); }

    // The columns and rows that differ from background, or an empty box.
    RECT InkBox(COLORREF background) const {
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(x, y) == background) continue;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
        return box.left < box.right ? box : RECT{0, 0, 0, 0};
    }
    // How much darker than white the image is, summed over every pixel and channel.
    long long Ink() const {
        long long ink = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF c = At(x, y);
                ink += 765 - GetRValue(c) - GetGValue(c) - GetBValue(c);
            }
        }
        return ink;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    platform::Surface* surface = nullptr;
};
