// Feeds arbitrary bytes to the month-file reader. Whatever it accepts must stay
// inside the book, and must come back unchanged from a save and a reload.
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// The writer turns line breaks and Ctrl+Z inside a text into spaces; a CR or
// Ctrl+Z can reach a name or memo only from a hand-made file.
void Normalize(char* text, int size) {
    for (int i = 0; i < size && text[i]; ++i) {
        if (text[i] == '\r' || text[i] == '\x1A') text[i] = ' ';
    }
}

void CheckTerminated(const char* text, int size) {
    if (strnlen(text, static_cast<size_t>(size)) >= static_cast<size_t>(size)) std::abort();
}

// Compares texts up to their terminators: what lies behind one is not content.
template <size_t N, size_t Size> bool SameTexts(const char (&a)[N][Size], const char (&b)[N][Size]) {
    for (size_t i = 0; i < N; ++i) {
        if (std::strncmp(a[i], b[i], Size) != 0) return false;
    }
    return true;
}

// The host of every run, over a data folder made once. It is the quiet host: it
// keeps nothing of a run (the test host logs every call), so what a long fuzz run
// holds is bounded by its inputs alone.
QuietHost& Host() {
    static TempDir data;
    static QuietHost host = [] {
        std::filesystem::create_directories(data.Path() + "/" + BOOK_FOLDER_NAME);
        return QuietHost(data.Path());
    }();
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietHost& host = Host();
    static auto book = std::make_unique<MonthBook>();
    static auto reloaded = std::make_unique<MonthBook>();

    *book = MonthBook{};
    book->m_layout = {16, 7};
    const int result = ParseMonthBook(*book, std::string_view(reinterpret_cast<const char*>(data), size));
    if (result != BOOK_LOADED) return 0;

    if (book->m_nDayCount < 0 || book->m_nDayCount > BOOK_MAX_DAYS) std::abort();
    for (auto& name : book->m_szItemNames) CheckTerminated(name, ITEM_NAME_SIZE);
    for (auto& day : book->m_days) {
        for (auto& memo : day.szMemo) CheckTerminated(memo, MEMO_SIZE);
    }
    for (int d = 0; d < book->m_nDayCount; ++d) book->UpdateDayTotal(d);
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book->UpdateItemTotal(item);
    book->LayOutCalendar(host, 2010, 1 + static_cast<int>(size % 12));

    // A book without days gets a generated length when saved; one with a start
    // day the header check did not see (no "#0" line) keeps the default.
    if (book->m_nDayCount == 0) return 0;
    if (WriteMonthBook(*book, host, 2010, 1) != BookSaveResult::Written) std::abort();
    *reloaded = MonthBook{};
    reloaded->m_layout = {16, 7};
    if (ReadMonthBook(*reloaded, host, 2010, 1) != BOOK_LOADED) std::abort();

    for (auto& name : book->m_szItemNames) Normalize(name, ITEM_NAME_SIZE);
    for (auto& day : book->m_days) {
        for (auto& memo : day.szMemo) Normalize(memo, MEMO_SIZE);
    }
    if (reloaded->m_nDayCount != book->m_nDayCount || reloaded->m_nStartDay != book->m_nStartDay ||
        reloaded->m_nWeekday != book->m_nWeekday || reloaded->m_nExtra1 != book->m_nExtra1 ||
        reloaded->m_nExtra2 != book->m_nExtra2 || reloaded->m_nExtra3 != book->m_nExtra3 ||
        !SameTexts(reloaded->m_szItemNames, book->m_szItemNames)) {
        std::abort();
    }
    for (int d = 0; d < BOOK_MAX_DAYS; ++d) {
        if (std::memcmp(reloaded->m_days[d].nAmount, book->m_days[d].nAmount,
                        sizeof book->m_days[d].nAmount) != 0 ||
            !SameTexts(reloaded->m_days[d].szMemo, book->m_days[d].szMemo)) {
            std::abort();
        }
    }
    return 0;
}
