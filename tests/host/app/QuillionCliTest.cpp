// The real quillion on its command line: searching month files, its help, and
// what it says about arguments it cannot use.
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/RowBands.h"
#include "host/cli/Options.h"
#include "host/session/UserFolders.h"
#include "host/session/WindowClaim.h"
#include "host/year/YearChart.h"
#include "platform/core/StdioFile.h"
#include "platform/graphics/Png.h"
#include "tests/host/app/QuillionRun.h"
#include "tests/host/year/YearFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// quillion with the arguments, standard error folded into the output.
Outcome Quillion(const std::string& arguments, const std::string& prefix = "") {
    return RunQuillion(arguments, prefix);
}

TEST(QuillionCli, SearchPrintsTheMatchingCellsInUtf8) {
    TestHost host;                                  // its data folder holds the month files
    host.MoveDataFolder(Utf8(u8"データ/ソフト表")); // ソ and 表 end in the byte of a backslash
    BookBuilder book(1, 31);
    book.Weekday(1).Cell(3, 7, 3000, "ガソリン満タン").Cell(5, 14, 1200, "カラオケ");
    ASSERT_EQ(book.Write(host, 2010, 3), BookSaveResult::Written);
    TempDir config;
    // The command line and the output are UTF-8; the file holds Shift-JIS.
    const Outcome run = Quillion(Utf8(u8"search ガソリン カラオケ") + " --data '" + host.DataFolder() +
                                 "' --config '" + config.File("settings.ini") + "' --today 2010-03-31");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, Utf8(u8"2010/03/03 [ ガソリン ] : 3000\tガソリン満タン\n"
                            u8"2010/03/05 [ カラオケ ] : 1200\tカラオケ\n"));
}

// summary --png draws the year view's chart: the fixture year's January bar,
// お給料 up from the axis and おこづかい down from it, and no bar for March.
TEST(QuillionCli, SummaryDrawsTheYearsChartToAPng) {
    TestHost host;
    ASSERT_TRUE(WriteFixtureYear(host));
    TempDir out;
    const std::string png = out.File("year.png");
    const std::string common =
        " --data '" + host.DataFolder() + "' --config '" + out.File("settings.ini") + "'";
    const Outcome run = Quillion("summary 2026 --png '" + png + "'" + common);
    EXPECT_EQ(run.status, 0) << run.out;
    platform::Surface chart;
    ASSERT_TRUE(platform::LoadPng(png.c_str(), chart)) << run.out;

    YearTotals year = TotalYear(host, FIXTURE_YEAR);
    CDC dc;
    CFont font;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr) && CreateYearViewFont(font));
    CFont* previous = dc.SelectObject(&font);
    const YearChartGeometry g = LayOutYearChart(dc, RECT{0, 0, chart.Width(), chart.Height()}, year);
    dc.SelectObject(previous);
    auto count = [&](int month, int row, int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y < toY; ++y)
            n += chart.Pixel(g.SlotCenter(month), y) == platform::ToPixel(BookRowBand(row));
        return n;
    };
    const int half = (g.plot.bottom - g.plot.top) / 2;
    EXPECT_GT(count(0, 0, g.plot.top, g.axisY), half * 9 / 10);    // 2 x INT_MAX, up
    EXPECT_GT(count(0, 1, g.axisY, g.plot.bottom), half * 9 / 10); // 2 x INT_MIN, down
    EXPECT_EQ(count(2, 0, g.plot.top, g.plot.bottom) + count(2, 1, g.plot.top, g.plot.bottom), 0);
    // All of it the chart as drawn here for the year: title, axis, legend and looks.
    const std::string here = out.File("here.png");
    platform::Surface drawn;
    ASSERT_TRUE(SaveYearChartPng(year, chart.Width(), chart.Height(), here.c_str()));
    ASSERT_TRUE(platform::LoadPng(here.c_str(), drawn));
    ASSERT_EQ(drawn.Width() * drawn.Height(), chart.Width() * chart.Height());
    EXPECT_TRUE(std::equal(chart.Data(), chart.Data() + chart.Width() * chart.Height(), drawn.Data()));

    // A PNG that cannot be written is said, and fails the command.
    const Outcome failed = Quillion("summary 2026 --png '" + out.File("none/year.png") + "'" + common);
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.out.find("cannot write the chart to"), std::string::npos) << failed.out;
    EXPECT_FALSE(std::filesystem::exists(out.File("none/year.png")));
}

