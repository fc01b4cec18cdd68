// Saving a month book: its file replaced through the month's history
// (MonthHistory), after a check that no other writer changed it unseen.
#pragma once

#include "book/HistoryFolder.h"
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "platform/core/CString.h"

class BookServices;

enum class BookSaveResult {
    Written,
    InvalidMonth, // year 0 or less, or month outside 1..12: nothing attempted
    CannotWrite,  // the file could not be written; the previous file is untouched
};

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
