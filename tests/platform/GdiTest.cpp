/*
 * Draws through the GDI-style calls into in-memory bitmaps and checks the pixels, return values
 * and DC state that result. The fixture-based tests start from a fresh white 160 x 120 image,
 * issue drawing calls on its DC and read single pixels or the whole image back. The tests without
 * the fixture cover handle lifetimes and object counts with DCs they create themselves, and the
 * last one paints a sample sheet that goes through a PNG file and back. Pens, fonts and bitmaps
 * made along the way are generally replaced in the DC before they are deleted, because a DC goes
 * on referring to what is selected in it.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/Png.h"
#include "tests/platform/GdiFixture.h"

namespace {

using platform::GdiCounters;

// Every pixel of the fixture's image, for whole-image comparisons.
std::vector<std::uint32_t> Pixels(const platform::Surface& s) {
    // The copy is row by row without gaps, so element i is the pixel at x = i % width, y = i /
    // width. The focus rectangle test relies on that to turn an index back into a position.
    return std::vector<std::uint32_t>(s.Data(), s.Data() + s.Width() * s.Height());
}

// Rectangles are half open: 10..30 by 20..25 covers columns 10 to 29 and rows 20 to 24, so the
// checks sit on the last pixel inside and the first one outside.
TEST_F(GdiFixture, FillRectPaintsExactlyTheRectangleInsideTheClip) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 20, 30, 25};
    EXPECT_EQ(FillRect(dc, &r, red), 1);
    EXPECT_EQ(At(10, 20), RGB(255, 0, 0));
    EXPECT_EQ(At(29, 24), RGB(255, 0, 0));
    EXPECT_EQ(At(30, 24), RGB(255, 255, 255)); // right and bottom excluded
    EXPECT_EQ(At(29, 25), RGB(255, 255, 255));
    EXPECT_EQ(At(9, 20), RGB(255, 255, 255));

    // A system colour index plus one stands for that colour's brush.
    RECT face{40, 40, 50, 50};
    // The added one keeps colour index 0 distinguishable from a null brush handle.
    FillRect(dc, &face, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1)));
    EXPECT_EQ(At(45, 45), RGB(212, 208, 200));

    // Clip and viewport origin: logical (0, 0) lies at (100, 60); only x < 110 is drawn.
    SetViewportOrgEx(dc, 100, 60, nullptr);
    // The clip is given in logical coordinates, so the origin has to be moved first: 0..10 then
    // means device columns 100..110, and the 50 wide fill below is cut off at 110.
    IntersectClipRect(dc, 0, 0, 10, 100);
    RECT wide{0, 0, 50, 5};
    FillRect(dc, &wide, red);
    EXPECT_EQ(At(100, 60), RGB(255, 0, 0));
    EXPECT_EQ(At(109, 64), RGB(255, 0, 0));
    EXPECT_EQ(At(110, 60), RGB(255, 255, 255));
    RECT box;
    // The clip box comes back in logical coordinates too. The clip asked for 100 rows, but the
    // image ends at device row 120, which is logical 120 - 60 = 60.
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, kHeight - 60);

    // Far outside the image nothing is written and nothing breaks.
    RECT huge{-100000, -100000, 100000, 100000};
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // The result reports that the call was valid, not how much was painted: the rectangle is cut
    // down to the clip and still gives 1.
    EXPECT_EQ(FillRect(dc, &huge, red), 1);
    DeleteObject(red);
}

// Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225.
TEST_F(GdiFixture, InvertRectInvertsEveryChannel) {
    Clear(RGB(10, 20, 30));
    RECT r{0, 0, 4, 4};
    InvertRect(dc, &r);
    EXPECT_EQ(At(3, 3), RGB(245, 235, 225));
}

// Pens: the pixels of lines from (20, 30) to (40, 30) and from (60, 10) to (60, 20),
// compared over the whole image. The end point is excluded; a 2-pixel pen covers the row
// (column) before the line as well.
TEST_F(GdiFixture, PensDrawExactPixels) {
    for (int width : {1, 2}) {
        // Each width starts on a clean image, since the comparison below also covers the pixels
        // that must stay white.
        Clear(RGB(255, 255, 255));
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 150, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 20, 30, nullptr);
        EXPECT_TRUE(LineTo(dc, 40, 30));
        MoveToEx(dc, 60, 10, nullptr);
        LineTo(dc, 60, 20);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // With width 1 the condition leaves row 30 alone; with width 2 it accepts rows 29
                // and 30. The vertical line follows the same rule with columns 59 and 60.
                const bool horizontal = x >= 20 && x < 40 && y <= 30 && y > 30 - width;
                const bool vertical = y >= 10 && y < 20 && x <= 60 && x > 60 - width;
                // An assertion that stops at the first mismatch, as a misplaced line could
                // otherwise report thousands of the 19200 pixels.
                ASSERT_EQ(At(x, y), horizontal || vertical ? RGB(0, 150, 0) : RGB(255, 255, 255))
                    << "width " << width << " at " << x << "," << y;
            }
        }
        // Selecting the old pen first means the DC no longer uses the one about to be deleted, and
        // the next pass starts from the same pen again.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

TEST_F(GdiFixture, LinesRunBackwardsAndDiagonallyWithoutTheEndPoint) {
    MoveToEx(dc, 40, 5, nullptr);
    LineTo(dc, 30, 5); // leftwards: 40 down to 31
    EXPECT_EQ(At(40, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(31, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(30, 5), RGB(255, 255, 255));

    // Lines to far-away points draw their part inside the image, and do so at once.
    MoveToEx(dc, 0, 100, nullptr);
    // The end point is close to the largest 32-bit int. Walking there pixel by pixel would take
    // two billion steps, so the line has to be cut to the image before it is stepped.
    LineTo(dc, 2000000000, 100);
    EXPECT_EQ(At(0, 100), RGB(0, 0, 0));
    EXPECT_EQ(At(kWidth - 1, 100), RGB(0, 0, 0));
    MoveToEx(dc, -1000000, -1000000, nullptr);
    // Start and end both have x equal to y, so the visible part must stay on the exact diagonal:
    // (60, 60) is hit and its neighbour (61, 60) is not. A rounding error in the clipping would
    // shift it.
    LineTo(dc, 1000000, 1000000);
    EXPECT_EQ(At(60, 60), RGB(0, 0, 0));
    EXPECT_EQ(At(61, 60), RGB(255, 255, 255));

    // A dotted pen in transparent mode leaves the gaps alone: 3 on, 3 off.
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(dc, dotted);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 80, nullptr);
    LineTo(dc, 12, 80);
    // One character for each column 0 to 11; the end point 12 is excluded, so the string covers
    // two full periods of the pattern.
    const char* expected = "###...###...";
    for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 80) == RGB(0, 0, 0), expected[x] == '#') << x;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}

// Classic colours of the rings of each edge style around (10, 10, 50, 40), read on the
// top, left, bottom and right sides and at the corners.
TEST_F(GdiFixture, DrawEdgeRingsHaveClassicColours) {
    // The colour none has two roles: it is the background each case starts from, and in the table
    // it marks an inner ring that does not exist. The inner checks then demand an untouched
    // background for single-ring styles without a separate branch.
    const COLORREF light = RGB(212, 208, 200), white = RGB(255, 255, 255), shadow = RGB(128, 128, 128),
                   dark = RGB(64, 64, 64), none = RGB(1, 2, 3);
    struct Case {
        UINT edge;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, light, dark, white, shadow},    {EDGE_SUNKEN, shadow, white, dark, light},
        {EDGE_ETCHED, shadow, white, white, shadow},  {EDGE_BUMP, light, dark, dark, light},
        {BDR_RAISEDOUTER, light, dark, none, none},   {BDR_SUNKENOUTER, shadow, white, none, none},
        {BDR_RAISEDINNER, white, shadow, none, none}, {BDR_SUNKENINNER, dark, light, none, none},
    };
    for (const Case& c : cases) {
        Clear(none);
        RECT r{10, 10, 50, 40};
        // BF_ADJUST makes the call shrink r to what the rings leave, which is checked at the end
        // of the loop body.
        EXPECT_TRUE(DrawEdge(dc, &r, c.edge, BF_RECT | BF_ADJUST));
        const bool twoRings = c.innerTopLeft != none;
        // A single ring is always the outermost pixel line.
        const COLORREF outerTL = c.outerTopLeft, outerBR = c.outerBottomRight;
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(At(20, 10), outerTL);
        EXPECT_EQ(At(10, 20), outerTL);
        EXPECT_EQ(At(10, 10), outerTL);
        // The rectangle ends before column 50 and row 40, so the outer ring's right and bottom
        // lines lie at column 49 and row 39, and the inner ones at 48 and 38.
        EXPECT_EQ(At(20, 39), outerBR);
        EXPECT_EQ(At(49, 20), outerBR);
        EXPECT_EQ(At(49, 10), outerBR); // top-right and bottom-left corners belong to the shadow side
        EXPECT_EQ(At(10, 39), outerBR);
        EXPECT_EQ(At(20, 11), c.innerTopLeft);
        EXPECT_EQ(At(11, 20), c.innerTopLeft);
        EXPECT_EQ(At(20, 38), c.innerBottomRight);
        EXPECT_EQ(At(48, 20), c.innerBottomRight);
        EXPECT_EQ(At(30, 25), none);
        // One pixel for each ring on every side: 10, 10, 50, 40 becomes 12, 12, 48, 38 with two
        // rings and 11, 11, 49, 39 with one.
        const int inset = twoRings ? 2 : 1;
        EXPECT_EQ(r.left, 10 + inset);
        EXPECT_EQ(r.top, 10 + inset);
        EXPECT_EQ(r.right, 50 - inset);
        EXPECT_EQ(r.bottom, 40 - inset);
    }
    // BF_MIDDLE fills what the rings leave; single sides draw only themselves.
    Clear(none);
    RECT r{10, 10, 50, 40};
    // Without BF_ADJUST the rectangle keeps its size, so the same r serves for the single-side
    // call further down.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    EXPECT_EQ(At(30, 25), light);
    Clear(none);
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_BOTTOM);
    EXPECT_EQ(At(20, 39), white);
    EXPECT_EQ(At(20, 10), none);
    EXPECT_EQ(At(10, 20), none);
}

TEST_F(GdiFixture, FocusRectangleDrawnTwiceRestoresEveryPixel) {
    // The two factors have no common divisor, and no two pixels of this image get the same colour,
    // so a pixel restored from the wrong place would show up. The largest value, 159 * 7919 + 119
    // * 104729 = 13721872, still fits in 24 bits.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            surface->SetPixel(x, y, static_cast<std::uint32_t>(x * 7919 + y * 104729) & 0xFFFFFF);
    }
    const std::vector<std::uint32_t> before = Pixels(*surface);
    RECT r{5, 6, 45, 30};
    EXPECT_TRUE(DrawFocusRect(dc, &r));
    const std::vector<std::uint32_t> once = Pixels(*surface);
    int changed = 0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        // An inverted pixel differs from its old value in all 24 bits, so comparing with the
        // earlier image finds every pixel that was touched.
        if (once[i] == before[i]) continue;
        ++changed;
        EXPECT_EQ(once[i], before[i] ^ 0xFFFFFF); // inverted
        const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
        EXPECT_TRUE(x == 5 || x == 44 || y == 6 || y == 29) << x << "," << y;
        EXPECT_EQ((x + y) % 2, 0); // every other pixel
    }
    // Top and bottom have 40 pixels each. The sides have 24 rows, less the two already counted
    // with the corners, so 22 each. That makes 124 border pixels, of which every other one, 62, is
    // inverted.
    EXPECT_EQ(changed, (40 * 2 + 22 * 2) / 2);
    // Inverting the same pixels again undoes the first call, so a focus rectangle is removed by
    // drawing it a second time with the same coordinates.
    DrawFocusRect(dc, &r);
    EXPECT_EQ(Pixels(*surface), before);
}

TEST_F(GdiFixture, BitBltCopiesCombinesAndClips) {
    HDC source = CreateCompatibleDC(dc);
    // Surface pixels hold red in the high byte, as 0xRRGGBB, while a COLORREF holds it in the low
    // byte. The top row is red and green, the bottom row blue and grey.
    const std::uint32_t pattern[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
    HBITMAP small = platform::CreateBitmapFromPixels(2, 2, pattern);
    HGDIOBJ old = SelectObject(source, small);
    // The count runs on across calls, so the check below compares with this starting value instead
    // of an absolute number.
    const long long blits = platform::BitBltCount();

    EXPECT_TRUE(BitBlt(dc, 10, 10, 2, 2, source, 0, 0, SRCCOPY));
    EXPECT_EQ(platform::BitBltCount(), blits + 1);
    EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(11, 10), RGB(0, 255, 0));
    EXPECT_EQ(At(10, 11), RGB(0, 0, 255));
    EXPECT_EQ(At(12, 10), RGB(255, 255, 255));

    // A source rectangle larger than the source copies only what exists; a destination
    // partly outside the image only what fits; a clipped DC only inside its clip.
    EXPECT_TRUE(BitBlt(dc, 20, 20, 10, 10, source, 1, 1, SRCCOPY));
    EXPECT_EQ(At(20, 20), RGB(128, 128, 128));
    EXPECT_EQ(At(21, 20), RGB(255, 255, 255));
    EXPECT_TRUE(BitBlt(dc, kWidth - 1, kHeight - 1, 2, 2, source, 0, 0, SRCCOPY));
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), RGB(255, 0, 0));
    // Cutting a column and a row off the target must move the source start by the same amount:
    // image pixel (0, 0) receives source (1, 1), grey, and not source (0, 0), red.
    EXPECT_TRUE(BitBlt(dc, -1, -1, 2, 2, source, 0, 0, SRCCOPY));
    EXPECT_EQ(At(0, 0), RGB(128, 128, 128));
    // IntersectClipRect can make a clip smaller but not larger, so the full clip is saved here and
    // brought back for the cases that follow.
    SaveDC(dc);
    IntersectClipRect(dc, 41, 0, 100, 100);
    BitBlt(dc, 40, 40, 2, 2, source, 0, 0, SRCCOPY);
    EXPECT_EQ(At(40, 40), RGB(255, 255, 255));
    // Column 40 is clipped away, and column 41 still gets the source's second column, green.
    EXPECT_EQ(At(41, 40), RGB(0, 255, 0));
    RestoreDC(dc, -1);

    struct Case {
        DWORD rop;
        COLORREF destination, result; // with the red source pixel
    };
    // The operations work bit by bit on each channel with the source 255, 0, 0. For SRCAND, 200 &
    // 255 stays 200 and 100 & 0 gives 0; for SRCINVERT, 255 ^ 255 gives 0 and 100 ^ 0 stays 100.
    // NOTSRCCOPY ignores the destination.
    const Case cases[] = {{SRCAND, RGB(200, 100, 50), RGB(200, 0, 0)},
                          {SRCPAINT, RGB(0, 100, 50), RGB(255, 100, 50)},
                          {SRCINVERT, RGB(255, 100, 50), RGB(0, 100, 50)},
                          {NOTSRCCOPY, RGB(1, 1, 1), RGB(0, 255, 255)}};
    for (const Case& c : cases) {
        Clear(c.destination);
        BitBlt(dc, 0, 0, 1, 1, source, 0, 0, c.rop);
        EXPECT_EQ(At(0, 0), c.result) << std::hex << c.rop;
    }

    // Within one surface an overlapping copy reads the source before writing.
    Clear(RGB(255, 255, 255));
    for (int x = 0; x < 10; ++x) SetPixel(dc, x, 0, RGB(x, 0, 0));
    // The target begins two pixels inside the source. A plain left-to-right copy would overwrite
    // columns 2 and 3 before reading them and repeat the values 0 and 1 along the row.
    BitBlt(dc, 2, 0, 10, 1, dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x + 2, 0), RGB(x, 0, 0));

    // The small bitmap has to leave its DC first, since deleting a bitmap fails while it is
    // selected.
    SelectObject(source, old);
    DeleteObject(small);
    DeleteDC(source);
}

TEST_F(GdiFixture, SurfaceDcDrawsAtItsOriginInsideItsClip) {
    auto window = std::make_shared<platform::Surface>(40, 30, 0xFFFFFF);
    // The clip is relative to the origin: 0..10 from (4, 3) covers window columns 4 to 13 and rows
    // 3 to 12, although the fill below asks for 100 x 100.
    HDC client = platform::CreateSurfaceDC(window, POINT{4, 3}, RECT{0, 0, 10, 10});
    ASSERT_NE(client, nullptr);
    RECT all{0, 0, 100, 100};
    FillRect(client, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(window->Pixel(4, 3), 0u);
    EXPECT_EQ(window->Pixel(13, 12), 0u);
    EXPECT_EQ(window->Pixel(14, 12), 0xFFFFFFu);
    EXPECT_EQ(window->Pixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(client, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(client, 10, 0), CLR_INVALID); // outside the clip
    EXPECT_EQ(platform::SurfaceOfDC(client), window.get());
    // A surface DC has no bitmap to exchange.
    HBITMAP other = CreateCompatibleBitmap(client, 4, 4);
    EXPECT_EQ(SelectObject(client, other), nullptr);
    DeleteObject(other);
    DeleteDC(client);
}

TEST_F(GdiFixture, SaveAndRestoreState) {
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    const int level = SaveDC(dc);
    // Levels are numbered from 1, and the number returned here names the state to go back to
    // later.
    EXPECT_EQ(level, 1);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, OPAQUE);
    SetViewportOrgEx(dc, 5, 5, nullptr);
    IntersectClipRect(dc, 0, 0, 1, 1);
    // This second save is never restored by itself. Going back to level 1 skips over it and drops
    // both levels, which is why the two RestoreDC calls at the end find nothing.
    SaveDC(dc);
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 0);
    RECT box;
    GetClipBox(dc, &box);
    // The 1 x 1 clip is gone, and with the origin back at zero the box spans the full image width
    // again.
    EXPECT_EQ(box.right, kWidth);
    EXPECT_FALSE(RestoreDC(dc, 1)); // that level is gone
    EXPECT_FALSE(RestoreDC(dc, -1));
}

TEST_F(GdiFixture, SelectObjectReturnsThePreviousAndGetObjectDescribes) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    // A fresh DC already holds the stock black pen, and the returned handle is what a caller needs
    // to put it back.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    LOGPEN lp{};
    // On success the result is the number of bytes written, here the size of the whole structure;
    // a failure gives 0.
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, kWidth);
    EXPECT_EQ(bm.bmHeight, kHeight);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetObject(bitmap, 4, &bm), 0); // too small a buffer
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(58, 110, 165));
    DeleteObject(pen);
}

// Unknown, deleted or mistyped handles make calls fail; nothing crashes.
TEST(Gdi, InvalidHandlesFailCleanly) {
    // A made-up handle value that no create call returned. Each function must reject it with its
    // own failure value: 0, FALSE or CLR_INVALID.
    HDC bogus = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0xDEADBEE0));
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(bogus, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(TextOut(bogus, 0, 0, "x", 1));
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(DeleteDC(bogus));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(SetTextColor(bogus, 0), CLR_INVALID);

    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)); // already gone
    // The failed selection leaves the DC's pen as it was; a null result means that nothing was
    // exchanged.
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(GetObject(pen, 0, nullptr), 0);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr); // a DC is not selectable
    EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(pen)), 0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc))); // DCs go by DeleteDC
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));    // stock: harmless
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, -5, 5), nullptr);

    // A bitmap cannot be deleted while selected, nor selected into two DCs.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    // The DC's initial bitmap is kept in old, because selecting it back is how both bitmaps of
    // this test are released for deletion.
    HGDIOBJ old = SelectObject(dc, bitmap);
    HDC second = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    // Now that the bitmap is no longer selected, the same delete that failed a line earlier
    // succeeds.
    EXPECT_EQ(SelectObject(dc, old), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));

    // A selected pen that is deleted keeps drawing until it is replaced.
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBITMAP canvas = CreateCompatibleBitmap(dc, 4, 4);
    SelectObject(dc, canvas);
    SelectObject(dc, red);
    // The handle is gone after this, yet the DC still draws red with it, so the deletion must not
    // take away the pen data the DC uses.
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // This releases the canvas; deleting it while it was still selected would fail.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(second);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

TEST(Gdi, CountersCountCreationsAndDeletions) {
    // Other tests in the same program also create and delete objects, so the counters are compared
    // with this snapshot and not with fixed numbers.
    const platform::GdiCounts before = GdiCounters();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Arial");
    // If this counted, the pens created would be two above the snapshot instead of one.
    GetStockObject(WHITE_PEN); // stock objects do not count
    const platform::GdiCounts during = GdiCounters();
    EXPECT_EQ(during.dcs.created, before.dcs.created + 1);
    EXPECT_EQ(during.bitmaps.created, before.bitmaps.created + 1);
    EXPECT_EQ(during.pens.created, before.pens.created + 1);
    EXPECT_EQ(during.brushes.created, before.brushes.created + 1);
    EXPECT_EQ(during.fonts.created, before.fonts.created + 1);
    EXPECT_EQ(during.fonts.alive, before.fonts.alive + 1);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(bitmap);
    DeleteDC(dc);
    const platform::GdiCounts after = GdiCounters();
    EXPECT_EQ(after.dcs.alive, before.dcs.alive);
    EXPECT_EQ(after.bitmaps.alive, before.bitmaps.alive);
    EXPECT_EQ(after.pens.alive, before.pens.alive);
    EXPECT_EQ(after.brushes.alive, before.brushes.alive);
    EXPECT_EQ(after.fonts.alive, before.fonts.alive);
}

TEST_F(GdiFixture, IconsDrawWithTransparencyAtTheMatchingSize) {
    // A 2 x 2 icon: red with a transparent bottom-right pixel, and a blue 4 x 4 image.
    const std::uint32_t red[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0x123456};
    const std::uint8_t mask[4] = {0, 0, 0, 1};
    HICON icon = platform::CreateIconFromImages(2, 2, red, mask);
    ASSERT_NE(icon, nullptr);
    const std::vector<std::uint32_t> blue(16, 0x0000FF);
    // The icon now holds two images, and the size given to DrawIconEx decides which is used: 2 x 2
    // draws the red one, 4 x 4 the blue one. No mask is passed for the blue image.
    EXPECT_TRUE(platform::AddIconImage(icon, 4, 4, blue.data(), nullptr));
    EXPECT_TRUE(DrawIconEx(dc, 10, 10, icon, 2, 2, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(11, 11), RGB(255, 255, 255)); // transparent
    EXPECT_TRUE(DrawIconEx(dc, 20, 20, icon, 4, 4, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(At(23, 23), RGB(0, 0, 255));
    // No 6 x 6 image: the largest is scaled.
    EXPECT_TRUE(DrawIconEx(dc, 30, 30, icon, 6, 6, 0, nullptr, DI_NORMAL));
    // Six pixels from 30 end at column and row 35, so blue here and white at 36 show that the
    // image was scaled to exactly the requested size.
    EXPECT_EQ(At(35, 35), RGB(0, 0, 255));
    EXPECT_EQ(At(36, 36), RGB(255, 255, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, icon, 2, 2, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(GdiFixture, FrameControlsDrawTheirGlyphs) {
    Clear(RGB(1, 2, 3));
    RECT arrow{0, 0, 16, 16};
    EXPECT_TRUE(DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLUP));
    // The tip is at column 7 in row 6, and the base three rows below reaches three columns to
    // either side, 4 to 10.
    EXPECT_EQ(At(7, 6), RGB(0, 0, 0)); // the tip of the arrow
    EXPECT_EQ(At(4, 9), RGB(0, 0, 0)); // its base, 7 wide
    EXPECT_EQ(At(10, 9), RGB(0, 0, 0));
    EXPECT_EQ(At(0, 0), RGB(212, 208, 200)); // raised: 3-D light outside
    EXPECT_EQ(At(1, 1), RGB(255, 255, 255));
    RECT disabled{20, 0, 36, 16};
    DrawFrameControl(dc, &disabled, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE);
    // The same tip as above moved by the rectangle's left edge, 20 + 7 = 27, in shadow grey
    // because the control is inactive.
    EXPECT_EQ(At(27, 6), RGB(128, 128, 128));
    RECT check{40, 0, 53, 13};
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_EQ(At(41, 1), RGB(64, 64, 64)); // the sunken frame's inner ring
    EXPECT_EQ(At(42, 2), RGB(255, 255, 255));
    EXPECT_EQ(At(43, 5), RGB(0, 0, 0)); // the check mark's left arm
    EXPECT_FALSE(DrawFrameControl(dc, &check, 99, 0));
}

// A picture of everything the layer draws, saved for a person to look at.
TEST(GdiShowcase, WritesPng) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 360);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 600, 360};
    // The brush belongs to the system colours, so it is not deleted here.
    FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));

    struct Edge {
        UINT edge;
        const char* name;
    };
    const Edge edges[] = {{EDGE_RAISED, "RAISED"},          {EDGE_SUNKEN, "SUNKEN"},
                          {EDGE_ETCHED, "ETCHED"},          {EDGE_BUMP, "BUMP"},
                          {BDR_RAISEDINNER, "RAISEDINNER"}, {BDR_RAISEDOUTER, "RAISEDOUTER"},
                          {BDR_SUNKENOUTER, "SUNKENOUTER"}, {BDR_SUNKENINNER, "SUNKENINNER"}};
    HFONT small = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEVICE_PRECIS,
                             CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "ＭＳＰゴシック");
    HGDIOBJ oldFont = SelectObject(dc, small);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 8; ++i) {
        // Four columns 108 apart and two rows 44 apart: i = 5 is column 1 of row 1 and gives 118,
        // 54, 218, 90.
        RECT r{10 + (i % 4) * 108, 10 + (i / 4) * 44, 110 + (i % 4) * 108, 46 + (i / 4) * 44};
        // The adjusted r leaves the rings out, so the label drawn next is centred in the area they
        // enclose.
        DrawEdge(dc, &r, edges[i].edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
        DrawText(dc, edges[i].name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Frame controls.
    const UINT scroll[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    for (int i = 0; i < 4; ++i) {
        RECT r{450 + i * 17, 10, 466 + i * 17, 26};
        DrawFrameControl(dc, &r, DFC_SCROLL, scroll[i]);
        RECT p{450 + i * 17, 28, 466 + i * 17, 44};
        // The second row of arrows shows the odd ones pushed and the even ones inactive.
        DrawFrameControl(dc, &p, DFC_SCROLL, scroll[i] | (i % 2 ? DFCS_PUSHED : DFCS_INACTIVE));
    }
    const UINT captions[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
    RECT caption{450, 50, 590, 70};
    platform::FillGradient(dc, &caption, GetSysColor(COLOR_ACTIVECAPTION),
                           GetSysColor(COLOR_GRADIENTACTIVECAPTION));
    for (int i = 0; i < 4; ++i) {
        // The close button is moved two more pixels to the right, so the gap before it is 4 pixels
        // (560 to 564) while the others have 2.
        RECT r{508 + i * 18 + (i == 3 ? 2 : 0), 53, 524 + i * 18 + (i == 3 ? 2 : 0), 67};
        DrawFrameControl(dc, &r, DFC_CAPTION, captions[i]);
    }
    RECT button{450, 76, 525, 99};
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawText(dc, "&OK ボタン", -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT pushed{530, 76, 590, 99};
    DrawFrameControl(dc, &pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    for (int i = 0; i < 4; ++i) {
        RECT check{450 + i * 18, 104, 463 + i * 18, 117};
        // The bits of i run through all four combinations: 0 plain, 1 checked, 2 inactive, 3 both.
        // The radio buttons use the same scheme.
        DrawFrameControl(dc, &check, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (i & 1 ? DFCS_CHECKED : 0) | (i & 2 ? DFCS_INACTIVE : 0));
        RECT radio{526 + i * 16, 104, 538 + i * 16, 116};
        DrawFrameControl(dc, &radio, DFC_BUTTON,
                         DFCS_BUTTONRADIO | (i & 1 ? DFCS_CHECKED : 0) | (i & 2 ? DFCS_INACTIVE : 0));
    }

    // Text in both mapped faces, regular and bold, black and in colours, over a white well.
    RECT well{10, 100, 440, 350};
    // The adjustment takes the two rings off the rectangle, so the white fill covers 12, 102 to
    // 438, 348 and leaves the frame visible.
    DrawEdge(dc, &well, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &well, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    struct Face {
        const char* name;
        int height;
    };
    const Face faces[] = {{"Arial", 14}, {"ＭＳＰゴシック", 12}, {"ＭＳＰゴシック", 16}, {"", 22}};
    const COLORREF colors[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 200), RGB(0, 150, 0)};
    int y = 106;
    for (const Face& face : faces) {
        for (int weight : {FW_NORMAL, FW_BOLD}) {
            HFONT font = CreateFont(face.height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, face.name);
            HGDIOBJ previous = SelectObject(dc, font);
            // The colour follows from the line's position: y = 106 gives 10 % 4 = 2, blue, and the
            // next line at 126 gives 12 % 4 = 0, black.
            SetTextColor(dc, colors[(y / 10) % 4]);
            const std::string line = std::string(face.name[0] ? face.name : "既定") + " " +
                                     std::to_string(face.height) + (weight == FW_BOLD ? " 太字" : "") +
                                     ": おこづかい帳 ソ表";
            TextOut(dc, 16, y, line.c_str(), static_cast<int>(line.size()));
            SetTextColor(dc, RGB(0, 0, 0));
            // With right alignment, x = 432 is where the number ends. The alignment is put back
            // straight after, or the next line's text would run to the left of x = 16.
            SetTextAlign(dc, TA_RIGHT);
            TextOut(dc, 432, y, "-12,345", 7);
            SetTextAlign(dc, TA_LEFT);
            SelectObject(dc, previous);
            DeleteObject(font);
            y += face.height + 6;
        }
    }
    // A focus rectangle around the first line and a coloured opaque label.
    RECT focus{13, 104, 436, 122};
    DrawFocusRect(dc, &focus);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The length counts bytes, with two for each Japanese character: 1 + 6 * 2 + 1 + 8 + 1 = 23.
    // It has to change together with the text.
    TextOut(dc, 16, y + 4, " 選択された行 Selected ", 23);

    // An icon: a red disc with a transparent corner area, at its own size and doubled.
    std::vector<std::uint32_t> color(16 * 16);
    std::vector<std::uint8_t> mask(16 * 16);
    for (int i = 0; i < 16 * 16; ++i) {
        const int dx = i % 16 - 8, dy = i / 16 - 8;
        // The offsets run from -8 to 7. At -8 the square alone is 64, above the limit, so the
        // first row and column are fully transparent, while 7 gives 49 and still touches the disc.
        const bool inside = dx * dx + dy * dy < 56;
        mask[i] = inside ? 0 : 1;
        color[i] = inside ? (dx * dx + dy * dy < 12 ? 0xFFFF80 : 0xD02020) : 0;
    }
    HICON icon = platform::CreateIconFromImages(16, 16, color.data(), mask.data());
    DrawIconEx(dc, 460, 130, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DrawIconEx(dc, 490, 130, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);

    // Pens: 1 and 2 pixels, dotted, and a rectangle.
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
    HPEN wide = CreatePen(PS_SOLID, 2, RGB(0, 150, 0));
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, thin);
    MoveToEx(dc, 460, 180, nullptr);
    LineTo(dc, 580, 180);
    SelectObject(dc, wide);
    // The 2-pixel pen also covers the row above each line, so lines at 185, 187 and 189 join into
    // a solid block of 6 x 6 pixels.
    for (int k = 0; k < 3; ++k) {
        MoveToEx(dc, 461, 185 + 2 * k, nullptr);
        LineTo(dc, 467, 185 + 2 * k);
    }
    MoveToEx(dc, 470, 200, nullptr);
    LineTo(dc, 580, 240);
    SelectObject(dc, dotted);
    // The label above switched to OPAQUE; transparent mode keeps the dotted line's gaps in the
    // face colour.
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 460, 250, nullptr);
    LineTo(dc, 580, 250);
    SelectObject(dc, thin);
    SelectObject(dc, oldPen);
    DeleteObject(thin);
    DeleteObject(wide);
    DeleteObject(dotted);

    SelectObject(dc, oldFont);
    DeleteObject(small);
    const char* dir = std::getenv("KB_BUILD_DIR");
    // An unset or empty variable selects the current directory.
    const std::string path = std::string(dir && *dir ? dir : ".") + "/gdi_showcase.png";
    // This refers to the bitmap's own surface and does not copy it, so the bitmap must stay alive
    // until the comparison is done.
    const platform::Surface& drawn = *platform::SurfaceOfBitmap(bitmap);
    ASSERT_TRUE(platform::SavePng(drawn, path.c_str())) << path;
    // Read back, every pixel is what was drawn.
    platform::Surface read;
    ASSERT_TRUE(platform::LoadPng(path.c_str(), read));
    ASSERT_EQ(read.Width(), drawn.Width());
    ASSERT_EQ(read.Height(), drawn.Height());
    int differing = 0;
    // Just the 24 colour bits are compared; the top byte carries no colour and may differ after
    // the round trip.
    for (int y = 0; y < read.Height(); ++y)
        for (int x = 0; x < read.Width(); ++x)
            differing += (read.Pixel(x, y) & 0xFFFFFF) != (drawn.Pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // A failed load must not disturb the surface passed in, which still holds the image read
    // before.
    EXPECT_FALSE(platform::LoadPng((path + ".missing").c_str(), read));
    EXPECT_EQ(read.Width(), drawn.Width()); // left as it was
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
