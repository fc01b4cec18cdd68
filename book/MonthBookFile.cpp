#include "book/MonthBookFile.h"

#include "book/BookServices.h"
#include "book/DecimalText.h"
#include "book/FieldText.h"
#include "book/MonthHistory.h"
#include "book/RecordFiles.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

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
int GeneratedBookLength(const MonthBook& book, BookServices& calendar, int year, int month) {
    int endYear = year, endMonth = month;
    NextMonth(endYear, endMonth);
    const int endMonthLength = calendar.DaysInMonth(endYear, endMonth);
    const int endDay = book.m_nStartDay < endMonthLength ? book.m_nStartDay : endMonthLength;
    const auto end = std::make_tuple(endYear, endMonth, endDay);
    const auto last = std::make_tuple(endYear, endMonth, endMonthLength);

    int y = year, m = month, day = book.m_nStartDay < 1 ? 1 : book.m_nStartDay;
    int weekday = ((book.m_nWeekday % 7) + 7) % 7;
    int monthLength = calendar.DaysInMonth(y, m);
    if (day > monthLength) {
        day = 1;
        NextMonth(y, m);
        monthLength = calendar.DaysInMonth(y, m);
    }

    for (int k = 1; k <= BOOK_MAX_DAYS; ++k) {
        if (k > 1 && std::make_tuple(y, m, day) > last) return k - 1;
        calendar.BeginHolidays(y);
        const bool workday = weekday != 0 && weekday != 6;
        if (k > 1 && std::make_tuple(y, m, day) >= end && workday && !calendar.IsHoliday(y, m, day)) {
            calendar.EndHolidays(y);
            return k - 1;
        }
        calendar.EndHolidays(y);

        if (++day > monthLength) {
            day = 1;
            NextMonth(y, m);
            monthLength = calendar.DaysInMonth(y, m);
        }
        weekday = (weekday + 1) % 7;
    }
    return BOOK_MAX_DAYS;
}

namespace {

constexpr std::size_t kFirstRead = 64u << 10; // a whole month file (~41 KB) and more

// What a thread reads month files into, kept from read to read: a fresh block
// of this size per read goes back to the system when freed and is faulted in
// again by the next, which costs more than the read itself. stdio fills its
// buffer one read call at a time, and its own is a few kilobytes; one as large
// as the first read takes a month file in one call.
struct ReadSpace {
    std::unique_ptr<char[]> streamBuffer = std::make_unique_for_overwrite<char[]>(kFirstRead);
    std::string text = std::string(kFirstRead, '\0');
};

// The stream's bytes, at most one more than the cap, and the stream closed:
// false when it could not be read to its end, or holds more. The bytes stay
// valid until the thread's next read.
bool ReadAndClose(FILE* stream, std::string_view& bytes) {
    thread_local ReadSpace space;
    std::string& text = space.text;
    if (text.size() > kFirstRead) {
        // Only one read holds on to the room a larger file took.
        text.resize(kFirstRead);
        text.shrink_to_fit();
    }
    std::setvbuf(stream, space.streamBuffer.get(), _IOFBF, kFirstRead);
    std::size_t filled = 0;
    for (;;) {
        filled += std::fread(text.data() + filled, 1, text.size() - filled, stream);
        if (filled < text.size() || text.size() > BOOK_FILE_MAX_BYTES) break;
        text.resize(std::min(text.size() * 2, BOOK_FILE_MAX_BYTES + 1));
    }
    const bool whole = !std::ferror(stream) && filled <= BOOK_FILE_MAX_BYTES;
    std::fclose(stream);
    bytes = std::string_view(text.data(), filled);
    return whole;
}

// The stamp of a month that has no file.
MonthFileStamp NoFile(int year, int month) {
    MonthFileStamp stamp;
    stamp.year = year;
    stamp.month = month;
    return stamp;
}

std::size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// The file's bytes as they are on disk, up to the cap; false when it cannot be
// read whole (gone, busy, larger than any month file). The bytes stay valid
// until the thread's next read.
bool ReadRaw(const char* path, std::string_view& bytes) {
    FILE* stream = OpenWhenFree([&] { return _fsopen(path, "rb", _SH_DENYNO); });
    if (!stream) return false;
    return ReadAndClose(stream, bytes);
}

// Whether the file at path is still what the stamp says: the same file as the
// stamp saw it, or one with the same bytes (a sync tool's rewrite). A file that
// is not there any more is nothing to keep.
bool StillAsStamped(const char* path, const MonthFileStamp& stamp) {
    platform::FileIdentity now;
    if (!platform::IdentifyFile(path, now) && errno == ENOENT) return true;
    if (!stamp.exists) return false;
    if (now == stamp.identity) return true;
    std::string_view bytes;
    return now.size == stamp.identity.size && ReadRaw(path, bytes) && HashOf(bytes) == stamp.hash;
}

// Keeps the file at path under a conflict name beside it: a second hard link,
// which holds the very bytes however many, or a copy where links cannot be made.
bool KeepOtherVersion(const CString& path, CString& keptAs) {
    char when[32];
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, ".conflict-%Y%m%d-%H%M%S", &local);
    for (int n = 1; n <= 99; ++n) {
        CString name = path + when;
        if (n > 1) name.AppendFormat("-%d", n);
        if (_access(name, 0) == 0) continue;
        std::string_view bytes;
        if (!CreateHardLink(name, path, nullptr) &&
            !(ReadRaw(path, bytes) &&
              platform::ReplaceFileContents(name, bytes.data(), bytes.size(), RECORD_REPLACE)))
            return false;
        keptAs = name;
        return true;
    }
    return false;
}

} // namespace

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

