// One full drawing of the ledger, as the tool window paints it, of a 34-day book
// with every cell filled (an amount and a memo in each), beside a plain copy of
// the 714 x 560 image to a window surface: the floor a paint can never beat.
// The ratio of the two is reported as a counter of the drawing.
#include "book/MonthBook.h"
#include "platform/graphics/DeviceContext.h"
#include "tests/support/QuietHost.h"
#include "view/LedgerPainter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

struct Scene {
    Scene() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT, RGB(222, 222, 222));
        struct Spec {
            const char* face;
            int height, weight;
        };
        const Spec specs[FONT_COUNT] = {{"Arial", 18, FW_NORMAL},
                                        {"Arial", 14, FW_NORMAL},
                                        {"Arial", 14, FW_BOLD},
                                        {"ＭＳＰゴシック", 12, FW_NORMAL},
                                        {"ＭＳＰゴシック", 12, FW_BOLD},
                                        {"ＭＳＰゴシック", 16, FW_NORMAL},
                                        {"ＭＳＰゴシック", 16, FW_BOLD},
                                        {"", 22, FW_NORMAL},
                                        {"", 22, FW_BOLD}};
        for (int i = 0; i < FONT_COUNT; ++i)
            fonts[i].CreateFont(specs[i].height, 0, 0, 0, specs[i].weight, FALSE, FALSE, FALSE,
                                SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, specs[i].face);
        book.m_layout = {BOOK_ITEM_COUNT, 7};
        book.m_nBookYear = 2010;
        book.m_nBookMonth = 12;
        book.m_nStartDay = 25;
        book.m_nDayCount = BOOK_MAX_DAYS;
        std::memcpy(book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book.m_szItemNames);
        book.m_nWeekday = 6;
        book.LayOutCalendar(host, 2010, 12);
        for (int d = 0; d < BOOK_MAX_DAYS; ++d) {
            for (int r = 0; r < BOOK_ITEM_COUNT; ++r) {
                book.m_days[d].nAmount[r] = -1234 * (r + 1) + d * 97;
                std::snprintf(book.m_days[d].szMemo[r], MEMO_SIZE, "メモ %d", r);
            }
            book.UpdateDayTotal(d);
        }
        for (int r = 0; r < BOOK_ITEM_COUNT; ++r) book.UpdateItemTotal(r);
        book.m_rcSel = {120 + 74 * 2, 32 + 30 * 3, 120 + 74 * 2 + 73, 32 + 30 * 3 + 29};
        window = std::make_shared<platform::Surface>(765, 600);
        windowDc = platform::CreateSurfaceDC(window, POINT{0, 0}, RECT{0, 0, 765, 600});
    }
    ~Scene() { DeleteDC(windowDc); }

    void Copy() { BitBlt(windowDc, 45, 18, GRID_IMAGE_WIDTH, GRID_IMAGE_HEIGHT, dc, 0, 0, SRCCOPY); }

    CDC dc;
    CBitmap bitmap;
    CFont fonts[FONT_COUNT];
    MonthBook book;
    QuietHost host;
    std::shared_ptr<platform::Surface> window;
    HDC windowDc = nullptr;
};

double NowNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

void BM_CopyImage(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Copy();
}

// A book from 25 December shown from day 8: every column dated, the first one
// in January, so the month label rolls; each paint ends with its copy.
void BM_DrawLedger(benchmark::State& state) {
    Scene scene;
    constexpr int kCopies = 200;
    double start = NowNanoseconds();
    for (int i = 0; i < kCopies; ++i) scene.Copy();
    const double copy = (NowNanoseconds() - start) / kCopies;
    start = NowNanoseconds();
    for (auto _ : state) {
        PaintLedger(scene.dc, LedgerScene{scene.book, 8, scene.book.m_layout, scene.fonts, scene.host});
        scene.Copy();
    }
    const double paint = (NowNanoseconds() - start) / static_cast<double>(state.iterations());
    state.counters["paint_us"] = paint / 1000;
    state.counters["copy_us"] = copy / 1000;
    state.counters["times_the_copy"] = paint / copy;
}

} // namespace

BENCHMARK(BM_CopyImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLedger)->Unit(benchmark::kMicrosecond);
