// The open month's pocket-money book: sixteen item rows by up to 34 book days,
// each cell an amount and a memo, with the totals and the calendar layout of its
// days. Fixed-size members only: nothing is allocated per book, day or cell.
#pragma once

#include "platform/core/WinTypes.h"

class BookServices;

constexpr int BOOK_ITEM_COUNT = 16;  // item rows, and names in the name table
constexpr int BOOK_MAX_DAYS = 34;    // capacity of the day records
constexpr int ITEM_NAME_SIZE = 32;   // terminator included: 31 bytes of text
constexpr int MEMO_SIZE = 64;        // terminator included: 63 bytes of text
constexpr int ITEM_TOTAL_SLOTS = 30; // 16 used, the rest spare and 0
constexpr int CALENDAR_ROWS = 6;
constexpr int CALENDAR_CELLS = CALENDAR_ROWS * 7;

// One book day: the amount and the memo of every item row.
struct DayEntry {
    int nAmount[BOOK_ITEM_COUNT];
    char szMemo[BOOK_ITEM_COUNT][MEMO_SIZE];
};

// The ledger grid's shape: 0 until the tool window is set up, then 16 item rows
// and 7 visible day columns for good.
struct GridLayout {
    WORD nRows;
    WORD nCols;
};

// The item names of a book's rows (Shift-JIS), one fixed slot each, zero-padded so
// the table copies as one block.
using ItemNames = char[BOOK_ITEM_COUNT][ITEM_NAME_SIZE];

// The sixteen built-in item names.
extern const ItemNames DEFAULT_ITEM_NAMES;

struct MonthBook {
    int m_nExtra3 = 0; // carried through the file as "#3", not interpreted
    int m_nExtra2 = 0; // "#2"
    int m_nExtra1 = 0; // "#1"; a negative value disables the weekday choice
    int m_nDayCount = 0;
    int m_nWeekday = 0; // of the first book day, 0 Sunday .. 6 Saturday
    int m_nStartDay = 1;
    int m_nBookMonth = 1;
    int m_nBookYear = 2006;
    int m_nToday = 1;
    // Six weeks of seven cells, Sunday first: the day of month of the book day
    // shown there, or 0.
    int m_anCalendar[CALENDAR_CELLS] = {};
    GridLayout m_layout = {};
    ItemNames m_szItemNames = {};
    // Totals are 64-bit: sixteen or thirty-four amounts of 32 bits never overflow them.
    long long m_anItemTotal[ITEM_TOTAL_SLOTS] = {};
    long long m_anDayTotal[BOOK_MAX_DAYS] = {};
    // The ledger's selection: the view's state, kept in this block, written only
    // by its hit test.
    WORD m_nSelRow = 0;
    WORD m_nSelCol = 0;
    RECT m_rcSel = {};
    DayEntry m_days[BOOK_MAX_DAYS] = {}; // entry d is book day d + 1

    // Totals, summed in index order.
    void UpdateItemTotal(int item);
    void UpdateDayTotal(int day); // day is 0-based
    // The sum of the item totals, as the grid's grand total shows it.
    long long GrandTotal() const;
    void ClearDays();

    // Lays the book days out on m_anCalendar for the book of year and month.
    void LayOutCalendar(BookServices& services, int year, int month);
    // The day of month of book day n (1-based), 0 when the book has fewer days.
    int GetCalendarDay(int n) const;
    // The book day (1-based) dated day of month, or the book's last day when none is.
    int FindBookDay(int month, int day) const;
    // The book day (1-based) of a date, 0 when the book holds no such date.
    int BookDayOfDate(int year, int month, int day) const;
    // Whether the laid-out book begins in the month after its own, as one whose
    // start day the book month lacks does (only a hand-made file has one).
    bool StartsInFollowingMonth() const;

    // The number of item rows every per-day loop runs over.
    int ItemRows() const { return m_layout.nRows < BOOK_ITEM_COUNT ? m_layout.nRows : BOOK_ITEM_COUNT; }
};

// Copies text into a field of fieldSize bytes, zero-terminated, cutting it
// before a two-byte character that would not fit whole. Reads at most length
// bytes of text and stops at a zero byte.
void CopyField(char* field, int fieldSize, const char* text, int length);
