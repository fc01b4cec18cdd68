// Reading and writing a full month file (34 days, every memo 63 bytes) through
// the book's reader and writer, beside a plain read and a plain replace of the
// same bytes: the floor the book code is measured against. The tool's load is
// also timed against the plain read in one run, as a ratio.
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"
#include "tests/support/TestHost.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string_view>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct FullBook {
    FullBook() : book(std::make_unique<MonthBook>()) {
        book->m_layout = {16, 7};
        std::memcpy(book->m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book->m_szItemNames);
        book->m_nStartDay = 25;
        book->m_nWeekday = 1;
        book->m_nDayCount = BOOK_MAX_DAYS;
        for (int d = 0; d < BOOK_MAX_DAYS; ++d) {
            for (int i = 0; i < BOOK_ITEM_COUNT; ++i) {
                book->m_days[d].nAmount[i] = -1000000 * (i + 1) + d;
                std::string memo;
                while (memo.size() < 61) memo += "ガソリン満タン ";
                memo.resize(61);
                memo += "ok";
                std::strcpy(book->m_days[d].szMemo[i], memo.c_str());
            }
        }
        WriteMonthBook(*book, host, 2010, 1);
        path = host.BookFile(2010, 1);
    }
    TestHost host;
    std::unique_ptr<MonthBook> book;
    std::string path;
};

FullBook& Fixture() {
    static FullBook fixture;
    return fixture;
}

void BM_LoadBook(benchmark::State& state) {
    FullBook& f = Fixture();
    auto target = std::make_unique<MonthBook>();
    target->m_layout = {16, 7};
    for (auto _ : state) benchmark::DoNotOptimize(ReadMonthBook(*target, f.host, 2010, 1));
}
BENCHMARK(BM_LoadBook);

// The parse alone, over the file's bytes in memory.
void BM_ParseBook(benchmark::State& state) {
    FullBook& f = Fixture();
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    std::vector<char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    auto target = std::make_unique<MonthBook>();
    target->m_layout = {16, 7};
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseMonthBook(*target, std::string_view(bytes.data(), bytes.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseBook);

// The tool's load: with the stamp its next save compares the file with.
void BM_LoadBookStamped(benchmark::State& state) {
    FullBook& f = Fixture();
    auto target = std::make_unique<MonthBook>();
    target->m_layout = {16, 7};
    MonthFileStamp stamp;
    for (auto _ : state) benchmark::DoNotOptimize(ReadMonthBook(*target, f.host, 2010, 1, &stamp));
}
BENCHMARK(BM_LoadBookStamped);

// The floor: the same file's bytes read into memory, nothing done with them.
ssize_t PlainRead(const char* path, std::vector<char>& buffer) {
    int fd = ::open(path, O_RDONLY);
    ssize_t total = 0, n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += n;
    ::close(fd);
    return total;
}

void BM_PlainRead(benchmark::State& state) {
    FullBook& f = Fixture();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(f.path.c_str(), buffer));
}
BENCHMARK(BM_PlainRead);

// Nanoseconds on the monotonic clock (<chrono> does not build under the
// Shift-JIS execution character set).
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The tool's load against the plain read, taken in turns within one iteration
// so that both see the same machine; "ratio" is load time over read time. Each
// repetition gives one ratio, and min/median/max summarise them.
void BM_LoadBookOverPlainRead(benchmark::State& state) {
    FullBook& f = Fixture();
    auto target = std::make_unique<MonthBook>();
    target->m_layout = {16, 7};
    MonthFileStamp stamp;
    std::vector<char> buffer(1 << 16);
    double load = 0, plain = 0;
    for (auto _ : state) {
        const double t0 = Now();
        benchmark::DoNotOptimize(ReadMonthBook(*target, f.host, 2010, 1, &stamp));
        const double t1 = Now();
        benchmark::DoNotOptimize(PlainRead(f.path.c_str(), buffer));
        const double t2 = Now();
        load += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_us"] = load / n / 1000;
    state.counters["plain_us"] = plain / n / 1000;
    state.counters["ratio"] = load / plain;
}
BENCHMARK(BM_LoadBookOverPlainRead)
    ->Repetitions(9)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// Both writes replace the file durably (temporary file, fsync, rename), so the
// difference is the formatting.
void BM_SaveBook(benchmark::State& state) {
    FullBook& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(WriteMonthBook(*f.book, f.host, 2010, 2));
}
BENCHMARK(BM_SaveBook)->Unit(benchmark::kMicrosecond);

// The tool's save of a changed month: with its stamp, the file it replaces is
// kept as a version (a hard link) and the month's history pruned. The history is
// emptied now and then outside the timing, as pruning would keep it small.
void BM_SaveBookKeepingAVersion(benchmark::State& state) {
    FullBook& f = Fixture();
    MonthFileStamp stamp;
    ReadMonthBook(*f.book, f.host, 2010, 4, &stamp);
    const int original = f.book->m_days[0].nAmount[0];
    int saves = 0;
    for (auto _ : state) {
        f.book->m_days[0].nAmount[0] = saves;
        benchmark::DoNotOptimize(WriteMonthBook(*f.book, f.host, 2010, 4, &stamp));
        if (++saves % 256 == 0) {
            state.PauseTiming();
            std::filesystem::remove_all(f.host.BookFolder() + "/history/money2010_04.dat");
            state.ResumeTiming();
        }
    }
    f.book->m_days[0].nAmount[0] = original;
}
BENCHMARK(BM_SaveBookKeepingAVersion)->Unit(benchmark::kMicrosecond);

void BM_PlainReplace(benchmark::State& state) {
    FullBook& f = Fixture();
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    std::vector<char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    const std::string target = f.host.BookFile(2010, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::ReplaceFileContents(target.c_str(), bytes.data(), bytes.size(), RECORD_REPLACE));
}
BENCHMARK(BM_PlainReplace)->Unit(benchmark::kMicrosecond);

} // namespace