// The search starts without the display's libraries: SDL is in the window module,
// which only the window loads. The loader's own account of what it loaded says so.
TEST(QuillionCli, TheSearchLoadsNoDisplayLibraries) {
    TempDir data, config;
    std::filesystem::create_directories(data.Path() + "/Kuribox");
    const Outcome run =
        Quillion("search word --data '" + data.Path() + "' --config '" + config.File("settings.ini") + "'",
                 "LD_DEBUG=libs ");
    EXPECT_NE(run.out.find("Kuribox.dll"), std::string::npos) << "no loader account:\n" << run.out;
    EXPECT_EQ(run.out.find("libSDL2"), std::string::npos);
    EXPECT_EQ(run.out.find("quillion_window"), std::string::npos);
}

// A month another process holds all the while is said on standard error, and the
// search exits with 2: it could not look at everything.
TEST(QuillionCli, AMonthHeldByAnotherProcessIsSaidAndFailsTheSearch) {
    TestHost host;
    BookBuilder book(1, 31);
    book.Cell(1, 0, 0, "x");
    ASSERT_EQ(book.Write(host, 2010, 3), BookSaveResult::Written);
    ASSERT_EQ(book.Write(host, 2010, 5), BookSaveResult::Written);
    CStdioFile holder; // exclusive: another process's search is kept out too
    ASSERT_TRUE(holder.Open(host.BookFile(2010, 3).c_str(), CFile::modeRead | CFile::shareExclusive));
    TempDir config;
    const Outcome run = Quillion("search x --data '" + host.DataFolder() + "' --config '" +
                                 config.File("settings.ini") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Utf8(u8"quillion: 2010/03 : 使用中のため検索できませんでした\n"
                            u8"2010/05/01 [ お給料 ] : 0\tx\n"));
}

