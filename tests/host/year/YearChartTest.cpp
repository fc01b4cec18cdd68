// The year's chart as the year view and summary --png draw it, for a year with
// renamed items, a missing and a busy month and extreme amounts, and for sixteen
// items, read back as pixels; the axis's round values for a table of ranges.
#include "host/year/YearChart.h"
#include "book/DecimalText.h"
#include "book/RowBands.h"
#include "contract/HostBookServices.h"
#include "host/session/HostServices.h"
#include "host/year/YearTable.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Png.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace headless = platform::headless;

std::string BuildDir() {
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir && *dir ? dir : ".";
}

// A year as the months' own files would give it: 食費 in row 0 all year; row 1
// was おやつ in January and February and is 本 from March on; 返金 (row 2) takes
// money back in March; April has no file and May is held elsewhere.
YearTotals FixtureYear() {
    YearTotals s;
    s.year = 2026;
    s.rows.push_back({"食費", 0, {}});
    s.rows.push_back({"おやつ", 1, {}});
    s.rows.push_back({"本", 1, {}});
    s.rows.push_back({"返金", 2, {}});
    for (int m : {0, 1, 2, 4, 5}) s.hasMonth[m] = true;
    s.busyMonth[4] = true;
    s.rows[0].amount[0] = 1000;
    s.rows[0].amount[1] = 2000;
    s.rows[0].amount[2] = 1000;
    s.rows[0].amount[5] = 4000;
    s.rows[1].amount[0] = 500;
    s.rows[2].amount[2] = 1500;
    s.rows[3].amount[2] = -2000;
    return s;
}

// The chart drawn as the year view and summary --png draw it, with its geometry.
struct DrawnChart {
    platform::Surface pixels;
    YearChartGeometry geometry;

    // The pixels of each colour in the column through the middle of a month's bar.
    std::map<std::uint32_t, int> Column(int month) const {
        std::map<std::uint32_t, int> counts;
        const int x = geometry.SlotCenter(month);
        for (int y = geometry.plot.top; y < geometry.plot.bottom; ++y) ++counts[pixels.Pixel(x, y)];
        return counts;
    }
    int Band(int month, int row) const {
        const auto counts = Column(month);
        const auto it = counts.find(platform::ToPixel(BookRowBand(row)));
        return it == counts.end() ? 0 : it->second;
    }
    // The topmost and lowest y of the row's colour in the month's column.
    std::pair<int, int> Extent(int month, int row) const {
        int top = -1, bottom = -1;
        for (int y = geometry.plot.top; y < geometry.plot.bottom; ++y) {
            if (pixels.Pixel(geometry.SlotCenter(month), y) != platform::ToPixel(BookRowBand(row))) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        return {top, bottom};
    }
};

// Sixteen items, one a grid row: rows 1 to 8 up and 9 to 16 down in January,
// the other way round in February; 本 is row 2's name from March.
YearTotals SixteenItems() {
    YearTotals s;
    s.year = 2026;
    for (int r = 0; r < BOOK_ITEM_COUNT; ++r) {
        YearTotals::Row& row = s.rows.emplace_back();
        row.name = "項目" + std::to_string(r + 1);
        row.gridRow = r;
        row.amount[0] = r < 8 ? 1000 : -1000;
        row.amount[1] = -row.amount[0];
    }
    s.rows.insert(s.rows.begin() + 2, YearTotals::Row{"本", 1, {}});
    s.rows[2].amount[2] = 3000;
    for (int m : {0, 1, 2}) s.hasMonth[m] = true;
    return s;
}

// How an area of an item looks: the colour most of it has, and whether a second
// one (the hatch) runs through it.
struct Look {
    std::uint32_t fill = 0;
    bool hatched = false;
    auto operator<=>(const Look&) const = default;
};

Look LookOf(const platform::Surface& pixels, const RECT& r) {
    std::map<std::uint32_t, int> counts;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++counts[pixels.Pixel(x, y)];
    Look look;
    int most = 0;
    for (const auto& [pixel, n] : counts) {
        if (n > most) look.fill = pixel;
        most = std::max(most, n);
    }
    look.hatched = counts.size() > 1;
    return look;
}

RECT Inside(const RECT& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The dark pixels of an area, from the top left of the smallest box around them:
// text's ink, to compare wherever it stands.
std::set<std::pair<int, int>> Ink(const platform::Surface& pixels, const RECT& r) {
    std::set<std::pair<int, int>> ink;
    int left = INT_MAX, top = INT_MAX;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = pixels.Pixel(x, y);
            if (((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128) {
                ink.insert({x, y});
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    std::set<std::pair<int, int>> moved;
    for (const auto& [x, y] : ink) moved.insert({x - left, y - top});
    return moved;
}

// The ink of text as the chart's font writes it, black on white.
std::set<std::pair<int, int>> InkOfText(const std::string& text) {
    CDC dc;
    CBitmap bitmap;
    CFont font;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr) && bitmap.CreateCompatibleBitmap(&dc, 400, 40) &&
                CreateYearViewFont(font));
    CBitmap* previousBitmap = dc.SelectObject(&bitmap);
    CFont* previousFont = dc.SelectObject(&font);
    dc.FillSolidRect(0, 0, 400, 40, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 4, text.c_str(), static_cast<int>(text.size()));
    dc.SelectObject(previousFont);
    dc.SelectObject(previousBitmap);
    return Ink(*platform::SurfaceOfBitmap(bitmap), RECT{0, 0, 400, 40});
}

int LineHeight() {
    CDC dc;
    CFont font;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font));
    CFont* previous = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    dc.SelectObject(previous);
    return tm.tmHeight;
}

class YearChartTest : public ::testing::Test {
protected:
    TempDir folder;
    void SetUp() override { headless::Start(); }

