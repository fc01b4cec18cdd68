// Drawing a ledger-like grid into a 714 x 560 memory image: row bands, grid lines,
// 3-D header edges, item names in the Gothic 12 font and right-aligned amounts in
// Arial 14, about 150 strings in all. Beside it, a plain block copy of the same image
// to a window surface: the floor that a paint can never beat.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"

namespace {

constexpr int kWidth = 714, kHeight = 560;

struct Ledger {
    Ledger() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        SelectObject(dc, bitmap);
        platform::SurfaceOfDC(dc)->Fill(RECT{0, 0, kWidth, kHeight}, 0xDEDEDE); // once, as at window set-up
        auto font = [](const char* face, int height, int weight, DWORD precision, DWORD quality,
                       DWORD pitch) {
            return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, precision,
                              CLIP_DEFAULT_PRECIS, quality, pitch, face);
        };
        amounts = font("Arial", 14, FW_NORMAL, OUT_TT_PRECIS, PROOF_QUALITY, FIXED_PITCH);
        totals = font("Arial", 14, FW_BOLD, OUT_TT_PRECIS, PROOF_QUALITY, FIXED_PITCH);
        names = font("ＭＳＰゴシック", 12, FW_NORMAL, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH);
        headers = font("ＭＳＰゴシック", 16, FW_NORMAL, OUT_DEVICE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH);
        const COLORREF colors[8] = {RGB(220, 180, 180), RGB(180, 180, 200), RGB(222, 255, 222),
                                    RGB(255, 255, 222), RGB(255, 222, 222), RGB(200, 255, 200),
                                    RGB(222, 255, 255), RGB(255, 255, 255)};
        for (int r = 0; r < 17; ++r)
            bands[r] = CreateSolidBrush(r == 16 ? RGB(200, 200, 200) : colors[r % 8]);
        heading = CreateSolidBrush(RGB(222, 222, 222));
        window = std::make_shared<platform::Surface>(765, 600);
        windowDc = platform::CreateSurfaceDC(window, POINT{0, 0}, RECT{0, 0, 765, 600});
    }
    ~Ledger() {
        for (HBRUSH b : bands) DeleteObject(b);
        DeleteObject(heading);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (HFONT f : {amounts, totals, names, headers}) DeleteObject(f);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteDC(windowDc);
    }

    void Draw() {
        static const char* const kItems[16] = {
            "給料", "お小遣い", "貯金",   "カードＡ", "カードＢ", "カードＣ", "電話・ネット", "ガソリン",
            "食費", "日用品",   "交際費", "医療",     "趣味",     "交通費",   "雑費",         "その他"};
        HPEN grid = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
        HPEN memo = CreatePen(PS_SOLID, 2, RGB(0, 150, 0));
        SelectObject(dc, names);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        char text[32];
        for (int r = 0; r <= 16; ++r) {
            const int y = 32 + 30 * r;
            RECT band{0, y + 1, 712, y + 31};
            FillRect(dc, &band, bands[r]);
            RECT cell{0, y + 1, 120, y + 30};
            FillRect(dc, &cell, heading);
            SetTextAlign(dc, TA_LEFT | TA_TOP);
            const char* name = r < 16 ? kItems[r] : "合計";
            TextOut(dc, 6, y + 9, name, static_cast<int>(std::strlen(name)));
            HGDIOBJ old = SelectObject(dc, grid);
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, 714, y);
            SelectObject(dc, old);
            DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
        }
        for (int k = 0; k <= 7; ++k) {
            const int x = 120 + 74 * k;
            HGDIOBJ old = SelectObject(dc, grid);
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, 560);
            SelectObject(dc, old);
            RECT header{x + 1, 0, x + 74, 32};
            FillRect(dc, &header, heading);
            DrawEdge(dc, &header, EDGE_RAISED, BF_RECT);
            SelectObject(dc, headers);
            SetTextAlign(dc, TA_LEFT | TA_TOP);
            const int n = std::snprintf(text, sizeof text, "%2d/%2d%s", 6, 10 + k, "(月)");
            TextOut(dc, x + 6, 8, text, n);
            SelectObject(dc, amounts);
            SetTextAlign(dc, TA_RIGHT | TA_TOP);
            for (int r = 0; r < 16; ++r) {
                const int m = std::snprintf(text, sizeof text, "%d", -12345 + 1111 * r + 7 * k);
                TextOut(dc, x + 70, 42 + 30 * r, text, m);
                if ((r + k) % 5 == 0) {
                    old = SelectObject(dc, memo);
                    for (int s = 0; s < 3; ++s) {
                        MoveToEx(dc, x + 1, 33 + 30 * r + 2 * s, nullptr);
                        LineTo(dc, x + 7, 33 + 30 * r + 2 * s);
                    }
                    SelectObject(dc, old);
                }
            }
            SelectObject(dc, totals);
            const int t = std::snprintf(text, sizeof text, "%d", -54321 * (k + 1));
            TextOut(dc, x + 70, 522, text, t);
        }
        RECT focus{195, 93, 268, 122};
        DrawFocusRect(dc, &focus);
        RECT all{0, 0, kWidth, kHeight};
        DrawEdge(dc, &all, EDGE_ETCHED, BF_RECT);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(grid);
        DeleteObject(memo);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT amounts = nullptr, totals = nullptr, names = nullptr, headers = nullptr;
    HBRUSH bands[17] = {};
    HBRUSH heading = nullptr;
    std::shared_ptr<platform::Surface> window;
    HDC windowDc = nullptr;
};

Ledger& TheLedger() {
    static Ledger ledger;
    return ledger;
}

void BM_DrawLedger(benchmark::State& state) {
    Ledger& ledger = TheLedger();
    ledger.Draw(); // glyphs cached, as after the first paint
    for (auto _ : state) {
        ledger.Draw();
        benchmark::DoNotOptimize(platform::SurfaceOfDC(ledger.dc)->Data());
    }
}
BENCHMARK(BM_DrawLedger)->Unit(benchmark::kMicrosecond);

// Draw and copy to the window, as one paint does.
void BM_PaintLedger(benchmark::State& state) {
    Ledger& ledger = TheLedger();
    ledger.Draw();
    for (auto _ : state) {
        ledger.Draw();
        BitBlt(ledger.windowDc, 45, 18, kWidth, kHeight, ledger.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(ledger.window->Data());
    }
}
BENCHMARK(BM_PaintLedger)->Unit(benchmark::kMicrosecond);

// The floor: one block copy of the image.
void BM_CopyImage(benchmark::State& state) {
    Ledger& ledger = TheLedger();
    for (auto _ : state) {
        BitBlt(ledger.windowDc, 45, 18, kWidth, kHeight, ledger.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(ledger.window->Data());
    }
}
BENCHMARK(BM_CopyImage)->Unit(benchmark::kMicrosecond);

} // namespace
