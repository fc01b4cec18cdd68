// Shift-JIS to UTF-8 of search result lines: the table against iconv, which the
// table is built from, and the form the search prints (0x5C as ¥) for a line
// without and with a ¥. A line as the search prints it: date, item, amount, memo.
#include "platform/core/Sjis.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string kLine = "2010/03/05 [ カラオケ ] : 1200\tカラオケ 2時間 駅前の店";
const std::string kYenLine = std::string("2010/03/05 [ ソフト ] : 4378\t\\4,378 ") + "ソフト代 \\980";

void BM_SjisToUtf8Table(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::SjisToUtf8(kLine));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}

void BM_SjisToUtf8Iconv(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::SjisToUtf8ThroughIconv(kLine));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}

void BM_SjisToUtf8AsShown(benchmark::State& state) {
    const std::string& line = state.range(0) ? kYenLine : kLine;
    for (auto _ : state) benchmark::DoNotOptimize(platform::SjisToUtf8AsShown(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

} // namespace

BENCHMARK(BM_SjisToUtf8Table);
BENCHMARK(BM_SjisToUtf8Iconv);
BENCHMARK(BM_SjisToUtf8AsShown)->ArgName("yen")->Arg(0)->Arg(1);
