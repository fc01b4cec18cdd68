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
#include <functional>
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

namespace {

// What an export's walk over its months found.
struct ExportWalk {
    bool failed = false;                 // a month held elsewhere or unreadable: nothing may be written
    bool anyMonth = false;               // a month that was read
    bool cutShort = false;               // the output took no more (a full disk, a closed pipe)
    int failedYear = 0, failedMonth = 0; // the first month that failed
};

// Reads the range's months in turn; each month's records go to write (when given)
// in the encoding asked for, the header before the first, as soon as they are
// made, so the whole text never stands in memory. Once a month fails nothing more
// is written, but the rest are still read so that every month at fault is said.
// say: whether what a month's reading found is said on err (a second walk over the
// same months says only what changed since: a month that fails now).
ExportWalk WalkExport(const MonthRange& range, CsvEncoding encoding, BookServices& services, std::FILE* err,
                      bool say, const std::function<bool(std::string_view)>* write) {
    ExportWalk walk;
    std::string records;
    bool first = true;
    auto put = [&](std::string_view sjis) {
        if (!write || walk.failed || walk.cutShort) return;
        // Shift-JIS goes out as it was made, without a copy.
        const bool written = encoding == CsvEncoding::ShiftJis
                                 ? (*write)(sjis)
                                 : (*write)(EncodeCsvPiece(sjis, encoding, first));
        if (!written) walk.cutShort = true;
        first = false;
    };
    put(CsvHeader());
    ReadEachMonth(services, range.fromYear, range.fromMonth, range.toYear, range.toMonth,
                  [&](const MonthRead& month) {
                      const bool busy = month.status == BOOK_BUSY, invalid = month.status == BOOK_INVALID;
                      if (busy || invalid) {
                          SayMonth(err, month.year, month.month,
                                   busy ? "is held elsewhere and could not be read"
                                        : "has a file the book cannot read");
                          if (!walk.failed) {
                              walk.failedYear = month.year;
                              walk.failedMonth = month.month;
                          }
                          walk.failed = true;
                      }
                      if (say) SayPassedOver(err, month.year, month.month, month.passedOver);
                      walk.anyMonth = walk.anyMonth || month.status == BOOK_LOADED;
                      if (!write || walk.failed || walk.cutShort) return;
                      records.clear();
                      AppendCsvRecords(records, month, services);
                      put(records);
                  });
    return walk;
}

// Writes all of bytes to the descriptor; false with errno set on any failure.
bool WriteToFd(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// The export into a file replaced whole: the records go to the temporary beside
// it as they are made, and it takes the file's place only when every month was
// read. One walk.
int ExportToFile(const std::string& path, const MonthRange& range, CsvEncoding encoding,
                 BookServices& services, std::FILE* err) {
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed)) {
        std::fprintf(err, "quillion: %s is a folder\n", path.c_str());
        return kExitError;
    }
    std::string sjis;
    if (!platform::Utf8ToSjisExact(path, sjis)) {
        std::fprintf(err, "quillion: cannot write %s: its name has no Shift-JIS form\n", path.c_str());
        return kExitError;
    }
    ExportWalk walk;
    int writeError = 0;
    const bool replaced = platform::ReplaceFileStreamed(
        sjis.c_str(),
        [&](int fd) {
            const std::function<bool(std::string_view)> write = [&](std::string_view bytes) {
                if (WriteToFd(fd, bytes)) return true;
                writeError = errno;
                return false;
            };
            walk = WalkExport(range, encoding, services, err, true, &write);
            if (walk.cutShort) errno = writeError;
            return !walk.failed && !walk.cutShort;
        },
        RECORD_REPLACE);
    // A spreadsheet without a month would pass for the whole range.
    if (walk.failed) {
        std::fprintf(err, "quillion: nothing was exported\n");
        return kExitError;
    }
    if (!replaced) {
        const int why = errno;
        std::fprintf(err, "quillion: %s%s: %s\n", why == ENOENT ? "cannot write beside " : "cannot write ",
                     path.c_str(), std::strerror(why));
        return kExitError;
    }
    return walk.anyMonth ? kExitDone : kExitNotDone;
}

} // namespace

int RunExport(const Options& options, int todayYear, BookServices& services, std::FILE* out, std::FILE* err) {
    const MonthRange range = options.months.value_or(MonthRange{todayYear, 1, todayYear, 12});
    const CsvEncoding encoding = options.shiftJis ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithBom;
    // "-", and a name for the standard output itself (/dev/stdout, say), go to
    // out; a device or a FIFO is written as it stands; a file is replaced whole.
    const std::string& path = options.outputFile;
    struct stat target {};
    struct stat output {};
    const bool exists = !path.empty() && path != "-" && ::stat(path.c_str(), &target) == 0;
    const bool toOut = path.empty() || path == "-" ||
                       (exists && ::fstat(::fileno(out), &output) == 0 && SameFile(target, output));
    if (!toOut && !(exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)))
        return ExportToFile(path, range, encoding, services, err);

    // What is written as it stands cannot be taken back: a first walk reads every
    // month and writes nothing unless all were read; the second writes them.
    const ExportWalk check = WalkExport(range, encoding, services, err, true, nullptr);
    if (check.failed) {
        std::fprintf(err, "quillion: nothing was exported\n");
        return kExitError;
    }
    int fd = -1;
    if (!toOut && (fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0) {
        std::fprintf(err, "quillion: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return kExitError;
    }
    int writeError = 0;
    const std::function<bool(std::string_view)> write = [&](std::string_view bytes) {
        const bool written =
            fd >= 0 ? WriteToFd(fd, bytes) : std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (!written) writeError = errno;
        return written;
    };
    ExportWalk walk = WalkExport(range, encoding, services, err, false, &write);
    const bool closed = fd >= 0 ? ::close(fd) == 0 || errno == EINTR : std::fflush(out) == 0;
    if (!walk.cutShort && !closed) {
        walk.cutShort = true;
        writeError = errno;
    }
    if (walk.failed) {
        // A month that changed between the walks: what was written stops before it.
        std::fprintf(err, "quillion: the export stops before %04d-%02d and is not whole\n", walk.failedYear,
                     walk.failedMonth);
        return kExitError;
    }
    if (walk.cutShort) {
        if (toOut) {
            std::fprintf(err, "quillion: cannot write the export to standard output: %s\n",
                         std::strerror(writeError));
        } else {
            std::fprintf(err, "quillion: cannot write %s: %s\n", path.c_str(), std::strerror(writeError));
        }
        return kExitError;
    }
    return walk.anyMonth ? kExitDone : kExitNotDone;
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
