// The month book's text file, money<year>_<month>.dat in the tool's folder under
// the application's data folder (BookServices): its path, its text as the writer
// makes it (which also decides the length of a new book from the calendar and its
// holidays) and its reader. Saving it, with its history, is MonthBookSave.
//
// File grammar, Shift-JIS, every line ending in a line feed:
//   16 lines "$<item name>", an empty line,
//   "#0<start day> <weekday>", "#1 <extra1>", "#2 <extra2>", "#3 <extra3>", an empty line,
//   per book day k: "@<k>", then 16 lines "<amount>,<memo>".
#pragma once

#include "book/MonthBook.h"
#include "platform/core/CString.h"
#include "platform/core/Files.h"
#include "platform/core/Kernel.h"

#include <cerrno>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BookServices;

// The tool's internal name: also the name of its folder under the data folder.
inline constexpr const char BOOK_FOLDER_NAME[] = "Kuribox";

// The largest month file the reader takes, far above the ~41 KB the writer makes;
// a larger one is refused as invalid instead of being read into memory.
constexpr std::size_t BOOK_FILE_MAX_BYTES = 16u << 20;

// Load results, kept by the tool as its load status.
constexpr int BOOK_LOADED = 1;
constexpr int BOOK_MISSING = -1; // no file, or it cannot be opened
constexpr int BOOK_INVALID = -2; // a header out of range, or more than a month file can be
constexpr int BOOK_BUSY = -3;    // another open holds the file and did not let go in time

// What the reader passed over of a file the book cannot hold whole (hand-made,
// or written before the writer kept to the book's limits), as flags; 0 for none.
// The rest of such a file is read as usual.
enum BookReadNote : unsigned {
    BOOK_NOTE_DAYS_PAST_MAX = 1u << 0,      // day blocks past the 34th, with their cells
    BOOK_NOTE_CELLS_PAST_ROWS = 1u << 1,    // cell lines past a day's sixteenth
    BOOK_NOTE_CELLS_BEFORE_DAYS = 1u << 2,  // cell lines before the first day line
    BOOK_NOTE_HASH_LINE_NO_SPACE = 1u << 3, // a "#0" to "#3" line without its space
    BOOK_NOTE_NAMES_PAST_ROWS = 1u << 4,    // item names past the sixteenth
};

// What was passed over, each case once, as a status line says it (Shift-JIS,
// "35日目から後の日、..."); empty for 0.
CString BookReadNotesText(unsigned notes);

// Whether a month can have a book: a month that exists, year 1 or later and
// month 1 to 12. The writer refuses any other and the reader passes over it, so
// no book is ever shown that could not be saved.
bool IsBookMonth(int year, int month);

// "<data folder>\Kuribox" and "<data folder>\Kuribox\money<year>_<mm>.dat".
CString BookFolderPath(BookServices& services);
CString MonthBookPath(BookServices& services, int year, int month);
// The year and month of a month book's file name as the writer gives it,
// money<four digits>_<two digits>.dat, of a month that IsBookMonth takes; false
// for any other name. Everything that lists month files asks this.
bool ParseMonthBookFileName(const char* name, int& year, int& month);
// The months (year, month), oldest first, whose month file lies in the book
// folder: its entries that are not folders and whose names ParseMonthBookFileName
// takes. The open dialog and the history's chooser list these; the search lists
// the folder through Scanlister.dll (the same finder's entries that are not
// folders) and asks ParseMonthBookFileName of each name, which comes to the same.
std::vector<std::pair<int, int>> MonthsWithFile(BookServices& services);

// What a month file held when the tool last read or wrote it. The next save
// compares the file with it first: another writer (a second window, a sync
// tool, a restore) may have put something else there meanwhile.
struct MonthFileStamp {
    int year = 0, month = 0; // the month it was taken of; 0: none
    bool exists = false;
    platform::FileIdentity identity;
    std::size_t hash = 0; // of the file's bytes, MonthFileHash

