// Fonts as GDI objects and Shift-JIS text output: TextOut, ExtTextOut, DrawText and
// measurement. Measuring and drawing walk the same cached glyphs with the same integer
// advances, so a measured width is the width drawn.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/CodePage.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/graphics/LineBreak.h"

using namespace platform::gdi;
using platform::ToPixel;

namespace {

// A text cut into characters with their glyphs; reused per thread so that drawing
// allocates nothing once the buffers have grown.
struct Shaped {
    std::vector<char32_t> codePoints;
    std::vector<const Glyph*> glyphs;
    std::vector<std::uint32_t> offsets; // byte offset of each character, and the length at the end
    std::vector<int> advances;

    std::size_t Count() const { return glyphs.size(); }
    bool IsDoubleByte(std::size_t i) const { return offsets[i + 1] - offsets[i] == 2; }
    int Width() const {
        int width = 0;
        for (int a : advances) width += a;
        return width;
    }
};

void Shape(FontInstance& font, const char* text, std::size_t length, Shaped& out, const INT* dx = nullptr) {
    out.codePoints.clear();
    out.offsets.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length;) {
        char32_t cp;
        out.offsets.push_back(static_cast<std::uint32_t>(i));
        i += DecodeSjisChar(bytes + i, length - i, &cp);
        out.codePoints.push_back(cp);
    }
    out.offsets.push_back(static_cast<std::uint32_t>(length));
    out.glyphs.resize(out.codePoints.size());
    font.GetGlyphs(out.codePoints.data(), out.codePoints.size(), out.glyphs.data());
    out.advances.resize(out.glyphs.size());
    for (std::size_t i = 0; i < out.glyphs.size(); ++i) {
        if (dx) { // the caller's spacing, one value per byte as the byte-string call takes it
            out.advances[i] = 0;
            for (std::uint32_t b = out.offsets[i]; b < out.offsets[i + 1]; ++b) out.advances[i] += dx[b];
        } else {
            out.advances[i] = out.glyphs[i]->advance;
        }
    }
}

Shaped& ThreadShaped() {
    thread_local Shaped shaped;
    return shaped;
}

// The DC's font; a DC that never had one selected uses the system font.
Font* FontOf(DeviceContext& dc) {
    if (!dc.state.font.object) {
        HGDIOBJ system = Stock(SYSTEM_FONT);
        dc.state.font = {system, LookupAs<Font>(system, Kind::Font)};
    }
    return dc.state.font.object.get();
}

// Coverage blended over the destination: d + (c - d) * a, red and blue in one step.
inline std::uint32_t Blend(std::uint32_t d, std::uint32_t c, unsigned a) {
    const unsigned w = a + (a >> 7); // 0..256
    const std::uint32_t rb = (((c & 0xFF00FF) * w + (d & 0xFF00FF) * (256 - w)) >> 8) & 0xFF00FF;
    const std::uint32_t g = (((c & 0x00FF00) * w + (d & 0x00FF00) * (256 - w)) >> 8) & 0x00FF00;
    return rb | g;
}

#if defined(__SSE2__)
// Blend for four pixels at once, each channel in 16 bits: c * w + d * (256 - w)
// is at most 255 * 256, so the sum never overflows and, shifted down by 8, is the
// very channel Blend gives (its top byte 0 as there).
inline __m128i BlendedFour(__m128i d, std::uint32_t color, std::uint32_t four) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    // Each coverage byte spread over its pixel's four channels, as 16-bit lanes.
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
    const __m128i full = _mm_set1_epi16(256);
    auto half = [&](__m128i dHalf, __m128i aHalf) {
        const __m128i w = _mm_add_epi16(aHalf, _mm_srli_epi16(aHalf, 7));
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(c, w), _mm_mullo_epi16(dHalf, _mm_sub_epi16(full, w))), 8);
    };
    const __m128i low = half(_mm_unpacklo_epi8(d, zero), aLow);
    const __m128i high = half(_mm_unpackhi_epi8(d, zero), aHigh);
    return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

