// 3-D edges, focus rectangles and frame controls in the classic Windows 2000 look.
#include <algorithm>

#include "platform/graphics/GdiObjects.h"

using namespace platform::gdi;

namespace {

// The two colours of one ring. OuterRing and InnerRing choose them from the edge and flags, and
// DrawRing paints with them.
struct Ring {
    std::uint32_t topLeft, bottomRight;
};

// The colours of the classic scheme. A raised outer ring is light above and left and
// darkest below and right; the soft variant (buttons) puts the white highlight outside.
Ring OuterRing(UINT edge, UINT flags) {
    const bool soft = flags & BF_SOFT;
    // Mono is tested before flat, and both before the edge bits, so with either flag set the
    // raised or sunken choice and the soft variant have no effect.
    if (flags & BF_MONO) return {SysPixel(COLOR_WINDOWFRAME), SysPixel(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT) return {SysPixel(COLOR_3DSHADOW), SysPixel(COLOR_3DSHADOW)};
    // The raised bit decides alone: an edge with both the raised and the sunken outer bit set
    // takes the raised colours.
    if (edge & BDR_RAISEDOUTER) {
        return {SysPixel(soft ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT), SysPixel(COLOR_3DDKSHADOW)};
    }
    return {SysPixel(soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW), SysPixel(COLOR_3DHIGHLIGHT)};
}

Ring InnerRing(UINT edge, UINT flags) {
    const bool soft = flags & BF_SOFT;
    if (flags & BF_MONO) return {SysPixel(COLOR_WINDOW), SysPixel(COLOR_WINDOW)};
    if (flags & BF_FLAT) return {SysPixel(COLOR_3DFACE), SysPixel(COLOR_3DFACE)};
    if (edge & BDR_RAISEDINNER) {
        return {SysPixel(soft ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT), SysPixel(COLOR_3DSHADOW)};
    }
    return {SysPixel(soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW), SysPixel(COLOR_3DLIGHT)};
}

// One 1-pixel ring on the sides asked for; the bottom and right lines are drawn last and
// run the full length, so the top-right and bottom-left corners take the bottom-right colour.
void DrawRing(const Target& t, RECT& r, const Ring& ring, UINT sides) {
    // An empty rectangle is neither drawn nor shrunk, so a second ring on a tiny control does
    // nothing once the first has used up the space.
    if (IsEmpty(r)) return;
    if (sides & BF_TOP) FillLogical(t, RECT{r.left, r.top, r.right, r.top + 1}, ring.topLeft);
    if (sides & BF_LEFT) FillLogical(t, RECT{r.left, r.top, r.left + 1, r.bottom}, ring.topLeft);
    if (sides & BF_BOTTOM) FillLogical(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, ring.bottomRight);
    if (sides & BF_RIGHT) FillLogical(t, RECT{r.right - 1, r.top, r.right, r.bottom}, ring.bottomRight);
    // Only the sides that were drawn move inwards. The next ring or the middle fill therefore
    // starts right inside this one, and still reaches the rectangle's border on a side that was
    // left out.
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
}

// Works from the outside in on a copy of the rectangle: each ring shrinks r, and the middle fill
// covers what is left. With EDGE_RAISED and BF_RECT, {0,0,10,10} becomes {1,1,9,9} after the outer
// ring and {2,2,8,8} after the inner one.
void DrawEdgeOn(const Target& t, RECT* rect, UINT edge, UINT flags) {
    RECT r = *rect;
    const UINT sides = flags & BF_RECT;
    if (edge & BDR_OUTER) DrawRing(t, r, OuterRing(edge, flags), sides);
    if (edge & BDR_INNER) DrawRing(t, r, InnerRing(edge, flags), sides);
    if ((flags & BF_MIDDLE) && !IsEmpty(r)) {
        FillLogical(t, r, SysPixel(flags & BF_MONO ? COLOR_WINDOW : COLOR_3DFACE));
    }
    // Without BF_ADJUST the caller's rectangle stays as it was; with it, the caller gets the area
    // inside the rings.
    if (flags & BF_ADJUST) *rect = r;
}

// Small pictures drawn pixel by pixel: '#' is ink, anything else is left alone.
struct Art {
    // DrawArt indexes rows by these sizes without further checks, so the first height entries must
    // be strings of at least width characters, and height can't exceed 12.
    int width, height;
    const char* rows[12];
};

void DrawArt(const Target& t, int x, int y, const Art& art, std::uint32_t pixel) {
    for (int row = 0; row < art.height; ++row) {
        for (int col = 0; col < art.width; ++col) {
            if (art.rows[row][col] == '#')
                FillLogical(t, RECT{x + col, y + row, x + col + 1, y + row + 1}, pixel);
        }
    }
}

// A glyph on a button: black, or embossed grey on white when the button is disabled.
void DrawButtonArt(const Target& t, const RECT& r, const Art& art, UINT state) {
    // The glyph is centred at its fixed size, never scaled; an odd leftover pixel goes to the
    // right or bottom. An 8 by 7 glyph on a 16 by 14 button starts 4 pixels in and 3 down.
    int x = r.left + (r.right - r.left - art.width) / 2, y = r.top + (r.bottom - r.top - art.height) / 2;
    if (state & DFCS_PUSHED) ++x, ++y;
    if (state & DFCS_INACTIVE) {
        // The highlight copy goes first, so that the grey glyph covers it where they overlap and
        // only a light rim shows below and to the right.
        DrawArt(t, x + 1, y + 1, art, SysPixel(COLOR_3DHIGHLIGHT));
        DrawArt(t, x, y, art, SysPixel(COLOR_3DSHADOW));
    } else {
        DrawArt(t, x, y, art, SysPixel(COLOR_BTNTEXT));
    }
}

const Art kCheckMark{7, 7, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}};
const Art kCloseGlyph{
    8, 7, {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"}};
const Art kMinimizeGlyph{
    8, 7, {"........", "........", "........", "........", "........", ".######.", ".######."}};
const Art kMaximizeGlyph{
    9,
    8,
    {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########"}};
const Art kRestoreGlyph{
    8, 8, {"..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "######.."}};
// The classic radio button: O outer ring, I inner ring, W the white well, D the dot.
const char* const kRadio[12] = {"....OOOO....", "..OOIIIIOO..", ".OIIWWWWIIO.", ".OIWWWWWWIO.",
                                "OIWWWDDWWWIO", "OIWWDDDDWWIO", "OIWWDDDDWWIO", "OIWWWDDWWWIO",
                                ".OIWWWWWWIO.", ".OIIWWWWIIO.", "..OOIIIIOO..", "....OOOO...."};

void DrawRadio(const Target& t, const RECT& r, UINT state) {
    const int x0 = r.left + (r.right - r.left - 12) / 2, y0 = r.top + (r.bottom - r.top - 12) / 2;
    // Pushed greys the well just as inactive does, but the dot's colour below depends on inactive
    // alone.
    const bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Splits the circle along the diagonal from bottom left to top right to light it. The
            // O at column 1, row 9 sums to 10 and takes the shadow; the one at column 2, row 10
            // sums to 12 and takes the highlight.
            const bool upperLeft = x + y <= 10;
            std::uint32_t pixel;
            switch (kRadio[y][x]) {
            case 'O':
                pixel = SysPixel(upperLeft ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT);
                break;
            case 'I':
                pixel = SysPixel(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
                break;
            case 'D':
                if (state & DFCS_CHECKED) {
                    pixel = SysPixel(state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
                    break;
                }
                // An unchecked button has no dot, so its D pixels are painted as part of the well.
                [[fallthrough]];
            case 'W':
                pixel = SysPixel(grey ? COLOR_3DFACE : COLOR_WINDOW);
                break;
            default:
                // Goes on to the next pixel, skipping the fill: pixel has no value here, and the
                // corners outside the circle keep their background.
                continue;
            }
            FillLogical(t, RECT{x0 + x, y0 + y, x0 + x + 1, y0 + y + 1}, pixel);
        }
    }
}

void DrawCheckBox(const Target& t, const RECT& r, UINT state) {
    // The box is square and at most 13 pixels wide, however large the rectangle; a smaller
    // rectangle shrinks it.
    const int size = std::min<int>(std::min(r.right - r.left, r.bottom - r.top), 13);
    RECT box{r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    // BF_ADJUST reduces box to the well inside both rings, which the fill and the check mark rely
    // on. A 13-pixel box leaves a 9-pixel well, so the 7-pixel mark sits 1 pixel inside it.
    DrawEdgeOn(t, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillLogical(t, box, SysPixel(state & (DFCS_INACTIVE | DFCS_PUSHED) ? COLOR_3DFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        const int x = box.left + (box.right - box.left - 7) / 2, y = box.top + (box.bottom - box.top - 7) / 2;
        DrawArt(t, x, y, kCheckMark, SysPixel(state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
}

// A raised button face; pushed, it is sunken (or, flat, framed in shadow).
void DrawButtonFace(const Target& t, RECT* r, UINT state, bool soft) {
    const UINT adjust = BF_RECT | BF_MIDDLE | BF_ADJUST;
    if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
        // Checked looks the same as pushed here, and the soft argument is ignored. In both
        // branches r comes back as the area inside the two rings.
        DrawEdgeOn(t, r, EDGE_SUNKEN, adjust | (state & DFCS_FLAT ? BF_FLAT : BF_SOFT));
    } else {
        DrawEdgeOn(t, r, EDGE_RAISED, adjust | (soft ? BF_SOFT : 0) | (state & DFCS_FLAT ? BF_FLAT : 0));
    }
}

// A scroll arrow: a triangle whose base is 7/16 of the button, pointing the asked way.
void DrawArrow(const Target& t, const RECT& r, UINT direction, UINT state) {
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    // Setting the low bit makes the base odd, so the triangle has a one-pixel tip and each row is
    // two pixels wider than the last. A side of 16 gives base 7 and height 4, with rows of 1, 3, 5
    // and 7; a side of 20 gives 8, made 9, and height 5.
    const int base = std::max(1, (side * 7 / 16) | 1), height = (base + 1) / 2;
    const bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN;
    const int boxW = vertical ? base : height, boxH = vertical ? height : base;
    int x = r.left + (r.right - r.left - boxW) / 2, y = r.top + (r.bottom - r.top - boxH) / 2;
    if (state & DFCS_PUSHED) ++x, ++y;
    auto draw = [&](int ox, int oy, std::uint32_t pixel) {
        for (int k = 0; k < height; ++k) {
            const int half = k; // row k of the triangle, counted from its tip
            RECT span;
            switch (direction) {
            case DFCS_SCROLLUP:
                // Row k is 2k + 1 pixels wide around column height - 1. For height 4 the tip
                // covers column 3 and the last row columns 0 to 6.
                span = RECT{ox + height - 1 - half, oy + k, ox + height + half, oy + k + 1};
                break;
            case DFCS_SCROLLDOWN:
                span = RECT{ox + height - 1 - half, oy + height - 1 - k, ox + height + half, oy + height - k};
                break;
            case DFCS_SCROLLLEFT:
                span = RECT{ox + k, oy + height - 1 - half, ox + k + 1, oy + height + half};
                break;
            // This is the right arrow, the left one mirrored; DrawFrameControl rejects larger
            // direction values before calling.
            default:
                span = RECT{ox + height - 1 - k, oy + height - 1 - half, ox + height - k, oy + height + half};
                break;
            }
            FillLogical(t, span, pixel);
        }
    };
    if (state & DFCS_INACTIVE) {
        draw(x + 1, y + 1, SysPixel(COLOR_3DHIGHLIGHT));
        draw(x, y, SysPixel(COLOR_3DSHADOW));
    } else {
        draw(x, y, SysPixel(COLOR_BTNTEXT));
    }
}

} // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return FALSE;
    DrawEdgeOn(dc->MakeTarget(), rect, edge, flags);
    return TRUE;
}

// Every other pixel of the frame, counted on the device grid, is inverted; each pixel is
// touched once, so drawing the same rectangle again restores it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return FALSE;
    const Target t = dc->MakeTarget();
    if (t.Empty()) return TRUE;
    // The pixels are written straight to the surface, not through FillLogical, so the offset and
    // the clipping have to be done by hand here.
    const RECT r = Offset(*rect, t.dx, t.dy);
    if (IsEmpty(r)) return TRUE;
    auto dot = [&](int x, int y) {
        // Taking the origin off ties the pattern to the device context and not to the rectangle,
        // so frames that overlap agree on which pixels are dots.
        const int deviceX = x - dc->origin.x, deviceY = y - dc->origin.y;
        if (((deviceX + deviceY) & 1) != 0) return;
        if (x < t.clip.left || x >= t.clip.right || y < t.clip.top || y >= t.clip.bottom) return;
        // Flips the low 24 bits and leaves the top byte alone; a second flip brings the old value
        // back.
        t.surface->Row(y)[x] ^= 0xFFFFFF;
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // A frame one pixel high has the same top and bottom row; inverting it twice would erase
        // it. The test on the right column below does the same for a one-pixel width.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corners belong to the horizontal lines, so the vertical ones leave out the first and
    // last row.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect) return FALSE;
    const Target t = dc->MakeTarget();
    // Drawing shrinks this copy. The caller's rectangle changes only for a push button that asks
    // for it.
    RECT r = *rect;
    switch (type) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH) {
            DrawButtonFace(t, &r, state, true);
            if (state & 0x2000) *rect = r; // DFCS_ADJUSTRECT
        } else if (state & DFCS_BUTTONRADIO) {
            DrawRadio(t, r, state);
        } else {
            // Any button style with neither the push nor the radio bit ends up here.
            DrawCheckBox(t, r, state);
        }
        return TRUE;
    case DFC_SCROLL: {
        // The low byte holds the kind of control and the higher bits its state. An unknown kind
        // returns FALSE before anything is drawn.
        const UINT direction = state & 0xFF;
        if (direction > DFCS_SCROLLRIGHT) return FALSE;
        if (state & DFCS_PUSHED) {
            DrawEdgeOn(t, &r, BDR_OUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
        } else {
            DrawEdgeOn(t, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        }
        // Takes the whole button, not the shrunken r, as the arrow's size follows from it: 16
        // pixels give a base of 7, while the 12 left inside a raised edge would give 5.
        DrawArrow(t, *rect, direction, state);
        return TRUE;
    }
    case DFC_CAPTION: {
        const Art* art = nullptr;
        switch (state & 0xFF) {
        case DFCS_CAPTIONCLOSE:
            art = &kCloseGlyph;
            break;
        case DFCS_CAPTIONMIN:
            art = &kMinimizeGlyph;
            break;
        case DFCS_CAPTIONMAX:
            art = &kMaximizeGlyph;
            break;
        case DFCS_CAPTIONRESTORE:
            art = &kRestoreGlyph;
            break;
        default:
            // Leaving before the face is drawn also ensures that art points to a glyph when it is
            // dereferenced below.
            return FALSE;
        }
        DrawButtonFace(t, &r, state, true);
        DrawButtonArt(t, *rect, *art, state);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