    // The stamp of a month that has no file.
    static MonthFileStamp Absent(int year, int month) {
        MonthFileStamp stamp;
        stamp.year = year;
        stamp.month = month;
        return stamp;
    }
};

// The hash a stamp keeps of a file's bytes.
std::size_t MonthFileHash(std::string_view bytes);

// A month file's bytes as they are on disk, up to BOOK_FILE_MAX_BYTES; false when
// it cannot be read whole (gone, busy past waiting, larger than any month file).
// The bytes stay valid until the thread's next read of a month file.
bool ReadMonthFileBytes(const char* path, std::string_view& bytes);

// Calls open until it succeeds or fails with anything but a sharing violation
// (EBUSY): another open's hold on a month file lasts a moment (a save, the
// search reading it), so a busy file is tried again for about half a second.
// A caller that can be stopped meanwhile (the search) passes stopped, asked after
// each refused try: once it says so, the file is not waited for any longer.
template <class Open, class Stopped> auto OpenWhenFree(Open open, Stopped stopped) {
    for (int tries = 1;; ++tries) {
        auto result = open();
        if (result || errno != EBUSY || tries == 25 || stopped()) return result;
        ::Sleep(20);
    }
}
template <class Open> auto OpenWhenFree(Open open) {
    return OpenWhenFree(open, [] { return false; });
}

// The text WriteMonthBook writes for the book as that month's file.
std::string FormatMonthBook(const MonthBook& book, BookServices& services, int year, int month);

// The length a book with m_nDayCount 0 is written with, asking the calendar as it goes.
int GeneratedBookLength(const MonthBook& book, BookServices& services, int year, int month);

// Reads the month's file into the book: BOOK_LOADED, BOOK_MISSING, BOOK_INVALID or
// BOOK_BUSY; BOOK_MISSING without looking for a month that IsBookMonth refuses.
// The day records are cleared first in every case. On success the
// totals and the calendar layout are brought up to date. The stamp, when given,
// receives what the file held; notes, what was passed over (BookReadNote).
int ReadMonthBook(MonthBook& book, BookServices& services, int year, int month,
                  MonthFileStamp* stamp = nullptr, unsigned* notes = nullptr);

// The same for a month file kept elsewhere (path in Shift-JIS), read as the
// book of year and month.
int ReadMonthBookAt(MonthBook& book, BookServices& services, const char* path, int year, int month,
                    MonthFileStamp* stamp = nullptr, unsigned* notes = nullptr);

// ReadMonthBook for a reader beside the tool (the host's year view and export):
// the file is held for exclusive reading while it is read whole, as the search
// holds it, so no save can be half seen; a file held elsewhere is tried again as
// OpenWhenFree does and is BOOK_BUSY after that. No stamp: such a reader never
// saves the month.
int ReadMonthBookExclusively(MonthBook& book, BookServices& services, int year, int month,
                             unsigned* notes = nullptr);

// ReadMonthBook over a month file's bytes already read: the day records cleared,
// the bytes parsed, then on success the totals and the calendar layout; a refused
// file leaves the day records cleared.
int ReadMonthBookText(MonthBook& book, BookServices& services, std::string_view fileBytes, int year,
                      int month, unsigned* notes = nullptr);

// The parsing part of ReadMonthBook over a month file's bytes as they are on
// disk, read as a text-mode stream would give them (Ctrl+Z ends the text, CR LF
// ends a line like LF) and with a CR alone ending a line too, as in files made
// on old Macs, without totals or calendar: BOOK_LOADED or BOOK_INVALID (a header
// whose start day or weekday is out of range, more than BOOK_FILE_MAX_BYTES of
// text). What the book cannot hold is passed over and said in notes: days past
// BOOK_MAX_DAYS, cells past a day's sixteen or before the first day, names past
// the sixteenth, "#" lines without their space.
int ParseMonthBook(MonthBook& book, std::string_view fileBytes, unsigned* notes = nullptr);