BookSaveResult WriteMonthBook(const MonthBook& book, BookServices& services, int year, int month,
                              MonthFileStamp* stamp, CString* keptAs, HistoryRefusal* versionNotKept) {
    if (keptAs) keptAs->Empty();
    if (versionNotKept) *versionNotKept = HistoryRefusal::None;
    if (!IsBookMonth(year, month)) return BookSaveResult::InvalidMonth;
    const std::string out = FormatMonthBook(book, services, year, month);
    const CString path = MonthBookPath(services, year, month);
    MonthFileStamp expected = NoFile(year, month);
    CString kept;
    if (stamp) {
        if (stamp->year == year && stamp->month == month) expected = *stamp;
        if (!StillAsStamped(path, expected) && !KeepOtherVersion(path, kept))
            return BookSaveResult::CannotWrite;
    }
    // The file it replaces goes into the month's history on the way.
    if (!OpenWhenFree([&] {
            return ReplaceMonthFile(services, year, month, out, stamp ? &expected : nullptr, versionNotKept);
        })) {
        // A failed replace leaves the month's file as it was, so it still holds
        // what the conflict copy holds: kept, that copy would be one more stray
        // at every retry of the save.
        if (!kept.IsEmpty()) ::DeleteFile(kept);
        return BookSaveResult::CannotWrite;
    }
    if (keptAs) *keptAs = kept;
    if (stamp) {
        // Taken once the save has done everything it does to the file. The rename
        // and the history's link move change times, but the link is made to the
        // file replaced and pruning removes older versions only: nothing of this
        // save moves the new file's identity after this, so the next save does
        // not take it for another writer's.
        *stamp = NoFile(year, month);
        stamp->exists = platform::IdentifyFile(path, stamp->identity);
        stamp->hash = HashOf(out);
    }
    return BookSaveResult::Written;
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// "#0<start day> <weekday>". The start day is stored before it is checked, as
// is the weekday, so a refused header leaves both in the book.
bool ReadHeader(MonthBook& book, const char* line, int length) {
    const char* field = line + 2;
    const int space = FindSeparator(field, length - 2, ' ');
    if (space < 0) return false; // no weekday: the header cannot be read
    book.m_nStartDay = ParseDecimalPrefix(field, field + space);
    if (book.m_nStartDay < 1 || book.m_nStartDay > 31) return false;
    book.m_nWeekday = ParseDecimalPrefix(field + space + 1, line + length);
    return book.m_nWeekday >= 0 && book.m_nWeekday <= 6;
}

// "#1 <value>" to "#3 <value>"; a line without the space is passed over.
void ReadExtra(MonthBook& book, const char* line, int length) {
    const int space = FindSeparator(line, length, ' ');
    if (space < 0) return;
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
}

// "<amount>,<memo>": only the first unescaped comma separates. The memo runs to
// the line end whatever precedes it (a memo may end in a backslash) and is cut
// to its buffer. A line without a comma is an amount with an empty memo.
// The amount's prefix (blanks, sign, digits) holds no comma, backslash or lead
// byte, so the search for the comma goes on from where the amount ends.
void ReadCell(DayEntry& entry, int item, const char* line, int length) {
    const char* end = line + length;
    const char* rest = ReadDecimalPrefix(line, end, entry.nAmount[item]);
    const int comma = FindSeparator(rest, static_cast<int>(end - rest), ',');
    if (comma < 0) {
        entry.szMemo[item][0] = '\0';
        return;
    }
    const char* memo = rest + comma + 1;
    CopyField(entry.szMemo[item], MEMO_SIZE, memo, static_cast<int>(end - memo));
}

} // namespace

