// Fonts behind HFONT: Windows face names resolved through fontconfig to installed
// faces, sized as Windows sizes them, rendered by FreeType into glyph coverage that
// is cached per font instance: from the face's bitmap strike for the size where it
// has one, else from its outlines: anti-aliased, but bilevel for a Japanese face at
// the small sizes its grid-fitting table names. Characters missing from a face come from the
// next installed face that has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Gdi.h"

namespace platform::gdi {

struct Font;

// One glyph's coverage (8 bits, rows of `width` bytes) placed relative to the pen
// position on the baseline: its top-left pixel is at (pen + left, baseline - top).
struct Glyph {
    const std::uint8_t* bits = nullptr;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t advance = 0; // whole pixels, as Windows advances
};

struct FontMetrics {
    int height = 0; // ascent + descent: the cell height
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePosition = 1; // pixels below the baseline
    int lineThickness = 1;     // of underline and strike-out
    int strikeOutPosition = 0; // pixels above the baseline
    bool fixedPitch = false;
    std::string family; // the face's family name, Shift-JIS
};

// A face at one size with its style, shared by every HFONT that resolves to it. Glyphs
// are rendered once and kept for the life of the instance; lookups are guarded, so
// several threads may draw with one font.
class FontInstance {
public:
    virtual ~FontInstance() = default;
    virtual const FontMetrics& Metrics() const = 0;
    // Fills out[i] for codePoints[i]; the pointers stay valid while the instance lives.
    virtual void GetGlyphs(const char32_t* codePoints, std::size_t count, const Glyph** out) = 0;
};

// Resolves and sizes the face for lf; nullptr when no face can be loaded at all.
std::shared_ptr<Font> MakeFont(const LOGFONT& lf);

} // namespace platform::gdi