    DrawnChart Draw(const YearTotals& summary, const std::string& name) {
        const int width = 900, height = 320;
        const std::string path = folder.File(name);
        EXPECT_TRUE(SaveYearChartPng(summary, width, height, path.c_str()));
        DrawnChart chart;
        EXPECT_TRUE(platform::LoadPng(path.c_str(), chart.pixels));
        std::filesystem::copy_file(path, BuildDir() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
        CDC dc;
        CFont font;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font));
        CFont* previous = dc.SelectObject(&font);
        chart.geometry = LayOutYearChart(dc, RECT{0, 0, width, height}, summary);
        dc.SelectObject(previous);
        return chart;
    }
};

TEST_F(YearChartTest, BarsStackEachItemInItsRowColourToScale) {
    const DrawnChart chart = Draw(FixtureYear(), "year_chart.png");
    EXPECT_EQ(chart.pixels.Width(), 900);

    // January: 食費 1000 over おやつ 500, the first twice as tall; February's 2000 twice January's.
    const int food = chart.Band(0, 0), sweets = chart.Band(0, 1);
    ASSERT_GT(sweets, 10);
    EXPECT_NEAR(food, 2 * sweets, 3);
    EXPECT_NEAR(chart.Band(1, 0), 2 * food, 3);
    // The stack: 食費 (row 0) sits on the axis, おやつ above it.
    EXPECT_LT(chart.Extent(0, 1).second, chart.Extent(0, 0).first);
    EXPECT_NEAR(chart.Extent(0, 0).second, chart.geometry.axisY - 1, 2);

    // March: the renamed row keeps its row's colour (本 stacked on 食費), and 返金
    // is drawn below the axis, as deep as its 2000 takes.
    EXPECT_NEAR(chart.Band(2, 1), 3 * sweets, 4);
    const auto [refundTop, refundBottom] = chart.Extent(2, 2);
    EXPECT_GT(refundTop, chart.geometry.axisY);
    // The plot spans June's 4,000 up to March's 2,000 down: 2,000 is a third of it.
    const int plotHeight = chart.geometry.plot.bottom - chart.geometry.plot.top;
    EXPECT_NEAR(refundBottom + 1 - chart.geometry.axisY, plotHeight / 3, 2);
    EXPECT_NEAR(chart.geometry.plot.bottom - 1, refundBottom, 3); // the deepest stack fills the plot down

    // June, the tallest stack, reaches the top of the plot.
    EXPECT_NEAR(chart.Extent(5, 0).first, chart.geometry.plot.top, 3);

    // No bar where there is no file, nor for the month that could not be read.
    for (int month : {3, 4, 6, 11}) {
        for (int row : {0, 1, 2}) EXPECT_EQ(chart.Band(month, row), 0) << "month " << month + 1;
    }
}

