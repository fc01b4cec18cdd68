#include "book/DecimalText.h"

#include <climits>
#include <cstring>

namespace {
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

int ParseDecimalPrefix(const char* begin, const char* end) {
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
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int ParseDecimalPrefix(const char* text) {
    return text ? ParseDecimalPrefix(text, text + std::strlen(text)) : 0;
}
