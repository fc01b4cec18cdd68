// The scroll bar itself, apart from any window: what it stands for (a range, the
// page shown of it, a position) and how its parts lie along it (two arrows, the
// track, the thumb), which part a point is on, and the scroll code a held part
// sends. The scroll-bar control and the list box's own bar are both drawn and
// worked from it.
#pragma once

#include "platform/core/WinTypes.h"

namespace platform::controls {

// The parts of a bar, in the order they lie along it.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// A range of positions from min to max, of which a page of `page` positions is
// shown at once, starting at pos.
struct ScrollRange {
    int min = 0, max = 0;
    UINT page = 0;
    int pos = 0;

    // The highest position the thumb can take: a page shows nPage positions at once.
    long long MaxPos() const;
    bool Scrollable() const { return MaxPos() > min; }
    // Page and position kept within the range, as Windows keeps them.
    void Clamp();
};

// Where a thumb stands when its room and the range do not divide evenly: the
// scroll-bar control rounds to the nearest pixel; the list box's bar rounds down.
enum class ThumbRounding { Nearest, Down };

// The bar's parts along its length (x for a horizontal bar, y for a vertical
// one), counted from the bar's start.
struct ScrollLayout {
    int length = 0, thickness = 0;
    int arrow = 0; // each arrow button's length
    int trackStart = 0, trackEnd = 0;
    int thumbStart = 0, thumbSize = 0; // no thumb when the size is 0

    // The part at a point `along` the bar; None on a track without a thumb.
    ScrollPart HitTest(int along) const;
    // The position a thumb drawn at thumbStart stands for, rounded to the nearest.
    int PositionAt(const ScrollRange& range, int thumbStart) const;
};

// Lays out a bar of the given length and thickness. It has a thumb only when
// withThumb (the bar is enabled and may scroll) and the thumb fits in the track;
// without a page the thumb is square, else as long as the page is of the range,
// but never thinner than a few pixels.
ScrollLayout LayOutScrollBar(int length, int thickness, const ScrollRange& range, bool withThumb,
                             ThumbRounding rounding);

// The request a press on a part sends: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or SB_PAGEDOWN.
WORD ScrollCode(ScrollPart part);

} // namespace platform::controls