TEST(QuillionCli, HelpAndMistakes) {
    TempDir dir;
    const std::string folders =
        " --data '" + dir.File("data") + "' --config '" + dir.File("settings.ini") + "'";
    const Outcome help = Quillion("--help");
    EXPECT_EQ(help.status, 0);
    // What a person needs to find their books and read a run's end.
    for (const char* named : {"quillion search WORD", "$XDG_DATA_HOME/quillion", "~/.local/share/quillion",
                              "~/.config/quillion/settings.ini", "~/.local/state/quillion/recovery",
                              "/tmp/quillion-UID", "../lib/quillion/Kuribox.dll", "QUILLION_SCALE=1..4",
                              "exit status", "2 no display", "0 some cell matched; 1 none did"})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    // The CSV's Japanese column names as a UTF-8 terminal shows them.
    EXPECT_NE(help.out.find(Utf8(u8"日付 (the day's date), 帳簿の月")), std::string::npos) << help.out;
    const Outcome version = Quillion("--version" + folders); // and nothing is made
    EXPECT_EQ(version.status, 0);
    // "quillion 1.2.3" and a line end: the version as three numbers.
    ASSERT_GT(version.out.size(), std::strlen("quillion 1.1.1")) << version.out;
    const std::string number = version.out.substr(0, version.out.size() - 1).substr(std::strlen("quillion "));
    EXPECT_EQ(version.out.rfind("quillion ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << version.out;
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << version.out;

    struct Case {
        std::string arguments;
        std::string says;
    };
    const std::string snapshot = "--snapshot '" + dir.File("s.png") + "'";
    const Case cases[] = {
        {"--bogus", "unknown argument: --bogus"},
        {"--today 2010-02-30" + folders, "--today wants a date"},
        // Only a real date, digits only: four, two and two of them, from the year 1.
        {"--today 0000-01-01" + folders, "--today wants a date"},
        {"--today -001-01-05" + folders, "--today wants a date"},
        {"--today +201-02-03" + folders, "--today wants a date"},
        {"--today ' 201-02-03'" + folders, "--today wants a date"},
        {"--today 2010-+2-03" + folders, "--today wants a date"},
        {"--today 2010-02-3" + folders, "--today wants a date"},
        {"--today 2010-02-031" + folders, "--today wants a date"},
        {"--today 2010/02/03" + folders, "--today wants a date"},
        // A folder opens like a file and reads as nothing: it is no script.
        {snapshot + " --script '" + dir.Path() + "'" + folders, "the script " + dir.Path() + " is a folder"},
        {"search" + folders, "search needs at least one word"},
        {"--data", "--data needs a value"},
        {"--data '' search x", "--data needs a folder, not an empty text"},
        {"--config ''", "--config needs a file, not an empty text"},
        // The search only reads: a folder that is not there is an error, and is not made.
        {"search x" + folders, "there is no data folder " + dir.File("data")},
        // Names the tool could not say in Shift-JIS are refused before anything starts.
        {snapshot + " --data '" + dir.File(Utf8(u8"한국")) + "'",
         "the data folder " + dir.File(Utf8(u8"한국")) + " cannot be used: it holds the character " +
             Utf8(u8"한")},
        // A folder where the settings file should be could never keep a setting.
        {snapshot + " --config '" + dir.Path() + "' --data '" + dir.File("data") + "'",
         "the settings file " + dir.Path() + " is a folder"},
        {"search x --config '" + dir.File(Utf8(u8"¥.ini")) + "' --data '" + dir.Path() + "'",
         "the settings file " + dir.File(Utf8(u8"¥.ini")) + " cannot be used: it holds the character " +
             Utf8(u8"¥")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = Quillion(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out; // one line
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("data")));
    const std::string korean = dir.File(Utf8(u8"한국")); // not in the assertion: its text is Shift-JIS
    EXPECT_FALSE(std::filesystem::exists(korean));
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
    // As grep: 1 when nothing matched; "DIR/" is DIR.
    std::filesystem::create_directory(dir.File("data"));
    const Outcome none =
        Quillion("search x --data '" + dir.File("data") + "/' --config '" + dir.File("settings.ini") + "'");
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_EQ(none.out, "");
}

// A module that cannot be loaded is said with the loader's reason: the file that is
// not there, or a library it needs that is missing (Kuribox.dll without the
// Scanlister.dll it links), or a library that is no tool.
TEST(QuillionCli, AModuleThatCannotBeLoadedSaysWhy) {
    TempDir dir;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::create_directory(dir.File("alone"));
    std::filesystem::copy_file(bin / "Kuribox.dll", dir.File("alone/Kuribox.dll"));
    struct Case {
        std::string module;
        std::string says;
    };
    const Case cases[] = {
        {dir.File("none.dll"),
         "cannot load the tool module " + dir.File("none.dll") + ": cannot open shared object file"},
        {dir.File("alone/Kuribox.dll"), "Scanlister.dll: cannot open shared object file"},
        {(bin / "libplatform.so").string(), "is not a Quillion tool (no NewQuillionTool)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        for (const std::string& mode : {"--snapshot '" + dir.File("s.png") + "'", std::string("search x")}) {
            const Outcome run = Quillion(mode + " --module '" + c.module + "' --data '" + dir.Path() +
                                         "' --config '" + dir.File("settings.ini") + "'");
            EXPECT_EQ(run.status, mode == "search x" ? 2 : 1);
            EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
}

// Opens the tool, makes a month with New and types 1200 into its first cell.
const char8_t kNewMonthScript[] = u8"button おこづかい帳\n"
                                  u8"button BTN_MNY_NEW\n"
                                  u8"button OK\n"
                                  u8"click 205 88\n"
                                  u8"text 1200\n"
                                  u8"key Return\n";

// A week and a day kept with the keyboard alone, no click anywhere: Space opens
// the tool from the host and, on the New button that has the focus, the New
// dialog, whose Return makes the month; then five amounts a day, each its digits,
// Return and one arrow, down one day and up the next, across the week's end,
// and Ctrl+S. The month file holds every amount.
TEST(QuillionCli, AWeekTypedWithTheKeyboardAloneReachesTheMonthFile) {
    std::string script = "key Space\nkey Space\nkey Return\nkey Down\n";
    for (int day = 1; day <= 8; ++day) {
        for (int i = 0; i < 5; ++i) {
            const int row = day % 2 ? i : 4 - i;
            script += "text " + std::to_string(100 * day + row) + "\nkey Return\n";
            if (i < 4) script += day % 2 ? "key Down\n" : "key Up\n";
        }
        script += "key Right\n";
    }
    script += "key ctrl+S\n";
    ASSERT_EQ(script.find("click"), std::string::npos);
    TempDir dir;
    WriteWholeFile(dir.File("script.txt"), script);
    const Outcome run = Quillion("--snapshot '" + dir.File("shot.png") + "' --script '" +
                                 dir.File("script.txt") + "' --data '" + dir.File("data") + "' --config '" +
                                 dir.File("settings.ini") + "' --today 2026-12-18");
    ASSERT_EQ(run.status, 0) << run.out;
    TestHost reader;
    std::filesystem::copy(dir.File("data/Kuribox"), reader.BookFolder());
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, reader, 2026, 11), 1);
    for (int day = 1; day <= 8; ++day) {
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(book.m_days[day - 1].nAmount[row], 100 * day + row) << day;
        EXPECT_EQ(book.m_days[day - 1].nAmount[5], 0) << day;
    }
    EXPECT_EQ(book.m_days[8].nAmount[0], 0);
}

// The headless mode as a person would use it: the script opens the tool, makes a
// month with New, and types an amount into the first cell; the PNG shows it and
// the month file, written when the host closed the tool, holds it.
TEST(QuillionCli, SnapshotPlaysTheScriptAndTheMonthKeepsTheAmount) {
    TempDir dir;
    WriteWholeFile(dir.File("script.txt"), Utf8(kNewMonthScript));
    const std::string png = dir.File("shot.png");
    const Outcome run =
        Quillion("--snapshot '" + png + "' --script '" + dir.File("script.txt") + "' --data '" +
                 dir.File("data") + "' --config '" + dir.File("settings.ini") + "' --today 2026-12-18");
    ASSERT_EQ(run.status, 0) << run.out;
    // The data folder given is made, for its owner alone.
    EXPECT_EQ(std::filesystem::status(dir.File("data")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    TestHost reader; // reads the month from the folder quillion wrote
    std::filesystem::copy(dir.File("data/Kuribox"), reader.BookFolder());
    MonthBook book;
    ASSERT_EQ(ReadMonthBook(book, reader, 2026, 11), 1);
    EXPECT_EQ(book.m_days[0].nAmount[0], 1200);

    platform::Surface shot;
    ASSERT_TRUE(platform::LoadPng(png.c_str(), shot));
    EXPECT_EQ(shot.Width(), 1280);
    // The cell holds dark digits on its light red band, and the tool window is there.
    int dark = 0;
    for (int y = 76; y < 100; ++y)
        for (int x = 172; x < 240; ++x) dark += (shot.Pixel(x, y) & 0xFF) < 0x60;
    EXPECT_GT(dark, 20);
    EXPECT_NE(shot.Pixel(400, 300) & 0xFFFFFF, 0x3A6EA5u); // not the bare desktop
    const char* build = std::getenv("KB_BUILD_DIR");
    const std::string kept = std::string(build && *build ? build : ".") + "/quillion_snapshot.png";
    std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing);

    // A script that cannot be read is said in one line, and nothing runs.
    WriteWholeFile(dir.File("bad.txt"), "click 1\n");
    const Outcome bad = Quillion("--snapshot '" + png + "' --script '" + dir.File("bad.txt") + "' --data '" +
                                 dir.File("data") + "' --config '" + dir.File("settings.ini") + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("script line 1: cannot read 'click 1'"), std::string::npos) << bad.out;
    // A button that is not on the screen fails the run, after the PNG is written.
    WriteWholeFile(dir.File("missing.txt"), "button Nowhere\n");
    const Outcome missing =
        Quillion("--snapshot '" + png + "' --script '" + dir.File("missing.txt") + "' --data '" +
                 dir.File("data") + "' --config '" + dir.File("settings.ini") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no button 'Nowhere' on the screen"), std::string::npos) << missing.out;
}

// The real quillion ends as on a signal (the snapshot's quit is the careful one a
// signal asks for) while a box of the tool's is still up: the box ends as Cancel
// would, the close saves the month and the run exits 0.
TEST(QuillionCli, AQuitWithAToolBoxUpStillSavesAndExitsZero) {
    const char8_t* const boxes[] = {
        u8"button BTN_MNY_ADJUST\n",         // the Yes/No/Cancel question
        u8"button BTN_MNY_NEW\nbutton OK\n", // "the month exists"
    };
    for (const char8_t* box : boxes) {
        TempDir dir;
        WriteWholeFile(dir.File("script.txt"), Utf8(kNewMonthScript) + Utf8(box));
        const Outcome run = Quillion("--snapshot '" + dir.File("shot.png") + "' --script '" +
                                     dir.File("script.txt") + "' --data '" + dir.File("data") +
                                     "' --config '" + dir.File("settings.ini") + "' --today 2026-12-18");
        ASSERT_EQ(run.status, 0) << Utf8(box) << run.out;
        TestHost reader;
        std::filesystem::copy(dir.File("data/Kuribox"), reader.BookFolder());
        MonthBook book;
        ASSERT_EQ(ReadMonthBook(book, reader, 2026, 11), 1) << Utf8(box);
        EXPECT_EQ(book.m_days[0].nAmount[0], 1200) << Utf8(box);
        EXPECT_EQ(book.m_nDayCount, 30) << Utf8(box); // the question ended as Cancel: no day added or removed
    }
}

TEST(QuillionCli, TheWindowWithoutADisplaySaysSoInOneLine) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("runtime").c_str(), 0700), 0); // for its claim on the data folder
    const Outcome run = Quillion(
        "--data '" + dir.File("data") + "' --config '" + dir.File("settings.ini") + "' --module /nonexistent",
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR='" + dir.File("runtime") + "' ");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("no display for the window"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--snapshot"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// QUILLION_SCALE asks for a scale only as one digit from 1 to 4; anything else
// leaves the choice to the display.
TEST(QuillionCli, TheScaleVariableAsksForOneToFour) {
    const struct {
        const char* value;
        int scale;
    } cases[] = {{nullptr, 0}, {"", 0},   {"0", 0},  {"1", 1}, {"4", 4},
                 {"5", 0},     {"12", 0}, {"2x", 0}, {" 2", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AskedWindowScale(c.value), c.scale) << (c.value ? c.value : "(unset)");
}

// On SDL's dummy screen of 1024 x 768 the 1280 x 800 desktop fits only at scale 1: an
// asked scale above it is lowered, in one line, before the window goes on (here to a
// module that is not there).
TEST(QuillionCli, AScaleThatLeavesTooSmallADesktopIsLoweredInOneLine) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("runtime").c_str(), 0700), 0);
    const std::string arguments =
        "--data '" + dir.File("data") + "' --config '" + dir.File("settings.ini") + "' --module /nonexistent";
    const std::string env = "env SDL_VIDEODRIVER=dummy XDG_RUNTIME_DIR='" + dir.File("runtime") + "' ";
    const Outcome lowered = Quillion(arguments, env + "QUILLION_SCALE=3 ");
    EXPECT_EQ(lowered.status, 1) << lowered.out; // the module
    const std::string line =
        "quillion: QUILLION_SCALE=3 would leave less than 1280x800 of this screen for the "
        "desktop; the scale is 1\n";
    EXPECT_EQ(lowered.out.substr(0, line.size()), line) << lowered.out;
    const Outcome fitting = Quillion(arguments, env + "QUILLION_SCALE=1 ");
    EXPECT_EQ(fitting.status, 1) << fitting.out;
    EXPECT_EQ(fitting.out.find("QUILLION_SCALE"), std::string::npos) << fitting.out;
}

// A window on the data folder (here: this test, holding its claim) keeps a second
// window from opening: that one says so in one line and ends with 0, before it
// would need a display. The search and the snapshot go on as if it were not there.
// A holder that does not answer keeps the folder too, and the start ends with 1.
TEST(QuillionCli, AWindowOnTheDataFolderHoldsUpOnlyASecondWindow) {
    TempDir dir;
    const std::string runtime = dir.File("runtime");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str()); // quillion inherits it
    const std::string data = dir.File("data");
    std::filesystem::create_directory(data);
    WindowClaim window(data, WindowClaim::DefaultPlaces());
    ASSERT_EQ(window.GetOutcome(), WindowClaim::Outcome::Primary) << window.Problem();
    const std::string folders = " --data '" + data + "' --config '" + dir.File("settings.ini") + "'";

    const Outcome second = Quillion(folders, "env -u DISPLAY -u WAYLAND_DISPLAY ");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out, "quillion: the data folder " + data +
                              " is already open in another window; it was brought to the front\n");
    EXPECT_TRUE(window.TakeRaiseRequest());

    WriteWholeFile(dir.File("script.txt"), Utf8(kNewMonthScript));
    const Outcome snapshot = Quillion("--snapshot '" + dir.File("shot.png") + "' --script '" +
                                      dir.File("script.txt") + "' --today 2026-12-18" + folders);
    EXPECT_EQ(snapshot.status, 0) << snapshot.out;
    EXPECT_TRUE(std::filesystem::exists(data + "/Kuribox/money2026_11.dat"));
    const Outcome search = Quillion("search nothing-like-it" + folders);
    EXPECT_EQ(search.status, 1) << search.out; // searched, found nothing
    EXPECT_EQ(search.out, "");
    EXPECT_FALSE(window.TakeRaiseRequest());

    // Locked by a process that never listens: no second session, one line, status 1.
    const std::string silent = dir.File("silent");
    std::filesystem::create_directory(silent);
    const std::string lock = runtime + "/quillion/window-" + DataFolderKey(silent) + ".lock";
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Outcome unanswered = Quillion("--data '" + silent + "' --config '" + dir.File("settings.ini") + "'",
                                        "env -u DISPLAY -u WAYLAND_DISPLAY ");
    ::close(held);
    EXPECT_EQ(unanswered.status, 1) << unanswered.out;
    EXPECT_NE(unanswered.out.find("quillion: the data folder " + silent +
                                  " is already open in another quillion, which does not answer"),
              std::string::npos)
        << unanswered.out;
    EXPECT_EQ(std::count(unanswered.out.begin(), unanswered.out.end(), '\n'), 1) << unanswered.out;
}

