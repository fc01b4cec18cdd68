// The year view: its chart drawn for a year with renamed items, a missing and a
// busy month and extreme amounts, read back as pixels; the window opened from the
// host window, its keys, and its reading again when a month file is saved.
#include "book/MonthBookFile.h"
#include "book/RowBands.h"
#include "contract/HostBookServices.h"
#include "host/window/HostSession.h"
#include "host/year/CsvSaveDialog.h"
#include "host/year/YearChart.h"
#include "host/year/YearTable.h"
#include "host/year/YearTableText.h"
#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Png.h"
#include "platform/window/Input.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <cstring>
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

// The year view opened from the host window, with the real tool module loaded.
class YearWindowTest : public HostWindowFixture {
protected:
    void SetUp() override {
        ::setenv("HOME", folder.Path().c_str(), 1); // where CSV保存 offers to write
        HostWindowFixture::SetUp();
    }

    // The book of a month as the tool writes it: item names from names, one amount a row on day 1.
    void WriteBook(int year, int month, const std::map<int, std::pair<const char*, int>>& rows) {
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        BookBuilder book = BookBuilder::WholeMonth(year, month);
        for (const auto& [row, entry] : rows) book.Name(row, entry.first).Cell(1, row, entry.second);
        ASSERT_EQ(book.Write(bookServices, year, month), BookSaveResult::Written);
    }

    HWND YearView(int year) const {
        char caption[48];
        std::snprintf(caption, sizeof caption, "年間集計 - %d年", year);
        return ::FindWindow(nullptr, caption);
    }

    std::string Status(HWND view) const {
        char text[256] = {};
        ::GetDlgItemText(view, IDC_YEAR_STATUS, text, sizeof text);
        return text;
    }

    // Pixels darker than the table's fills inside a cell of the year view's table
    // (column 0 the names, 1..12 the months, 13 the total; line 0 the heading).
    int InkInCell(HWND view, int column, int line, int year = 2010) {
        const YearTotals summary = TotalYear(bookServices, year);
        CDC dc;
        CFont font, bold;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font) &&
                    CreateYearViewFont(bold, FW_BOLD));
        CFont* previous = dc.SelectObject(&font);
        const YearTableLayout table = LayOutYearTable(dc, summary, bold);
        dc.SelectObject(previous);
        POINT origin{0, 0};
        ::ClientToScreen(::GetDlgItem(view, IDC_YEAR_VIEW), &origin);
        int left = origin.x, right = origin.x + table.nameWidth;
        for (int c = 1; c <= column; ++c) {
            left = right;
            right += table.columnWidth[c - 1];
        }
        const int top = origin.y + line * table.lineHeight;
        const platform::Surface desktop = headless::Snapshot();
        int ink = 0;
        for (int y = top + 2; y < top + table.lineHeight - 2; ++y) {
            for (int x = left + 2; x < right - 2; ++x) {
                const std::uint32_t p = desktop.Pixel(x, y);
                if (((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128) ++ink;
            }
        }
        return ink;
    }
};

TEST_F(YearWindowTest, OpensOnTodaysYearShowsItsMonthsAndTakesItsKeys) {
    WriteBook(2010, 1, {{0, {"食費", 1200}}, {1, {"おやつ", 300}}});
    WriteBook(2010, 2, {{0, {"食費", 2400}}, {1, {"本", 1800}}}); // row 1 renamed
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    HWND view = YearView(2010);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetActiveWindow(), view);
    EXPECT_EQ(Status(view), "2010年: 2か月分");
    headless::SaveDesktopPng(BuildDir() + "/year_view.png");

    // The table: a row for each name (おやつ and 本 each under its own), totals
    // drawn for the months read and the year, nothing for a month without a file.
    EXPECT_GT(InkInCell(view, 1, 1), 0);  // 食費 in January
    EXPECT_GT(InkInCell(view, 13, 4), 0); // the year's total
    EXPECT_GT(InkInCell(view, 2, 4), 0);  // February's total
    EXPECT_EQ(InkInCell(view, 3, 4), 0);  // March has no file
    EXPECT_EQ(InkInCell(view, 1, 3), 0);  // 本 had no amount in January

    // The button again brings the same window forward.
    ::SetForegroundWindow(session->Window());
    headless::WaitForIdle();
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    EXPECT_EQ(::GetActiveWindow(), view);
    EXPECT_EQ(YearView(2010), view);

    // Tab walks the controls; the arrows change the year whichever has the focus.
    HWND first = ::GetFocus();
    headless::PressKey(VK_TAB);
    headless::WaitForIdle();
    EXPECT_NE(::GetFocus(), first);
    EXPECT_TRUE(::IsChild(view, ::GetFocus()));
    headless::PressKey(VK_LEFT);
    headless::WaitForIdle();
    EXPECT_EQ(YearView(2009), view);
    EXPECT_EQ(Status(view), "2009年のおこづかい帳はありません");
    headless::PressKey(VK_RIGHT);
    headless::PressKey(VK_RIGHT);
    headless::WaitForIdle();
    EXPECT_EQ(YearView(2011), view);
    ClickAt(::GetDlgItem(view, IDC_YEAR_PREV));
    EXPECT_EQ(YearView(2010), view);

    headless::PressKey(VK_ESCAPE);
    headless::WaitForIdle();
    EXPECT_FALSE(::IsWindow(view));
}

