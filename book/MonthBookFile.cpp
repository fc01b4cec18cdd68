#include "book/MonthBookFile.h"

#include "book/BookServices.h"
#include "book/DecimalText.h"
#include "book/FieldText.h"
#include "platform/core/Files.h"
#include "platform/toolkit/FileFind.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <xxhash.h>

bool IsBookMonth(int year, int month) {
    return year >= 1 && month >= 1 && month <= 12;
}

CString BookFolderPath(BookServices& services) {
    CString path;
    path.Format("%s\\%s", services.DataFolder(), BOOK_FOLDER_NAME);
    return path;
}

CString MonthBookPath(BookServices& services, int year, int month) {
    CString path;
    path.Format("%s\\%s\\money%d_%02d.dat", services.DataFolder(), BOOK_FOLDER_NAME, year, month);
    return path;
}

bool ParseMonthBookFileName(const char* name, int& year, int& month) {
    if (!name || std::strlen(name) != 16 || std::strncmp(name, "money", 5) != 0 || name[9] != '_' ||
        std::strcmp(name + 12, ".dat") != 0) {
        return false;
    }
    for (int i : {5, 6, 7, 8, 10, 11})
        if (name[i] < '0' || name[i] > '9') return false;
    const int y = (name[5] - '0') * 1000 + (name[6] - '0') * 100 + (name[7] - '0') * 10 + (name[8] - '0');
    const int m = (name[10] - '0') * 10 + (name[11] - '0');
    if (!IsBookMonth(y, m)) return false;
    year = y;
    month = m;
    return true;
}

std::vector<std::pair<int, int>> MonthsWithFile(BookServices& services) {
    std::vector<std::pair<int, int>> months;
    CFileFind finder;
    // The finder gives its names in byte order, which for these names is the months' order.
    BOOL more = finder.FindFile(BookFolderPath(services) + "\\money*.dat");
    while (more) {
        more = finder.FindNextFile();
        int year = 0, month = 0;
        if (!finder.IsDirectory() && ParseMonthBookFileName(finder.GetFileName(), year, month))
            months.emplace_back(year, month);
    }
    finder.Close();
    return months;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

void NextMonth(int& year, int& month) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

void AppendNumber(std::string& out, int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A name or memo as it goes into its line: never past its buffer, and a line
// break inside it becomes a space so it cannot split the line. So does Ctrl+Z,
// which ends a file read in text mode and would hide everything after it.
void AppendText(std::string& out, const char* text, int bufferSize) {
    const size_t start = out.size();
    out.append(text, strnlen(text, static_cast<size_t>(bufferSize - 1)));
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\x1A') out[i] = ' ';
    }
}

} // namespace

// The running date walks real calendar dates, the month lengths coming from the
// calendar. The book ends before the first working day on or after the start day's
// date in the following month (that month's last day when it is shorter), and
// never runs past the following month's last day: the calendar layout numbers the
// days of two months only. A start day the book month lacks (a hand-made file)
// starts the walk on the 1st of the following month. The length never exceeds
// BOOK_MAX_DAYS, and a book has at least one day.
int GeneratedBookLength(const MonthBook& book, BookServices& services, int year, int month) {
    int endYear = year, endMonth = month;
    NextMonth(endYear, endMonth);
    const int endMonthLength = services.DaysInMonth(endYear, endMonth);
    const int endDay = book.m_nStartDay < endMonthLength ? book.m_nStartDay : endMonthLength;
    const auto end = std::make_tuple(endYear, endMonth, endDay);
    const auto last = std::make_tuple(endYear, endMonth, endMonthLength);

    int y = year, m = month, day = book.m_nStartDay < 1 ? 1 : book.m_nStartDay;
    int weekday = ((book.m_nWeekday % 7) + 7) % 7;
    int monthLength = services.DaysInMonth(y, m);
    if (day > monthLength) {
        day = 1;
        NextMonth(y, m);
        monthLength = services.DaysInMonth(y, m);
    }

    for (int k = 1; k <= BOOK_MAX_DAYS; ++k) {
        if (k > 1 && std::make_tuple(y, m, day) > last) return k - 1;
        services.BeginHolidays(y);
        const bool workday = weekday != 0 && weekday != 6;
        if (k > 1 && std::make_tuple(y, m, day) >= end && workday && !services.IsHoliday(y, m, day)) {
            services.EndHolidays(y);
            return k - 1;
        }
        services.EndHolidays(y);

        if (++day > monthLength) {
            day = 1;
            NextMonth(y, m);
            monthLength = services.DaysInMonth(y, m);
        }
        weekday = (weekday + 1) % 7;
    }
    return BOOK_MAX_DAYS;
}

