// The note search through the real Kuribox.dll over 100 years of month files
// (1,200 files of 30 or so days, every cell with an amount, a third with a memo),
// for one word and for three, beside grep -a -F -r printing the same words over the
// same folder: the ratio of the two is the figure to watch.
#include "contract/ToolBase.h"
#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"
#include "platform/module/Module.h"
#include "search/NoteSearch.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Memos as a month of entries has them: many cells without, the words searched
// for below in one cell of forty each.
const char* const kMemos[] = {"ガソリン満タン",
                              "昼ごはん 定食",
                              "コンビニ おにぎり",
                              "カラオケ 2時間",
                              "本 文庫",
                              "電車 定期券",
                              "",
                              "美容院 カット",
                              "喫茶店 珈琲",
                              "",
                              "",
                              "",
                              "夕飯 材料",
                              "日用品",
                              "",
                              "雑誌",
                              "",
                              "ランチ",
                              "",
                              "お菓子",
                              "",
                              "",
                              "文房具",
                              "",
                              "",
                              "ドラッグストア",
                              "",
                              "",
                              "映画",
                              "",
                              "",
                              "",
                              "",
                              "クリーニング",
                              "",
                              "",
                              "",
                              "切手",
                              "",
                              ""};
constexpr unsigned kMemoCount = sizeof kMemos / sizeof kMemos[0];

struct Library {
    Library() {
        platform::headless::Start();
        const std::string folder = data.Path() + "/Kuribox";
        std::filesystem::create_directories(folder);
        unsigned seed = 1;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int year = 1911; year <= 2010; ++year) {
            for (int month = 1; month <= 12; ++month) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/money%04d_%02d.dat", folder.c_str(), year, month);
                std::ofstream out(name, std::ios::binary);
                for (int i = 0; i < 16; ++i) out << "$item" << i << "\n";
                out << "\n#025 " << (year + month) % 7 << "\n#1 0\n#2 0\n#3 0\n\n";
                const int days = 28 + static_cast<int>(next() % 4);
                for (int d = 1; d <= days; ++d) {
                    out << "@" << d << "\n";
                    for (int c = 0; c < 16; ++c)
                        out << (next() % 5000) << "," << kMemos[next() % kMemoCount] << "\n";
                }
            }
        }
        // The files on disk before anything is timed: writing them back must not
        // run beside the searches.
        ::sync();
        host = std::make_unique<QuietHost>(data.Path());
        module = LoadLibrary(
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Kuribox.dll").c_str());
        auto factory = reinterpret_cast<NewQuillionToolProc>(GetProcAddress(module, "NewQuillionTool"));
        tool.reset(factory ? factory(nullptr, host.get()) : nullptr);
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_TOOL_SEARCHRESULT) ++lines;
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        wc.lpszClassName = "BenchResults";
        RegisterClass(&wc);
        results.Attach(
            CreateWindowEx(0, "BenchResults", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        request.pResultWnd = &results;
    }
    ~Library() { ::DestroyWindow(results.Detach()); }

    TempDir data;
    std::unique_ptr<QuietHost> host;
    HMODULE module = nullptr;
    std::unique_ptr<CToolBase> tool;
    CWnd results;
    SearchRequest request;
    static inline long long lines = 0;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void Search(benchmark::State& state, const char* text) {
    Library& library = TheLibrary();
    if (!library.tool) {
        state.SkipWithError("Kuribox.dll not found beside the benchmark");
        return;
    }
    Library::lines = 0;
    for (auto _ : state) library.tool->Search(&library.request, text);
    state.counters["lines"] = static_cast<double>(Library::lines) / static_cast<double>(state.iterations());
}

void BM_SearchOneWord(benchmark::State& state) {
    Search(state, "カラオケ");
}

// A word no cell has: the cost of reading the files alone.
void BM_SearchAbsentWord(benchmark::State& state) {
    Search(state, "zzzz");
}

void BM_SearchThreeWords(benchmark::State& state) {
    Search(state, "カラオケ 定期券 珈琲");
}

// Three words that cells hold and ninety-seven that none does.
std::string HundredWords(char separator) {
    std::string words = std::string("カラオケ") + separator + "定期券" + separator + "珈琲";
    for (int i = 0; i < 97; ++i) words += separator + ("zq" + std::to_string(i)) + "語";
    return words;
}

void BM_SearchHundredWords(benchmark::State& state) {
    Search(state, HundredWords(' ').c_str());
}

// The floor in process: each file read whole with read(2) into one buffer and
// looked through with memmem for one word.
void BM_ReadAndMemmem(benchmark::State& state) {
    Library& library = TheLibrary();
    const std::string folder = library.data.Path() + "/Kuribox";
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path());
    const std::string_view word = "カラオケ";
    std::vector<char> buffer(1 << 20);
    long long found = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0) continue;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            ::close(fd);
            for (const char *p = buffer.data(), *end = p + std::max<ssize_t>(n, 0);
                 (p = static_cast<const char*>(
                      memmem(p, static_cast<std::size_t>(end - p), word.data(), word.size())));
                 p += word.size())
                ++found;
        }
    }
    benchmark::DoNotOptimize(found);
}

