// The year table laid out in columns for a terminal.
#include "host/year/YearTableText.h"

#include "book/DecimalText.h"
#include "platform/core/Sjis.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Turns a year's totals into padded text. FormatYearTable first collects every cell as Shift-JIS,
// heading, items and totals alike, because a column's width is known only once all its cells
// exist. It then measures, pads and joins them, and converts the whole text to UTF-8 at the end.
// Widths count terminal columns rather than bytes, with IsWide choosing the characters that take
// two.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A cell: its Shift-JIS text, how wide it shows, and which side it keeps to.
struct Cell {
    std::string sjis;
    // Right is the default, so only the first column's cells pass false.
    bool right = true;
};

int WidthOf(const std::string& sjis) {
    return TerminalWidth(platform::SjisToUtf32(sjis));
}

} // namespace

int TerminalWidth(std::u32string_view text) {
    int width = 0;
    // Control characters add nothing; "12月" gives 1 + 1 + 2 = 4.
    for (const char32_t c : text) width += c < 0x20 ? 0 : IsWide(c) ? 2 : 1;
    return width;
}

std::string FormatYearTable(const YearTotals& summary) {
    // What a month's column shows where a number would be: blank without a file.
    auto monthCell = [&](int m, long long value) -> std::string {
        if (summary.busyMonth[m]) return "使用中";
        if (summary.invalidMonth[m]) return "読めません";
        return summary.hasMonth[m] ? GroupDigits(value) : std::string();
    };
    std::vector<std::vector<Cell>> lines;
    std::vector<Cell> header{{"項目", false}};
    for (int m = 0; m < 12; ++m) header.push_back({std::to_string(m + 1) + "月"});
    header.push_back({"合計"});
    lines.push_back(header);
    for (const YearTotals::Row& row : summary.rows) {
        std::vector<Cell> line{{row.name, false}};
        // A busy or unreadable month stays blank here; only the total row names the reason.
        for (int m = 0; m < 12; ++m)
            line.push_back({summary.hasMonth[m] ? GroupDigits(row.amount[m]) : std::string()});
        line.push_back({GroupDigits(row.Total())});
        lines.push_back(line);
    }
    std::vector<Cell> totals{{"合計", false}};
    for (int m = 0; m < 12; ++m) totals.push_back({monthCell(m, summary.MonthTotal(m))});
    totals.push_back({GroupDigits(summary.Total())});
    lines.push_back(totals);

    std::vector<int> widths(header.size(), 0);
    // Every line must have the header's 14 cells, since widths is sized from it.
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], WidthOf(line[c].sjis));

    std::string text = std::to_string(summary.year) + "年\n";
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::string out;
        for (std::size_t c = 0; c < lines[l].size(); ++c) {
            const Cell& cell = lines[l][c];
            // Never negative, as widths[c] is the maximum of these same measurements.
            const std::string pad(static_cast<std::size_t>(widths[c] - WidthOf(cell.sjis)), ' ');
            if (c > 0) out += "  ";
            out += cell.right ? pad + cell.sjis : cell.sjis + pad;
        }
        text += out + "\n";
        // A rule follows the heading and the last item: with three items there are five lines, so
        // l = 0 and l = 3. Without items both tests meet at l = 0 and one rule is drawn.
        if (l == 0 || l + 2 == lines.size()) {
            int total = 0;
            for (const int w : widths) total += w;
            // Adds the two-space gaps: 14 columns have 13, so 26 more dashes.
            text += std::string(static_cast<std::size_t>(total) + 2 * (widths.size() - 1), '-') + "\n";
        }
    }
    for (int m = 0; m < 12; ++m) {
        if (summary.busyMonth[m])
            text += std::to_string(m + 1) + "月は使用中で読めなかったため、集計に入っていません。\n";
        else if (summary.invalidMonth[m])
            text += std::to_string(m + 1) + "月のファイルは読めない形のため、集計に入っていません。\n";
    }
    return platform::SjisToUtf8AsShown(text);
}
