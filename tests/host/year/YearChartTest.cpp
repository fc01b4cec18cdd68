// The year's chart as the year view and summary --png draw it, for a year with
// renamed items, a missing and a busy month and extreme amounts, read back as pixels.
#include "host/year/YearChart.h"
#include "book/RowBands.h"
#include "contract/HostBookServices.h"
#include "host/session/HostServices.h"
#include "host/year/YearTable.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Png.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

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
    EXPECT_NEAR(refundBottom - refundTop + 1, 4 * sweets, 4);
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

} // namespace
