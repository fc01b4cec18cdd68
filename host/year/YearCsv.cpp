#include "host/year/YearCsv.h"

#include "book/RecordFiles.h"

YearCsvResult SaveYearCsv(BookServices& services, int year, CsvEncoding encoding, const char* path) {
    YearCsvResult result;
    std::string text = CsvHeader();
    ReadEachMonth(services, year, 1, year, 12, [&](const MonthRead& month) {
        if (month.status == BOOK_BUSY) result.busyMonths.push_back(month.month);
        if (month.status == BOOK_INVALID) result.invalidMonths.push_back(month.month);
        text += CsvRecords(month, services);
    });
    if (!result.busyMonths.empty() || !result.invalidMonths.empty()) return result;
    const std::string bytes = EncodeCsv(text, encoding);
    // The book's figures: a file made new is the user's alone, as the book's files are.
    result.written = platform::ReplaceFileContents(path, bytes.data(), bytes.size(), RECORD_REPLACE);
    return result;
}