inline void BlendFour(std::uint32_t* pixels, std::uint32_t color, const std::uint8_t* coverage) {
    std::uint32_t four;
    std::memcpy(&four, coverage, sizeof four);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), BlendedFour(d, color, four));
}

// Blend for the first n (1 to 3) of four pixels; the others are stored back as
// they were, so the four must lie inside the surface and its clip.
inline void BlendFirst(std::uint32_t* pixels, std::uint32_t color, const std::uint8_t* coverage, int n) {
    std::uint32_t four = coverage[0];
    if (n > 1) four |= static_cast<std::uint32_t>(coverage[1]) << 8;
    if (n > 2) four |= static_cast<std::uint32_t>(coverage[2]) << 16;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i keep = _mm_cmpgt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(n - 1));
    const __m128i blended = BlendedFour(d, color, four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                     _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended)));
}
#endif

// A glyph with its pen position at (x, baseline), in surface coordinates.
void DrawGlyph(platform::Surface& surface, const RECT& clip, int x, int baseline, const Glyph& g,
               std::uint32_t color) {
    if (!g.bits) return;
    const int x0 = x + g.left, y0 = baseline - g.top;
    const int c0 = std::max(0, static_cast<int>(clip.left) - x0);
    const int c1 = std::min(static_cast<int>(g.width), static_cast<int>(clip.right) - x0);
    const int r0 = std::max(0, static_cast<int>(clip.top) - y0);
    const int r1 = std::min(static_cast<int>(g.height), static_cast<int>(clip.bottom) - y0);
#if defined(__SSE2__)
    const int reach = std::min(static_cast<int>(clip.right), surface.Width());
#endif
    for (int r = r0; r < r1; ++r) {
        const std::uint8_t* coverage = g.bits + static_cast<std::size_t>(r) * g.width;
        std::uint32_t* row = surface.Row(y0 + r);
        // No branches on the coverage: a blend with 0 or 255 gives the pixel or the colour.
        int c = c0;
#if defined(__SSE2__)
        for (; c + 4 <= c1; c += 4) BlendFour(row + x0 + c, color, coverage + c);
        // The last few pixels as four, when the four stay inside the clip and the row.
        if (c < c1 && x0 + c + 4 <= reach) {
            BlendFirst(row + x0 + c, color, coverage + c, c1 - c);
            continue;
        }
#endif
        for (; c < c1; ++c) row[x0 + c] = Blend(row[x0 + c], color, coverage[c]);
    }
}

// The characters [first, last) of a shaped text from pen position x; returns the end x.
int DrawChars(const Target& t, const RECT& clip, int x, int baseline, const Shaped& s, std::size_t first,
              std::size_t last, std::uint32_t color) {
    for (std::size_t i = first; i < last; ++i) {
        DrawGlyph(*t.surface, clip, x, baseline, *s.glyphs[i], color);
        x += s.advances[i];
    }
    return x;
}

void DrawLines(const Target& t, const RECT& clip, const Font& font, int left, int right, int baseline,
               std::uint32_t color) {
    const FontMetrics& m = font.instance->Metrics();
    if (font.logFont.lfUnderline) {
        const int y = baseline + m.underlinePosition;
        FillPixels(Target{t.surface, clip, 0, 0}, RECT{left, y, right, y + m.lineThickness}, color);
    }
    if (font.logFont.lfStrikeOut) {
        const int y = baseline - m.strikeOutPosition;
        FillPixels(Target{t.surface, clip, 0, 0}, RECT{left, y, right, y + m.lineThickness}, color);
    }
}

