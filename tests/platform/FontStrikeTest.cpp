// A face that carries a bitmap strike draws its strike at the strike's size and its
// outlines at other sizes. No installed face has a strike, so this suite builds a
// small TrueType face of its own (one glyph, あ: a square outline and a 12-pixel
// checkerboard strike) and shows it to fontconfig before any font is made; it runs
// as a program of its own for that reason.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "tests/platform/GdiFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr char kFamily[] = "KbStrikeTest";
constexpr int kStrikePpem = 12, kStrikeSide = 10;

// Big-endian table bytes.
class Bytes {
public:
    Bytes& U8(std::initializer_list<int> values) {
        for (int v : values) m_data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& U16(std::initializer_list<int> values) {
        for (int v : values) U8({v >> 8, v});
        return *this;
    }
    Bytes& U32(std::initializer_list<std::uint32_t> values) {
        for (std::uint32_t v : values) U16({static_cast<int>(v >> 16), static_cast<int>(v & 0xFFFF)});
        return *this;
    }
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
};

// Whether pixel (c, r) of the strike's glyph is set: a checkerboard, which no outline
// renders to.
bool StrikePixel(int c, int r) {
    return (c + r) % 2 == 0;
}

// A TrueType face of two glyphs, .notdef and あ, with one bilevel strike.
std::string StrikeFace() {
    std::map<std::string, std::string> tables; // sorted by tag, as the directory wants them
    const int upem = 1024;
    // version, revision, checksum adjustment, magic; flags, units per em; created, modified
    tables["head"] = Bytes()
                         .U32({0x00010000, 0x00010000, 0, 0x5F0F3CF5})
                         .U16({0x000B, upem})
                         .U32({0, 0, 0, 0})
                         // bounding box; style, smallest size, direction, short loca, glyph format
                         .U16({100, 0, 900, 800, 0, 8, 2, 0, 0})
                         .Data();
    // ascender, descender, line gap, widest advance, bearings, extent, caret, reserved,
    // metric format, advances in hmtx
    tables["hhea"] =
        Bytes().U32({0x00010000}).U16({880, -144, 0, upem, 0, 0, 900, 1, 0, 0, 0, 0, 0, 0, 0, 2}).Data();
    // glyphs, points, contours, then nothing composite, two zones and no instructions
    tables["maxp"] = Bytes().U32({0x00010000}).U16({2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}).Data();
    tables["hmtx"] = Bytes().U16({upem, 0, upem, 100}).Data();
    // One Unicode subtable of format 4: segment あ (U+3042) to glyph 1, and the end segment.
    tables["cmap"] = Bytes()
                         .U16({0, 1, 3, 1})
                         .U32({12})
                         .U16({4, 32, 0, 4, 4, 1, 0})
                         .U16({0x3042, 0xFFFF, 0, 0x3042, 0xFFFF, 1 - 0x3042, 1, 0, 0})
                         .Data();
    // Glyph 1: one square contour, clockwise, four points on the curve as 16-bit deltas.
    tables["glyf"] = Bytes()
                         .U16({1, 100, 0, 900, 800, 3, 0})
                         .U8({1, 1, 1, 1})
                         .U16({100, 0, 800, 0, 0, 800, 0, -800, 0})
                         .Data();
    tables["loca"] = Bytes().U16({0, 0, 18}).Data();
    tables["post"] = Bytes().U32({0x00030000, 0}).U16({-100, 50}).U32({0, 0, 0, 0, 0}).Data();
    Bytes name;
    const std::string family = kFamily, style = "Regular";
    const int familyBytes = static_cast<int>(2 * family.size()),
              styleBytes = static_cast<int>(2 * style.size());
    name.U16({0, 2, 6 + 2 * 12});
    name.U16({3, 1, 0x409, 1, familyBytes, 0});
    name.U16({3, 1, 0x409, 2, styleBytes, familyBytes});
    for (char c : family + style) name.U16({c});
    tables["name"] = name.Data();

    // The strike: glyph 1 as a byte-aligned bitmap with small metrics (height, width,
    // bearings, advance), index format 1 and image format 1.
    Bytes bitmap;
    bitmap.U32({0x00020000});
    bitmap.U8({kStrikeSide, kStrikeSide, 1, kStrikeSide, kStrikePpem});
    for (int r = 0; r < kStrikeSide; ++r) {
        int row = 0;
        for (int c = 0; c < kStrikeSide; ++c) row |= (StrikePixel(c, r) ? 1 : 0) << (15 - c);
        bitmap.U16({row});
    }
    tables["EBDT"] = bitmap.Data();
    const std::uint32_t glyphBytes = 5 + 2 * kStrikeSide;
    Bytes location;
    // one size: its index array after the header and size record, 24 bytes of index, one subtable
    location.U32({0x00020000, 1, 8 + 48, 24, 1, 0});
    for (int lines = 0; lines < 2; ++lines) // horizontal and vertical line metrics
        location.U8({10, -2, kStrikePpem, 1, 0, 0, 0, 0, 10, -2, 0, 0});
    location.U16({1, 1}).U8({kStrikePpem, kStrikePpem, 1, 1});
    location.U16({1, 1}).U32({8});
    location.U16({1, 1}).U32({4, 0, glyphBytes});
    tables["EBLC"] = location.Data();

    const int count = static_cast<int>(tables.size());
    Bytes directory;
    directory.U32({0x00010000}).U16({count, 128, 3, 16 * count - 128});
    std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
    std::string data;
    for (const auto& [tag, table] : tables) {
        for (char c : tag) directory.U8({c});
        directory.U32({0, offset, static_cast<std::uint32_t>(table.size())});
        data += table;
        data.resize((data.size() + 3) / 4 * 4, '\0');
        offset = 12 + 16 * static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(data.size());
    }
    return directory.Data() + data;
}

// Writes the face and a fontconfig configuration that adds its folder to the system's.
class StrikeFaceInstalled : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<TempDir>();
        WriteWholeFile(m_dir->File("strike.ttf"), StrikeFace());
        const std::string config = "<?xml version=\"1.0\"?>\n"
                                   "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                   "<fontconfig>\n"
                                   "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                   "  <dir>" +
                                   m_dir->Path() +
                                   "</dir>\n"
                                   "  <cachedir>" +
                                   m_dir->File("cache") +
                                   "</cachedir>\n"
                                   "</fontconfig>\n";
        WriteWholeFile(m_dir->File("fonts.conf"), config);
        setenv("FONTCONFIG_FILE", m_dir->File("fonts.conf").c_str(), 1);
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<TempDir> m_dir;
};

