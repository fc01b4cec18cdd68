// Reading and writing a full month file (34 days, every memo 63 bytes) through
// the book's reader and writer, beside a plain read and a plain replace of the
// same bytes: the floor the book code is measured against.
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "platform/core/Files.h"
#include "tests/support/TestHost.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

void BM_PlainRead(benchmark::State& state) {
    FullBook& f = Fixture();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        int fd = ::open(f.path.c_str(), O_RDONLY);
        ssize_t total = 0, n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainRead);

// Both writes replace the file durably (temporary file, fsync, rename), so the
// difference is the formatting.
void BM_SaveBook(benchmark::State& state) {
    FullBook& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(WriteMonthBook(*f.book, f.host, 2010, 2));
}
BENCHMARK(BM_SaveBook)->Unit(benchmark::kMicrosecond);

void BM_PlainReplace(benchmark::State& state) {
    FullBook& f = Fixture();
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    std::vector<char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    const std::string target = f.host.BookFile(2010, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ReplaceFileContents(target.c_str(), bytes.data(), bytes.size()));
}
BENCHMARK(BM_PlainReplace)->Unit(benchmark::kMicrosecond);

} // namespace