// Places and draws a shaped text as TextOut and ExtTextOut do, by the DC's alignment.
void OutputText(DeviceContext& dc, const Font& font, int x, int y, const Shaped& s, const RECT* clipRect) {
    const FontMetrics& m = font.instance->Metrics();
    const Target t = dc.MakeTarget();
    const UINT align = dc.state.textAlign;
    const bool updateCp = align & TA_UPDATECP;
    if (updateCp) x = dc.state.current.x, y = dc.state.current.y;
    const int width = s.Width();
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    int baseline = y + m.ascent;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        baseline = y;
    } else if (align & TA_BOTTOM) {
        baseline = y - m.descent;
    }
    if (updateCp && (align & TA_CENTER) != TA_CENTER)
        dc.state.current.x = align & TA_RIGHT ? x - width : x + width;
    if (t.Empty()) return;
    RECT clip = t.clip;
    if (clipRect) clip = Intersect(clip, Offset(*clipRect, t.dx, t.dy));
    if (IsEmpty(clip)) return;
    const int sx = left + t.dx, sb = baseline + t.dy;
    if (dc.state.bkMode == OPAQUE) {
        FillPixels(Target{t.surface, clip, 0, 0}, RECT{sx, sb - m.ascent, sx + width, sb + m.descent},
                   ToPixel(dc.state.bkColor));
    }
    const std::uint32_t color = ToPixel(dc.state.textColor);
    DrawChars(t, clip, sx, sb, s, 0, s.Count(), color);
    DrawLines(t, clip, font, sx, sx + width, sb, color);
}

void CopyFaceName(char (&out)[LF_FACESIZE], const char* name) {
    std::memset(out, 0, sizeof out);
    if (!name) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    const std::size_t length = strnlen(name, LF_FACESIZE);
    std::size_t n = 0;
    while (n < length) { // whole characters only, leaving room for the terminator
        const std::size_t step = SjisCharLength(bytes + n, length - n);
        if (n + step > LF_FACESIZE - 1) break;
        n += step;
    }
    std::memcpy(out, name, n);
}

// DrawText's layout: lines as character ranges of the shaped text.
struct Line {
    std::size_t first = 0, last = 0; // characters drawn
    int width = 0;
    std::size_t dots = 0; // of the ellipsis drawn after them: all three, or those that fit
};

class TextLayout {
public:
    TextLayout(const Shaped& s, const std::vector<bool>& spaces, int tabWidth, bool expandTabs)
        : m_s(s), m_spaces(spaces), m_tabWidth(std::max(1, tabWidth)), m_expandTabs(expandTabs) {}

    // The advance of character i at x (from the line's start): tabs reach the next stop.
    int Advance(std::size_t i, int x) const {
        if (m_expandTabs && m_s.codePoints[i] == U'\t') return (x / m_tabWidth + 1) * m_tabWidth - x;
        return m_s.advances[i];
    }
    int Width(std::size_t first, std::size_t last) const {
        int x = 0;
        for (std::size_t i = first; i < last; ++i) x += Advance(i, x);
        return x;
    }
    std::size_t TrimEnd(std::size_t first, std::size_t last) const {
        while (last > first && m_spaces[last - 1]) --last;
        return last;
    }

    // Whether a line may begin at character i (first < i): after spaces, or next to a
    // double-byte character, unless the line-breaking rules keep the two sides together.
    bool MayBreakBefore(std::size_t first, std::size_t i) const {
        if (m_spaces[i]) return false;
        std::size_t before = i - 1;
        const bool afterSpace = m_spaces[before];
        while (before > first && m_spaces[before]) --before;
        if (m_spaces[before]) return false; // only spaces before it: nothing to end a line with
        if (!afterSpace && !m_s.IsDoubleByte(i) && !m_s.IsDoubleByte(before)) return false;
        const char32_t prev = m_s.codePoints[before], next = m_s.codePoints[i];
        if (NeverStartsLine(next) || NeverEndsLine(prev)) return false;
        return afterSpace || !(IsInseparable(prev) && IsInseparable(next));
    }

