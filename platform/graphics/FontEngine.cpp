#include "platform/graphics/FontEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H

#include "platform/core/Sjis.h"
#include "platform/graphics/GdiObjects.h"

namespace platform::gdi {
namespace {

// FreeType lets threads share one library if faces are opened and closed one at a time.
std::mutex g_faceMutex;
// fontconfig calls and the resolution caches.
std::mutex g_configMutex;

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// fontconfig's configuration, loaded on first use and released at exit (its parser keeps
// pointers that a leak checker cannot follow). Called with g_configMutex held.
FcConfig* g_config = nullptr;
bool g_configReleased = false;

void ReleaseConfig() {
    std::lock_guard lock(g_configMutex);
    if (g_config) FcConfigDestroy(g_config);
    g_config = nullptr;
    g_configReleased = true;
}

FcConfig* Config() {
    static const bool loaded = [] {
        g_config = FcInitLoadConfigAndFonts();
        std::atexit(ReleaseConfig);
        return true;
    }();
    (void)loaded;
    return g_configReleased ? nullptr : g_config;
}

// What the installed face must take on of the Windows face it stands for, so
// that dialogs laid out in that face's dialog units keep their sizes.
struct WindowsShape {
    bool cellIsEm = false;   // the Windows face's ascent and descent add up to its em
    double latinAverage = 0; // its 52 Latin letters' average width in ems; 0: the installed face's own
    bool fixedPitch = false; // its advances are the design's, whatever the hinter does to the outlines
};

// The MS Gothic family has no internal leading: at 9 points (12 pixels at 96 dots
// per inch) its cell is 12 pixels. MS Gothic is fixed-pitch, its half-width
// characters half an em as IPAGothic's are; the proportional members' Latin
// letters average half an em as well, narrower than IPAPGothic's. So 9-point
// dialogs in any of them have base units of 6 x 12.
constexpr WindowsShape kGothic{true, 0, true};
constexpr WindowsShape kProportionalGothic{true, 0.5, false};

// Windows face names and the installed faces that stand in for them.
struct FaceAlias {
    const char8_t* windowsName; // ASCII letters compare without case
    const char* family;
    WindowsShape shape;
};
constexpr FaceAlias kFaceAliases[] = {
    {u8"Arial", "Liberation Sans", {}},
    {u8"MS Sans Serif", "Liberation Sans", {}},
    {u8"MS Shell Dlg", "Liberation Sans", {}},
    {u8"MS Shell Dlg 2", "Liberation Sans", {}},
    {u8"Microsoft Sans Serif", "Liberation Sans", {}},
    {u8"ＭＳ Ｐゴシック", "IPAPGothic", kProportionalGothic},
    {u8"ＭＳＰゴシック", "IPAPGothic", kProportionalGothic},
    {u8"MS PGothic", "IPAPGothic", kProportionalGothic},
    {u8"MS UI Gothic", "IPAPGothic", kProportionalGothic},
    {u8"ＭＳ ゴシック", "IPAGothic", kGothic},
    {u8"ＭＳゴシック", "IPAGothic", kGothic},
    {u8"MS Gothic", "IPAGothic", kGothic},
};

bool SameFaceName(const std::string& a, const char8_t* utf8) {
    const char* b = reinterpret_cast<const char*>(utf8);
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

// What a LOGFONT asks of fontconfig.
struct Request {
    std::string family;
    bool japanese = false;
    int weight = FW_NORMAL;
    bool italic = false;
    WindowsShape shape;

    std::string Key() const {
        return family + '|' + (japanese ? "ja" : "") + '|' + std::to_string(weight) + (italic ? "|i" : "|r") +
               (shape.cellIsEm ? "|em" : "|") + std::to_string(shape.latinAverage) +
               (shape.fixedPitch ? "|f" : "");
    }
};

Request MakeRequest(const LOGFONT& lf) {
    Request r;
    const std::string name =
        platform::SjisToUtf8(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
    // The default character set is the system's code page, which is 932 here.
    r.japanese = lf.lfCharSet == SHIFTJIS_CHARSET || lf.lfCharSet == DEFAULT_CHARSET;
    if (name.empty()) {
        r.family = (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? "monospace" : "sans-serif";
    } else {
        r.family = name;
        for (const FaceAlias& alias : kFaceAliases) {
            if (SameFaceName(name, alias.windowsName)) {
                r.family = alias.family;
                r.shape = alias.shape;
            }
        }
    }
    r.weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
    r.italic = lf.lfItalic != 0;
    return r;
}

FcPattern* MakePattern(const Request& r, bool japanese) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(r.family.c_str()));
    if (japanese) {
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(r.weight));
    FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// An installed face file.
struct FaceFile {
    std::string path;
    int index = 0;
    bool embolden = false; // the face is lighter than asked: make it bold
    bool oblique = false;  // the face is upright but italic was asked
};

struct Resolved {
    FaceFile face;
    std::string fallbackKey; // which fallback list serves this request
    Request request;
};

// The characters a face has, copied out of fontconfig in its pages of 256 bits.
class Coverage {
public:
    explicit Coverage(const FcCharSet* charset) {
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage(charset, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(charset, map, &next)) {
            m_bases.push_back(base);
            Page page;
            std::copy(std::begin(map), std::end(map), page.begin());
            m_pages.push_back(page);
        }
    }
    bool Has(char32_t cp) const {
        const FcChar32 base = cp & ~0xFFu;
        auto it = std::lower_bound(m_bases.begin(), m_bases.end(), base);
        if (it == m_bases.end() || *it != base) return false;
        const Page& page = m_pages[it - m_bases.begin()];
        return (page[(cp & 0xFF) >> 5] >> (cp & 31)) & 1;
    }

private:
    using Page = std::array<FcChar32, FC_CHARSET_MAP_SIZE>;
    std::vector<FcChar32> m_bases; // ascending
    std::vector<Page> m_pages;
};

// Faces in fontconfig's order of preference for a request, with what each covers.
struct Fallback {
    FaceFile face;
    Coverage coverage;
};
struct FallbackList {
    std::vector<Fallback> faces;
};

bool IsBoldWeight(int fcWeight) {
    return fcWeight >= FC_WEIGHT_DEMIBOLD;
}

// Whether the matched face needs synthetic bold or slant to meet the request. fontconfig's
// own rules may already say so (embolden, matrix); otherwise compare its weight and slant.
void AddSynthesis(FaceFile& face, FcPattern* match, const Request& r) {
    FcBool embolden = FcFalse;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcMatrix* matrix = nullptr;
    const bool sheared =
        FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
    face.embolden = r.weight >= FW_SEMIBOLD && (embolden || !IsBoldWeight(weight));
    face.oblique = r.italic && (sheared || slant == FC_SLANT_ROMAN);
}

bool FaceFromPattern(FcPattern* font, FaceFile& face) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    face.path = reinterpret_cast<const char*>(file);
    face.index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    return true;
}

// Resolution is cached by request; the lock also serialises fontconfig.
bool Resolve(const LOGFONT& lf, Resolved& out) {
    static std::map<std::string, Resolved> cache;
    const Request request = MakeRequest(lf);
    const std::string key = request.Key();
    std::lock_guard lock(g_configMutex);
    if (auto it = cache.find(key); it != cache.end()) {
        out = it->second;
        return true;
    }
    if (!Config()) return false;
    FcPattern* pattern = MakePattern(request, request.japanese);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    Resolved resolved;
    resolved.request = request;
    const bool found = FaceFromPattern(match, resolved.face);
    if (found) AddSynthesis(resolved.face, match, request);
    FcPatternDestroy(match);
    if (!found) return false;
    resolved.fallbackKey = key;
    out = cache.emplace(key, resolved).first->second;
    return true;
}

std::shared_ptr<const FallbackList> Fallbacks(const Resolved& resolved) {
    static std::map<std::string, std::shared_ptr<const FallbackList>> cache;
    std::lock_guard lock(g_configMutex);
    if (auto it = cache.find(resolved.fallbackKey); it != cache.end()) return it->second;
    auto list = std::make_shared<FallbackList>();
    if (!Config()) return list;
    // Japanese first: every text here is Shift-JIS.
    FcPattern* pattern = MakePattern(resolved.request, true);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(Config(), pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FaceFile face;
            FcCharSet* charset = nullptr;
            if (!FaceFromPattern(set->fonts[i], face)) continue;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
            if (face.path == resolved.face.path && face.index == resolved.face.index) continue;
            FcPattern* prepared = FcFontRenderPrepare(Config(), pattern, set->fonts[i]);
            if (prepared) {
                AddSynthesis(face, prepared, resolved.request);
                FcPatternDestroy(prepared);
            }
            list->faces.push_back(Fallback{face, Coverage(charset)});
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    cache.emplace(resolved.fallbackKey, list);
    return list;
}

// Glyph coverage lives in blocks that are never freed before the instance.
class Arena {
public:
    std::uint8_t* Allocate(std::size_t size) {
        if (size > kBlock / 4) return m_blocks.emplace_back(new std::uint8_t[size]).get();
        if (m_used + size > kBlock) {
            m_current = m_blocks.emplace_back(new std::uint8_t[kBlock]).get();
            m_used = 0;
        }
        std::uint8_t* p = m_current + m_used;
        m_used += size;
        return p;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_blocks;
    std::uint8_t* m_current = nullptr;
    std::size_t m_used = kBlock;
};

constexpr char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr double kMaxEm = 512;         // pixels; larger requests are drawn at this size
constexpr int kDefaultCellHeight = 16; // what a height of 0 asks for

class FtInstance final : public FontInstance {
public:
    FtInstance(const Resolved& resolved, const LOGFONT& lf) : m_resolved(resolved) {
        m_primary.file = resolved.face;
        OpenFace(m_primary);
        if (!m_primary.face) return;
        ComputeMetrics(lf);
        SizeFace(m_primary, 1);
        if (m_latinScale != 1) {
            m_latin.file = resolved.face;
            OpenFace(m_latin);
            if (m_latin.face) SizeFace(m_latin, m_latinScale);
        }
    }
    ~FtInstance() override {
        std::lock_guard lock(g_faceMutex);
        if (m_primary.face) FT_Done_Face(m_primary.face);
        if (m_latin.face) FT_Done_Face(m_latin.face);
        for (OpenedFace& f : m_fallbackFaces) {
            if (f.face) FT_Done_Face(f.face);
        }
    }

    bool Valid() const { return m_primary.face != nullptr; }
    const FontMetrics& Metrics() const override { return m_metrics; }

    void GetGlyphs(const char32_t* codePoints, std::size_t count, const Glyph** out) override {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < count; ++i) {
            const char32_t cp = codePoints[i] < 0x110000 ? codePoints[i] : 0xFFFD;
            std::unique_ptr<Page>& page = m_pages[cp >> 8];
            if (!page) page = std::make_unique<Page>();
            const unsigned slot = cp & 0xFF;
            if (!page->known[slot]) {
                page->glyphs[slot] = Render(cp);
                page->known[slot] = true;
            }
            out[i] = &page->glyphs[slot];
        }
    }

private:
    struct OpenedFace {
        FaceFile file;
        FT_Face face = nullptr;
        FT_Int32 loadFlags = FT_LOAD_DEFAULT;
        FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
        bool japanese = false; // the face has kana
    };
    struct Page {
        Glyph glyphs[256];
        bool known[256] = {};
    };

    void OpenFace(OpenedFace& f) {
        std::lock_guard lock(g_faceMutex);
        if (!Library() || FT_New_Face(Library(), f.file.path.c_str(), f.file.index, &f.face) != 0) {
            f.face = nullptr;
        } else if (!FT_IS_SCALABLE(f.face)) {
            FT_Done_Face(f.face);
            f.face = nullptr;
        } else {
            // A strike drawn for the size is used where the face has one, as on Windows;
            // bitmaps cannot be slanted, so a synthetic italic draws the outlines.
            if (f.file.oblique) f.loadFlags |= FT_LOAD_NO_BITMAP;
            // The Japanese faces' own hints leave small kana soft; FreeType's hinter keeps
            // their strokes on whole pixels. Latin faces keep their own (metric) hinting.
            f.japanese = FT_Get_Char_Index(f.face, U'\u3042') != 0;
            if (f.japanese) f.loadFlags |= FT_LOAD_FORCE_AUTOHINT;
        }
    }

    // Sizes a face to this font's em, its width scaled by widthFactor besides the font's own width.
    void SizeFace(OpenedFace& f, double widthFactor) {
        FT_Set_Char_Size(f.face, std::lround(m_em * m_widthScale * widthFactor * 64), std::lround(m_em * 64),
                         72, 72);
        // A Japanese face's grid-fitting table names the small sizes whose many thin
        // strokes would blur over two pixel columns with grey edges: those are drawn
        // bilevel, solid on whole pixels, as the Japanese Windows faces draw at 9 points.
        // The Latin faces stay anti-aliased at every size, regular and bold alike.
        const FT_Int gasp = FT_Get_Gasp(f.face, f.face->size->metrics.y_ppem);
        const bool bilevel = f.japanese && gasp != FT_GASP_NO_TABLE && !(gasp & FT_GASP_DO_GRAY);
        f.loadFlags |= bilevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        f.renderMode = bilevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
        if (f.file.oblique) {
            FT_Matrix shear{0x10000, 0x3800, 0, 0x10000}; // about 12 degrees, as a synthetic italic
            FT_Set_Transform(f.face, &shear, nullptr);
        }
    }

    void ComputeMetrics(const LOGFONT& lf) {
        FT_Face face = m_primary.face;
        const double upm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        double winAscent = face->ascender, winDescent = -face->descender, avgWidth = 0;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
            avgWidth = os2->xAvgCharWidth;
        }
        if (winAscent + winDescent <= 0) winAscent = upm, winDescent = 0;
        const WindowsShape& shape = m_resolved.request.shape;
        if (shape.cellIsEm) {
            // The Windows face's cell is one em, split between ascent and descent as
            // the installed face's typographic ascender and descender split theirs.
            double ascent = winAscent, descent = winDescent;
            if (os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0 && os2->sTypoDescender <= 0) {
                ascent = os2->sTypoAscender;
                descent = -os2->sTypoDescender;
            }
            winAscent = upm * ascent / (ascent + descent);
            winDescent = upm - winAscent;
        }
        const double cellUnits = winAscent + winDescent;
        if (shape.latinAverage > 0) {
            // The Latin letters are drawn narrower or wider to average what the Windows face's do.
            const double average = LatinAverage(face) / upm;
            if (average > 0) m_latinScale = std::clamp(shape.latinAverage / average, 0.5, 2.0);
        }

        FontMetrics& m = m_metrics;
        const long requested = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
        if (requested > 0) {
            // A cell height: the face's ascent and descent scaled to add up to it.
            m_em = std::min(kMaxEm, requested * upm / cellUnits);
            const double cell = m_em * cellUnits / upm;
            m.height = static_cast<int>(std::lround(cell));
            m.ascent = static_cast<int>(std::lround(winAscent * cell / cellUnits));
            m.descent = m.height - m.ascent;
        } else {
            // An em height.
            m_em = std::min<double>(kMaxEm, -static_cast<double>(requested));
            m.ascent = static_cast<int>(std::lround(winAscent * m_em / upm));
            m.descent = static_cast<int>(std::lround(winDescent * m_em / upm));
            m.height = m.ascent + m.descent;
        }
        if (shape.cellIsEm) {
            // A cell of one em: the descent is rounded up, so that the installed face's
            // descenders stay inside the cell as the Windows face's do.
            m.height = static_cast<int>(std::lround(m_em));
            m.descent = std::min(m.height, static_cast<int>(std::ceil(m.height * winDescent / upm - 1e-6)));
            m.ascent = m.height - m.descent;
        }
        const double scale = m_em / upm;
        m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(m_em)));
        if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            const double extra = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
            m.externalLeading = std::max(0, static_cast<int>(std::lround(extra * scale)));
        }
        if (avgWidth <= 0) avgWidth = face->max_advance_width / 2.0;
        if (lf.lfWidth > 0 && avgWidth > 0) {
            m_widthScale = std::clamp(lf.lfWidth / (avgWidth * scale), 0.05, 20.0);
        }
        // Synthetic bold is a pixel wider for every 24 pixels of the em, at least one.
        m_boldPixels = std::max(1, static_cast<int>(m_em / 24));
        const int extra = m_primary.file.embolden ? m_boldPixels : 0;
        m.aveCharWidth = static_cast<int>(std::lround(avgWidth * scale * m_widthScale)) + extra;
        m.maxCharWidth =
            static_cast<int>(std::lround(face->max_advance_width * scale * m_widthScale)) + extra;
        m.lineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
        m.underlinePosition = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
        m.underlinePosition = std::min(m.underlinePosition, std::max(1, m.descent - m.lineThickness));
        m.strikeOutPosition = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0
                                  ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale))
                                  : m.ascent / 3;
        m.fixedPitch = FT_IS_FIXED_WIDTH(face) || shape.fixedPitch;
        m.family = platform::Utf8ToSjis(face->family_name ? face->family_name : "");
    }

    // The average advance of the 52 Latin letters in font units, 0 when the face lacks one.
    static double LatinAverage(FT_Face face) {
        double sum = 0;
        for (const char* c = kLatinLetters; *c; ++c) {
            FT_Fixed advance = 0;
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(*c));
            if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
            sum += static_cast<double>(advance);
        }
        return sum / 52;
    }

    // The face that draws cp: this font's own (its Latin part narrowed where the Windows
    // face's is narrower), else the first fallback that covers it.
    OpenedFace* FaceFor(char32_t cp, FT_UInt& index) {
        index = FT_Get_Char_Index(m_primary.face, cp);
        if (index != 0 || cp < 0x20) return cp < 0x100 && m_latin.face ? &m_latin : &m_primary;
        if (!m_fallbacks) m_fallbacks = Fallbacks(m_resolved);
        for (const Fallback& fallback : m_fallbacks->faces) {
            if (!fallback.coverage.Has(cp)) continue;
            OpenedFace* opened = nullptr;
            for (OpenedFace& f : m_fallbackFaces) {
                if (f.file.path == fallback.face.path && f.file.index == fallback.face.index) opened = &f;
            }
            if (!opened) {
                OpenedFace f;
                f.file = fallback.face;
                OpenFace(f);
                if (f.face) SizeFace(f, 1);
                m_fallbackFaces.push_back(f);
                opened = &m_fallbackFaces.back();
            }
            if (!opened->face) continue;
            index = FT_Get_Char_Index(opened->face, cp);
            if (index != 0) return opened;
        }
        index = 0; // the missing-glyph box of this font
        return &m_primary;
    }

    Glyph Render(char32_t cp) {
        Glyph glyph;
        if (cp < 0x20 || cp == 0x7F) return glyph; // control characters take no room
        FT_UInt index = 0;
        OpenedFace* face = FaceFor(cp, index);
        if (FT_Load_Glyph(face->face, index, face->loadFlags) != 0) return glyph;
        FT_GlyphSlot slot = face->face->glyph;
        // The hinter moves advances to suit its outlines; a fixed-pitch face keeps its
        // design's pitch, rounded to whole pixels, as on Windows.
        const bool fixedPitch = (face == &m_primary || face == &m_latin) && m_metrics.fixedPitch;
        const int advance = fixedPitch ? static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16)
                                       : static_cast<int>((slot->advance.x + 32) >> 6);
        // Windows' synthetic bold overstrikes the glyph, shifted right by whole pixels,
        // and advances that much further: the ink keeps its place in the advance.
        const int overstrike = face->file.embolden ? m_boldPixels : 0;
        glyph.advance = advance + overstrike;
        // A glyph from a strike is a bitmap already; rendering leaves it as it is.
        if (FT_Render_Glyph(slot, face->renderMode) != 0) return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.width == 0 || bitmap.rows == 0)
            return glyph;
        const std::size_t sourceWidth = bitmap.width, rows = bitmap.rows;
        const std::size_t width = sourceWidth + static_cast<std::size_t>(overstrike);
        std::uint8_t* bits = m_arena.Allocate(width * rows);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* row = bits + y * width;
            std::memset(row, 0, width);
            for (int shift = 0; shift <= overstrike; ++shift) {
                for (std::size_t x = 0; x < sourceWidth; ++x) {
                    // A bilevel bitmap holds eight pixels a byte, the leftmost in the high bit.
                    const std::uint8_t c = mono ? ((source[x >> 3] >> (7 - (x & 7))) & 1) * 255 : source[x];
                    row[x + shift] = std::max(row[x + shift], c);
                }
            }
        }
        glyph.bits = bits;
        glyph.left = static_cast<std::int16_t>(slot->bitmap_left);
        glyph.top = static_cast<std::int16_t>(slot->bitmap_top);
        glyph.width = static_cast<std::uint16_t>(width);
        glyph.height = static_cast<std::uint16_t>(rows);
        return glyph;
    }

    Resolved m_resolved;
    std::mutex m_mutex;
    FontMetrics m_metrics;
    double m_em = kDefaultCellHeight;
    double m_widthScale = 1;
    double m_latinScale = 1; // the width of the Latin part (below U+0100) against the rest
    int m_boldPixels = 1;
    OpenedFace m_primary;
    OpenedFace m_latin; // the primary face again, sized for its Latin part; none when the same
    std::vector<OpenedFace> m_fallbackFaces;
    std::shared_ptr<const FallbackList> m_fallbacks;
    std::unique_ptr<Page> m_pages[0x110000 >> 8];
    Arena m_arena;
};

std::shared_ptr<FontInstance> InstanceFor(const LOGFONT& lf) {
    Resolved resolved;
    if (!Resolve(lf, resolved)) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<FtInstance>> instances;
    const std::string key =
        resolved.face.path + '#' + std::to_string(resolved.face.index) + '#' + std::to_string(lf.lfHeight) +
        '#' + std::to_string(std::max<LONG>(lf.lfWidth, 0)) + (resolved.face.embolden ? "#b" : "#") +
        (resolved.face.oblique ? "i" : "") + '#' + resolved.fallbackKey;
    std::lock_guard lock(mutex);
    if (auto it = instances.find(key); it != instances.end()) {
        if (auto existing = it->second.lock()) return existing;
    }
    auto instance = std::make_shared<FtInstance>(resolved, lf);
    if (!instance->Valid()) return nullptr;
    instances[key] = instance;
    return instance;
}

} // namespace

std::shared_ptr<Font> MakeFont(const LOGFONT& lf) {
    std::shared_ptr<FontInstance> instance = InstanceFor(lf);
    if (!instance) return nullptr;
    return std::make_shared<Font>(lf, std::move(instance));
}

} // namespace platform::gdi
