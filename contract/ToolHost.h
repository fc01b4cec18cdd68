// The contract between Quillion and its tools: the host's service object that a
// tool calls, and the window messages the two exchange. The host implements
// CToolHost; the tool only calls it. All texts are Shift-JIS.
#pragma once

#include <cstddef>

#include "platform/core/WinTypes.h"

// Sizes the tool relies on.
constexpr int TOOL_SETTING_BUFFER_SIZE = 260; // GetToolSetting's buffer, terminator included

class CToolHost {
public:
    // The stored text for (tool id, key) into a buffer of TOOL_SETTING_BUFFER_SIZE
    // bytes, zero-terminated; empty when nothing is stored. The result is ignored.
    virtual int GetToolSetting(int nToolId, LPCSTR pszKey, LPSTR pszBuffer) = 0;
    // Stores the value for (tool id, key). The result is ignored.
    virtual int SetToolSetting(int nToolId, LPCSTR pszKey, LPCSTR pszValue) = 0;
    // Called with (1, 0): the folder under which the tool keeps its data, without
    // a trailing backslash. The text is used at once, not kept.
    virtual LPCSTR GetDataFolder(int nKind, int nReserved) = 0;
    // By code:
    //   0, 1, 2  (0, 0): the host's current year, month (1..12), day of month;
    //   7  (pointer to a SYSTEMTIME with year, month, day set, 0): above 0 means
    //      the tool leaves that day's total blank;
    //   11 (year, month): the number of days of that month (low 16 bits used);
    //   16 (weekday 0 = Sunday .. 6, 1): a const char* weekday label.
    // Pointer-sized, because codes 7 and 16 carry pointers.
    virtual INT_PTR GetCalendarInfo(int nCode, INT_PTR a, INT_PTR b) = 0;
    // Code 2 (month, day, year): non-zero when that date is a holiday. Code 0
    // (year, 0, 0) comes just before and code 1 (year, 0, 0) just after, as a
    // pair, with at most one code 2 between them; their results are ignored.
    virtual int QueryHoliday(int nCode, int a, int b, int c) = 0;

protected:
    ~CToolHost() = default; // the tool never deletes its host
};

// Calendar codes of GetCalendarInfo.
enum : int {
    CALENDAR_YEAR = 0,
    CALENDAR_MONTH = 1,
    CALENDAR_DAY = 2,
    CALENDAR_IS_FUTURE = 7,
    CALENDAR_DAYS_IN_MONTH = 11,
    CALENDAR_WEEKDAY_LABEL = 16,
};

// Codes of QueryHoliday.
enum : int { HOLIDAY_BEGIN = 0, HOLIDAY_END = 1, HOLIDAY_ASK = 2 };

// Window messages between host and tool; wParam is the tool id unless noted.
enum : UINT {
    WM_EDIT_ITEMNAMES = 1124,      // host to tool: run the item-names dialog
    WM_TOOL_ACTIVATED = 1130,      // tool to host, sent: the tool window was activated
    WM_TOOL_OPENED = 1131,         // tool to host, posted: the tool window is set up, still hidden
    WM_TOOL_CLOSING = 1132,        // tool to host, sent: the tool window is closing
    WM_TOOL_SEARCHRESULT = 1135,   // tool to the search's window, sent: wParam a CString* line,
                                   // lParam a SEARCH_LINE_* kind
    WM_TOOL_SAVEFAILED = 1136,     // tool to host, sent: a month could not be written;
                                   // lParam a const BookRecovery*; the host answers 1
                                   // when it has kept the book to offer it back later
    WM_OPEN_BOOK_DAY = 1137,       // host to tool, posted: open a book month and select a cell
                                   // of it; see below
    WM_RELOAD_BOOK = 1138,         // host to tool, sent: a month's file was put back from its
                                   // history; see below
    WM_TOOL_VERSIONNOTKEPT = 1139, // tool to host, sent: a month was written, but what its
                                   // file held before could not be kept in its history;
                                   // lParam a const BookVersionNotKept*
    WM_TOOL_BOOKPASSEDOVER = 1140, // tool to host, sent: a month was opened, but some of its
                                   // file's lines are more than the book holds and were
                                   // passed over; lParam a const BookPassedOver*
    WM_TOOL_SAVEREQUEST = 1141,    // tool to host, posted: the person asked for a save in
                                   // the tool window (Ctrl+S); the host saves as its 保存 does
    WM_TOOL_BOOKCOMMAND = 1142,    // tool to host, sent: a book command of the tool's has done
                                   // its work; lParam a const BookCommandDone*
    WM_REDRAW_GRID = 1225,         // host to tool: repaint the grid
};

