/*
 * Converts between a scroll range and pixels along a bar. LayOutScrollBar divides the bar into
 * arrows, track and thumb, HitTest and PositionAt read that layout back, and ScrollCode turns a
 * part into a request. Layout and PositionAt both measure travel with MaxPos, so they agree on
 * where the range ends. Layout doesn't clamp: a position outside the range puts the thumb outside
 * its travel unless Clamp ran first.
 */
#include "platform/controls/ScrollBarEngine.h"

#include "platform/controls/ButtonControls.h" // the scroll codes

#include <algorithm>

namespace platform::controls {

namespace {
constexpr int kMinThumb = 8; // the thumb never gets thinner than this
}

long long ScrollRange::MaxPos() const {
    // Range 0 to 99 with page 10 gives 90; page 0 counts as 1 and gives 99.
    return static_cast<long long>(max) - std::max<long long>(page, 1) + 1;
}

void ScrollRange::Clamp() {
    const long long range = static_cast<long long>(max) - min + 1;
    if (page > range) page = static_cast<UINT>(range);
    const long long top = std::max<long long>(MaxPos(), min);
    pos = static_cast<int>(std::clamp<long long>(pos, min, top));
}

ScrollLayout LayOutScrollBar(int length, int thickness, const ScrollRange& range, bool withThumb,
                             ThumbRounding rounding) {
    ScrollLayout l;
    l.length = length;
    l.thickness = thickness;
    // On a short bar the arrows share the length: length 20, thickness 16 gives two of 10 and no
    // track.
    l.arrow = std::max(0, std::min(thickness, length / 2));
    l.trackStart = l.arrow;
    l.trackEnd = length - l.arrow;
    const int track = l.trackEnd - l.trackStart;
    if (!withThumb || track <= 0) return l;
    const long long positions = static_cast<long long>(range.max) - range.min + 1;
    int size = thickness; // without a page the thumb is square
    if (range.page)
        size = std::max<int>(kMinThumb,
                             static_cast<int>(track * static_cast<long long>(range.page) / positions));
    if (size > track) return l; // no room for a thumb
    l.thumbSize = size;
    const long long span = range.MaxPos() - range.min;
    const long long room = track - size;
    const long long offset = static_cast<long long>(range.pos) - range.min;
    l.thumbStart = l.trackStart;
    if (span > 0) {
        // With room 90, span 4 and offset 1 (22.5 pixels), Nearest gives 23 and Down 22.
        l.thumbStart +=
            static_cast<int>(rounding == ThumbRounding::Nearest ? (room * offset * 2 + span) / (2 * span)
                                                                : room * offset / span);
    }
    return l;
}

ScrollPart ScrollLayout::HitTest(int along) const {
    if (along < trackStart) return ScrollPart::LineUp;
    if (along >= trackEnd) return ScrollPart::LineDown;
    if (!thumbSize) return ScrollPart::None;
    if (along < thumbStart) return ScrollPart::PageUp;
    if (along >= thumbStart + thumbSize) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

int ScrollLayout::PositionAt(const ScrollRange& range, int at) const {
    const long long room = trackEnd - trackStart - thumbSize;
    const long long span = range.MaxPos() - range.min;
    if (room <= 0 || span <= 0) return range.min;
    // Adding room before dividing rounds to nearest: 23 pixels with room 90 and span 4 gives 274 /
    // 180, so min + 1.
    return static_cast<int>(range.min + ((at - trackStart) * span * 2 + room) / (2 * room));
}

WORD ScrollCode(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

} // namespace platform::controls