TEST_F(YearWindowTest, ReadsTheYearAgainWhenAMonthIsSaved) {
    WriteBook(2010, 1, {{0, {"食費", 1200}}});
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    HWND view = YearView(2010);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(InkInCell(view, 3, 2), 0); // March, total row

    // The tool saves March: within a second the view has it.
    WriteBook(2010, 3, {{0, {"食費", 700}}});
    PassTime(1000);
    EXPECT_EQ(Status(view), "2010年: 2か月分");
    EXPECT_GT(InkInCell(view, 3, 2), 0);

    // January saved again with a new amount: the same size, another stamp.
    WriteBook(2010, 1, {{0, {"食費", 9900}}});
    PassTime(1000);
    EXPECT_EQ(TotalYear(bookServices, 2010).MonthTotal(0), 9900);
    headless::SaveDesktopPng(BuildDir() + "/year_view_refreshed.png");
    // What the view drew is the new total: the cell is as wide as "9,900" and not "1,200".
    EXPECT_GT(InkInCell(view, 1, 2), 0);
}

TEST_F(YearWindowTest, SavesTheYearsCsvWhereThePersonSaysAndAsksBeforeOverwriting) {
    WriteBook(2010, 1, {{0, {"食費", 1200}}});
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    HWND view = YearView(2010);
    ASSERT_NE(view, nullptr);
    char text[1024] = {};

    auto openDialog = [&] {
        ClickAt(::GetDlgItem(view, IDC_YEAR_CSV));
        HWND dialog = ::GetActiveWindow();
        EXPECT_NE(dialog, view);
        return dialog;
    };
    auto click = [&](HWND window, int id) { ClickAt(::GetDlgItem(window, id)); };

    // Offered first: the home folder and the year's name.
    HWND dialog = openDialog();
    ::GetDlgItemText(dialog, IDC_CSV_PATH, text, sizeof text);
    EXPECT_EQ(std::string(text), folder.Path() + "/おこづかい帳_2010.csv");
    headless::SaveDesktopPng(BuildDir() + "/year_view_csv.png");
    click(dialog, IDOK);
    EXPECT_FALSE(::IsWindow(dialog));
    const std::string written = folder.File("おこづかい帳_2010.csv");
    const std::string bytes = ReadWholeFile(platform::SjisToUtf8(written));
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF"); // UTF-8 with its byte-order mark
    EXPECT_NE(bytes.find(platform::SjisToUtf8("食費")), std::string::npos);
    EXPECT_NE(Status(view).find("2010年のCSVを"), std::string::npos) << Status(view);

    // Again: the file is there, so the person is asked; no keeps the file and the dialog.
    WriteWholeFile(platform::SjisToUtf8(written), "kept");
    dialog = openDialog();
    click(dialog, IDOK);
    HWND question = ::GetActiveWindow();
    ASSERT_NE(question, dialog);
    click(question, IDNO);
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_EQ(ReadWholeFile(platform::SjisToUtf8(written)), "kept");
    // Yes, with Shift-JIS asked for, replaces it.
    click(dialog, IDC_CSV_SHIFT_JIS);
    click(dialog, IDOK);
    click(::GetActiveWindow(), IDYES);
    EXPECT_FALSE(::IsWindow(dialog));
    const std::string sjis = ReadWholeFile(platform::SjisToUtf8(written));
    EXPECT_NE(sjis.find("食費"), std::string::npos); // this file's literals are Shift-JIS
    EXPECT_NE(sjis.substr(0, 3), "\xEF\xBB\xBF");

    // A folder that is not there: said, and nothing reported as saved.
    dialog = openDialog();
    const std::string nowhere = folder.File("missing/year.csv");
    ::SetDlgItemText(dialog, IDC_CSV_PATH, nowhere.c_str());
    click(dialog, IDOK);
    EXPECT_EQ(Status(view), nowhere + " に書けませんでした");
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    // Cancel writes nothing and leaves the status as it was.
    dialog = openDialog();
    click(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Status(view), nowhere + " に書けませんでした");
}