int ParseMonthBook(MonthBook& book, std::string_view text) {
    if (text.size() > BOOK_FILE_MAX_BYTES) return BOOK_INVALID;
    // Read as a text-mode stream reads it: Ctrl+Z ends the text, a CR before a
    // line feed belongs to the line end. Any other CR is text.
    if (const void* eof = std::memchr(text.data(), '\x1A', text.size()))
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(eof) - text.data()));
    int names = 0, days = 0, cells = 0;
    int result = BOOK_LOADED;
    // Lines of any length are read whole; the text's terminator ends the last one.
    for (std::size_t start = 0; start < text.size();) {
        const char* line = text.data() + start;
        const void* feed = std::memchr(line, '\n', text.size() - start);
        const std::size_t end = feed ? static_cast<const char*>(feed) - text.data() : text.size();
        int length = static_cast<int>(end - start); // the cap keeps it within an int
        if (feed && length > 0 && line[length - 1] == '\r') --length;
        start = end + 1;
        if (length == 0 || line[0] == '\0') continue;

        if (line[0] == '$') {
            if (names < BOOK_ITEM_COUNT)
                CopyField(book.m_szItemNames[names], ITEM_NAME_SIZE, line + 1, length - 1);
            ++names; // names past the sixteenth have no row
            continue;
        }
        if (names == 0) std::memcpy(book.m_szItemNames, DEFAULT_ITEM_NAMES, sizeof book.m_szItemNames);

        if (line[0] == '#') {
            if (length >= 2 && line[1] == '0') {
                if (!ReadHeader(book, line, length)) {
                    result = BOOK_INVALID;
                    break;
                }
            } else if (length >= 2 && line[1] >= '1' && line[1] <= '3') {
                ReadExtra(book, line, length);
            }
            continue;
        }
        if (line[0] == '@') {
            // Days beyond the book's capacity cannot be held; refusing the file
            // keeps a later save from dropping them.
            if (++days > BOOK_MAX_DAYS) {
                result = BOOK_INVALID;
                break;
            }
            cells = 0;
            continue;
        }
        // A cell line. One before the first day, or past a day's sixteen rows,
        // has no place in the book: the file is refused rather than cut.
        if (days == 0 || cells >= BOOK_ITEM_COUNT) {
            result = BOOK_INVALID;
            break;
        }
        ReadCell(book.m_days[days - 1], cells, line, length);
        ++cells;
    }
    if (result == BOOK_LOADED) book.m_nDayCount = days;
    return result;
}

namespace {

// Reads the file as the book's text; with a stamp, also what it holds on disk.
// The file is identified before and after, so the stamp never describes another
// version than the one read (a replacement in between is read again).
int ReadStamped(MonthBook& book, const CString& path, MonthFileStamp* stamp, int share) {
    std::string_view bytes;
    for (int attempt = 0;; ++attempt) {
        platform::FileIdentity before, after;
        const bool known = stamp && platform::IdentifyFile(path, before);
        // Binary: the bytes parsed are the bytes on disk, which the stamp's hash
        // is taken of; the parser reads them as text.
        FILE* stream = OpenWhenFree([&] { return _fsopen(path, "rb", share); });
        if (!stream) {
            const int result = errno == EBUSY ? BOOK_BUSY : BOOK_MISSING;
            if (stamp) stamp->exists = errno != ENOENT;
            return result;
        }
        // A file that could not be read to its end must not pass for a shorter book.
        const bool read = ReadAndClose(stream, bytes);
        const int result = read ? ParseMonthBook(book, bytes) : BOOK_INVALID;
        if (!stamp) return result;
        stamp->exists = true;
        stamp->hash = read ? HashOf(bytes) : 0;
        stamp->identity = before;
        if ((known && platform::IdentifyFile(path, after) && after == before) || attempt == 2) return result;
        book.ClearDays();
    }
}

// ReadMonthBookAt with the file opened under the share mode given.
int ReadMonthBookShared(MonthBook& book, BookServices& services, const char* path, int year, int month,
                        MonthFileStamp* stamp, int share) {
    book.ClearDays();
    if (stamp) *stamp = NoFile(year, month);
    const int result = ReadStamped(book, path, stamp, share);
    if (result == BOOK_MISSING || result == BOOK_BUSY) return result;
    if (result != BOOK_LOADED) {
        book.ClearDays(); // what was read of the refused file is not kept
        return result;
    }
    for (int d = 0; d < book.m_nDayCount; ++d) book.UpdateDayTotal(d);
    for (int item = 0; item < BOOK_ITEM_COUNT; ++item) book.UpdateItemTotal(item);
    book.LayOutCalendar(services, year, month);
    return BOOK_LOADED;
}

} // namespace

int ReadMonthBook(MonthBook& book, BookServices& services, int year, int month, MonthFileStamp* stamp) {
    if (!IsBookMonth(year, month)) {
        // A file under such a name (hand-made) is not this tool's: its edits could never be saved.
        book.ClearDays();
        if (stamp) *stamp = NoFile(year, month);
        return BOOK_MISSING;
    }
    return ReadMonthBookAt(book, services, MonthBookPath(services, year, month), year, month, stamp);
}

int ReadMonthBookAt(MonthBook& book, BookServices& services, const char* path, int year, int month,
                    MonthFileStamp* stamp) {
    return ReadMonthBookShared(book, services, path, year, month, stamp, _SH_DENYNO);
}

int ReadMonthBookExclusively(MonthBook& book, BookServices& services, int year, int month) {
    if (!IsBookMonth(year, month)) {
        book.ClearDays();
        return BOOK_MISSING;
    }
    return ReadMonthBookShared(book, services, MonthBookPath(services, year, month), year, month, nullptr,
                               _SH_DENYRW);
}
