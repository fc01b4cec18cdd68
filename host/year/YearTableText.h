// The year table as text for a terminal: a row per item, a column per month, a
// total column and a total row, numbers right-aligned with digit grouping (GroupDigits).
#pragma once

#include "host/year/YearTotals.h"

#include <string>
#include <string_view>

// The columns a text takes on a terminal: East Asian wide and full-width
// characters two, others one.
int TerminalWidth(std::u32string_view text);

// The table in UTF-8, each line ending in LF, its names as the grid shows them
// (0x5C as ¥). A month without a file has blank cells; a month held elsewhere
// shows "使用中" and one the book refuses "読めません" in its total, with a note
// under the table.
std::string FormatYearTable(const YearTotals& summary);