    // Lines of the paragraph [first, last), broken where words no longer fit in maxWidth,
    // at the last place that may break. A word wider than the line stays whole; a run of
    // double-byte characters that has no such place is cut where it overflows.
    void Paragraph(std::size_t first, std::size_t last, bool wrap, int maxWidth,
                   std::vector<Line>& lines) const {
        std::size_t start = first;
        for (;;) {
            std::size_t breakAt = start, j = start;
            int x = 0;
            for (; j < last; ++j) {
                const int w = Advance(j, x);
                if (wrap && j > start && x + w > maxWidth && !m_spaces[j]) {
                    if (MayBreakBefore(start, j)) {
                        breakAt = j;
                        break;
                    }
                    if (breakAt > start) break;
                    if (m_s.IsDoubleByte(j) || m_s.IsDoubleByte(j - 1)) {
                        breakAt = j;
                        break;
                    }
                }
                x += w;
                if (j + 1 < last && MayBreakBefore(start, j + 1)) breakAt = j + 1;
            }
            if (j >= last) {
                Emit(start, TrimEnd(start, last), lines);
                return;
            }
            Emit(start, TrimEnd(start, breakAt), lines);
            start = breakAt;
            while (start < last && m_spaces[start]) ++start;
            if (start >= last) return;
        }
    }

private:
    void Emit(std::size_t first, std::size_t last, std::vector<Line>& lines) const {
        lines.push_back(Line{first, last, Width(first, last), 0});
    }