// The shared fixture year, read from its files: January's two largest and two
// smallest cells (more than 32 bits) against February's and December's few yen.
TEST_F(YearChartTest, TheFixtureYearsExtremeAmountsStayInsideThePlot) {
    SettingsStore settings{folder.File("settings.ini")};
    HostServices services{settings, HostCalendar(Date{FIXTURE_YEAR, 3, 1}),
                          HostServices::PrepareDataFolder(folder.File("data"))};
    HostBookServices book{&services};
    std::filesystem::create_directories(folder.File("data/Kuribox"));
    ASSERT_TRUE(WriteFixtureYear(book));
    const YearTotals year = TotalYear(book, FIXTURE_YEAR);
    const DrawnChart chart = Draw(year, "year_chart_fixture.png");

    const auto [upTop, upBottom] = chart.Extent(0, 0);     // お給料, 2 x INT_MAX
    const auto [downTop, downBottom] = chart.Extent(0, 1); // おこづかい, 2 x INT_MIN
    EXPECT_NEAR(upTop, chart.geometry.plot.top, 3);
    EXPECT_NEAR(downBottom, chart.geometry.plot.bottom - 1, 3);
    EXPECT_NEAR(upBottom, chart.geometry.axisY - 1, 2);
    EXPECT_NEAR(downTop, chart.geometry.axisY + 1, 2);
    EXPECT_NEAR(upBottom - upTop, downBottom - downTop, 2); // 2^32 - 2 against 2^32
    // A few hundred yen against four billion is less than a pixel: nothing drawn,
    // nothing wrapped; and no bar for the months without a file.
    for (int month = 1; month < 12; ++month) {
        for (int row : {0, 1, 2}) EXPECT_EQ(chart.Band(month, row), 0) << "month " << month + 1;
    }
}

// Sixteen items: each legend entry has a look of its own (the row's band colour,
// hatched for rows 9 to 16), none the colour of what is around it, and each
// item's segments in the bars look as its entry does, above and below the axis.
TEST_F(YearChartTest, EachOfSixteenItemsHasALookOfItsOwnInTheLegendAndTheBars) {
    const YearTotals year = SixteenItems();
    const DrawnChart chart = Draw(year, "year_chart_16.png");
    const YearChartGeometry& g = chart.geometry;

    std::map<int, Look> legend; // by grid row
    std::set<Look> looks;
    for (const YearChartLegendEntry& e : g.entries) {
        if (e.kind != YearChartLegendEntry::Kind::Item) continue;
        const Look look = LookOf(chart.pixels, Inside(e.swatch, 1));
        legend[e.gridRow] = look;
        looks.insert(look);
        EXPECT_EQ(look.fill, platform::ToPixel(BookRowBand(e.gridRow))) << e.gridRow;
        EXPECT_EQ(look.hatched, e.gridRow >= 8) << e.gridRow;
        const int middle = (e.swatch.top + e.swatch.bottom) / 2;
        for (const std::uint32_t around : {chart.pixels.Pixel(e.swatch.left - 2, middle),
                                           chart.pixels.Pixel(e.swatch.left + 2, e.swatch.top - 2)})
            EXPECT_NE(around, look.fill) << "row " << e.gridRow << " on its own colour";
    }
    ASSERT_EQ(legend.size(), 16u);
    EXPECT_EQ(looks.size(), 16u);
    // 本 shares row 2's look, and its entry: named with the row's first name.
    EXPECT_EQ(g.entries[1].text, "項目2・本");
    // And the months' net totals have a line of their own.
    EXPECT_EQ(g.entries.back().kind, YearChartLegendEntry::Kind::Net);

    // The bars: each 1,000 a segment, stacked from the axis in the table's order.
    const int half = g.BarHalfWidth();
    auto segmentLook = [&](int month, int k, bool up) {
        const int center = g.SlotCenter(month);
        const int near = g.Extent(1000LL * k), far = g.Extent(1000LL * (k + 1));
        const RECT r = up ? RECT{center - half, g.axisY - far, center + half, g.axisY - near}
                          : RECT{center - half, g.axisY + near, center + half, g.axisY + far};
        return LookOf(chart.pixels, Inside(r, 2));
    };
    const std::uint32_t panel = chart.pixels.Pixel(g.plot.left + 1, g.plot.top + 1);
    for (int k = 0; k < 8; ++k) {
        for (const auto& [month, row, up] : {std::tuple{0, k, true}, std::tuple{0, k + 8, false},
                                             std::tuple{1, k + 8, true}, std::tuple{1, k, false}}) {
            const Look look = segmentLook(month, k, up);
            EXPECT_EQ(look, legend[row]) << "month " << month + 1 << ", row " << row + 1;
            EXPECT_NE(look.fill, panel) << "row " << row + 1 << " on the panel's colour";
        }
    }
    EXPECT_EQ(segmentLook(2, 1, true), legend[1]); // 本, 3,000 up in March
}

