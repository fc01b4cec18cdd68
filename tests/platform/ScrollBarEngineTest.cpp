// The scroll-bar engine on its own: the range it keeps, where its parts lie,
// which part a point is on, and the position a dragged thumb stands for.
#include "platform/controls/ScrollBarEngine.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::controls::LayOutScrollBar;
using platform::controls::ScrollLayout;
using platform::controls::ScrollPart;
using platform::controls::ScrollRange;
using platform::controls::ThumbRounding;

TEST(ScrollBarEngine, TheRangeKeepsPageAndPositionWithinIt) {
    ScrollRange r{0, 99, 10, 200};
    EXPECT_EQ(r.MaxPos(), 90);
    r.Clamp();
    EXPECT_EQ(r.pos, 90);
    r = {5, 9, 500, -3};
    r.Clamp();
    EXPECT_EQ(r.page, 5u);
    EXPECT_EQ(r.pos, 5);
    EXPECT_FALSE(r.Scrollable());
    EXPECT_TRUE((ScrollRange{0, 10, 0, 0}).Scrollable()); // without a page a position is a page
}

TEST(ScrollBarEngine, PartsLieAlongTheBarAndAPointFindsItsPart) {
    const ScrollRange range{0, 99, 10, 1};
    const ScrollLayout l = LayOutScrollBar(200, 16, range, true, ThumbRounding::Nearest);
    EXPECT_EQ(l.arrow, 16);
    EXPECT_EQ(l.trackStart, 16);
    EXPECT_EQ(l.trackEnd, 184);
    EXPECT_EQ(l.thumbSize, 16); // a tenth of the track
    EXPECT_EQ(l.thumbStart, 18);
    const struct {
        int along;
        ScrollPart part;
    } points[] = {{0, ScrollPart::LineUp},    {15, ScrollPart::LineUp},    {16, ScrollPart::PageUp},
                  {17, ScrollPart::PageUp},   {18, ScrollPart::Thumb},     {33, ScrollPart::Thumb},
                  {34, ScrollPart::PageDown}, {183, ScrollPart::PageDown}, {184, ScrollPart::LineDown},
                  {199, ScrollPart::LineDown}};
    for (const auto& p : points) EXPECT_EQ(l.HitTest(p.along), p.part) << p.along;
}

TEST(ScrollBarEngine, TheThumbRoundsAsItsBarAsks) {
    const ScrollRange range{0, 99, 10, 1};
    // 152 pixels of room for 90 positions: position 1 is 1.69 pixels in.
    EXPECT_EQ(LayOutScrollBar(200, 16, range, true, ThumbRounding::Nearest).thumbStart, 16 + 2);
    EXPECT_EQ(LayOutScrollBar(200, 16, range, true, ThumbRounding::Down).thumbStart, 16 + 1);
}

TEST(ScrollBarEngine, AThumbWhereThereIsRoomAndAPositionForEachOfItsPlaces) {
    const ScrollRange noPage{0, 4, 0, 0};
    EXPECT_EQ(LayOutScrollBar(100, 16, noPage, true, ThumbRounding::Nearest).thumbSize, 16); // square
    const ScrollRange range{0, 999, 10, 0};
    EXPECT_EQ(LayOutScrollBar(100, 16, range, true, ThumbRounding::Nearest).thumbSize, 8); // never thinner
    const ScrollLayout none = LayOutScrollBar(100, 16, range, false, ThumbRounding::Nearest);
    EXPECT_EQ(none.thumbSize, 0);
    EXPECT_EQ(none.HitTest(50), ScrollPart::None);
    EXPECT_EQ(LayOutScrollBar(38, 16, range, true, ThumbRounding::Nearest).thumbSize, 0); // a 6-pixel track
    EXPECT_EQ(LayOutScrollBar(20, 16, range, true, ThumbRounding::Nearest).arrow, 10);    // arrows share it

    // Each position drawn, dragged to where it is drawn, stands for itself again.
    for (int pos = 0; pos <= 990; ++pos) {
        const ScrollRange at{0, 999, 10, pos};
        const ScrollLayout l = LayOutScrollBar(400, 16, at, true, ThumbRounding::Nearest);
        const int back = l.PositionAt(at, l.thumbStart);
        ASSERT_LE(std::abs(back - pos), 1) << pos; // 360 pixels cannot show 991 positions apart
        EXPECT_EQ(LayOutScrollBar(400, 16, {0, 999, 10, back}, true, ThumbRounding::Nearest).thumbStart,
                  l.thumbStart)
            << pos;
    }
}

} // namespace