namespace {

constexpr std::size_t kFirstRead = 64u << 10; // a whole month file (~41 KB) and more

// The file's bytes, at most one more than the cap, read straight into the
// thread's room for month files (valid until its next read). That room is kept
// from read to read: a fresh block of this size per read goes back to the system
// when freed and is faulted in again by the next, which costs more than the read
// itself. A file that is busy is tried again as OpenWhenFree does.
platform::WholeRead ReadBytes(const char* path, int share, std::string_view& bytes,
                              platform::FileIdentity* identity = nullptr) {
    thread_local std::string room = std::string(kFirstRead, '\0');
    if (room.size() > kFirstRead) {
        // Only one read holds on to the room a larger file took.
        room.resize(kFirstRead);
        room.shrink_to_fit();
    }
    std::size_t size = 0;
    platform::WholeRead read = platform::WholeRead::NotOpened;
    OpenWhenFree([&] {
        read = platform::ReadWholeFile(path, share, room, BOOK_FILE_MAX_BYTES, size, identity);
        return read != platform::WholeRead::NotOpened;
    });
    bytes = std::string_view(room.data(), size);
    return read;
}

} // namespace

// XXH3: the stamp is compared only within a run (it is never written anywhere),
// so any hash will do, and this one takes a month file in a fraction of a
// microsecond where std::hash took several.
std::size_t MonthFileHash(std::string_view bytes) {
    return static_cast<std::size_t>(XXH3_64bits(bytes.data(), bytes.size()));
}

bool ReadMonthFileBytes(const char* path, std::string_view& bytes) {
    return ReadBytes(path, _SH_DENYNO, bytes) == platform::WholeRead::Read;
}

std::string FormatMonthBook(const MonthBook& book, BookServices& services, int year, int month) {
    int days = book.m_nDayCount;
    if (days <= 0) days = GeneratedBookLength(book, services, year, month);
    if (days > BOOK_MAX_DAYS) days = BOOK_MAX_DAYS;

    std::string out;
    out.reserve(1024 + static_cast<size_t>(days) * BOOK_ITEM_COUNT * 80);
    for (const auto& name : book.m_szItemNames) {
        out += '$';
        AppendText(out, name, ITEM_NAME_SIZE);
        out += '\n';
    }
    out += "\n#0";
    AppendNumber(out, book.m_nStartDay);
    out += ' ';
    AppendNumber(out, book.m_nWeekday);
    out += "\n#1 ";
    AppendNumber(out, book.m_nExtra1);
    out += "\n#2 ";
    AppendNumber(out, book.m_nExtra2);
    out += "\n#3 ";
    AppendNumber(out, book.m_nExtra3);
    out += "\n\n";
    // Every day carries all sixteen cell lines: the file's grammar fixes them.
    for (int k = 1; k <= days; ++k) {
        const DayEntry& entry = book.m_days[k - 1];
        out += '@';
        AppendNumber(out, k);
        out += '\n';
        for (int item = 0; item < BOOK_ITEM_COUNT; ++item) {
            AppendNumber(out, entry.nAmount[item]);
            out += ',';
            AppendText(out, entry.szMemo[item], MEMO_SIZE);
            out += '\n';
        }
    }

    return out;
}

// ---------------------------------------------------------------------------
// Reader

