// The export and summary commands of quillion.
#include "host/year/YearCommands.h"

#include "book/RecordFiles.h"
#include "host/year/CsvExport.h"
#include "host/year/YearChart.h"
#include "host/year/YearTableText.h"
#include "host/year/YearTotals.h"
#include "platform/core/Files.h"
#include "platform/core/Sjis.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The PNG of summary --png: the year view's chart at about its size in the window.
constexpr int kChartWidth = 960, kChartHeight = 360;

// Writes all of text to out and flushes it; false on any failure (a full disk,
// a closed output).
bool WriteAll(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

void SayMonth(std::FILE* err, int year, int month, const char* what) {
    std::fprintf(err, "quillion: %04d-%02d %s\n", year, month, what);
}

// A month read as far as the book holds it, said with what was left out, each case once.
void SayPassedOver(std::FILE* err, int year, int month, unsigned notes) {
    if (notes == 0) return;
    static constexpr std::pair<unsigned, const char*> kCases[] = {
        {BOOK_NOTE_DAYS_PAST_MAX, "the days past the 34th"},
        {BOOK_NOTE_CELLS_PAST_ROWS, "cell lines past a day's 16th"},
        {BOOK_NOTE_CELLS_BEFORE_DAYS, "cell lines before the first day"},
        {BOOK_NOTE_HASH_LINE_NO_SPACE, "\"#\" lines without their space"},
        {BOOK_NOTE_NAMES_PAST_ROWS, "item names past the 16th"},
    };
    std::string what = "was read without what the book cannot hold:";
    const char* separator = " ";
    for (const auto& [note, words] : kCases) {
        if (!(notes & note)) continue;
        what += separator;
        what += words;
        separator = ", ";
    }
    SayMonth(err, year, month, what.c_str());
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes bytes to what path opens as it stands (a device, a FIFO, a terminal):
// nothing can be put beside such a file, nor renamed over it.
bool WriteStraight(const std::string& path, const std::string& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int why = fd < 0 ? errno : 0;
    for (std::size_t done = 0; why == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            why = n == 0 ? EIO : errno;
        }
    }
    if (fd >= 0 && ::close(fd) != 0 && why == 0 && errno != EINTR) why = errno;
    if (why != 0) error = "cannot write " + path + ": " + std::strerror(why);
    return why == 0;
}

} // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& error) {
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed)) {
        error = path + " is a folder";
        return false;
    }
    // The platform's replace: a temporary beside the file, written whole and
    // synced, then renamed over it; a new file is the user's alone, as the book's
    // files are, for it holds the book's figures.
    std::string sjis;
    if (!platform::Utf8ToSjisExact(path, sjis)) {
        error = "cannot write " + path + ": its name has no Shift-JIS form";
        return false;
    }
    if (platform::ReplaceFileContents(sjis.c_str(), bytes.data(), bytes.size(), RECORD_REPLACE)) return true;
    const int why = errno;
    error = (why == ENOENT ? "cannot write beside " : "cannot write ") + path + ": " + std::strerror(why);
    return false;
}

int RunExport(const Options& options, int todayYear, BookServices& services, std::FILE* out, std::FILE* err) {
    const MonthRange range = options.months.value_or(MonthRange{todayYear, 1, todayYear, 12});
    std::string text = CsvHeader();
    bool failed = false, anyMonth = false;
    ReadEachMonth(services, range.fromYear, range.fromMonth, range.toYear, range.toMonth,
                  [&](const MonthRead& month) {
                      if (month.status == BOOK_BUSY) {
                          SayMonth(err, month.year, month.month, "is held elsewhere and could not be read");
                          failed = true;
                      } else if (month.status == BOOK_INVALID) {
                          SayMonth(err, month.year, month.month, "has a file the book cannot read");
                          failed = true;
                      }
                      SayPassedOver(err, month.year, month.month, month.passedOver);
                      anyMonth = anyMonth || month.status == BOOK_LOADED;
                      text += CsvRecords(month, services);
                  });
    // A spreadsheet without a month would pass for the whole range.
    if (failed) {
        std::fprintf(err, "quillion: nothing was exported\n");
        return kExitError;
    }
    const std::string bytes =
        EncodeCsv(text, options.shiftJis ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithBom);
    // "-", and a name for the standard output itself (/dev/stdout, say), go to
    // out; a device or a FIFO is written as it stands; a file is replaced whole.
    const std::string& path = options.outputFile;
    struct stat target {};
    struct stat output {};
    const bool exists = !path.empty() && path != "-" && ::stat(path.c_str(), &target) == 0;
    const bool toOut = path.empty() || path == "-" ||
                       (exists && ::fstat(::fileno(out), &output) == 0 && SameFile(target, output));
    std::string error;
    if (!toOut) {
        const bool straight = exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode);
        if (!(straight ? WriteStraight(path, bytes, error) : ReplaceFileWhole(path, bytes, error))) {
            std::fprintf(err, "quillion: %s\n", error.c_str());
            return kExitError;
        }
    } else if (!WriteAll(out, bytes)) {
        std::fprintf(err, "quillion: cannot write the export to standard output: %s\n", std::strerror(errno));
        return kExitError;
    }
    return anyMonth ? kExitDone : kExitNotDone;
}

int RunSummary(const Options& options, int todayYear, BookServices& services, std::FILE* out,
               std::FILE* err) {
    const int year = options.months ? options.months->fromYear : todayYear;
    const YearTotals summary = TotalYear(services, year);
    bool failed = false, anyMonth = false;
    for (int m = 0; m < 12; ++m) {
        if (summary.busyMonth[m]) SayMonth(err, year, m + 1, "is held elsewhere and could not be read");
        if (summary.invalidMonth[m]) SayMonth(err, year, m + 1, "has a file the book cannot read");
        SayPassedOver(err, year, m + 1, summary.passedOver[m]);
        failed = failed || summary.busyMonth[m] || summary.invalidMonth[m];
        anyMonth = anyMonth || summary.hasMonth[m];
    }
    if (!WriteAll(out, FormatYearTable(summary))) {
        std::fprintf(err, "quillion: cannot write the table to standard output: %s\n", std::strerror(errno));
        return kExitError;
    }
    if (!options.chartFile.empty() &&
        !SaveYearChartPng(summary, kChartWidth, kChartHeight, options.chartFile.c_str())) {
        std::fprintf(err, "quillion: cannot write the chart to %s\n", options.chartFile.c_str());
        return kExitError;
    }
    return failed ? kExitError : anyMonth ? kExitDone : kExitNotDone;
}
