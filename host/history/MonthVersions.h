// The kept versions of a month as the 履歴 window shows them, each summarised with
// the book's own reader (SummarizeMonthVersion, as quillion history lists them), and
// the months that have something to show (a file, a history, or both).
#pragma once

#include "book/BookServices.h"
#include "book/MonthBook.h"
#include "book/MonthBookFile.h"
#include "book/MonthHistory.h"

#include <string>
#include <vector>

// A version read into book as its month's book, for the preview; the reader's result.
int ReadVersion(BookServices& services, const MonthVersion& version, int year, int month, MonthBook& book);

// A version's name "YYYYMMDDTHHMMSSZ[-n]" (UTC) as the local time "2026/11/03 21:05:09"
// (with " (n)" for a second version of one second); the name itself when it is no such time.
std::string VersionLocalTime(const std::string& time);

// The list line of a version: its local time, its filled cells and its grand total in
// digit groups, Shift-JIS, tab-separated; a version that cannot be read says so.
std::string VersionLine(const MonthVersionSummary& summary);

struct OfferedMonth {
    int year = 0, month = 0;
    bool hasFile = false; // false: the file is gone, the history is left (a deleted month)
};

// Every month with a file in the book folder or a history, oldest first.
std::vector<OfferedMonth> MonthsToOffer(BookServices& services);