// WM_OPEN_BOOK_DAY's parameters, values only (it is posted):
//   wParam MAKEWPARAM(book month 1..12, book year), lParam MAKELPARAM(book day, item row),
// the book day 1-based in the month's book (a date past the month's end is a day of
// that month's book), the row 0..15. The tool ignores it while m_bModal is 1, and
// a request outside those ranges. A month other than the open one is opened as the
// tool's Open command opens a chosen month (the open book saved first); then the
// day is scrolled into view and the cell selected as a click on it selects it.
constexpr WPARAM OpenBookDayWParam(int year, int month) {
    return MAKEWPARAM(static_cast<WORD>(month), static_cast<WORD>(year));
}
constexpr LPARAM OpenBookDayLParam(int bookDay, int row) {
    return MAKELPARAM(static_cast<WORD>(bookDay), static_cast<WORD>(row));
}

// WM_RELOAD_BOOK's parameters: wParam the tool id, lParam ReloadBookMonth(year, month)
// of a month whose file the host has just replaced, or 0 to ask only. The tool,
// when it shows that month, drops an open cell edit and reads the file again,
// taking its stamp afresh, so that its next save replaces the new file only with
// what is typed after. It answers ReloadBookMonth of the month it shows; to a
// month while m_bModal is 1 (a dialog stands on the book), 0, having done nothing.
constexpr LPARAM ReloadBookMonth(int year, int month) {
    return static_cast<LPARAM>(year) << 4 | month;
}

// A month's book as its file would have held it, handed to the host when the
// file could not be written, so the edits are not lost with the window.
struct BookRecovery {
    int year, month;
    const char* text; // the month file's bytes, Shift-JIS
    std::size_t size;
};

// A save that wrote its month but kept no version of the file it replaced.
struct BookVersionNotKept {
    int year, month;
    const char* reason; // Shift-JIS, why: "履歴フォルダーがリンクのため" and the like
};

// A month read as far as the book holds it (a file from before the writer kept to
// the book's limits, or hand-made): what was passed over, each case once.
struct BookPassedOver {
    int year, month;
    const char* what; // Shift-JIS: "35日目から後の日" and the like, joined by "、"
};

// The tool's book commands, as WM_TOOL_BOOKCOMMAND names them. A command the
// person cancelled, or one a message box refused, did nothing and is not told.
enum : int {
    BOOK_COMMAND_NEW = 1,   // a new month's book made and saved
    BOOK_COMMAND_OPEN,      // another month opened
    BOOK_COMMAND_INFO,      // the book's year, month, start day and weekday confirmed and saved
    BOOK_COMMAND_ADJUST,    // the book's last day moved by one and the book saved
    BOOK_COMMAND_ITEMNAMES, // the item-names dialog ended with OK
};

// What a book command did, so that the host can say it for the month it concerns.
struct BookCommandDone {
    int command = 0;         // BOOK_COMMAND_*
    int year = 0, month = 0; // the month the tool shows after it
    // NEW, INFO, ADJUST: the save's result (1 written, 0 not); OPEN: the load's
    // (BOOK_LOADED, BOOK_MISSING, BOOK_INVALID, BOOK_BUSY); ITEMNAMES: 1 when a
    // name changed (the month file takes it with the next save), else 0.
    int result = 0;
    int fromYear = 0, fromMonth = 0; // INFO: the month the book was before (another when it moved)
    int dayCount = 0;                // ADJUST: the book's days after it
    // A save or load of the command has already told the host something of its
    // own (WM_TOOL_SAVEFAILED, WM_TOOL_VERSIONNOTKEPT, WM_TOOL_BOOKPASSEDOVER).
    bool toldAlready = false;
};

// What a search line is: a hit, or a month that could not be searched because
// another open held its file the whole time it was waited for.
enum : LPARAM { SEARCH_LINE_HIT = 0, SEARCH_LINE_BUSY = 1 };
