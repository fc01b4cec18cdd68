// Month files as long-time users bring them: written before the writer kept to
// the book's limits, or by hand.
#pragma once

#include <string>

// An April book from the 1st as the generation rule makes it without the cap on
// days: when the 1st and 2nd of May are a weekend before the three May holidays
// (April 2010, April 2021, both starting on a Thursday) it runs to 5 May, 35 day
// blocks. Day 34 (4 May) holds 3400 "day34" in the first row, day 35 (5 May)
// 3500 "day35", every other cell nothing.
inline std::string OldThirtyFiveDayApril() {
    std::string text;
    for (int i = 1; i <= 16; ++i) text += "$item" + std::to_string(i) + "\n";
    text += "\n#01 4\n#1 0\n#2 0\n#3 0\n\n";
    for (int k = 1; k <= 35; ++k) {
        text += "@" + std::to_string(k) + "\n";
        text += k == 34 ? "3400,day34\n" : k == 35 ? "3500,day35\n" : "0,\n";
        for (int row = 1; row < 16; ++row) text += "0,\n";
    }
    return text;
}
