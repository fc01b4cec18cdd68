#include "book/DecimalText.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

int ParseDecimalPrefix(const char* begin, const char* end) {
    int value = 0;
    ReadDecimalPrefix(begin, end, value);
    return value;
}

const char* ReadDecimalPrefix(const char* begin, const char* end, int& result) {
    const char* p = begin;
    while (p < end && IsBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long value = 0;
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (value < limit) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    result = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    return p;
}

int ParseDecimalPrefix(const char* text) {
    return text ? ParseDecimalPrefix(text, text + std::strlen(text)) : 0;
}

std::string GroupDigits(long long value) {
    // Through the unsigned magnitude: the most negative value has no positive twin.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    std::string digits;
    int count = 0;
    do {
        if (count > 0 && count % 3 == 0) digits += ',';
        digits += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++count;
    } while (magnitude > 0);
    if (value < 0) digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}