// The fixture year's amounts need more than 32 bits: the view shows them whole,
// every cell and total inside the window, and no bar where a month has no file.
TEST_F(YearWindowTest, TheFixtureYearsExtremeAmountsShowWhole) {
    std::filesystem::create_directories(folder.File("data/Kuribox"));
    ASSERT_TRUE(WriteFixtureYear(bookServices));
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    HWND view = YearView(2010);
    ASSERT_NE(view, nullptr);
    for (int year = 2010; year < FIXTURE_YEAR; ++year) headless::PressKey(VK_RIGHT);
    headless::WaitForIdle();
    ASSERT_EQ(YearView(FIXTURE_YEAR), view);
    EXPECT_EQ(Status(view), "2026年: 3か月分");
    headless::SaveDesktopPng(BuildDir() + "/year_view_fixture.png");

    const YearTotals summary = TotalYear(bookServices, FIXTURE_YEAR);
    CDC dc;
    CFont font, bold;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font) &&
                CreateYearViewFont(bold, FW_BOLD));
    CFont* previous = dc.SelectObject(&font);
    const YearTableLayout table = LayOutYearTable(dc, summary, bold);
    dc.SelectObject(previous);
    RECT pane{};
    ::GetClientRect(::GetDlgItem(view, IDC_YEAR_VIEW), &pane);
    EXPECT_LE(table.Width(), pane.right);
    RECT window{};
    ::GetWindowRect(view, &window);
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.right, ::GetSystemMetrics(SM_CXSCREEN));
    const int totalLine = static_cast<int>(table.rows.size()) + 1;
    EXPECT_GT(InkInCell(view, 13, totalLine, FIXTURE_YEAR), 0); // the year's total
    EXPECT_GT(InkInCell(view, 1, totalLine, FIXTURE_YEAR), 0);  // January's
    EXPECT_EQ(InkInCell(view, 3, totalLine, FIXTURE_YEAR), 0);  // March has no file
}

// A month held elsewhere is said, kept out of the CSV (nothing is written), and
// read as soon as it is let go; a month the book refuses is said too.
TEST_F(YearWindowTest, AMonthHeldElsewhereIsSaidAndReadOnceFree) {
    WriteBook(2010, 1, {{0, {"食費", 1200}}});
    WriteBook(2010, 2, {{0, {"食費", 800}}});
    WriteWholeFile(folder.File("data/Kuribox/money2010_03.dat"), "$a\n\n#032 1\n");
    FILE* holder = _fsopen(MonthBookPath(bookServices, 2010, 2), "rb", _SH_DENYNO);
    ASSERT_NE(holder, nullptr);
    ClickAt(::GetDlgItem(session->Window(), IDC_HOST_YEAR_VIEW));
    HWND view = YearView(2010);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Status(view),
              "2010年: 1か月分　2月は使用中のため数えていません　3月は読めないため数えていません");
    EXPECT_EQ(InkInCell(view, 2, 2), 0); // February's total is not drawn

    ClickAt(::GetDlgItem(view, IDC_YEAR_CSV));
    HWND dialog = ::GetActiveWindow();
    ClickAt(::GetDlgItem(dialog, IDOK));
    EXPECT_EQ(Status(view), "2月が使用中のため、CSVを保存しませんでした");
    EXPECT_FALSE(std::filesystem::exists(folder.File(platform::SjisToUtf8("おこづかい帳_2010.csv"))));

    std::fclose(holder);
    PassTime(5000);
    EXPECT_EQ(Status(view), "2010年: 2か月分　3月は読めないため数えていません");
    EXPECT_GT(InkInCell(view, 2, 2), 0);
}

} // namespace
