// The month book's text file, money<year>_<month>.dat in the tool's folder under
// the application's data folder (BookServices): its path, its writer (which also
// decides the length of a new book from the calendar and its holidays) and its reader.
//
// File grammar, Shift-JIS, every line ending in a line feed:
//   16 lines "$<item name>", an empty line,
//   "#0<start day> <weekday>", "#1 <extra1>", "#2 <extra2>", "#3 <extra3>", an empty line,
//   per book day k: "@<k>", then 16 lines "<amount>,<memo>".
#pragma once

#include "book/HistoryFolder.h"
#include "book/MonthBook.h"
#include "platform/core/CString.h"
#include "platform/core/Files.h"
#include "platform/core/Kernel.h"

#include <cerrno>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class BookServices;

// The tool's internal name: also the name of its folder under the data folder.
constexpr const char BOOK_FOLDER_NAME[] = "Kuribox";

// The largest month file the reader takes, far above the ~41 KB the writer makes;
// a larger one is refused as invalid instead of being read into memory.
constexpr std::size_t BOOK_FILE_MAX_BYTES = 16u << 20;

// Load results, kept by the tool as its load status.
constexpr int BOOK_LOADED = 1;
constexpr int BOOK_MISSING = -1; // no file, or it cannot be opened
constexpr int BOOK_INVALID = -2; // the file breaks the grammar in a way the book cannot hold
constexpr int BOOK_BUSY = -3;    // another open holds the file and did not let go in time

enum class BookSaveResult {
    Written,
    InvalidMonth, // year 0 or less, or month outside 1..12: nothing attempted
    CannotWrite,  // the file could not be written; the previous file is untouched
};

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

// What a month file held when the tool last read or wrote it. The next save
// compares the file with it first: another writer (a second window, a sync
// tool, a restore) may have put something else there meanwhile.
struct MonthFileStamp {
    int year = 0, month = 0; // the month it was taken of; 0: none
    bool exists = false;
    platform::FileIdentity identity;
    std::size_t hash = 0; // of the file's bytes
};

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

// Writes the book as the month's file. With m_nDayCount 0 the writer chooses the
// length itself: from the start day up to the day before the first working day
// (not Saturday, Sunday or a holiday by the calendar) on or after the start day's
// date in the following month, never past that month's last day and at most
// BOOK_MAX_DAYS. The write replaces the old
// file in one step, so a failure leaves it exactly as it was.
//
// With a stamp, the file is first held against it (the stamp of another month
// expects no file). When the file is no longer what the stamp says (changed or
// replaced by another writer, or made where none was), that version is kept
// beside it as "<month file>.conflict-<yyyymmdd>-<hhmmss>" (a name the lister
// and the open dialog never show), whose name goes to keptAs, and the book is
// written all the same: nothing is overwritten unseen. When it cannot be kept,
// nothing is written (CannotWrite). After a write the stamp describes the new file.
//
// The file it replaces goes into the month's history (ReplaceMonthFile); where it
// cannot, the book is written all the same and versionNotKept says why.
BookSaveResult WriteMonthBook(const MonthBook& book, BookServices& services, int year, int month,
                              MonthFileStamp* stamp = nullptr, CString* keptAs = nullptr,
                              HistoryRefusal* versionNotKept = nullptr);

// The text WriteMonthBook writes for the book as that month's file.
std::string FormatMonthBook(const MonthBook& book, BookServices& services, int year, int month);

// The length a book with m_nDayCount 0 is written with, asking the calendar as it goes.
int GeneratedBookLength(const MonthBook& book, BookServices& calendar, int year, int month);

// Reads the month's file into the book: BOOK_LOADED, BOOK_MISSING, BOOK_INVALID or
// BOOK_BUSY; BOOK_MISSING without looking for a month that IsBookMonth refuses.
// The day records are cleared first in every case. On success the
// totals and the calendar layout are brought up to date. The stamp, when given,
// receives what the file held.
int ReadMonthBook(MonthBook& book, BookServices& services, int year, int month,
                  MonthFileStamp* stamp = nullptr);

// The same for a month file kept elsewhere (path in Shift-JIS), read as the
// book of year and month.
int ReadMonthBookAt(MonthBook& book, BookServices& services, const char* path, int year, int month,
                    MonthFileStamp* stamp = nullptr);

// ReadMonthBook for a reader beside the tool (the host's year view and export):
// the file is held for exclusive reading while it is read whole, as the search
// holds it, so no save can be half seen; a file held elsewhere is tried again as
// OpenWhenFree does and is BOOK_BUSY after that. No stamp: such a reader never
// saves the month.
int ReadMonthBookExclusively(MonthBook& book, BookServices& services, int year, int month);

// The parsing part of ReadMonthBook over a month file's bytes as they are on
// disk, read as a text-mode stream would give them (Ctrl+Z ends the text, CR LF
// ends a line like LF), without totals or calendar: BOOK_LOADED or BOOK_INVALID,
// also for more than BOOK_FILE_MAX_BYTES of text.
int ParseMonthBook(MonthBook& book, std::string_view fileBytes);
