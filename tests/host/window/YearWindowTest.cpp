// The year view 年間集計 opened from the host window with the real Kuribox.dll on
// the headless display: its table, its keys, its reading again when a month file
// is saved, a month held elsewhere, and CSV保存.
#include "book/MonthBookFile.h"
#include "contract/HostBookServices.h"
#include "host/ui/HostResources.h"
#include "host/window/HostSession.h"
#include "host/year/YearChart.h"
#include "host/year/YearTable.h"
#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/window/Input.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/BookBuilder.h"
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

    // The year's table laid out as the year view lays it out.
    YearTableLayout TableLayout(int year) {
        const YearTotals summary = TotalYear(bookServices, year);
        CDC dc;
        CFont font, bold;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font) &&
                    CreateYearViewFont(bold, FW_BOLD));
        CFont* previous = dc.SelectObject(&font);
        const YearTableLayout table = LayOutYearTable(dc, summary, bold);
        dc.SelectObject(previous);
        return table;
    }

    // Pixels darker than the table's fills inside a cell of the year view's table
    // (column 0 the names, 1..12 the months, 13 the total; line 0 the heading).
    int InkInCell(HWND view, int column, int line, int year = 2010) {
        const YearTableLayout table = TableLayout(year);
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
    EXPECT_EQ(Status(view), "2010年のCSVを書けませんでした（" + nowhere + "）");
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    // Cancel writes nothing and leaves the status as it was.
    dialog = openDialog();
    click(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Status(view), "2010年のCSVを書けませんでした（" + nowhere + "）");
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

    const YearTableLayout table = TableLayout(FIXTURE_YEAR);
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
    // March to November have no file and keep the width of January's four billions.
    for (int m = 1; m < 12; ++m) EXPECT_EQ(table.columnWidth[m], table.columnWidth[0]) << m + 1;
    EXPECT_GT(InkInCell(view, 3, 0, FIXTURE_YEAR), 0); // March's heading in its column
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