CString BookReadNotesText(unsigned notes) {
    static constexpr std::pair<unsigned, const char*> kCases[] = {
        {BOOK_NOTE_DAYS_PAST_MAX, "35日目から後の日"},
        {BOOK_NOTE_CELLS_PAST_ROWS, "1日17行目から後の行"},
        {BOOK_NOTE_CELLS_BEFORE_DAYS, "最初の日より前の行"},
        {BOOK_NOTE_HASH_LINE_NO_SPACE, "空白のない「#」の行"},
        {BOOK_NOTE_NAMES_PAST_ROWS, "17番目から後の項目名"},
    };
    CString text;
    for (const auto& [note, words] : kCases) {
        if (!(notes & note)) continue;
        if (!text.IsEmpty()) text += "、";
        text += words;
    }
    return text;
}

namespace {

enum class HeaderRead { Read, NoSpace, OutOfRange };

// "#0<start day> <weekday>". The start day is stored before it is checked, as
// is the weekday, so a refused header leaves both in the book. A line without
// the space holds no weekday and is passed over, the book keeping its own.
HeaderRead ReadHeader(MonthBook& book, const char* line, int length) {
    const char* field = line + 2;
    const int space = FindSeparator(field, length - 2, ' ');
    if (space < 0) return HeaderRead::NoSpace;
    book.m_nStartDay = ParseDecimalPrefix(field, field + space);
    if (book.m_nStartDay < 1 || book.m_nStartDay > 31) return HeaderRead::OutOfRange;
    book.m_nWeekday = ParseDecimalPrefix(field + space + 1, line + length);
    return book.m_nWeekday >= 0 && book.m_nWeekday <= 6 ? HeaderRead::Read : HeaderRead::OutOfRange;
}

// "#1 <value>" to "#3 <value>"; false, and nothing read, for a line without the space.
bool ReadExtra(MonthBook& book, const char* line, int length) {
    const int space = FindSeparator(line, length, ' ');
    if (space < 0) return false;
    const int value = ParseDecimalPrefix(line + space + 1, line + length);
    switch (line[1]) {
    case '1':
        book.m_nExtra1 = value;
        break;
    case '2':
        book.m_nExtra2 = value;
        break;
    default:
        book.m_nExtra3 = value;
        break;
    }
    return true;
}

// "<amount>,<memo>": only the first unescaped comma separates. The memo runs to
// the line end whatever precedes it (a memo may end in a backslash) and is cut
// to its buffer. A line without a comma is an amount with an empty memo.
// The amount's prefix (blanks, sign, digits) holds no comma, backslash or lead
// byte, so the search for the comma goes on from where the amount ends.
void ReadCell(DayEntry& entry, int item, const char* line, int length, bool holdsNul) {
    const char* end = line + length;
    // The usual cell, a minus or not, digits, then the comma, is read here;
    // anything else (blanks, a plus, ten digits or more, no comma straight
    // after) as the general rule says.
    const bool negative = length > 0 && line[0] == '-';
    const char* digits = line + (negative ? 1 : 0);
    const char* rest = digits;
    int amount = 0;
    while (rest < end && rest - digits < 9 && *rest >= '0' && *rest <= '9')
        amount = amount * 10 + (*rest++ - '0');
    if (negative) amount = -amount;
    int comma = 0;
    if (rest == digits || rest == end || *rest != ',') {
        rest = ReadDecimalPrefix(line, end, amount);
        comma = FindSeparator(rest, static_cast<int>(end - rest), ',');
    }
    entry.nAmount[item] = amount;
    if (comma < 0) {
        entry.szMemo[item][0] = '\0';
        return;
    }
    const char* memo = rest + comma + 1;
    const int memoLength = static_cast<int>(end - memo);
    if (!holdsNul && memoLength < MEMO_SIZE) {
        // Whole, and no NUL to cut it short.
        std::memcpy(entry.szMemo[item], memo, static_cast<std::size_t>(memoLength));
        entry.szMemo[item][memoLength] = '\0';
        return;
    }
    CopyField(entry.szMemo[item], MEMO_SIZE, memo, memoLength);
}

// The first CR or LF at or after from, or the text's end: sixteen bytes at a
// time, then byte by byte over the last few, never past the text. holdsNul
// tells whether a NUL comes before it.
std::size_t FindLineBreak(std::string_view text, std::size_t from, bool& holdsNul) {
    const char* data = text.data();
    const std::size_t size = text.size();
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    holdsNul = false;
    std::size_t i = from;
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(chunk, feed), _mm_cmpeq_epi8(chunk, cr));
        const __m128i nuls = _mm_cmpeq_epi8(chunk, nul);
        // Most chunks hold neither: one test tells.
        if (_mm_movemask_epi8(_mm_or_si128(breaks, nuls)) == 0) continue;
        const auto breakBits = static_cast<unsigned>(_mm_movemask_epi8(breaks));
        const auto nulBits = static_cast<unsigned>(_mm_movemask_epi8(nuls));
        if (breakBits != 0) {
            holdsNul = holdsNul || (nulBits & ((breakBits & (0u - breakBits)) - 1)) != 0;
            return i + static_cast<std::size_t>(__builtin_ctz(breakBits));
        }
        holdsNul = true;
    }
    for (; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r') return i;
        if (data[i] == '\0') holdsNul = true;
    }
    return size;
}