    const Shaped& m_s;
    const std::vector<bool>& m_spaces;
    int m_tabWidth;
    bool m_expandTabs;
};

} // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    LOGFONT lf = *font;
    CopyFaceName(lf.lfFaceName, font->lfFaceName);
    std::shared_ptr<Font> object = MakeFont(lf);
    return object ? static_cast<HFONT>(Register(std::move(object))) : nullptr;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    CopyFaceName(lf.lfFaceName, faceName);
    return CreateFontIndirect(&lf);
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) {
    return length < 0 ? FALSE : ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* dx) {
    auto dc = LookupDc(hdc);
    if (!dc || (length > 0 && !text)) return FALSE;
    Font* font = FontOf(*dc);
    if (!font) return FALSE;
    if ((options & ETO_OPAQUE) && rect) FillLogical(dc->MakeTarget(), *rect, ToPixel(dc->state.bkColor));
    if (length == 0) return TRUE;
    Shaped& s = ThreadShaped();
    Shape(*font->instance, text, length, s, dx);
    OutputText(*dc, *font, x, y, s, (options & ETO_CLIPPED) ? rect : nullptr);
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int length, SIZE* size) {
    auto dc = LookupDc(hdc);
    if (!dc || !size || length < 0 || (length > 0 && !text)) return FALSE;
    Font* font = FontOf(*dc);
    if (!font) return FALSE;
    Shaped& s = ThreadShaped();
    Shape(*font->instance, text, static_cast<std::size_t>(length), s);
    size->cx = s.Width();
    size->cy = font->instance->Metrics().height;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    auto dc = LookupDc(hdc);
    if (!dc || !tm) return FALSE;
    Font* font = FontOf(*dc);
    if (!font) return FALSE;
    const FontMetrics& m = font->instance->Metrics();
    const LOGFONT& lf = font->logFont;
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                             (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : lf.lfCharSet;
    return TRUE;
}

int DrawText(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format) {
    auto dc = LookupDc(hdc);
    if (!dc || !rect || !text) return 0;
    Font* font = FontOf(*dc);
    if (!font) return 0;
    const FontMetrics& m = font->instance->Metrics();
    int tabChars = 8;
    if (format & DT_TABSTOP) { // the tab size in characters rides in the second byte
        tabChars = (format >> 8) & 0xFF;
        format &= ~0xFF00u;
    }
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);

    // Mnemonic prefixes: "&x" underlines x, "&&" is a plain ampersand.
    std::string display;
    std::vector<std::uint32_t> marked; // byte offsets, in display, of underlined characters
    display.reserve(size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;) {
        const std::size_t step = SjisCharLength(bytes + i, size - i);
        if (!(format & DT_NOPREFIX) && step == 1 && text[i] == '&') {
            if (i + 1 >= size) break;
            ++i;
            if (text[i] != '&') marked.push_back(static_cast<std::uint32_t>(display.size()));
            const std::size_t next = SjisCharLength(bytes + i, size - i);
            display.append(text + i, next);
            i += next;
            continue;
        }
        display.append(text + i, step);
        i += step;
    }

    Shaped s; // DrawText may run inside another text call's layout, so it keeps its own
    Shape(*font->instance, display.data(), display.size(), s);
    std::vector<bool> spaces(s.Count());
    for (std::size_t i = 0; i < s.Count(); ++i) spaces[i] = s.codePoints[i] == U' ';
    const bool singleLine = format & DT_SINGLELINE;
    const int maxWidth = rect->right - rect->left;
    TextLayout layout(s, spaces, tabChars * m.aveCharWidth, format & DT_EXPANDTABS);
    std::vector<Line> lines;
    for (std::size_t first = 0, i = 0;; ++i) {
        const bool end = i >= s.Count();
        const char32_t cp = end ? 0 : s.codePoints[i];
        if (end || (!singleLine && (cp == U'\n' || cp == U'\r'))) {
            if (!end || first < i || lines.empty()) {
                layout.Paragraph(first, i, (format & DT_WORDBREAK) && !singleLine, maxWidth, lines);
            }
            if (end) break;
            if (cp == U'\r' && i + 1 < s.Count() && s.codePoints[i + 1] == U'\n') ++i;
            first = i + 1;
            if (first >= s.Count()) break; // a final line break adds no line
        }
    }

    // A line too wide keeps the whole characters that leave room for the ellipsis; in a
    // box narrower than the ellipsis itself, only the dots that fit are drawn.
    Shaped dots;
    if (format & DT_END_ELLIPSIS) {
        Shape(*font->instance, "...", 3, dots);
        for (Line& line : lines) {
            if (line.width <= maxWidth) continue;
            line.dots = dots.Count();
            int dotsWidth = dots.Width();
            while (line.dots > 0 && dotsWidth > maxWidth) dotsWidth -= dots.advances[--line.dots];
            const int room = maxWidth - dotsWidth;
            while (line.last > line.first && layout.Width(line.first, line.last) > room) --line.last;
            line.width = layout.Width(line.first, line.last) + dotsWidth;
        }
    }

    const int lineHeight = m.height + (format & DT_EXTERNALLEADING ? m.externalLeading : 0);
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    if (singleLine && (format & DT_VCENTER)) {
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (singleLine && (format & DT_BOTTOM)) {
        top = rect->bottom - lineHeight;
    }
    const int result =
        singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? top + textHeight - rect->top : textHeight;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return result;
    }

    const Target t = dc->MakeTarget();
    if (t.Empty()) return result;
    RECT clip = t.clip;
    if (!(format & DT_NOCLIP)) clip = Intersect(clip, Offset(*rect, t.dx, t.dy));
    if (IsEmpty(clip)) return result;
    const Target clipped{t.surface, clip, 0, 0};
    const std::uint32_t color = ToPixel(dc->state.textColor);
    const bool drawGlyphs = !(format & DT_PREFIXONLY), drawMarks = !(format & DT_HIDEPREFIX);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (maxWidth - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - line.width;
        }
        const int lineTop = top + static_cast<int>(n) * lineHeight + t.dy;
        const int sx = x + t.dx, baseline = lineTop + m.ascent;
        if (dc->state.bkMode == OPAQUE) {
            FillPixels(clipped, RECT{sx, lineTop, sx + line.width, lineTop + m.height},
                       ToPixel(dc->state.bkColor));
        }
        int pen = sx;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const int advance = layout.Advance(i, pen - sx);
            if (drawGlyphs) DrawGlyph(*t.surface, clip, pen, baseline, *s.glyphs[i], color);
            if (drawMarks && std::binary_search(marked.begin(), marked.end(), s.offsets[i])) {
                const int y = baseline + std::max(1, m.underlinePosition);
                FillPixels(clipped, RECT{pen, y, pen + advance, y + 1}, color);
            }
            pen += advance;
        }
        if (drawGlyphs) pen = DrawChars(t, clip, pen, baseline, dots, 0, line.dots, color);
        if (drawGlyphs) DrawLines(t, clip, *font, sx, sx + line.width, baseline, color);
    }
    return result;
}