// The floor: grep printing the lines with the same words (in Shift-JIS, as the
// files hold them, read byte by byte), one word a line of its pattern file. Into a
// file: writing to /dev/null, grep stops at a file's first match.
void Grep(benchmark::State& state, const char* words) {
    Library& library = TheLibrary();
    const std::string patterns = library.data.Path() + "/words";
    std::ofstream(patterns, std::ios::binary) << words;
    const std::string command = "LC_ALL=C grep -a -F -r -f '" + patterns + "' '" + library.data.Path() +
                                "/Kuribox' > '" + library.data.Path() + "/grep.out'";
    for (auto _ : state) {
        if (std::system(command.c_str()) < 0) state.SkipWithError("grep did not run");
    }
}

void BM_GrepOneWord(benchmark::State& state) {
    Grep(state, "カラオケ");
}

void BM_GrepThreeWords(benchmark::State& state) {
    Grep(state, "カラオケ\n定期券\n珈琲");
}

void BM_GrepHundredWords(benchmark::State& state) {
    Grep(state, HundredWords('\n').c_str());
}

// One hand-made memo line of ン (83 93: both bytes can lead a pair) searched
// for 塔, which it does not hold, at several lengths: the time must grow with the
// line, not with its square. Beside it the same job done plainly.
std::string LongLineMonth(std::size_t bytes) {
    std::string file = "$a\n\n#01 0\n@1\n0,";
    while (file.size() < bytes) file += "ン";
    return file + "\n1,x\n";
}

void BM_LongLine(benchmark::State& state) {
    static QuietHost host;
    ItemNames names = {};
    const std::string file = LongLineMonth(static_cast<std::size_t>(state.range(0)));
    long long hits = 0;
    const MonthFileSearch search{"塔", names, host, nullptr, [&](const CString&) { ++hits; }};
    std::string text;
    for (auto _ : state) {
        text = file; // the search writes into the text it reads
        TextLines lines(text.data(), text.size());
        search.Run(lines, 2010, 1);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * file.size()));
    benchmark::DoNotOptimize(hits);
}

// The same job done plainly: memmem finds the bytes of 塔, and each place it finds
// counts only where a character begins, told by one walk over the characters
// from the line's start. Each ンン holds 塔's bytes (83 93 83 93 holds 93 83), so
// memmem alone would find a 塔 the text does not hold.
void BM_LongLineMemmem(benchmark::State& state) {
    const std::string file = LongLineMonth(static_cast<std::size_t>(state.range(0)));
    const std::string_view word = "塔";
    std::string text;
    long long hits = 0;
    for (auto _ : state) {
        text = file;
        const char* const end = text.data() + text.size();
        const char* character = text.data(); // where a character begins, at or before the places found
        for (const char* at = text.data();
             (at = static_cast<const char*>(
                  memmem(at, static_cast<std::size_t>(end - at), word.data(), word.size()))) != nullptr;
             ++at) {
            while (character < at)
                character += IsDBCSLeadByte(static_cast<BYTE>(*character)) && character + 1 < end ? 2 : 1;
            if (character == at) ++hits;
        }
    }
    if (hits != 0) state.SkipWithError("found a 塔 the text does not hold");
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * file.size()));
}

} // namespace

BENCHMARK(BM_LongLine)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20);
BENCHMARK(BM_LongLineMemmem)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20);

// Times are the wall clock's, so the search and grep, which runs in a child
// process, are measured alike.
BENCHMARK(BM_SearchOneWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAbsentWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchThreeWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchHundredWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndMemmem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepOneWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepThreeWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepHundredWords)->Unit(benchmark::kMillisecond)->UseRealTime();
