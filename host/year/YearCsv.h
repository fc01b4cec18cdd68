// The year view's CSV保存: one year's months as one CSV file, written whole or
// not at all.
#pragma once

#include "book/BookServices.h"
#include "host/year/CsvExport.h"

#include <vector>

struct YearCsvResult {
    bool written = false;
    std::vector<int> busyMonths, invalidMonths; // 1..12, left out of the file
};

// Writes year's CSV (the header, then each month read, January first) to path
// (Shift-JIS) in one step: the file is replaced only once every byte is on disk,
// so a failed write leaves whatever was there before. As the export does, a
// year with a month held elsewhere or unreadable is not written at all: a CSV
// without that month would look whole.
YearCsvResult SaveYearCsv(BookServices& services, int year, CsvEncoding encoding, const char* path);
