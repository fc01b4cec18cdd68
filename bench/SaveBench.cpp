// The tool's save of a changed month in a given data folder, beside the plain
// replace of the same bytes (open, write, fsync, rename): bench/ratios.py's save
// section runs it in turns at each size of book folder and history.
//
// usage: bench_save DATA_FOLDER YEAR MONTH save|plain SAVES
// Prints the seconds the SAVES writes took, together.
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "tests/support/TestHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

// A host whose data folder is the one given (an ASCII path: it is the Shift-JIS one too).
class FolderHost : public TestHost {
public:
    explicit FolderHost(std::string folder) : m_given(std::move(folder)) {}
    LPCSTR GetDataFolder(int, int) override { return m_given.c_str(); }

private:
    std::string m_given;
};

double Seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool PlainReplace(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".plain";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_save DATA_FOLDER YEAR MONTH save|plain SAVES\n");
        return 2;
    }
    FolderHost host(argv[1]);
    const int year = std::atoi(argv[2]), month = std::atoi(argv[3]), saves = std::atoi(argv[5]);
    const bool plain = std::strcmp(argv[4], "plain") == 0;
    auto book = std::make_unique<MonthBook>();
    book->m_layout = {BOOK_ITEM_COUNT, 7};
    MonthFileStamp stamp;
    if (ReadMonthBook(*book, host, year, month, &stamp) != BOOK_LOADED) {
        std::fprintf(stderr, "bench_save: no month %d/%d in %s\n", year, month, argv[1]);
        return 1;
    }
    // The anchor writes the month's own bytes to a file of its own beside it.
    const std::string anchor = std::string(argv[1]) + "/Kuribox/plain-anchor.bin";
    double total = 0;
    for (int i = 0; i < saves; ++i) {
        book->m_days[0].nAmount[0] += 1; // a changed month: every save keeps a version
        const std::string bytes = FormatMonthBook(*book, host, year, month);
        const double start = Seconds();
        const bool ok = plain ? PlainReplace(anchor, bytes)
                              : WriteMonthBook(*book, host, year, month, &stamp) == BookSaveResult::Written;
        total += Seconds() - start;
        if (!ok) {
            std::fprintf(stderr, "bench_save: write %d failed\n", i);
            return 1;
        }
    }
    std::printf("%.9f\n", total);
    return 0;
}
