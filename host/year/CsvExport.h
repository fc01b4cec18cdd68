// The months of the tool's book as CSV for a spreadsheet: one record per cell
// that holds an amount or a memo, with its real date (RealDateOfBookDay), the
// book month, the item name the month's own file gives its row, the amount and
// the memo.
#pragma once

#include "book/BookServices.h"
#include "host/year/YearTotals.h"

#include <string>
#include <string_view>

enum class CsvEncoding {
    Utf8WithBom, // what Excel and LibreOffice open as UTF-8 without asking
    ShiftJis,    // code page 932 (Shift-JIS with Microsoft's characters), no byte-order mark
};

// A field as RFC 4180 writes it: quoted, its quotes doubled, when it holds a
// comma, a quote, CR or LF; as it is otherwise.
std::string CsvField(std::string_view text);
// A text field (an item name, a memo) as CsvField writes it, but one that a
// spreadsheet would take for a formula (it begins with = + - @, a tab or CR) is
// written after an apostrophe, so that opening the file never runs what a memo
// holds; the spreadsheet shows the text as it was typed.
std::string CsvTextField(std::string_view text);

// The header record, Shift-JIS, ending in CR LF: 日付,帳簿の月,項目,金額,メモ.
std::string CsvHeader();
// The records of a month that was read (Shift-JIS, each ending in CR LF), in the
// order of its days and, within a day, of its grid rows; nothing for a month
// that is not BOOK_LOADED.
std::string CsvRecords(const MonthRead& month, BookServices& services);
// The same records added to the end of records.
void AppendCsvRecords(std::string& records, const MonthRead& month, BookServices& services);

// The whole text in the encoding asked for: code page 932 as it is (a spreadsheet
// on Japanese Windows shows its 0x5C as ¥), or UTF-8 after a byte-order mark, its
// 0x5C written as the ¥ the grid shows (SjisToUtf8AsShown).
std::string EncodeCsv(std::string_view sjis, CsvEncoding encoding);
// A piece of that text, whole records, as EncodeCsv writes it: the byte-order
// mark before the first piece only. The pieces joined are EncodeCsv of the whole,
// byte for byte, so an export is written a month at a time.
std::string EncodeCsvPiece(std::string_view sjis, CsvEncoding encoding, bool first);