struct Line {
    std::size_t end;  // where the line ends
    std::size_t next; // where the next one begins
    bool holdsNul;
};

// The line from start: it ends at a line feed, a CR LF pair or a CR alone, or
// at the end of the text.
Line LineFrom(std::string_view text, std::size_t start) {
    bool holdsNul = false;
    const std::size_t at = FindLineBreak(text, start, holdsNul);
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') return {at, at + 2, holdsNul};
    return {at, at + 1, holdsNul}; // LF, a CR alone, or the end
}

} // namespace

int ParseMonthBook(MonthBook& book, std::string_view text, unsigned* notes) {
    if (notes) *notes = 0;
    if (text.size() > BOOK_FILE_MAX_BYTES) return BOOK_INVALID;
    // Read as a text-mode stream reads it: Ctrl+Z ends the text.
    if (const void* eof = std::memchr(text.data(), '\x1A', text.size()))
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(eof) - text.data()));
    int names = 0, days = 0, cells = 0;
    bool inKeptDay = false; // in a day the book holds
    unsigned passedOver = 0;
    // Lines of any length are read whole; the text's terminator ends the last one.
    for (std::size_t start = 0; start < text.size();) {
        const char* line = text.data() + start;
        const Line found = LineFrom(text, start);
        const int length = static_cast<int>(found.end - start); // the cap keeps it within an int
        start = found.next;
        if (length == 0 || line[0] == '\0') continue;

        if (line[0] == '$') {
            if (names < BOOK_ITEM_COUNT)
                CopyField(book.m_szItemNames[names], ITEM_NAME_SIZE, line + 1, length - 1);
            else
                passedOver |= BOOK_NOTE_NAMES_PAST_ROWS; // no row to name
            ++names;
            continue;
        }
        if (names == 0) std::memcpy(book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book.m_szItemNames);

        if (line[0] == '#') {
            if (length >= 2 && line[1] == '0') {
                const HeaderRead header = ReadHeader(book, line, length);
                if (header == HeaderRead::OutOfRange) return BOOK_INVALID;
                if (header == HeaderRead::NoSpace) passedOver |= BOOK_NOTE_HASH_LINE_NO_SPACE;
            } else if (length >= 2 && line[1] >= '1' && line[1] <= '3') {
                if (!ReadExtra(book, line, length)) passedOver |= BOOK_NOTE_HASH_LINE_NO_SPACE;
            }
            continue;
        }
        if (line[0] == '@') {
            // The grid holds BOOK_MAX_DAYS days and the writer writes no more, so
            // a day past them never held anything typed: it is passed over, its
            // cells with it.
            inKeptDay = days < BOOK_MAX_DAYS;
            if (inKeptDay) {
                ++days;
                cells = 0;
            } else {
                passedOver |= BOOK_NOTE_DAYS_PAST_MAX;
            }
            continue;
        }
        // A cell line. One before the first day, or past a day's sixteen rows,
        // has no place in the book.
        if (days == 0) {
            passedOver |= BOOK_NOTE_CELLS_BEFORE_DAYS;
        } else if (inKeptDay && cells < BOOK_ITEM_COUNT) {
            ReadCell(book.m_days[days - 1], cells++, line, length, found.holdsNul);
        } else if (inKeptDay) {
            passedOver |= BOOK_NOTE_CELLS_PAST_ROWS;
        }
    }
    book.m_nDayCount = days;
    if (notes) *notes = passedOver;
    return BOOK_LOADED;
}

