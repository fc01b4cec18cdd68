// Feeds arbitrary month-file contents and search texts to the note search's
// reader. The input's first line is the search text, the rest the file. Every
// reported line must be a dated line of a cell named from the table, never more lines than
// the file has; and the word finder must find each word where a plain substring
// search does, a line must match where a plain walk over its characters says,
// and reading the file in pieces must report what reading it whole does.
#include "platform/core/Sjis.h"
#include "search/NoteSearch.h"
#include "tests/support/PlainSearch.h"
#include "tests/support/QuietHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Digits(const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size));
    if (!newline) return 0;
    std::string text(bytes, newline);
    text = text.substr(0, std::strlen(text.c_str()));

    static QuietHost host;
    ItemNames names;
    for (int i = 0; i < BOOK_ITEM_COUNT; ++i) std::snprintf(names[i], ITEM_NAME_SIZE, "item%d", i);
    int reported = 0;
    std::vector<std::string> results;
    const MonthFileSearch search{text.c_str(), names, host, nullptr, [&](const CString& line) {
                                     ++reported;
                                     results.emplace_back(static_cast<const char*>(line));
                                     const char* l = line;
                                     // "yyyy/mm/<day> [ item<n> ] : ..."; a hand-made start
                                     // day can take the day beyond the month.
                                     if (line.GetLength() < 20 || !Digits(l, 4) || l[4] != '/' ||
                                         !Digits(l + 5, 2) || l[7] != '/' || !std::strstr(l + 8, " [ item"))
                                         std::abort();
                                     const int month = (l[5] - '0') * 10 + (l[6] - '0');
                                     if (month < 1 || month > 12) std::abort();
                                 }};
    // Each word of the text, at every place of the file.
    const std::string_view whole(newline + 1, static_cast<std::size_t>(bytes + size - newline - 1));
    for (std::size_t start = 0; start < text.size();) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) space = text.size();
        const std::string_view word(text.data() + start, space - start);
        const WordNeedle needle(word);
        for (std::size_t from = 0; from <= whole.size(); from += 1 + from / 8) {
            const char* found = needle.Find(whole.data() + from, whole.data() + whole.size());
            const std::size_t expected = word.empty() ? std::string_view::npos : whole.find(word, from);
            if ((found ? static_cast<std::size_t>(found - whole.data()) : std::string_view::npos) != expected)
                std::abort();
        }
        start = space + 1;
    }

    // Each line of the file, up to its first zero byte, matched the plain way.
    for (std::size_t start = 0; start <= whole.size();) {
        std::size_t end = whole.find('\n', start);
        if (end == std::string_view::npos) end = whole.size();
        std::string line(whole.substr(start, end - start));
        line.resize(std::strlen(line.c_str()));
        if (MatchesSearchText(line.c_str(), static_cast<int>(line.size()), text.c_str()) !=
            PlainMatch(line, text))
            std::abort();
        start = end + 1;
    }

    // As the search reads it: CR LF read as LF by the text-mode reader, a CR alone
    // a line end too.
    std::string file;
    for (const char* p = newline + 1; p < bytes + size; ++p)
        if (!(*p == '\r' && p + 1 < bytes + size && p[1] == '\n')) file += *p == '\r' ? '\n' : *p;
    const long long lineCount = std::count(file.begin(), file.end(), '\n') + 1;
    const int month = 1 + static_cast<int>(size % 12);
    std::string copy = file; // the search writes into the text it reads
    TextLines lines(copy.data(), copy.size());
    search.Run(lines, 2010, month);
    if (reported > lineCount) std::abort();

    // The same search line by line must report the same: a last word with a comma
    // (and a line feed, so it never matches) turns the look-ahead off.
    if (!text.empty() && text[0] != ' ' && text.find("  ") == std::string::npos) {
        const std::vector<std::string> ahead = std::move(results);
        results.clear();
        const std::string lineByLine = text + " \n,";
        const MonthFileSearch plain{lineByLine.c_str(), names, host, nullptr, [&](const CString& line) {
                                        results.emplace_back(static_cast<const char*>(line));
                                    }};
        copy = file;
        TextLines again(copy.data(), copy.size());
        plain.Run(again, 2010, month);
        if (results != ahead) std::abort();
    }

    // Read in pieces of a few bytes, it must report what reading the whole file
    // with every line cut to the piece size reports.
    const std::size_t pieceSize = 1 + size % 53;
    std::string cut;
    for (std::size_t start = 0, end; start <= file.size(); start = end + 1) {
        end = std::min(file.find('\n', start), file.size());
        cut.append(file, start, std::min(end - start, pieceSize));
        if (end < file.size()) cut += '\n';
    }
    results.clear();
    TextLines cutLines(cut.data(), cut.size());
    const bool cutIsBook = search.Run(cutLines, 2010, month);
    const std::vector<std::string> cutReport = std::move(results);
    results.clear();
    std::size_t at = 0;
    const FileReader read = [&](char* buffer, std::size_t count) {
        const std::size_t n = std::min(count, file.size() - at);
        std::memcpy(buffer, file.data() + at, n);
        at += n;
        return n;
    };
    // Some of the file may be read before, as the tool reads the start of every file.
    MonthFileText piece;
    piece.FillUpTo(read, size % (pieceSize + 1));
    if (search.Run(read, pieceSize, piece, 2010, month) != cutIsBook || results != cutReport) std::abort();
    return 0;
}
