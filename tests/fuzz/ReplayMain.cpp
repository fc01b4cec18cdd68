// Runs a fuzz target over every file of the folders it is given: the seed corpus
// and the kept crash inputs become ordinary regression tests. The inputs are then
// replayed a few times more, and the heap in use must not grow from one round to
// the next: a target that keeps something of every run (a log, a cache) grows
// without limit in a long fuzz run until libFuzzer's memory limit ends it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KB_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KB_SANITIZER_HEAP 1
#endif
#endif

#ifdef KB_SANITIZER_HEAP
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Bytes the program holds on the heap now; the sanitizers keep their own heap.
std::size_t HeapInUse() {
#ifdef KB_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd; // large blocks are mapped on their own
#endif
}

constexpr int kRounds = 4;                        // after the first, which may fill caches
constexpr std::size_t kAllowedGrowth = 64u << 10; // far below a log's few bytes per call

} // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<char>> inputs;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    const auto replay = [&] {
        for (const std::vector<char>& bytes : inputs)
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    replay();
    std::printf("%zu inputs replayed\n", inputs.size());
    if (inputs.empty()) return 1;

    const std::size_t before = HeapInUse();
    for (int round = 0; round < kRounds; ++round) replay();
    const std::size_t after = HeapInUse();
    const long long growth = static_cast<long long>(after) - static_cast<long long>(before);
    std::printf("heap in use after %d more rounds: %+lld bytes\n", kRounds, growth);
    if (growth > static_cast<long long>(kAllowedGrowth)) {
        std::printf("the target keeps memory from run to run\n");
        return 1;
    }
    return 0;
}