int ReadMonthBookText(MonthBook& book, BookServices& services, std::string_view fileBytes, int year,
                      int month, unsigned* notes) {
    book.ClearDays();
    if (ParseMonthBook(book, fileBytes, notes) != BOOK_LOADED) {
        book.ClearDays(); // what was read of the refused file is not kept
        return BOOK_INVALID;
    }
    for (int d = 0; d < book.m_nDayCount; ++d) book.UpdateDayTotal(d);
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book.UpdateItemTotal(item);
    book.LayOutCalendar(services, year, month);
    return BOOK_LOADED;
}

namespace {

// The file's bytes (valid until the thread's next read); with a stamp, also what
// it holds on disk. The file is identified as opened and again after the read, so the stamp never
// describes another version than the one read (a replacement in between is read
// again). BOOK_LOADED when read, else BOOK_MISSING, BOOK_BUSY, or BOOK_INVALID
// for a file that could not be read to its end: it must not pass for a shorter book.
int ReadStamped(const CString& path, MonthFileStamp* stamp, int share, std::string_view& bytes) {
    for (int attempt = 0;; ++attempt) {
        platform::FileIdentity opened, now;
        // Binary: the bytes parsed are the bytes on disk, which the stamp's hash
        // is taken of; the parser reads them as text.
        const platform::WholeRead read = ReadBytes(path, share, bytes, stamp ? &opened : nullptr);
        if (read == platform::WholeRead::NotOpened) {
            const int result = errno == EBUSY ? BOOK_BUSY : BOOK_MISSING;
            if (stamp) stamp->exists = errno != ENOENT;
            return result;
        }
        const int result = read == platform::WholeRead::Read ? BOOK_LOADED : BOOK_INVALID;
        if (!stamp) return result;
        stamp->exists = true;
        stamp->hash = result == BOOK_LOADED ? MonthFileHash(bytes) : 0;
        stamp->identity = opened;
        if ((platform::IdentifyFile(path, now) && now == opened) || attempt == 2) return result;
    }
}

// ReadMonthBookAt with the file opened under the share mode given.
int ReadMonthBookShared(MonthBook& book, BookServices& services, const char* path, int year, int month,
                        MonthFileStamp* stamp, unsigned* notes, int share) {
    book.ClearDays();
    if (notes) *notes = 0;
    if (stamp) *stamp = MonthFileStamp::Absent(year, month);
    std::string_view bytes;
    const int result = ReadStamped(path, stamp, share, bytes);
    if (result != BOOK_LOADED) return result;
    return ReadMonthBookText(book, services, bytes, year, month, notes);
}

} // namespace

int ReadMonthBook(MonthBook& book, BookServices& services, int year, int month, MonthFileStamp* stamp,
                  unsigned* notes) {
    if (!IsBookMonth(year, month)) {
        // A file under such a name (hand-made) is not this tool's: its edits could never be saved.
        book.ClearDays();
        if (notes) *notes = 0;
        if (stamp) *stamp = MonthFileStamp::Absent(year, month);
        return BOOK_MISSING;
    }
    return ReadMonthBookAt(book, services, MonthBookPath(services, year, month), year, month, stamp, notes);
}

int ReadMonthBookAt(MonthBook& book, BookServices& services, const char* path, int year, int month,
                    MonthFileStamp* stamp, unsigned* notes) {
    return ReadMonthBookShared(book, services, path, year, month, stamp, notes, _SH_DENYNO);
}

int ReadMonthBookExclusively(MonthBook& book, BookServices& services, int year, int month, unsigned* notes) {
    if (!IsBookMonth(year, month)) {
        book.ClearDays();
        if (notes) *notes = 0;
        return BOOK_MISSING;
    }
    return ReadMonthBookShared(book, services, MonthBookPath(services, year, month), year, month, nullptr,
                               notes, _SH_DENYRW);
}