// Under umask 000 every folder quillion makes is 0700 (the data folder's missing
// parents given relative or by default, the settings' and state folders, the
// window's lock folder) and every file it writes is 0600: the month, the
// settings, the lock, the snapshot, the export and the chart.
TEST(QuillionCli, UnderUmask000EveryFolderMadeIs0700AndEveryFileWritten0600) {
    TempDir dir;
    const std::string home = dir.File("home"), work = dir.File("work");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(work);
    WriteWholeFile(dir.File("script.txt"), Utf8(kNewMonthScript));
    const std::string env = "cd '" + work +
                            "' && umask 000 && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME "
                            "-u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                            home + "' ";
    const std::string runs[] = {
        "--snapshot shot.png --script '" + dir.File("script.txt") + "' --data a/b/c --today 2026-12-18",
        "--snapshot default.png",
        "export --year 2026 -o book.csv --data a/b/c",
        "summary 2026 --png chart.png --data a/b/c",
    };
    for (const std::string& run : runs) {
        const Outcome outcome = Quillion(run, env);
        EXPECT_EQ(outcome.status, 0) << run << ": " << outcome.out;
    }
    const Outcome window = Quillion("--data a/b/c", env); // claims the folder, then finds no display
    EXPECT_EQ(window.status, 2) << window.out;
    ASSERT_TRUE(std::filesystem::exists(work + "/a/b/c/Kuribox/money2026_11.dat"));
    ASSERT_TRUE(std::filesystem::exists(home + "/.local/share/quillion"));
    ASSERT_TRUE(std::filesystem::exists(home + "/.config/quillion/settings.ini"));
    ASSERT_TRUE(std::filesystem::is_directory(home + "/.local/state/quillion/windows"));

    int folders = 0, files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        const std::string path = entry.path().string();
        if (path == home || path == work || path == dir.File("script.txt")) continue; // the test's own
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        const bool folder = S_ISDIR(st.st_mode);
        EXPECT_EQ(st.st_mode & 07777, folder ? 0700u : 0600u) << path;
        ++(folder ? folders : files);
    }
    EXPECT_GE(folders, 10);
    EXPECT_GE(files, 6);
}

} // namespace
