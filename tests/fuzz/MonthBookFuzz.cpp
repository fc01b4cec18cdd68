// Feeds arbitrary bytes to the month-file reader. It must read them as the plain
// line-by-line reader does; whatever it accepts must stay inside the book, and
// must come back unchanged from a save and a reload.
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthBookSave.h"
#include "book/MonthHistory.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"
#include "tests/fuzz/PlainMonthBookReader.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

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

// Each run's save keeps the file it replaces in the month's history, and every
// save lists and prunes that history: one grown over the whole fuzz run (every
// version of the last 14 days stays) would slow each run more than the last.
// The history is not what is fuzzed here, so no run leaves one behind.
void ForgetHistory(QuietHost& host) {
    std::string native;
    if (!platform::NativePath(MonthHistoryRoot(host), native)) std::abort();
    std::error_code error;
    std::filesystem::remove_all(native, error);
    if (error) std::abort();
}

// What a reader fills in from the file, the same in both books.
bool SameReading(const MonthBook& a, const MonthBook& b) {
    if (a.m_nDayCount != b.m_nDayCount || a.m_nStartDay != b.m_nStartDay || a.m_nWeekday != b.m_nWeekday ||
        a.m_nExtra1 != b.m_nExtra1 || a.m_nExtra2 != b.m_nExtra2 || a.m_nExtra3 != b.m_nExtra3 ||
        !SameTexts(a.m_szItemNames, b.m_szItemNames)) {
        return false;
    }
    for (int d = 0; d < BOOK_MAX_DAYS; ++d) {
        if (std::memcmp(a.m_days[d].nAmount, b.m_days[d].nAmount, sizeof a.m_days[d].nAmount) != 0 ||
            !SameTexts(a.m_days[d].szMemo, b.m_days[d].szMemo)) {
            return false;
        }
    }
    return true;
}

// The input as a month file, read by the book's reader and by the plain one:
// the same result, and for a loaded file the same book.
void CompareWithPlainRead(QuietHost& host, const uint8_t* data, size_t size, int parsed,
                          unsigned parsedNotes) {
    static auto fast = std::make_unique<MonthBook>();
    static auto plain = std::make_unique<MonthBook>();
    const CString path = MonthBookPath(host, 2010, 2);
    if (!platform::ReplaceFileContents(path, data, size, RECORD_REPLACE)) std::abort();
    *fast = MonthBook{};
    *plain = MonthBook{};
    fast->m_layout = plain->m_layout = {16, 7};
    unsigned notes = 0, plainNotes = 0;
    const int result = ReadMonthBook(*fast, host, 2010, 2, nullptr, &notes);
    if (result != PlainReadMonthBook(*plain, path, &plainNotes) || result != parsed) std::abort();
    if (notes != plainNotes || notes != parsedNotes) std::abort();
    if (result == BOOK_LOADED && !SameReading(*fast, *plain)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietHost& host = Host();
    static auto book = std::make_unique<MonthBook>();
    static auto reloaded = std::make_unique<MonthBook>();

    *book = MonthBook{};
    book->m_layout = {16, 7};
    unsigned notes = 0;
    const int result =
        ParseMonthBook(*book, std::string_view(reinterpret_cast<const char*>(data), size), &notes);
    CompareWithPlainRead(host, data, size, result, notes);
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
    ForgetHistory(host);
    *reloaded = MonthBook{};
    reloaded->m_layout = {16, 7};
    // What the writer writes the book holds whole: nothing is passed over.
    unsigned reloadedNotes = 0;
    if (ReadMonthBook(*reloaded, host, 2010, 1, nullptr, &reloadedNotes) != BOOK_LOADED || reloadedNotes != 0)
        std::abort();

    for (auto& name : book->m_szItemNames) Normalize(name, ITEM_NAME_SIZE);
    for (auto& day : book->m_days) {
        for (auto& memo : day.szMemo) Normalize(memo, MEMO_SIZE);
    }
    if (!SameReading(*reloaded, *book)) std::abort();
    return 0;
}