const auto* const g_installed = ::testing::AddGlobalTestEnvironment(new StrikeFaceInstalled);

class FontStrike : public GdiFixture {
protected:
    void TearDown() override {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        if (font) DeleteObject(font);
        GdiFixture::TearDown();
    }
    // あ drawn black on white in the test face, em height em.
    void Draw(int em, bool italic = false) {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        if (font) DeleteObject(font);
        font = CreateFont(-em, 0, 0, 0, FW_NORMAL, italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, kFamily);
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 10, 10, "あ", 2);
    }
    // How many of the box's pixels match the strike's checkerboard, set and clear.
    int StrikeMatches(const RECT& box) const {
        int n = 0;
        for (int r = 0; r < box.bottom - box.top; ++r) {
            for (int c = 0; c < box.right - box.left; ++c) {
                const COLORREF p = At(box.left + c, box.top + r);
                n += StrikePixel(c, r) ? p == RGB(0, 0, 0) : p == RGB(255, 255, 255);
            }
        }
        return n;
    }
    HFONT font = nullptr;
};

TEST_F(FontStrike, TheStrikeIsDrawnAtItsSize) {
    Draw(kStrikePpem);
    const RECT box = InkBox(RGB(255, 255, 255));
    EXPECT_EQ(box.right - box.left, kStrikeSide);
    EXPECT_EQ(box.bottom - box.top, kStrikeSide);
    EXPECT_EQ(box.left, 10 + 1); // the strike's own bearings
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(box.top, 10 + tm.tmAscent - kStrikeSide);
    EXPECT_EQ(StrikeMatches(box), kStrikeSide * kStrikeSide);
}

// At other sizes, and slanted as a synthetic italic, the outline is drawn: a solid square.
TEST_F(FontStrike, OutlinesAreDrawnAtOtherSizesAndInItalic) {
    struct Case {
        int em;
        bool italic;
    };
    for (const Case c : {Case{11, false}, Case{13, false}, Case{24, false}, Case{kStrikePpem, true}}) {
        SCOPED_TRACE(std::to_string(c.em) + (c.italic ? " italic" : ""));
        Clear(RGB(255, 255, 255));
        Draw(c.em, c.italic);
        const RECT box = InkBox(RGB(255, 255, 255));
        ASSERT_GT(box.right - box.left, 4);
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        for (int y = cy - 1; y <= cy + 1; ++y) {
            for (int x = cx - 1; x <= cx + 1; ++x) EXPECT_EQ(At(x, y), RGB(0, 0, 0)) << x << "," << y;
        }
    }
}

} // namespace