// The axis marks round values in digit groups, zero among them, on lines across
// the panel; the year and the unit stand over the chart.
TEST_F(YearChartTest, TheAxisMarksRoundValuesAndTheTitleNamesTheYearAndTheUnit) {
    const DrawnChart chart = Draw(SixteenItems(), "year_chart_16_axis.png");
    const YearChartGeometry& g = chart.geometry;
    const int line = LineHeight();
    EXPECT_EQ(g.ticks, (std::vector<long long>{-8000, -6000, -4000, -2000, 0, 2000, 4000, 6000, 8000}));
    for (const long long tick : g.ticks) {
        const int y = g.ValueY(tick);
        const RECT label{0, y - line / 2, g.plot.left - 3, y + line / 2 + 1};
        EXPECT_EQ(Ink(chart.pixels, label), InkOfText(GroupDigits(tick))) << tick;
        // The value's line runs across the panel: black for zero, white for the others.
        const std::uint32_t expected = tick == 0 ? 0x000000 : 0xFFFFFF;
        for (const int x : {g.plot.left + 1, g.SlotCenter(3), g.plot.right - 2})
            EXPECT_EQ(chart.pixels.Pixel(x, y), expected) << tick << " at " << x;
    }
    const RECT title{0, 0, g.plot.right, g.ValueY(g.ticks.back()) - line / 2};
    EXPECT_EQ(Ink(chart.pixels, title), InkOfText("2026年　（単位：円）"));
}

// The marked values for a table of ranges: the smallest round step that leaves at
// most so many steps, zero always one of them, large sums without overflow.
TEST(YearChartTicks, RoundStepsForATableOfRanges) {
    using Ticks = std::vector<long long>;
    const long long big = 2LL * INT_MAX, deep = -2LL * INT_MIN;
    struct Case {
        long long up, down;
        int intervals;
        Ticks ticks;
    } const cases[] = {
        {3853617, 4198854, 8, {-4000000, -2000000, 0, 2000000}},
        {3853617, 4198854, 10, {-4000000, -3000000, -2000000, -1000000, 0, 1000000, 2000000, 3000000}},
        {1000, 0, 5, {0, 200, 400, 600, 800, 1000}},
        {0, 2000, 4, {-2000, -1500, -1000, -500, 0}},
        {999, 1, 10, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {7, 0, 100, {0, 1, 2, 3, 4, 5, 6, 7}},
        {120, 0, 0, {0}}, // no room: one step at least
        {big, deep, 6, {-4000000000, -2000000000, 0, 2000000000, 4000000000}},
        {LLONG_MAX, LLONG_MAX, 1, {-5000000000000000000, 0, 5000000000000000000}},
        {0, 0, 8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearChartTicks(c.up, c.down, c.intervals), c.ticks) << c.up << " / " << c.down;
}

} // namespace
